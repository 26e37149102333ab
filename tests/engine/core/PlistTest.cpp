/*
 * Checks that plist text survives the trip from value maps to XML and back, and that unusable
 * input yields only what was complete. The writer turns a ValueMap into text or fills a tinyxml2
 * document, and the reader turns a byte range back into a map or a vector. The SAX part calls the
 * parser's static callbacks by hand and lets a recording delegator write down what reaches it. The
 * tests share no state, so they can run in any order.
 */
#include "engine/xml/PlistReader.h"
#include "engine/xml/PlistWriter.h"
#include "engine/xml/SAXParser.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <cstring>
#include <string>
#include <vector>

using namespace cocos2d;

namespace {

TEST(PlistTest, WriterAndReaderRoundTrip)
{
    ValueMap inner;
    inner["flag"] = Value(false);
    inner["empty"] = Value("");
    ValueMap dict;
    // The markup characters and quotes have to be escaped on writing and restored on reading, or
    // the final comparison fails.
    dict["install.uuid"] = Value("3f2a-<&>-\"quoted\"");
    dict["count"] = Value(-42);
    dict["ratio"] = Value(0.1);
    dict["enabled"] = Value(true);
    // Elements of different kinds, one of them a vector itself, show that an array keeps both the
    // order and the type of its entries.
    dict["list"] = Value(ValueVector{Value(1), Value("two"), Value(3.5), Value(ValueVector{Value(true)})});
    dict["nested"] = Value(inner);

    const std::string text = PlistWriter::writeToString(dict);
    EXPECT_NE(text.find("<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\""), std::string::npos);
    EXPECT_NE(text.find("<plist version=\"1.0\">"), std::string::npos);

    const ValueMap back = PlistReader::readValueMapFromData(text.data(), text.size());
    // Wrapping both maps in a Value lets one deep comparison cover the nested levels too; a
    // failure prints the XML.
    EXPECT_EQ(Value(back), Value(dict)) << text;
}

TEST(PlistTest, WriterFillsATinyxmlDocumentWithTheDict)
{
    // Inserted as b, then a, so the order found below can't come from insertion.
    ValueMap dict;
    dict["b"] = Value("2");
    dict["a"] = Value("1");
    tinyxml2::XMLDocument document;
    PlistWriter::writeDocument(dict, &document);
    const tinyxml2::XMLElement* root = document.FirstChildElement("plist");
    ASSERT_NE(root, nullptr);
    const tinyxml2::XMLElement* dictElement = root->FirstChildElement("dict");
    ASSERT_NE(dictElement, nullptr);
    // Keys come out sorted, each followed by its value.
    const tinyxml2::XMLElement* first = dictElement->FirstChildElement();
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first->Name(), "key");
    EXPECT_STREQ(first->GetText(), "a");
    EXPECT_STREQ(first->NextSiblingElement()->Name(), "string");
}

TEST(PlistTest, MalformedOrForeignInputGivesWhatWasCompleteNeverACrash)
{
    // The third input breaks off before its dict closes, so even its finished pair a = 1 is
    // expected to be missing from the result.
    const std::vector<std::string> inputs = {
        "",
        "not xml at all",
        "<plist><dict><key>a</key><string>1</string>",
        "<plist><array><string>x</string></array></plist>",
        "<plist><dict><string>no key</string><key>k</key><integer>5</integer></dict><dict><key>z</key>"
        "<true/></dict></plist>",
    };
    for (const std::string& input : inputs) {
        const ValueMap map = PlistReader::readValueMapFromData(input.data(), input.size());
        // Only the last input contains this text. Its string without a key is dropped, and the
        // pair after it still arrives as k = 5.
        if (input.find("<integer>5") != std::string::npos) {
            ASSERT_EQ(map.count("k"), 1u);
            EXPECT_EQ(map.at("k").asInt(), 5);
            // Only the first dict is the result.
            EXPECT_EQ(map.count("z"), 0u);
        } else {
            EXPECT_TRUE(map.empty()) << input;
        }
    }
    const std::string array = "<plist><array><integer>1</integer><real>2.5</real></array></plist>";
    const ValueVector values = PlistReader::readValueVectorFromData(array.data(), array.size());
    ASSERT_EQ(values.size(), 2u);
    EXPECT_EQ(values[1], Value(2.5));
}

// Records the events a parser hands on.
class RecordingDelegator : public SAXDelegator {
public:
    void startElement(void* ctx, const char* name, const char** atts) override
    {
        std::string entry = std::string("start ") + name;
        // The attributes are a null-terminated list of alternating names and values. The list
        // pointer itself may be null, hence the first test.
        for (const char** a = atts; a && *a; ++a) {
            entry += std::string(" ") + *a;
        }
        events.push_back(entry);
        contexts.push_back(ctx);
    }
    void endElement(void* ctx, const char* name) override { events.push_back(std::string("end ") + name); }
    void textHandler(void* ctx, const char* s, int len) override
    {
        // The length bounds the copy, not a terminator: "hello world" with a length of 5 is
        // recorded as "hello".
        events.push_back("text " + std::string(s, static_cast<size_t>(len)));
    }

    std::vector<std::string> events;
    std::vector<void*> contexts;
};

TEST(SAXParserTest, ForwardsEventsToItsDelegatorInOrder)
{
    SAXParser parser;
    EXPECT_TRUE(parser.init("UTF-8"));
    RecordingDelegator delegator;
    parser.setDelegator(&delegator);
    const char* atts[] = {"x", "1", "y", "2", nullptr};
    SAXParser::startElement(&parser, "item", atts);
    SAXParser::textHandler(&parser, "hello world", 5);
    SAXParser::endElement(&parser, "item");
    EXPECT_EQ(delegator.events, (std::vector<std::string>{"start item x 1 y 2", "text hello", "end item"}));
    // The delegator stores the context for start events only, so three forwarded events leave one
    // entry.
    ASSERT_EQ(delegator.contexts.size(), 1u);
    EXPECT_EQ(delegator.contexts[0], &parser);

    // Without a delegator the events go nowhere.
    SAXParser silent;
    SAXParser::startElement(&silent, "item", atts);
}

} // namespace

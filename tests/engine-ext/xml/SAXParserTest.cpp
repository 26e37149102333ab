/*
 * Feeds XML held in memory to the parser and compares the events it sends to its delegator with
 * the expected list. The fixture connects a recorder that turns events into strings, so that order
 * and content are checked in one comparison. The recorder is not cleared between parses, so a test
 * that parses more than once sees the events of all of them.
 */
#include "engine/xml/SAXParser.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Records every event as one line of text.
class RecordingDelegator : public cocos2d::SAXDelegator {
public:
    void startElement(void* ctx, const char* name, const char** atts) override
    {
        std::string line = std::string("start ") + name;
        // The list alternates names and values and ends with a null pointer. An element without
        // attributes must still get a list, since the loop reads its first entry.
        for (const char** a = atts; *a; ++a) {
            line += std::string(" ") + *a;
        }
        events.push_back(line + " |");
        contexts.push_back(ctx);
    }
    void endElement(void* ctx, const char* name) override { events.push_back(std::string("end ") + name); }
    void textHandler(void* ctx, const char* s, int len) override
    {
        // The length is passed on because the text need not end in a zero.
        events.push_back("text " + std::string(s, len));
    }

    std::vector<std::string> events;
    std::vector<void*> contexts;
};

class SaxBytes : public ::testing::Test {
protected:
    bool parse(const std::string& xml)
    {
        parser.setDelegator(&recorder);
        return parser.parse(xml.data(), xml.size());
    }

    cocos2d::SAXParser parser;
    RecordingDelegator recorder;
};

} // namespace

TEST_F(SaxBytes, DeliversEventsInDocumentOrder)
{
    ASSERT_TRUE(parse("<?xml version=\"1.0\"?><!-- note --><item x=\"1\" y=\"2\">hello</item>"));
    // The declaration and the comment produce no event.
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"start item x 1 y 2 |", "text hello", "end item"}));
    EXPECT_EQ(recorder.contexts.front(), &parser);
}

TEST_F(SaxBytes, NestedElementsAndEmptyAttributeLists)
{
    ASSERT_TRUE(parse("<a><b/><c k=\"v\">t</c></a>"));
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"start a |", "start b |", "end b", "start c k v |",
                                                         "text t", "end c", "end a"}));
}

TEST_F(SaxBytes, EmptyAndMalformedInputFail)
{
    EXPECT_FALSE(parse(""));
    EXPECT_FALSE(parse("<a><b></a>"));
    EXPECT_FALSE(parse("just some words < >"));
    // "<a><b></a>" opens with two good tags, yet nothing is reported: a malformed document fails
    // before the first event.
    EXPECT_TRUE(recorder.events.empty());
    EXPECT_FALSE(parser.parse(nullptr, 0));
}

#include "engine-ext/xml/ValueMapFile.h"

#include "engine/xml/SAXParser.h"
#include "platform/files/FileRoots.h"
#include "tests/support/TempSaveRoot.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

using qvutil::FilePath;

namespace {

// Records every event as one line of text.
class RecordingDelegator : public cocos2d::SAXDelegator {
public:
    void startElement(void* ctx, const char* name, const char** atts) override
    {
        std::string line = std::string("start ") + name;
        for (const char** a = atts; *a; ++a) {
            line += std::string(" ") + *a;
        }
        events.push_back(line + " |");
        contexts.push_back(ctx);
    }
    void endElement(void* ctx, const char* name) override { events.push_back(std::string("end ") + name); }
    void textHandler(void* ctx, const char* s, int len) override
    {
        events.push_back("text " + std::string(s, len));
    }

    std::vector<std::string> events;
    std::vector<void*> contexts;
};

class SaxFiles : public ::testing::Test {
protected:
    void SetUp() override { qvutil::initPlatformDirectories(); }

    void write(const std::string& name, const std::string& content)
    {
        std::ofstream(qvutil::getLocationRoot(qvutil::SaveData) + "/" + name, std::ios::binary) << content;
    }

    bool parseFile(const std::string& name)
    {
        parser.setDelegator(&recorder);
        return parser.parse(FilePath(name, qvutil::SaveData));
    }

    vhtest::TempSaveRoot m_saveRoot;
    cocos2d::SAXParser parser;
    RecordingDelegator recorder;
};

} // namespace

TEST_F(SaxFiles, DeliversEventsInDocumentOrder)
{
    write("one.xml", "<?xml version=\"1.0\"?><!-- note --><item x=\"1\" y=\"2\">hello</item>");
    ASSERT_TRUE(parseFile("one.xml"));
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"start item x 1 y 2 |", "text hello", "end item"}));
    EXPECT_EQ(recorder.contexts.front(), &parser);
}

TEST_F(SaxFiles, NestedElementsAndEmptyAttributeLists)
{
    const char xml[] = "<a><b/><c k=\"v\">t</c></a>";
    parser.setDelegator(&recorder);
    ASSERT_TRUE(parser.parse(xml, std::strlen(xml)));
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"start a |", "start b |", "end b", "start c k v |",
                                                         "text t", "end c", "end a"}));
}

TEST_F(SaxFiles, MissingEmptyAndMalformedInputFail)
{
    write("empty.xml", "");
    write("broken.xml", "<a><b></a>");
    write("notxml.xml", "just some words < >");
    EXPECT_FALSE(parseFile("missing.xml"));
    EXPECT_FALSE(parseFile("empty.xml"));
    EXPECT_FALSE(parseFile("broken.xml"));
    EXPECT_FALSE(parseFile("notxml.xml"));
    EXPECT_TRUE(recorder.events.empty());
    EXPECT_FALSE(parser.parse(nullptr, 0));
}

TEST_F(SaxFiles, ReadsPropertyListsByFilePath)
{
    write("list.plist",
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
          "<key>install.uuid</key><string>abc</string><key>n</key><integer>3</integer></dict></plist>");
    write("broken.plist", "<plist><dict><key>a</key><string>b</string>");
    cocos2d::ValueMap map = qvutil::readValueMapFromFile(FilePath("list.plist", qvutil::SaveData));
    EXPECT_EQ(map["install.uuid"].asString(), "abc");
    EXPECT_EQ(map["n"].asInt(), 3);
    EXPECT_TRUE(qvutil::readValueMapFromFile(FilePath("missing.plist", qvutil::SaveData)).empty());
    EXPECT_TRUE(qvutil::readValueMapFromFile(FilePath("broken.plist", qvutil::SaveData)).empty());
}

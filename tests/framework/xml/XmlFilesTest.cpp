/*
 * Writes small files into a temporary save folder and reads them back through a FilePath, once
 * with a SAX parser and once as a property list. A failed parse shows as false with no element
 * reported, a failed property list as an empty map, so callers of either get no partial result.
 */
#include "framework/xml/XmlFiles.h"

#include "engine/xml/SAXParser.h"
#include "platform/files/FileRoots.h"
#include "tests/support/TempSaveRoot.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

using qvutil::FilePath;

namespace {

// Records the names of the elements entered.
class ElementNames : public cocos2d::SAXDelegator {
public:
    // Keeps the order of entry, so a parent comes before its children.
    void startElement(void*, const char* name, const char**) override { names.push_back(name); }
    void endElement(void*, const char*) override {}
    void textHandler(void*, const char*, int) override {}

    std::vector<std::string> names;
};

class XmlFileReading : public ::testing::Test {
protected:
    void SetUp() override { qvutil::initPlatformDirectories(); }

    void write(const std::string& name, const std::string& content)
    {
        // Binary mode keeps the bytes as given on any platform.
        std::ofstream(qvutil::getLocationRoot(qvutil::SaveData) + "/" + name, std::ios::binary) << content;
    }

    vhtest::TempSaveRoot m_saveRoot;
};

} // namespace

TEST_F(XmlFileReading, ParsesAFileAndFailsOnAMissingEmptyOrMalformedOne)
{
    write("one.xml", "<?xml version=\"1.0\"?><item><part/></item>");
    write("empty.xml", "");
    write("broken.xml", "<a><b></a>");
    cocos2d::SAXParser parser;
    ElementNames names;
    parser.setDelegator(&names);
    ASSERT_TRUE(glimmerix::parseXmlFile(FilePath("one.xml", qvutil::SaveData), parser));
    EXPECT_EQ(names.names, (std::vector<std::string>{"item", "part"}));
    names.names.clear();
    for (const char* name : {"missing.xml", "empty.xml", "broken.xml"}) {
        EXPECT_FALSE(glimmerix::parseXmlFile(FilePath(name, qvutil::SaveData), parser)) << name;
    }
    // broken.xml opens two elements before its tags stop matching, yet neither reaches the
    // delegator: no callback runs for a document that fails.
    EXPECT_TRUE(names.names.empty());
}

TEST_F(XmlFileReading, ReadsPropertyListsByFilePath)
{
    write("list.plist",
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
          "<key>install.uuid</key><string>abc</string><key>n</key><integer>3</integer></dict></plist>");
    write("broken.plist", "<plist><dict><key>a</key><string>b</string>");
    cocos2d::ValueMap map = glimmerix::readValueMapFromFile(FilePath("list.plist", qvutil::SaveData));
    // The dot is part of the key and does not lead into a nested map.
    EXPECT_EQ(map["install.uuid"].asString(), "abc");
    EXPECT_EQ(map["n"].asInt(), 3);
    EXPECT_TRUE(glimmerix::readValueMapFromFile(FilePath("missing.plist", qvutil::SaveData)).empty());
    // The pair "a" is complete before the text breaks off, but it is dropped along with the rest.
    EXPECT_TRUE(glimmerix::readValueMapFromFile(FilePath("broken.plist", qvutil::SaveData)).empty());
}

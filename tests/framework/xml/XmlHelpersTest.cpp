/*
 * Checks how XML files become tinyxml2 documents and how their children are walked. parseXmlFile()
 * returns the parser's code, while loadXmlDocument() turns a failure into an XmlParserError with a
 * readable message. The walking tests parse strings in memory and record which handlers run, in
 * which order, and what happens when one throws.
 */
#include "framework/xml/XmlHelpers.h"

#include "platform/files/FileRoots.h"
#include "tests/support/TempSaveRoot.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <sys/stat.h>
#include <vector>

using qvutil::FilePath;

namespace {

class XmlFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        qvutil::initPlatformDirectories();
        // Comes after initPlatformDirectories(), so that the temporary folder is the root that
        // stands when a test reads.
        qvutil::setLocationRoot(qvutil::Resources, m_resources.path());
        ::mkdir((m_resources.path() + "/data").c_str(), 0755);
    }

    void write(const std::string& relative, const std::string& content)
    {
        std::ofstream(m_resources.path() + "/" + relative, std::ios::binary) << content;
    }

    // Turns the exception into a string. A load that succeeds gives "no error", so a failing
    // comparison shows that nothing was thrown.
    std::string loadError(const std::string& relative)
    {
        tinyxml2::XMLDocument doc;
        try {
            glimmerix::loadXmlDocument(FilePath(relative, qvutil::Resources), doc);
        } catch (const glimmerix::XmlParserError& e) {
            return e.what();
        }
        return "no error";
    }

    vhtest::TempSaveRoot m_saveRoot;
    vhtest::TempDir m_resources;
};

} // namespace

TEST_F(XmlFiles, MissingAndEmptyFilesAreNotFound)
{
    write("data/empty.xml", "");
    EXPECT_EQ(loadError("data/x.xml"), "File not found: 'data/x.xml'");
    // A file of zero bytes gives the same message as a missing one. The message names the path
    // relative to the root, as the caller gave it.
    EXPECT_EQ(loadError("data/empty.xml"), "File not found: 'data/empty.xml'");
    tinyxml2::XMLDocument doc;
    // 3 is tinyxml2's XML_ERROR_FILE_NOT_FOUND.
    EXPECT_EQ(glimmerix::parseXmlFile(FilePath("data/x.xml", qvutil::Resources), doc), 3);
}

TEST_F(XmlFiles, MalformedFileGivesTheParserCode)
{
    write("data/broken.xml", "<root><a></root>");
    tinyxml2::XMLDocument probe;
    // The expected code is taken from a first parse instead of being written down, so the test
    // does not depend on which error tinyxml2 picks for mismatched tags.
    const int code = glimmerix::parseXmlFile(FilePath("data/broken.xml", qvutil::Resources), probe);
    ASSERT_NE(code, 0);
    ASSERT_NE(code, 3);
    const std::string prefix = "Parser error: " + std::to_string(code) + ": ";
    const std::string message = loadError("data/broken.xml");
    EXPECT_EQ(message.substr(0, prefix.size()), prefix);
    // Some text from the parser has to follow the code.
    EXPECT_GT(message.size(), prefix.size());
}

TEST_F(XmlFiles, GoodFileLoads)
{
    write("data/good.xml", "<root><item id=\"1\"/></root>");
    tinyxml2::XMLDocument doc;
    EXPECT_NO_THROW(glimmerix::loadXmlDocument(FilePath("data/good.xml", qvutil::Resources), doc));
    ASSERT_NE(doc.RootElement(), nullptr);
    EXPECT_STREQ(doc.RootElement()->FirstChildElement("item")->Attribute("id"), "1");
}

TEST(XmlWalk, DispatchesChildElementsByName)
{
    tinyxml2::XMLDocument doc;
    // The root has five child nodes: a comment, a text and three elements. The element walk passes
    // over the first two, the node walk counts them.
    ASSERT_EQ(doc.Parse("<r><!-- c -->text<a n=\"1\"/><b/><a n=\"2\"/></r>"), tinyxml2::XML_SUCCESS);
    std::vector<std::string> calls;
    const glimmerix::XmlHandlerTable handlers = {
        {"a", [&](tinyxml2::XMLElement* e) { calls.push_back(std::string("a") + e->Attribute("n")); }},
    };
    glimmerix::forEachChildElement(doc.RootElement(), handlers, [&](tinyxml2::XMLElement* e) {
        calls.push_back(std::string("default:") + e->Name());
    });
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "default:b", "a2"}));

    calls.clear();
    // Without a default handler, an element that has no entry in the table, here <b/>, is skipped
    // silently.
    glimmerix::forEachChildElement(doc.RootElement(), handlers);
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "a2"}));

    int nodes = 0;
    glimmerix::forEachChildNode(doc.RootElement(), [&](tinyxml2::XMLNode*) { ++nodes; });
    EXPECT_EQ(nodes, 5);
}

TEST(XmlWalk, HandlerErrorsPassThrough)
{
    tinyxml2::XMLDocument doc;
    ASSERT_EQ(doc.Parse("<r><a/><b/></r>"), tinyxml2::XML_SUCCESS);
    int seen = 0;
    const glimmerix::XmlHandlerTable handlers = {
        {"a",
         [&](tinyxml2::XMLElement*) {
             ++seen;
             // The error leaves the walk at the first child, so the handler of <b/> never runs and
             // seen stays at 1.
             throw glimmerix::XmlParserError("Missing attribute 'id'");
         }},
        {"b", [&](tinyxml2::XMLElement*) { ++seen; }},
    };
    try {
        glimmerix::forEachChildElement(doc.RootElement(), handlers);
        FAIL() << "no error";
    } catch (const glimmerix::XmlParserError& e) {
        EXPECT_STREQ(e.what(), "Missing attribute 'id'");
    }
    EXPECT_EQ(seen, 1);
}

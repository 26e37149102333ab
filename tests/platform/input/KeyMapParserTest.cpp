/*
 * Feeds small XML texts to the key map parser and compares the maps it builds, then parses the
 * shipped keymap.xml the same way. The parser is given a pointer to a vector and appends
 * reference-counted maps to it, which the tests must release. Most inline cases go through a list
 * helper that does this on destruction, while the resource test releases by hand. The cases pin
 * down which attribute values are dropped, which map a stray element belongs to, and what a
 * repeated model does.
 */
#include "platform/input/KeyMapParser.h"
#include "platform/input/KeyMap.h"

#include "platform/files/FileRoots.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using qvinternal::KeyMapParser;
using qvutil::KeyMap;

// Owns the maps that parsing adds: the destructor gives back one reference for each, also when an
// ASSERT leaves the test early. Repeated parse calls add to the same list.
class KeyMapList {
public:
    ~KeyMapList()
    {
        for (KeyMap* map : maps) {
            map->release();
        }
    }
    bool parse(const std::string& xml)
    {
        KeyMapParser parser(&maps);
        return parser.parseText(xml.data(), xml.size());
    }
    std::vector<KeyMap*> maps;
};

TEST(KeyMapParserTest, ReadsEveryElementIntoTheCurrentKeyMap)
{
    KeyMapList list;
    ASSERT_TRUE(list.parse(R"(<keyMaps>
        <keyMap vendorId="045e" productId="028e" name="Pad" layout="playstation">
            <button scanCode="304" keyCode="6"/>
            <buttonToAxis scanCode="310" axis="5"/>
            <axis scanCode="0" axis="1"/>
            <axisToButton scanCode="16" keyCodeNegative="3" keyCodePositive="4"/>
            <flags value="1"/>
        </keyMap>
    </keyMaps>)"));
    ASSERT_EQ(list.maps.size(), 1u);
    const KeyMap& map = *list.maps[0];
    EXPECT_EQ(map.vendorId, "045e");
    EXPECT_EQ(map.productId, "028e");
    EXPECT_EQ(map.name, "Pad");
    EXPECT_EQ(map.layout, qvutil::KeyMapLayoutPlaystation);
    EXPECT_EQ(map.buttons, (std::map<int, int>{{304, 6}}));
    EXPECT_EQ(map.buttonAxes, (std::map<int, int>{{310, 5}}));
    EXPECT_EQ(map.axes, (std::map<int, int>{{0, 1}}));
    // One raw axis feeds two buttons, stored as a pair with the negative direction first: 3 below,
    // 4 above.
    EXPECT_EQ(map.axisButtons.at(16), std::make_pair(3, 4));
    EXPECT_EQ(map.flags, 1);
}

TEST(KeyMapParserTest, ButtonAttributeRules)
{
    struct Case {
        const char* element;
        std::map<int, int> expected;
    };
    // Each row is an element and the button table it must leave. Key code 18 is dropped while
    // "+17" is accepted, which puts the upper limit at 17. Numbers are read leniently: leading
    // blanks and a plus sign are skipped and reading stops at the first non-digit, so " 12abc"
    // becomes 12. When a scan code repeats, the later key code wins, so 7 ends up as 2.
    const Case cases[] = {
        {R"(<button scanCode="5" keyCode="18"/>)", {}},      // out of range
        {R"(<button scanCode="5" keyCode="0"/>)", {}},       // no logical value
        {R"(<button keyCode="3"/>)", {}},                    // no scan code
        {R"(<button scanCode="-2" keyCode="3"/>)", {}},      // negative scan code
        {R"(<button scanCode="x" keyCode="3"/>)", {{0, 3}}}, // no digits read as 0
        {R"(<button scanCode=" 12abc" keyCode="+17"/>)", {{12, 17}}},
        {R"(<button scanCode="7" keyCode="1"/><button scanCode="7" keyCode="2"/>)", {{7, 2}}},
    };
    for (const Case& c : cases) {
        KeyMapList list;
        // The keyMap is closed before the tested element, so these cases also depend on a map
        // staying current after its end tag.
        ASSERT_TRUE(
            list.parse(std::string(R"(<r><keyMap vendorId="1" productId="2"/>)") + c.element + "</r>"));
        ASSERT_EQ(list.maps.size(), 1u) << c.element;
        EXPECT_EQ(list.maps[0]->buttons, c.expected) << c.element;
    }
}

TEST(KeyMapParserTest, KeyMapElementsAndNesting)
{
    KeyMapList list;
    // The first button has no map to go to and is lost. Model a/1 is filed with one button, then
    // b/2 becomes current and takes axis 4, while axis code 7 is rejected. The entry for "c"
    // creates no map, so its button 9 lands in b/2 too. The last element files a/1 anew behind
    // b/2.
    ASSERT_TRUE(list.parse(R"(<r>
        <button scanCode="1" keyCode="1"/>
        <keyMap vendorId="a" productId="1" layout="xbox"><button scanCode="1" keyCode="1"/></keyMap>
        <keyMap vendorId="b" productId="2" layout="unknown"/>
        <axis scanCode="3" axis="7"/>
        <axis scanCode="4" axis="6"/>
        <keyMap vendorId="c"><button scanCode="9" keyCode="9"/></keyMap>
        <flags/>
        <keyMap vendorId="a" productId="1" name="again"/>
    </r>)"));
    ASSERT_EQ(list.maps.size(), 2u);
    // The repeated model replaced the first one and stands at the end.
    EXPECT_EQ(list.maps[0]->vendorId, "b");
    // An unrecognised layout name does not reject the map; it falls back to no layout.
    EXPECT_EQ(list.maps[0]->layout, qvutil::KeyMapLayoutNone);
    // Elements after a keyMap's end tag, and those of a keyMap without productId, go to "b".
    EXPECT_EQ(list.maps[0]->axes, (std::map<int, int>{{4, 6}}));
    EXPECT_EQ(list.maps[0]->buttons, (std::map<int, int>{{9, 9}}));
    EXPECT_EQ(list.maps[0]->flags, 0);
    EXPECT_EQ(list.maps[1]->vendorId, "a");
    EXPECT_EQ(list.maps[1]->name, "again");
    // The replacement starts empty instead of merging, so the button read for the first a/1 is
    // gone.
    EXPECT_TRUE(list.maps[1]->buttons.empty());
}

TEST(KeyMapParserTest, BrokenXmlAddsNothing)
{
    KeyMapList list;
    // The keyMap element is complete enough to describe a model, but the missing end tags fail the
    // whole text, so no partial map may reach the list.
    EXPECT_FALSE(list.parse(R"(<r><keyMap vendorId="a" productId="1">)"));
    EXPECT_FALSE(list.parse(""));
    EXPECT_TRUE(list.maps.empty());
}

TEST(KeyMapParserTest, FlagsWithoutValueClearTheFlags)
{
    KeyMapList list;
    // Flags are first set to 3, so the final 0 can only come from the second element and not from
    // the default.
    ASSERT_TRUE(list.parse(R"(<r><keyMap vendorId="a" productId="1"/><flags value="3"/><flags/></r>)"));
    EXPECT_EQ(list.maps[0]->flags, 0);
}

} // namespace

namespace {

TEST(ShippedKeyMapTest, ResourceFileParsesWithTheGenericMapFirst)
{
    // The resource path can be resolved only after the platform directories are set up, so this
    // comes before parseFile.
    qvutil::initPlatformDirectories();
    std::vector<KeyMap*> maps;
    KeyMapParser parser(&maps);
    ASSERT_TRUE(parser.parseFile(qvutil::FilePath("keymap.xml", qvutil::Resources)))
        << "the build copies keymap.xml into the resource tree";
    ASSERT_GE(maps.size(), 2u);
    EXPECT_EQ(maps[0]->name, "Generic Controller");
    bool hasPadMap = false;
    for (KeyMap* map : maps) {
        if (map->vendorId == "X000" && map->productId == "X000") {
            hasPadMap = true;
            // Masking first lets the map carry other flags as well without failing the check.
            EXPECT_EQ(map->flags & KeyMap::FlagTriggersFromZero, KeyMap::FlagTriggersFromZero);
            EXPECT_EQ(map->axes.size(), 6u);
            EXPECT_EQ(map->buttons.size(), 14u);
        }
        // This is the last use of the map, so the reference is given back inside the loop.
        map->release();
    }
    EXPECT_TRUE(hasPadMap);
}

} // namespace

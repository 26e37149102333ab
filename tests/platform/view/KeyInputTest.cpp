/*
 * Checks, without opening a window, how GLFW keys become engine key codes and how typed characters
 * become UTF-8 text. The key table is read in two directions: from GLFW to the engine the last
 * pair for a key counts, and from the engine to GLFW the first one does. The order of the pairs is
 * therefore part of the behaviour, so one test pins the table pair by pair and the next two check
 * the look-ups built on it.
 */
#include "platform/view/GLFWView.h"
#include "platform/view/KeyCodeMap.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using K = cocos2d::EventKeyboard::KeyCode;
using cocos2d::KeyCodeMap;

// Every GLFW key in GLFW's order, paired with the engine key of the same name, with the documented
// exceptions.
TEST(KeyCodeMapTest, TableHasEveryKeyPairInOrder)
{
    // The expected table is written out here rather than derived from the map, so an edit to the
    // real table must be repeated in this list.
    std::vector<std::pair<int, K>> expected = {{GLFW_KEY_UNKNOWN, K::KEY_NONE},
                                               {GLFW_KEY_SPACE, K::KEY_SPACE},
                                               {GLFW_KEY_APOSTROPHE, K::KEY_APOSTROPHE},
                                               {GLFW_KEY_COMMA, K::KEY_COMMA},
                                               {GLFW_KEY_MINUS, K::KEY_MINUS},
                                               {GLFW_KEY_PERIOD, K::KEY_PERIOD},
                                               {GLFW_KEY_SLASH, K::KEY_SLASH}};
    // Adds pairs for keys that are consecutive in both enumerations: starting at A with a count of
    // 26 it pairs A to Z. It must not span a gap on either side.
    auto run = [&expected](int firstGlfw, K firstEngine, int count) {
        for (int i = 0; i < count; ++i) {
            expected.emplace_back(firstGlfw + i, static_cast<K>(static_cast<int>(firstEngine) + i));
        }
    };
    // Both ends are included, so F13 to F25 adds 13 pairs.
    auto none = [&expected](int firstGlfw, int lastGlfw) {
        for (int key = firstGlfw; key <= lastGlfw; ++key) {
            expected.emplace_back(key, K::KEY_NONE);
        }
    };
    run(GLFW_KEY_0, K::KEY_0, 10);
    expected.insert(expected.end(), {{GLFW_KEY_SEMICOLON, K::KEY_SEMICOLON}, {GLFW_KEY_EQUAL, K::KEY_EQUAL}});
    run(GLFW_KEY_A, K::KEY_A, 26);
    expected.insert(expected.end(), {{GLFW_KEY_LEFT_BRACKET, K::KEY_LEFT_BRACKET},
                                     {GLFW_KEY_BACKSLASH, K::KEY_BACK_SLASH},
                                     {GLFW_KEY_RIGHT_BRACKET, K::KEY_RIGHT_BRACKET},
                                     {GLFW_KEY_GRAVE_ACCENT, K::KEY_GRAVE},
                                     {GLFW_KEY_WORLD_1, K::KEY_GRAVE},
                                     {GLFW_KEY_WORLD_2, K::KEY_NONE},
                                     {GLFW_KEY_ESCAPE, K::KEY_ESCAPE},
                                     {GLFW_KEY_ENTER, K::KEY_ENTER},
                                     {GLFW_KEY_TAB, K::KEY_TAB},
                                     {GLFW_KEY_BACKSPACE, K::KEY_BACKSPACE},
                                     {GLFW_KEY_INSERT, K::KEY_INSERT},
                                     {GLFW_KEY_DELETE, K::KEY_DELETE},
                                     {GLFW_KEY_RIGHT, K::KEY_RIGHT_ARROW},
                                     {GLFW_KEY_LEFT, K::KEY_LEFT_ARROW},
                                     {GLFW_KEY_DOWN, K::KEY_DOWN_ARROW},
                                     {GLFW_KEY_UP, K::KEY_UP_ARROW},
                                     {GLFW_KEY_PAGE_UP, K::KEY_PG_UP},
                                     {GLFW_KEY_PAGE_DOWN, K::KEY_PG_DOWN},
                                     {GLFW_KEY_HOME, K::KEY_HOME},
                                     {GLFW_KEY_END, K::KEY_END},
                                     {GLFW_KEY_CAPS_LOCK, K::KEY_CAPS_LOCK},
                                     {GLFW_KEY_SCROLL_LOCK, K::KEY_SCROLL_LOCK},
                                     {GLFW_KEY_NUM_LOCK, K::KEY_NUM_LOCK},
                                     {GLFW_KEY_PRINT_SCREEN, K::KEY_PRINT},
                                     {GLFW_KEY_PAUSE, K::KEY_PAUSE}});
    run(GLFW_KEY_F1, K::KEY_F1, 12);
    none(GLFW_KEY_F13, GLFW_KEY_F25);
    // The keypad digits share the engine codes of the number row, so the engine cannot tell the
    // two apart.
    run(GLFW_KEY_KP_0, K::KEY_0, 10);
    // GLFW_KEY_LAST has the same value as GLFW_KEY_MENU, so the menu key appears twice in a row,
    // first with KEY_MENU and then with KEY_NONE.
    expected.insert(expected.end(), {{GLFW_KEY_KP_DECIMAL, K::KEY_PERIOD},
                                     {GLFW_KEY_KP_DIVIDE, K::KEY_KP_DIVIDE},
                                     {GLFW_KEY_KP_MULTIPLY, K::KEY_KP_MULTIPLY},
                                     {GLFW_KEY_KP_SUBTRACT, K::KEY_KP_MINUS},
                                     {GLFW_KEY_KP_ADD, K::KEY_KP_PLUS},
                                     {GLFW_KEY_KP_ENTER, K::KEY_KP_ENTER},
                                     {GLFW_KEY_KP_EQUAL, K::KEY_EQUAL},
                                     {GLFW_KEY_LEFT_SHIFT, K::KEY_LEFT_SHIFT},
                                     {GLFW_KEY_LEFT_CONTROL, K::KEY_LEFT_CTRL},
                                     {GLFW_KEY_LEFT_ALT, K::KEY_LEFT_ALT},
                                     {GLFW_KEY_LEFT_SUPER, K::KEY_HYPER},
                                     {GLFW_KEY_RIGHT_SHIFT, K::KEY_RIGHT_SHIFT},
                                     {GLFW_KEY_RIGHT_CONTROL, K::KEY_RIGHT_CTRL},
                                     {GLFW_KEY_RIGHT_ALT, K::KEY_RIGHT_ALT},
                                     {GLFW_KEY_RIGHT_SUPER, K::KEY_HYPER},
                                     {GLFW_KEY_MENU, K::KEY_MENU},
                                     {GLFW_KEY_LAST, K::KEY_NONE}});

    // Guards the list above against a lost or doubled entry: 45 pairs up to Z, 25 up to Pause, 12
    // function keys, 13 without a code, 10 keypad digits and the last 17 make 122.
    ASSERT_EQ(expected.size(), 122u);
    // Fatal, because the loop would otherwise index past the end of a shorter table.
    ASSERT_EQ(KeyCodeMap::tableSize(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("pair " + std::to_string(i));
        EXPECT_EQ(KeyCodeMap::table()[i].glfwKey, expected[i].first);
        EXPECT_EQ(KeyCodeMap::table()[i].keyCode, expected[i].second);
        // Starts at the third pair, leaving the unknown key out of the comparison. Equal
        // neighbours are allowed for the repeated menu key.
        if (i > 1) {
            // GLFW's own order, so a later duplicate can only be the final menu-key pair.
            EXPECT_GE(KeyCodeMap::table()[i].glfwKey, KeyCodeMap::table()[i - 1].glfwKey);
        }
    }
}

TEST(KeyCodeMapTest, KeysMapToTheEngineKeyOfTheSameNameWithTheDocumentedFolds)
{
    // No view is created in this test, so it builds the look-up itself before the first query.
    KeyCodeMap::rebuild();
    struct Case {
        int glfwKey;
        K keyCode;
    };
    const Case cases[] = {
        {GLFW_KEY_A, K::KEY_A},
        {GLFW_KEY_Z, K::KEY_Z},
        {GLFW_KEY_0, K::KEY_0},
        {GLFW_KEY_SPACE, K::KEY_SPACE},
        {GLFW_KEY_ESCAPE, K::KEY_ESCAPE},
        {GLFW_KEY_ENTER, K::KEY_ENTER},
        {GLFW_KEY_BACKSLASH, K::KEY_BACK_SLASH},
        {GLFW_KEY_LEFT, K::KEY_LEFT_ARROW},
        {GLFW_KEY_PAGE_DOWN, K::KEY_PG_DOWN},
        {GLFW_KEY_PRINT_SCREEN, K::KEY_PRINT},
        {GLFW_KEY_F12, K::KEY_F12},
        {GLFW_KEY_KP_SUBTRACT, K::KEY_KP_MINUS},
        {GLFW_KEY_KP_ENTER, K::KEY_KP_ENTER},
        {GLFW_KEY_RIGHT_CONTROL, K::KEY_RIGHT_CTRL},
        // Folds onto other keys.
        {GLFW_KEY_KP_7, K::KEY_7},
        {GLFW_KEY_KP_DECIMAL, K::KEY_PERIOD},
        {GLFW_KEY_KP_EQUAL, K::KEY_EQUAL},
        {GLFW_KEY_WORLD_1, K::KEY_GRAVE},
        {GLFW_KEY_GRAVE_ACCENT, K::KEY_GRAVE},
        {GLFW_KEY_LEFT_SUPER, K::KEY_HYPER},
        {GLFW_KEY_RIGHT_SUPER, K::KEY_HYPER},
        // Keys the engine has no code for.
        {GLFW_KEY_WORLD_2, K::KEY_NONE},
        {GLFW_KEY_F13, K::KEY_NONE},
        {GLFW_KEY_F25, K::KEY_NONE},
        {GLFW_KEY_UNKNOWN, K::KEY_NONE},
        // The final pair for the last key code overrides the menu key's own pair.
        {GLFW_KEY_MENU, K::KEY_NONE},
        // Not in the table at all.
        {9999, K::KEY_NONE},
    };
    // A number outside the table, such as 9999, has to come back as KEY_NONE like a key without a
    // code.
    for (const Case& c : cases) {
        EXPECT_EQ(KeyCodeMap::toKeyCode(c.glfwKey), c.keyCode) << "GLFW key " << c.glfwKey;
    }
}

// Where several GLFW keys share an engine key the earliest pair is returned: KEY_1 is found on the
// number row before the keypad. The two directions are not inverses: KEY_MENU leads to the menu
// key, while the menu key leads to KEY_NONE. An engine key without a pair gives GLFW_KEY_UNKNOWN.
TEST(KeyCodeMapTest, NameLookUpFindsTheFirstPairOfAnEngineKey)
{
    EXPECT_EQ(KeyCodeMap::firstGlfwKeyFor(K::KEY_1), GLFW_KEY_1);
    EXPECT_EQ(KeyCodeMap::firstGlfwKeyFor(K::KEY_GRAVE), GLFW_KEY_GRAVE_ACCENT);
    EXPECT_EQ(KeyCodeMap::firstGlfwKeyFor(K::KEY_HYPER), GLFW_KEY_LEFT_SUPER);
    EXPECT_EQ(KeyCodeMap::firstGlfwKeyFor(K::KEY_MENU), GLFW_KEY_MENU);
    EXPECT_EQ(KeyCodeMap::firstGlfwKeyFor(K::KEY_DPAD_UP), GLFW_KEY_UNKNOWN);
}

// The return value says whether there is text at all. The input is cut to 16 bits first and then
// either dropped or encoded in one to three bytes.
TEST(CharacterInputTest, CodeUnitsBecomeUtf8AndEditingKeyCodePointsAreDropped)
{
    struct Case {
        unsigned int codePoint;
        bool hasText;
        std::string utf8;
    };
    // 0x20AC needs three bytes, E2 82 AC. 0x1F600 loses its top bits and becomes 0xF600, encoded
    // as EF 98 80. The dropped codes are not one solid range: 0xF72A lies between 0xF728 and
    // 0xF72B and is still text.
    const Case cases[] = {
        {'a', true, "a"},
        {0xE9, true, "\xC3\xA9"},
        {0x20AC, true, "\xE2\x82\xAC"},
        // Only the low 16 bits count: U+1F600 arrives as U+F600.
        {0x1F600, true, "\xEF\x98\x80"},
        {0xF700, false, ""},
        {0xF703, false, ""},
        {0xF728, false, ""},
        {0xF72B, false, ""},
        {0xF72D, false, ""},
        {0xF739, false, ""},
        {0xF72A, true, "\xEF\x9C\xAA"},
        // A lone surrogate is no text.
        {0xD83D, false, ""},
    };
    for (const Case& c : cases) {
        // Filled beforehand to show that the output is cleared even when the function returns
        // false.
        std::string text = "stale";
        EXPECT_EQ(cocos2d::GLFWView::characterToUtf8(c.codePoint, &text), c.hasText)
            << std::hex << c.codePoint;
        EXPECT_EQ(text, c.utf8) << std::hex << c.codePoint;
    }
}

} // namespace

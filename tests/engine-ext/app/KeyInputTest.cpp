/*
 * Pins down how GLFW input is translated for the engine: key codes through a table of pairs, and
 * typed code points into UTF-8. The table is read in two directions that differ where keys share a
 * code, since going from GLFW to the engine a later pair overrides an earlier one, while the
 * reverse search stops at the first match. The character tests need no window, as the conversion
 * is a static function.
 */
#include "engine-ext/app/GLFWView.h"
#include "engine-ext/app/KeyCodeMap.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <string>

namespace {

using K = cocos2d::EventKeyboard::KeyCode;
using cocos2d::KeyCodeMap;

TEST(KeyCodeMapTest, TableHasEveryKeyPairInOrder)
{
    // Fatal on purpose: in a shorter table, reading entry 121 below would run past the end.
    ASSERT_EQ(KeyCodeMap::tableSize(), 122u);
    EXPECT_EQ(KeyCodeMap::table()[0].glfwKey, GLFW_KEY_UNKNOWN);
    EXPECT_EQ(KeyCodeMap::table()[121].glfwKey, GLFW_KEY_LAST);
}

TEST(KeyCodeMapTest, KeysMapToTheEngineKeyOfTheSameNameWithTheDocumentedFolds)
{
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
    for (const Case& c : cases) {
        EXPECT_EQ(KeyCodeMap::toKeyCode(c.glfwKey), c.keyCode) << "GLFW key " << c.glfwKey;
    }
}

TEST(KeyCodeMapTest, NameLookUpFindsTheFirstPairOfAnEngineKey)
{
    EXPECT_EQ(KeyCodeMap::firstGlfwKeyFor(K::KEY_1), GLFW_KEY_1);
    // Both GLFW_KEY_WORLD_1 and GLFW_KEY_GRAVE_ACCENT give KEY_GRAVE, so the order of the pairs
    // decides this answer. Reordering the table can change it without changing the forward
    // mapping.
    EXPECT_EQ(KeyCodeMap::firstGlfwKeyFor(K::KEY_GRAVE), GLFW_KEY_GRAVE_ACCENT);
    EXPECT_EQ(KeyCodeMap::firstGlfwKeyFor(K::KEY_HYPER), GLFW_KEY_LEFT_SUPER);
    // The menu key is found here even though the forward lookup gives KEY_NONE for it: its own
    // pair is still in the table.
    EXPECT_EQ(KeyCodeMap::firstGlfwKeyFor(K::KEY_MENU), GLFW_KEY_MENU);
    // An engine key without a pair yields GLFW_KEY_UNKNOWN.
    EXPECT_EQ(KeyCodeMap::firstGlfwKeyFor(K::KEY_DPAD_UP), GLFW_KEY_UNKNOWN);
}

TEST(CharacterInputTest, CodeUnitsBecomeUtf8AndEditingKeyCodePointsAreDropped)
{
    struct Case {
        unsigned int codePoint;
        bool hasText;
        std::string utf8;
    };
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
        // Filled beforehand to show that a dropped character also empties the output and does not
        // leave the old text behind.
        std::string text = "stale";
        EXPECT_EQ(cocos2d::GLFWView::characterToUtf8(c.codePoint, &text), c.hasText)
            << std::hex << c.codePoint;
        EXPECT_EQ(text, c.utf8) << std::hex << c.codePoint;
    }
}

} // namespace

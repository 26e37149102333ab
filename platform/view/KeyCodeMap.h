// The translation of GLFW key codes into the engine's key codes. The table pairs every GLFW key with
// the engine key of the same name; keys the engine has no code for read as KEY_NONE, keypad digits
// and both super keys fold onto their main-keyboard counterparts. The map is built anew whenever a
// view is constructed, from the table in order, so a later pair for a key overwrites an earlier one.
#pragma once

#include "engine/events/EventKeyboard.h"

#include <cstddef>
#include <unordered_map>
#include <utility>

namespace cocos2d {

struct KeyCodePair {
    int glfwKey;
    EventKeyboard::KeyCode keyCode;
};

class KeyCodeMap {
public:
    // The translation table in the order it is applied (122 pairs).
    static const KeyCodePair* table();
    static std::size_t tableSize();

    // Refills the process-wide map from the table.
    static void rebuild();
    // The engine key of a GLFW key; a key without entry reads as KEY_NONE (and gains that entry).
    static EventKeyboard::KeyCode toKeyCode(int glfwKey);
    // The GLFW key of the first table pair for `keyCode`, or GLFW_KEY_UNKNOWN when there is none
    // (the view names keys by it).
    static int firstGlfwKeyFor(EventKeyboard::KeyCode keyCode);

private:
    static std::unordered_map<int, EventKeyboard::KeyCode>& map();
};

} // namespace cocos2d

// The key map of one controller model: translates the raw button and axis codes a back end reads
// from that controller into the logical button and axis indexes the game understands. Key maps
// come from "keymap.xml", from a downloaded copy in the save data, or the built-in generic map.
#pragma once

#include "engine/base/Ref.h"

#include <map>
#include <string>
#include <utility>

namespace qvutil {

// The button-glyph family of a controller, read by the game UI.
enum KeyMapLayout : int {
    KeyMapLayoutNone = 0,
    KeyMapLayoutXbox = 1,
    KeyMapLayoutPlaystation = 2,
    KeyMapLayoutOuya = 3,
    KeyMapLayoutApple = 4,
    KeyMapLayoutSamsungEiGp20 = 5,
    KeyMapLayoutNintendoSwitchPro = 6,
};

// The layout named by a "layout" attribute; false for a text that names none.
bool parseKeyMapLayout(const std::string& text, int* layout);

class KeyMap : public cocos2d::Ref {
public:
    // Bit 0 of the flags: the trigger axes 5 and 6 already run from 0 to 1.
    static constexpr int FlagTriggersFromZero = 1;

    static constexpr int kFirstButton = 1;
    static constexpr int kLastButton = 17;
    static constexpr int kFirstAxis = 1;
    static constexpr int kLastAxis = 6;

    KeyMap(const std::string& vendorId, const std::string& productId, const std::string& name, int layout);

    // The built-in map used when no key-map file provides one.
    static KeyMap* createGenericController();

    std::string vendorId;
    std::string productId;
    std::string name;
    std::map<int, int> buttons;
    std::map<int, int> buttonAxes;
    std::map<int, int> axes;
    std::map<int, std::pair<int, int>> axisButtons;
    int flags = 0;
    int layout = KeyMapLayoutNone;
};

} // namespace qvutil

/*
 * Builds key maps and turns layout names into layout numbers. A map made through the constructor
 * starts with empty tables to be filled entry by entry, while the generic one comes ready filled.
 */
#include "platform/input/KeyMap.h"

namespace qvutil {

bool parseKeyMapLayout(const std::string& text, int* layout)
{
    static const std::pair<const char*, int> names[] = {
        {"xbox", KeyMapLayoutXbox},
        {"playstation", KeyMapLayoutPlaystation},
        {"ouya", KeyMapLayoutOuya},
        {"apple", KeyMapLayoutApple},
        {"samsung_ei_gp20", KeyMapLayoutSamsungEiGp20},
        {"nintendo_switch_pro", KeyMapLayoutNintendoSwitchPro},
    };
    for (const auto& [name, value] : names) {
        // The match is exact and case-sensitive; without one, *layout keeps the caller's value.
        if (text == name) {
            *layout = value;
            return true;
        }
    }
    return false;
}

KeyMap::KeyMap(const std::string& vendorId, const std::string& productId, const std::string& name, int layout)
    : vendorId(vendorId), productId(productId), name(name), layout(layout)
{
}

KeyMap* KeyMap::createGenericController()
{
    auto* map = new KeyMap("0000", "0000", "Generic Controller", KeyMapLayoutNone);
    map->flags = FlagTriggersFromZero;
    // Raw code first, logical button second: raw 304 gives button 6.
    map->buttons = {{304, 6}, {305, 8}, {307, 7}, {308, 5}, {310, 9}, {311, 10}, {317, 11}, {318, 12}};
    map->axes = {{0, 1}, {1, 2}, {11, 3}, {14, 4}, {17, 5}, {18, 6}};
    return map;
}

} // namespace qvutil

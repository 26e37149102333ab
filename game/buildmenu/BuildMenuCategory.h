// One category (one tab) of the build menu: its id, tab icon, title text id and entries in file
// order.
#pragma once

#include "game/buildmenu/BuildMenuEntry.h"

#include <string>
#include <vector>

namespace game {

struct BuildMenuCategory {
    std::string id;
    std::string icon;
    std::string textId;
    std::vector<BuildMenuEntry> entries;
};

// The category that never shows as a tab; its entries open only through the game model's requests.
constexpr const char* BuildMenuInvisibleCategoryId = "cat_build_invisible";
// The group of the street classes, opened by the HUD's street command.
constexpr const char* BuildMenuStreetsGroupId = "group_streets";

} // namespace game

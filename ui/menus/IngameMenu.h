// The in-game menu ("ingame_menu"): a window with the categories quests, stock, research,
// statistics, happiness and finances, and military. Until their pages are built each tab shows its
// title above the menu's own buttons: continue (closes it), save and exit (saves into the
// autosave slots and leaves for the main menu), and exit without saving.
#pragma once

#include "ui/window/PageContext.h"

namespace vhui::window {

class WindowBaseWidget;

constexpr const char* IngameMenuId = "ingame_menu";
constexpr const char* IngameContinueId = "continue";
constexpr const char* IngameSaveAndExitId = "save_and_exit";
constexpr const char* IngameExitId = "exit";

// The tab ids, in the bar's order.
constexpr const char* IngameTabIds[] = {
    "cat_quests", "cat_stock", "cat_research", "cat_statistics", "cat_happiness_finances", "cat_military"};

// Opened at the path when it names a tab, else at the first; closes with "menu.ingame" too.
WindowBaseWidget* createIngameMenu(game::scenes::mapscene::MapScene* scene, const PageReference& path = {});

} // namespace vhui::window

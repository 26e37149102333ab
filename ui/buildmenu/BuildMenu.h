// The build menu ("build_menu") and the building context menu ("context_menu"). Until the build
// menu's configuration and its pages exist the build menu is one tab showing its title, opened the
// same way for a building class; the context menu is one tab titled with the building's name.
// Both close with their key's command too.
#pragma once

#include "ui/window/BuildRequest.h"

namespace game::map {
class Building;
class BuildingClass;
} // namespace game::map
namespace game::scenes::mapscene {
class MapScene;
}

namespace vhui::window {

class WindowBaseWidget;

constexpr const char* BuildMenuId = "build_menu";
constexpr const char* BuildTabId = "cat_build";
constexpr const char* ContextMenuId = "context_menu";
constexpr const char* ContextInfoTabId = "context_info";
// The context menu's way to the building view of every building of the same kind, until the
// context menu's pages exist. Not the action key: the map's own flows press it over the window.
constexpr const char* BuildingsOfKindCommand = "contextmenu.actions.buildings";
constexpr const char* BuildingsOfKindText = "T_GAME_TAB_BUILDINGS";

WindowBaseWidget* createBuildMenu(game::scenes::mapscene::MapScene* scene);
// The build menu at the entry of a building class, carrying the request to the build mode.
WindowBaseWidget* createBuildMenu(const game::map::BuildingClass* buildingClass, BuildRequest request,
                                  game::scenes::mapscene::MapScene* scene);
// Null without a building.
WindowBaseWidget* createContextMenu(game::map::Building* building, game::scenes::mapscene::MapScene* scene);

} // namespace vhui::window

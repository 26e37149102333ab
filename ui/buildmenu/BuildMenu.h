// The build menu ("build_menu"): one tab per category of the build-menu definition (the invisible
// category left out), each a list of picture buttons, one per building or group, whose pages hand
// the choice to the map's build mode; a category opens on the building a running quest marks. The
// menu remembers for the whole run the page it showed when it was last closed and opens there,
// unless a running quest marks another building: then it opens on that one. The single-building
// window shows one entry's page alone and remembers nothing. The building context menu
// ("context_menu") is one tab titled with the building's name.
#pragma once

#include "game/buildmenu/BuildMenuEntry.h"
#include "game/world/BuildRequest.h"
#include "ui/window/PageContext.h"

namespace game {
class GameInstance;
namespace map {
class Building;
class BuildingClass;
} // namespace map
namespace scenes::mapscene {
class MapSceneView;
}
} // namespace game

namespace vhui::window {

class Tab;
class WindowBaseWidget;

constexpr const char* BuildMenuId = "build_menu";
constexpr const char* ContextMenuId = "context_menu";

constexpr const char* BuildMenuSheet = "images/ui/buildmenu";
constexpr const char* BuildMenuProbeImage = "building_preview_fade.png";
// The menu's pictures, loaded once (again after the frames were dropped).
bool loadBuildMenuImages();

// At the page getBuildMenuOpeningPage gives.
WindowBaseWidget* createBuildMenu(game::scenes::mapscene::MapSceneView* scene);
// At the path when it names a tab, else at the first tab. Autoreleased; the caller pushes it.
WindowBaseWidget* createBuildMenu(game::scenes::mapscene::MapSceneView* scene, PageReference path);
// The window of the class's entry alone (the invisible category's too), carrying the request to
// the build mode; null when no entry names the class.
WindowBaseWidget* createBuildMenuForBuilding(const game::map::BuildingClass* buildingClass,
                                             BuildRequest request,
                                             game::scenes::mapscene::MapSceneView* scene);
// The same over a game without a scene (tests and benchmarks).
WindowBaseWidget* createBuildMenu(game::scenes::mapscene::MapSceneView* scene, game::GameInstance* game,
                                  PageReference path);
WindowBaseWidget* createBuildMenuForBuilding(const game::map::BuildingClass* buildingClass,
                                             BuildRequest request,
                                             game::scenes::mapscene::MapSceneView* scene,
                                             game::GameInstance* game);

// The tab of one entry; an empty tab for a building the game does not know.
Tab createEntryTab(const game::BuildMenuEntry& entry, const BuildRequest& request, game::GameInstance* game);

// Whether a visible, running quest has an open objective to have, start or finish building the class.
bool isQuestTarget(const game::map::BuildingClass* buildingClass, game::GameInstance* game);

// Where the build menu opens: the remembered page when it shows a building a running quest marks
// or when the quests mark none; else the first marked building in the menu's order.
PageReference getBuildMenuOpeningPage(game::GameInstance* game);
// The page the last build menu showed when it closed.
const PageReference& getRememberedBuildMenuPage();
void setRememberedBuildMenuPage(PageReference path);

// The building's context menu (ContextMenu.h); null without a building.
WindowBaseWidget* createContextMenu(game::map::Building* building,
                                    game::scenes::mapscene::MapSceneView* scene);

} // namespace vhui::window

// The map modes the context menu's actions lead to: following a building's workers and browsing
// a list of buildings.
#pragma once

#include <vector>

namespace game::map {
class Building;
}
namespace game::scenes::mapscene {
class MapScene;
}
namespace glimmerix::ui {
class UiStack;
}

namespace vhui::buildinglinks {

// The follow mode for the building, through the scene's game UI; nothing without one.
void followBuilding(game::scenes::mapscene::MapScene* scene, game::map::Building* building);
// The building view mode over the list, pushed on the cleared stack.
void showBuildings(game::scenes::mapscene::MapScene* scene, glimmerix::ui::UiStack* stack,
                   const std::vector<game::map::Building*>& buildings);

} // namespace vhui::buildinglinks

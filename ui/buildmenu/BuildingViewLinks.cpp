#include "ui/buildmenu/BuildingViewLinks.h"

#include "scenes/mapscene/MapScene.h"
#include "ui/framework/UiStack.h"
#include "ui/hud/VarnholtGameUi.h"

namespace vhui::buildinglinks {

void followBuilding(game::scenes::mapscene::MapScene* scene, game::map::Building* building)
{
    if (!scene || !scene->getGameUi() || !building) {
        return;
    }
    // The follow mode comes with the map's view modes.
}

void showBuildings(game::scenes::mapscene::MapScene* scene, glimmerix::ui::UiStack* stack,
                   const std::vector<game::map::Building*>& buildings)
{
    if (!scene || !stack || buildings.empty()) {
        return;
    }
    // The building view mode comes with the map's view modes.
}

} // namespace vhui::buildinglinks

// The short effects the building rules play over a building: the carpenter's repair and the
// cloud of a finished building. The model only asks for them; the presentation installs the hooks
// that draw them and play their sounds. Without hooks nothing is shown.
#pragma once

namespace game::map {
class Building;
}

namespace varnholt {

class BuildingEffectHooks {
public:
    virtual ~BuildingEffectHooks() = default;
    virtual void playRepairEffect(game::map::Building* building) = 0;
    // The build cloud and the building-finished sound.
    virtual void playBuildCloudEffect(game::map::Building* building) = 0;
};

// Installs the hooks (not owned); null removes them.
void setBuildingEffectHooks(BuildingEffectHooks* hooks);
BuildingEffectHooks* getBuildingEffectHooks();

void playRepairEffect(game::map::Building* building);
void playBuildCloudEffect(game::map::Building* building);

} // namespace varnholt

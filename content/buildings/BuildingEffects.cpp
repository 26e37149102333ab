/*
 * Forwards effect requests to one installed hooks object through a plain global pointer. Whoever
 * installs the hooks must remove them with null before destroying them, as nothing here owns them.
 */
#include "content/buildings/BuildingEffects.h"

namespace varnholt {

namespace {
BuildingEffectHooks* g_hooks = nullptr;
}

void setBuildingEffectHooks(BuildingEffectHooks* hooks)
{
    g_hooks = hooks;
}

BuildingEffectHooks* getBuildingEffectHooks()
{
    return g_hooks;
}

void playRepairEffect(game::map::Building* building)
{
    if (g_hooks && building) {
        g_hooks->playRepairEffect(building);
    }
}

void playBuildCloudEffect(game::map::Building* building)
{
    if (g_hooks && building) {
        g_hooks->playBuildCloudEffect(building);
    }
}

} // namespace varnholt

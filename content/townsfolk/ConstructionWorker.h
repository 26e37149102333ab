// The builders of a construction site. A builder carries the site's missing materials from the
// town's stock in loads, working ten seconds inside the site after each delivery; once every
// material is delivered or on its way he goes into the site, which is finished when its progress
// has reached the end. The site class owns the job and offers it the places "worker1" and
// "worker2"; the site itself, its progress and its replacement belong to the building catalogue,
// which installs the two questions this job asks of it.
#pragma once

#include "content/townsfolk/TownieUnitClassT.h"
#include "game/world/VisitBuildingTask.h"

namespace game::map {
class Building;
class BuildingClass;
class ResourceSlot;
} // namespace game::map

namespace varnholt {

// What the builders need of the construction sites, installed by the building catalogue.
struct ConstructionSiteAccess {
    // Whether the class is a construction-site class.
    bool (*isSiteClass)(const game::map::BuildingClass* buildingClass) = nullptr;
    // Turns a finished site into its building; false when it stays.
    bool (*finishSite)(game::map::Building* site) = nullptr;
};
void setConstructionSiteAccess(const ConstructionSiteAccess& access);
const ConstructionSiteAccess& getConstructionSiteAccess();

// Sets the building on the unit's tile to the state; a unit off the map or on a tile without a
// building changes nothing.
void setStateOfBuildingUnderUnit(game::map::Unit* unit, int state);

class ConstructionWorker : public TownieUnitClass {
public:
    // A load of coins, and of any other material, before "mod_transporter_capacity".
    static constexpr float CoinsLoad = 5000.0f;
    static constexpr float GoodsLoad = 50.0f;
    // Seconds inside the site after a delivery.
    static constexpr float DeliveryWorkTime = 10.0f;

    ConstructionWorker();

    static const char* getWorkerName() { return "constructor"; }

    // A load for a material slot whose need is not yet covered, else the visit that finishes
    // the site; nothing for a workplace that is not a site once its materials are served.
    game::map::UnitTask* makeTask(game::map::Unit* unit) override;
    // Leaving the work inside a building sets that building back to idle; never refuses.
    bool canChangeState(game::map::Unit* unit, int oldState, int newState) override;

    // The amount that builders of the slot's building are carrying to the slot right now.
    static float countMaterialInTransit(game::map::ResourceSlot* slot);
};

// A builder's visit of his site: five seconds inside, then the site is finished when its
// materials are complete. It saves what a plain visit saves.
class FinishConstructionSiteTask : public game::map::VisitBuildingTask {
public:
    static constexpr float WorkTime = 5.0f;

    // For loading.
    FinishConstructionSiteTask();
    FinishConstructionSiteTask(game::map::Unit* unit, game::map::Building* site);

    void onArrived(game::map::Building* building, game::map::VisitorSlot* slot) override;
};

} // namespace varnholt

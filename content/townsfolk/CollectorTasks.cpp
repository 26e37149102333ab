/*
 * Sends a collector to a residence with room in its treasury and fills it. VisitBuildingTask is
 * served through the hooks overridden here: chooseTarget starts a search whose callback stores
 * slot and building, onArrived starts the timed work and onVisitDone fills the stock. m_targetSlot
 * decides between two searches: null means looking over all residences, set means going to that
 * slot. A failed search of either kind pauses the unit for RetryWait and leaves m_targetSlot null,
 * so the next choice is a wide one.
 */
#include "content/townsfolk/CollectorTasks.h"

#include "content/buildings/ResidenceBase.h"
#include "content/townsfolk/ServiceUnits.h"
#include "game/eco/Resource.h"
#include "game/eco/Stock.h"
#include "game/world/Building.h"
#include "game/world/FindBuilding.h"
#include "game/world/ResourceSlot.h"
#include "game/world/Tile.h"
#include "game/world/TileMap.h"
#include "game/world/Unit.h"
#include "game/world/VisitorSlot.h"

#include <algorithm>

using game::map::Building;
using game::map::PathFinderResult;
using game::map::Unit;
using game::map::VisitorSlot;

TaxCollectorFindBuilding::TaxCollectorFindBuilding(int pathFlags) : PathFinderCallback(pathFlags) {}

bool TaxCollectorFindBuilding::listGoalTiles(const game::map::TileMap& map,
                                             std::vector<game::map::Coordinate>& tiles) const
{
    // The list is wider than the set of goals: a residence is in whether its treasury is full or
    // not, and evaluate makes the real choice tile by tile.
    game::map::listBuildingTiles(
        map,
        [](const Building* building) {
            return dynamic_cast<const varnholt::ResidenceBase*>(building->getBuildingClass()) != nullptr;
        },
        tiles);
    return true;
}

int TaxCollectorFindBuilding::evaluate(const game::map::Tile* tile, game::map::pathfinding::GoalArea* area)
{
    using game::map::GoalAnswer::NotGoal;
    Building* building = tile ? tile->building : nullptr;
    if (!building || !dynamic_cast<const varnholt::ResidenceBase*>(building->getBuildingClass())) {
        return NotGoal;
    }
    if (task && !taskCanVisit(building)) {
        return NotGoal;
    }
    game::map::ResourceSlot* treasury = varnholt::findTreasury(building);
    if (!treasury || !treasury->getStock() || treasury->getStock()->getFillLevel() >= 1.0f) {
        return NotGoal;
    }
    VisitorSlot* slot = building->chooseVisitorSlot(std::string(SlotName));
    if (!slot || slot->getQueueLength() > 0) {
        return NotGoal;
    }
    const game::map::VisitorSlotInfo* definition = slot->getDefinition();
    // Anchors are offsets from the building's own tile: for a building at (10, 20) with the one
    // anchor (1, 0), tile (11, 20) alone is accepted. Without a definition or without anchors, the
    // tile's place in the building does not matter.
    if (definition && !definition->anchors.empty()) {
        const std::pair<int, int> offset(tile->x - building->getTileX(), tile->y - building->getTileY());
        if (std::find(definition->anchors.begin(), definition->anchors.end(), offset) ==
            definition->anchors.end()) {
            return NotGoal;
        }
    }
    // The area covers the whole footprint, even where a single anchor tile was accepted; with a
    // null area the caller gets the answer alone.
    if (area) {
        area->target = slot;
        area->x = building->getTileX();
        area->y = building->getTileY();
        area->w = building->getWidth();
        area->h = building->getHeight();
    }
    return game::map::GoalAnswer::Goal;
}

namespace varnholt {

game::map::ResourceSlot* findTreasury(const Building* building)
{
    return building ? building->findResourceSlot(&game::eco::Resources::coins, ResidenceBase::TreasuryFlag)
                    : nullptr;
}

// There is no test for a suitable residence here: the task is created regardless, and if none is
// found it waits and searches again.
game::map::UnitTask* CollectorUnit::makeTask(Unit* unit)
{
    const int state = unit->getState();
    if (state == Unit::StateVisibleWork || state == Unit::StateHiddenWork ||
        state == Unit::StateHiddenAction) {
        return nullptr;
    }
    return new VisitCollectorTask(unit);
}

VisitCollectorTask::VisitCollectorTask() : VisitBuildingTask(TypeName) {}

VisitCollectorTask::VisitCollectorTask(Unit* unit) : VisitBuildingTask(TypeName, unit)
{
    setPriority(1.0f);
    m_workTime = WorkTime;
    // onArrived reads this flag: false gives StateVisibleWork, true gives StateHiddenAction.
    m_hidden = false;
}

int VisitCollectorTask::chooseTarget()
{
    Unit* unit = getUnit();
    const int flags = unit->getPathFlags() | game::map::PathFlags::Default;
    if (m_targetSlot) {
        auto goal =
            std::make_shared<game::map::FindBuildingSlot>(std::vector<VisitorSlot*>{m_targetSlot}, flags);
        // A residence that cannot be reached or visited any more (burning, ill, ruined) is given
        // up: the collector leaves its slot, waits and looks for another one, where it would
        // otherwise search for the same slot again at every frame.
        return goTo(goal, [this](PathFinderResult result, const game::map::Path*) {
            if (result != game::map::PathFound && result != game::map::PathPartial) {
                getUnit()->setVisitorSlot(nullptr);
                m_targetSlot = nullptr;
                m_targetBuilding = nullptr;
                getUnit()->changeState(Unit::StatePause, RetryWait);
            }
        });
    }
    auto goal = std::make_shared<TaxCollectorFindBuilding>(flags);
    // The goal is captured because its target is the result; the search above already knows its
    // slot and does without.
    return goTo(goal, [this, goal](PathFinderResult result, const game::map::Path*) {
        onSearchResult(result, static_cast<VisitorSlot*>(goal->target));
    });
}

void VisitCollectorTask::onSearchResult(PathFinderResult result, VisitorSlot* found)
{
    Unit* unit = getUnit();
    // A path without a slot counts as a failure too.
    if ((result == game::map::PathFound || result == game::map::PathPartial) && found) {
        m_targetSlot = found;
        m_targetBuilding = found->getBuilding();
        unit->setVisitorSlot(found);
        return;
    }
    unit->changeState(Unit::StatePause, RetryWait);
}

int VisitCollectorTask::onPathNotFound(PathFinderResult result)
{
    // The search's own result callback makes the collector wait and search again.
    return Running;
}

void VisitCollectorTask::onArrived(Building* building, VisitorSlot* slot)
{
    Unit* unit = getUnit();
    unit->setDirection(1);
    unit->setStateTimer(m_workTime);
    unit->setActionName("");
    unit->setState(m_hidden ? Unit::StateHiddenAction : Unit::StateVisibleWork);
}

void VisitCollectorTask::onVisitDone(Building* building, VisitorSlot* slot)
{
    game::map::ResourceSlot* treasury = findTreasury(building);
    if (treasury && treasury->getStock()) {
        game::eco::Stock* stock = treasury->getStock();
        // The whole capacity is handed in, not the missing part: with 300 of 1000 stored, 1000 is
        // added, and the fill relies on add stopping at the limit.
        stock->add(stock->getStockyard()->getCapacity());
    }
}

} // namespace varnholt

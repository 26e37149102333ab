// The tile map's counting and choosing of units for jobs.
#include "game/world/AssignToTask.h"
#include "game/world/TileMap.h"
#include "game/world/Unit.h"
#include "game/world/UnitClass.h"
#include "game/world/UnitController.h"

#include <utility>

namespace game::map {

namespace {

// The job of the unit's pending assignment when there is one, else its job.
UnitClass* effectiveJob(const Unit* unit)
{
    // A pending assignment decides even when its job is null, so a unit about to lose its job
    // already counts as jobless.
    if (const AssignToTask* pending = AssignToTask::find(unit)) {
        return pending->getJob();
    }
    return unit->getJob();
}

TileMap::SickTownieTest& sickTownieTest()
{
    // One test serves all maps. It stays empty until setSickTownieTest stores one, and
    // countSickTownies answers 0 until then.
    static TileMap::SickTownieTest test;
    return test;
}

} // namespace

void TileMap::setSickTownieTest(SickTownieTest test)
{
    sickTownieTest() = std::move(test);
}

std::int32_t TileMap::countSickTownies() const
{
    const SickTownieTest& isSick = sickTownieTest();
    if (!isSick) {
        return 0;
    }
    std::int32_t count = 0;
    for (const Unit* unit : m_units) {
        count += isSick(unit) ? 1 : 0;
    }
    return count;
}

int TileMap::countInhabitants() const
{
    int count = 0;
    for (Unit* unit : m_units) {
        // The condition adds 1 or 0; a unit without a controller adds 0.
        count += unit->getController() && unit->getController()->isInhabitant();
    }
    return count;
}

int TileMap::countWorkers() const
{
    int count = 0;
    for (Unit* unit : m_units) {
        count += unit->getController() && unit->getController()->canWork();
    }
    return count;
}

// Counts units that have neither a current nor a pending job. countJoblessTownies differs: there a
// pending assignment overrides the current job.
int TileMap::countJoblessUnits(const std::string& controllerTypeName) const
{
    int count = 0;
    for (Unit* unit : m_units) {
        UnitController* controller = unit->getController();
        if (!controller || controller->getSerialTypeName() != controllerTypeName || unit->getJob()) {
            continue;
        }
        const AssignToTask* pending = AssignToTask::find(unit);
        count += !(pending && pending->getJob());
    }
    return count;
}

int TileMap::countJoblessTownies() const
{
    int count = 0;
    for (Unit* unit : m_units) {
        UnitController* controller = unit->getController();
        count += controller && controller->getSerialTypeName() == "townie" && !effectiveJob(unit);
    }
    return count;
}

// Sorts the free units that the class accepts into three groups and remembers one unit of each. An
// unavailable unit is returned only when the other two groups are empty, and null when all three
// are.
Unit* TileMap::findFreeWorker(UnitClass* unitClass) const
{
    Unit* unavailable = nullptr;
    Unit* other = nullptr;
    Unit* dressed = nullptr;
    const auto keep = [](Unit*& kept, Unit* unit) {
        // The lowest ranking value wins and the first unit keeps a tie: of 3.0, 1.5 and 1.5 the
        // second is kept.
        if (!kept || kept->getController()->getRankingValue() > unit->getController()->getRankingValue()) {
            kept = unit;
        }
    };
    for (Unit* unit : m_units) {
        if (!unit->getController() || !unitClass->accepts(unit) || effectiveJob(unit)) {
            continue;
        }
        // Tested first, so an unavailable unit does not count as dressed even if it has all the
        // attributes.
        if (unit->getController()->isUnavailable(unit)) {
            keep(unavailable, unit);
        } else if (unit->getAttributes().contains(unitClass->getAttributes())) {
            keep(dressed, unit);
        } else {
            keep(other, unit);
        }
    }
    if (dressed) {
        if (!other ||
            other->getController()->getRankingValue() < dressed->getController()->getRankingValue() + 0.5f) {
            return dressed;
        }
        return other;
    }
    return other ? other : unavailable;
}

} // namespace game::map

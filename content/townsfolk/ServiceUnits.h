// The jobs of the town's service buildings. Each starts with its workers' clothing; the repairs,
// the tax rounds and the fire fighting are the townsfolk behaviour's.
#pragma once

#include "content/townsfolk/GuardUnit.h"
#include "content/townsfolk/TownieUnitClassT.h"
#include "game/eco/ResourceList.h"

#include <string>
#include <vector>

namespace game {
struct TicketEntry;
}
namespace game::map {
class Building;
class ResourceSlot;
class Unit;
class UnitTask;
class VisitorSlot;
} // namespace game::map

namespace varnholt {

// Repairs buildings by visiting their "carpenter" visitor slot, paying the repair costs from the
// town's stock.
class CarpenterUnit : public TownieUnitClass {
public:
    CarpenterUnit() { setAttributes("craftsman", ""); }
    // Every building action of the building admits the job.
    bool canWorkAt(game::map::Building* building) override;
    // A repair visit while there is a candidate and the unit is not working.
    game::map::UnitTask* makeTask(game::map::Unit* unit) override;
    // The "carpenter" slots a carpenter may repair now: its own workplace's alone when that is
    // at durability 0 or smoulders, else those of every decaying building at 0.8 or less that
    // does not burn and whose slot is free for him.
    static std::vector<game::map::VisitorSlot*> findCandidates(game::map::Unit* unit);
};

// Walks the town collecting taxes: each round fills one residence's treasury.
class CollectorUnit : public TownieUnitClass {
public:
    CollectorUnit() { setAttributes("sheriff", ""); }
    std::string getAnimationPrefix() override { return "taxman"; }
    // A collection round, unless the unit is working (states 8, 9 and 10).
    game::map::UnitTask* makeTask(game::map::Unit* unit) override;
};

// Fights the fires within its station's influence range with water from a water source.
class FirefighterUnit : public TownieUnitClass {
public:
    FirefighterUnit() { setAttributes("craftsman", "craftsman_firefighter"); }
    // A fire task while some fire is in range and the unit is not working.
    game::map::UnitTask* makeUrgentTask(game::map::Unit* unit) override;
    // The station's missing-water notice.
    bool handlesTicket(const game::TicketEntry& entry) override;
    // The "carpenter" slots of the burning buildings the unit may fight: the station's own when
    // it burns, else those in the station's range that no other firefighter targets, in map
    // order.
    static std::vector<game::map::VisitorSlot*> findFireSlots(game::map::Unit* unit);
};

// The barracks' quartermasters: they carry military supplies from the town's stock to the guard
// towers within the barracks' range, one unit per trip, the emptiest slots first.
class BarrackServiceUnit : public TownieUnitClass {
public:
    BarrackServiceUnit() { setAttributes("townie", ""); }
    static const char* getWorkerName() { return "quartermas"; }
    // A supply trip, unless the unit is working (states 8, 9 and 10) or no tower slot in range
    // has room.
    game::map::UnitTask* makeTask(game::map::Unit* unit) override;
    // The input slots of the towers in range that have room for one more unit: those of the
    // resources the town holds when there are any, else all. Shuffled, then stably ordered by
    // the ceiling of what each holds, so that ties fall in random order.
    static std::vector<game::map::ResourceSlot*> findSupplySlots(game::map::Unit* unit);
};

// Treats the infected townsfolk at a medical centre with the herbs it fetches.
class MedicusUnit : public TownieUnitClass {
public:
    explicit MedicusUnit(game::eco::ResourceAmount herbs) : m_herbs(herbs)
    {
        setAttributes("farmer", "farmer_medicus");
    }
    // The herbs fetched per trip.
    const game::eco::ResourceAmount& getHerbs() const { return m_herbs; }
    // Fetches herbs until the centre's herb slot is full.
    game::map::UnitTask* makeTask(game::map::Unit* unit) override;
    // While patients wait at "infected1": a treatment when the centre holds a herb, else a herb
    // fetch.
    game::map::UnitTask* makeUrgentTask(game::map::Unit* unit) override;
    std::string getJobName(const game::map::UnitAttributes&) override { return "medicus"; }
    game::eco::ResourceList getInputs() override;
    // Cures the unit's illness with the reason "medicus"; false without a townie controller.
    static bool curePatient(game::map::Unit* unit);

private:
    game::eco::ResourceAmount m_herbs;
};

} // namespace varnholt

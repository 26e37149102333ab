// The jobs of the town's service buildings. Each starts with its workers' clothing; the repairs,
// the tax rounds and the fire fighting are the townsfolk behaviour's.
#pragma once

#include "content/townsfolk/TownieUnitClassT.h"
#include "game/eco/ResourceList.h"

namespace varnholt {

// Repairs buildings by visiting their "carpenter" visitor slot.
class CarpenterUnit : public TownieUnitClass {
public:
    CarpenterUnit() { setAttributes("craftsman", ""); }
};

// Walks the town collecting taxes: each round fills one residence's treasury.
class CollectorUnit : public TownieUnitClass {
public:
    CollectorUnit() { setAttributes("sheriff", ""); }
    std::string getAnimationPrefix() override { return "taxman"; }
    // A collection round, unless the unit is working (states 8, 9 and 10).
    game::map::UnitTask* makeTask(game::map::Unit* unit) override;
};

// Fights fires with water drawn at its fire station.
class FirefighterUnit : public TownieUnitClass {
public:
    FirefighterUnit() { setAttributes("craftsman", "craftsman_firefighter"); }
};

// The soldiers' service at the barracks.
class BarrackServiceUnit : public TownieUnitClass {
public:
    BarrackServiceUnit() { setAttributes("townie", ""); }
};

// Guards a guard tower and the town around it.
class GuardUnit : public TownieUnitClass {
public:
    GuardUnit() { setAttributes("soldier", ""); }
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

private:
    game::eco::ResourceAmount m_herbs;
};

} // namespace varnholt

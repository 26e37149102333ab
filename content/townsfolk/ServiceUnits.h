// The jobs of the town's service buildings. Each starts with its workers' clothing; the repairs,
// the tax rounds and the fire fighting are the townsfolk behaviour's.
#pragma once

#include "content/townsfolk/TownieUnitClassT.h"
#include "game/eco/ResourceList.h"

namespace varnholt {

// Repairs buildings by visiting their "carpenter" visitor slot.
class CarpenterUnit : public TownieUnitClassT {
public:
    CarpenterUnit() { setAttributes("craftsman", ""); }
};

// Walks the town collecting taxes.
class CollectorUnit : public TownieUnitClassT {
public:
    CollectorUnit() { setAttributes("sheriff", ""); }
};

// Fights fires with water drawn at its fire station.
class FirefighterUnit : public TownieUnitClassT {
public:
    FirefighterUnit() { setAttributes("craftsman", "craftsman_firefighter"); }
};

// The soldiers' service at the barracks.
class BarrackServiceUnit : public TownieUnitClassT {
public:
    BarrackServiceUnit() { setAttributes("townie", ""); }
};

// Guards a guard tower and the town around it.
class GuardUnit : public TownieUnitClassT {
public:
    GuardUnit() { setAttributes("soldier", ""); }
};

// Treats the infected townsfolk at a medical centre with the herbs it fetches.
class MedicusUnit : public TownieUnitClassT {
public:
    explicit MedicusUnit(game::eco::ResourceAmount herbs) : m_herbs(herbs) {}
    // The herbs fetched per trip.
    const game::eco::ResourceAmount& getHerbs() const { return m_herbs; }

private:
    game::eco::ResourceAmount m_herbs;
};

} // namespace varnholt

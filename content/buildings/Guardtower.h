// The guard tower: guards who protect the town within 20 tiles and use up military supplies
// (weapons, armor, sausage, brew) while they serve. It needs a barracks within reach.
#pragma once

#include "content/buildings/AbstractBuildingClass.h"
#include "content/townsfolk/ServiceUnits.h"

namespace varnholt {

class Guardtower : public AbstractBuildingClass {
public:
    // Each guard uses 1/240 of each supply per ten-second pass.
    static constexpr float SupplyPerGuard = 0.004166667f;
    static constexpr const char* MissingBarracksKey = "missing_building_barracks";

    explicit Guardtower(int level);
    // Every ten game seconds, whatever the interval says: the supplies of the guards at work.
    void tick(game::map::Building* building, float interval) override;
    game::drawables::IDrawable* createDrawable(game::map::Building* building) override;
    // The placement text names the barracks it needs; ground it may not stand on is told by the
    // text for building on grass.
    const std::string& getRefusalTextId(game::map::PlacementRule rule) const override;
    // The class's job, owned by the class; null for a level other than 1, 2 or 3.
    GuardUnit* getJob() const { return m_job; }

private:
    GuardUnit* m_job = nullptr;
};

} // namespace varnholt

// The town's service buildings: the carpenter, the tax collector and the fire station. They
// produce nothing; each is the home of one kind of worker whose work happens at other buildings.
// Every level makes its job, whatever the level; the level only sets costs, repair costs,
// lifetime, the number of workers and the extra requirement.
#pragma once

#include "content/buildings/AbstractBuildingClass.h"
#include "content/townsfolk/ServiceUnits.h"

namespace varnholt {

class Carpenter : public AbstractBuildingClass {
public:
    explicit Carpenter(int level);
    game::drawables::IDrawable* createDrawable(game::map::Building* building) override;
    // The class's one job, owned by the class.
    CarpenterUnit* getJob() const { return m_job; }

private:
    CarpenterUnit* m_job = nullptr;
};

class Collector : public AbstractBuildingClass {
public:
    explicit Collector(int level);
    game::drawables::IDrawable* createDrawable(game::map::Building* building) override;
    // The class's one job, owned by the class.
    CollectorUnit* getJob() const { return m_job; }

private:
    CollectorUnit* m_job = nullptr;
};

// Never catches fire nor the plague. Its firefighters draw water from an endless harvest slot,
// reached only at the "water" visitor slot.
class Firestation : public AbstractBuildingClass {
public:
    explicit Firestation(int level);
    game::drawables::IDrawable* createDrawable(game::map::Building* building) override;
    // The class's one job, owned by the class.
    FirefighterUnit* getJob() const { return m_job; }

private:
    FirefighterUnit* m_job = nullptr;
};

// Appends each level's next level as its upgrade target, where it is missing.
void linkUpgradeTargets(game::map::BuildingClass& level1, game::map::BuildingClass& level2,
                        game::map::BuildingClass& level3);

} // namespace varnholt

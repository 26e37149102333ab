// The medical centre: infected townsfolk queue at "infected1" and its medici treat them with
// herbs, one medicus place per level.
#pragma once

#include "content/buildings/AbstractBuildingClass.h"
#include "content/townsfolk/ServiceUnits.h"

namespace varnholt {

class MedicalCenter : public AbstractBuildingClass {
public:
    explicit MedicalCenter(int level);
    game::drawables::IDrawable* createDrawable(game::map::Building* building) override;
    // The medici's job, owned by the class and accepted at every medicus place; null for a level
    // other than 1, 2 or 3.
    MedicusUnit* getJob() const { return m_job; }

private:
    MedicusUnit* m_job = nullptr;
};

// Whether the unit is a townsman (its controller a townsfolk controller) who is ill: the test
// behind the tile map's count of sick townsfolk, which the medical centres serve.
bool isSickTownie(const game::map::Unit* unit);

} // namespace varnholt

// The medical centre: infected townsfolk queue at "infected1" and its medici treat them with
// herbs, one medicus place per level.
#pragma once

#include "content/buildings/AbstractBuildingClass.h"
#include "content/townsfolk/ServiceUnits.h"

#include <memory>

namespace varnholt {

class MedicalCenter : public AbstractBuildingClass {
public:
    explicit MedicalCenter(int level);
    game::drawables::IDrawable* createDrawable(game::map::Building* building) override;
    // Null for a level other than 1, 2 or 3.
    MedicusUnit* getJob() const { return m_job.get(); }

private:
    std::unique_ptr<MedicusUnit> m_job;
};

} // namespace varnholt

// The job of the town's women, which their residence gives them: it takes only women, does not
// count as a job, and holds the two resource lists the residence fills.
#pragma once

#include "game/eco/ResourceList.h"
#include "game/world/UnitClass.h"

namespace varnholt {

class FemaleUnit : public game::map::UnitClass {
public:
    FemaleUnit() = default;
    // The residence's lists: water for the families, then fish and bread.
    FemaleUnit(game::eco::ResourceList first, game::eco::ResourceList second);

    // Only a unit whose controller is a woman's ("female").
    bool accepts(game::map::Unit* unit) override;
    bool isRegularJob() override { return false; }
    std::string getAnimationPrefix() override { return "townie"; }

    game::eco::ResourceList& getFirstList() { return m_first; }
    game::eco::ResourceList& getSecondList() { return m_second; }

private:
    game::eco::ResourceList m_first;
    game::eco::ResourceList m_second;
};

} // namespace varnholt

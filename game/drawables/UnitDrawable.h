// The drawable of a unit. It listens to its unit for the changes that alter its look; the
// sprite unit drawable and the behaviour code's unit drawables build on it.
#pragma once

#include "game/drawables/IDrawable.h"
#include "game/world/Unit.h"

namespace game::drawables {

class UnitDrawable : public IDrawable, public map::UnitListener {
public:
    explicit UnitDrawable(map::Unit* unit);
    ~UnitDrawable() override;

    // Leaves the unit's listeners and stops every action of the node tree.
    void detach() override;
    // Half a tile's height plus the lift above the ground; (0, 0) without a theme.
    cocos2d::Vec2 getTopCenter() override;

    map::Unit* getUnit() const { return unit; }

protected:
    map::Unit* unit;
};

// The name of the animation a unit plays in the state, before any direction suffix: "walk" or
// "carry" while moving, the action name (else "work") while working, "pickup", "complain",
// "ko_3", and "stand" for the rest.
std::string animationNameForState(const map::Unit* unit, int state);

} // namespace game::drawables

// The drawable of the town's men and women: the sprite unit drawable, plus the clouds and bubbles
// of their moods. Changing clothes, leaving and being relocated show a dressing cloud (with its
// sound), complaining shows an angry cloud that shrinks away afterwards, and the satisfaction
// samples of the unit's needs pop up as wish bubbles.
#pragma once

#include "game/drawables/SpriteUnitDrawable.h"

namespace varnholt {

class TownieDrawable : public game::drawables::SpriteUnitDrawable {
public:
    explicit TownieDrawable(game::map::Unit* unit);

    // Never refuses; leaving the complaint shrinks the angry cloud away.
    bool canChangeState(game::map::Unit* unit, int oldState, int newState) override;
    void onStateChanged(game::map::Unit* unit, int newState, int oldState) override;
    void onNeedSatisfied(game::map::Unit* unit, const std::string& need, float value) override;
};

// Makes townsfolk drawables and shows the icons over units for the townsfolk's model code.
// Installs once; later calls do nothing.
void installTownsfolkPresentation();

} // namespace varnholt

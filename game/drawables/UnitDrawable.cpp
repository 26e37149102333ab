/*
 * Keeps a drawable registered as a listener of its unit while it holds the unit, and maps unit
 * states to animation names. Registration happens in the constructor and ends in detach or the
 * destructor, whichever runs first; both null the pointer so that the other does not unregister
 * again.
 */
#include "game/drawables/UnitDrawable.h"

#include "game/drawables/DrawableFrames.h"

namespace game::drawables {

namespace {

// A resource with amount 0 does not count as carried, so such a unit walks with "walk" rather than
// "carry".
bool carriesGoods(const map::Unit* unit)
{
    const eco::ResourceAmount& carried = unit->getCarried();
    return carried.resource && carried.amount != 0.0f;
}

} // namespace

UnitDrawable::UnitDrawable(map::Unit* unit) : IDrawable(unit), unit(unit)
{
    if (unit && !unit->hasListener(this)) {
        unit->addListener(this);
    }
}

UnitDrawable::~UnitDrawable()
{
    if (unit) {
        unit->removeListener(this);
        unit = nullptr;
    }
    owner = nullptr;
    stopAllActionsRecursively(node);
}

void UnitDrawable::detach()
{
    if (unit) {
        unit->removeListener(this);
        unit = nullptr;
    }
    IDrawable::detach();
}

cocos2d::Vec2 UnitDrawable::getTopCenter()
{
    const std::optional<ThemeMetrics> metrics = getThemeMetrics();
    if (!metrics) {
        return cocos2d::Vec2(0.0f, 0.0f);
    }
    return cocos2d::Vec2(0.0f, metrics->sy * 0.5f + metrics->su);
}

// The unit is dereferenced only for the moving and working states; the other states map to fixed
// names whatever the unit holds.
std::string animationNameForState(const map::Unit* unit, int state)
{
    switch (state) {
    case map::Unit::StateWalking:
    case map::Unit::StateQueued:
    case map::Unit::StateWaitingForPath:
        return carriesGoods(unit) ? "carry" : "walk";
    case map::Unit::StateVisibleWork:
    case map::Unit::StateHiddenWork:
    case map::Unit::StateHiddenAction:
        return unit->getActionName().empty() ? "work" : unit->getActionName();
    case map::Unit::StateGoodsHandling:
        return "pickup";
    case map::Unit::StateNoPath:
    case map::Unit::StateComplaining:
    case map::Unit::StateComplainingOther:
        return "complain";
    case map::Unit::StateKnockedOut:
        return "ko_3";
    default:
        return "stand";
    }
}

} // namespace game::drawables

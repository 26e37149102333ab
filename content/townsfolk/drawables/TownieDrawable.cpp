/*
 * Draws what happens to a townie as icons, clouds and bubbles over the unit, and hands the model
 * code an object through which it can ask for such effects. The icons are shown, found and removed
 * by name, so the name alone links the code that shows one with the code that later takes it away.
 * The angry cloud spans two hooks: `onStateChanged` shows it on entering the complaint and
 * `canChangeState` takes it down on leaving. `installTownsfolkPresentation` registers the shared
 * presentation object, and the raid, corpse and town event effects along with it.
 */
#include "content/townsfolk/drawables/TownieDrawable.h"
#include "content/townsfolk/drawables/TownEventEffectNodes.h"

#include "content/buildings/BuildingDrawables.h"
#include "content/townsfolk/TownsfolkHooks.h"
#include "content/townsfolk/drawables/DeerCorpseDrawable.h"
#include "content/townsfolk/drawables/MerchantDrawable.h"
#include "content/townsfolk/drawables/RaidFxNode.h"
#include "framework/resources/ResourceManager.h"
#include "framework/skeleton/CCSpine.h"
#include "game/drawables/BuildingEffects.h"
#include "game/drawables/DrawableFrames.h"
#include "game/drawables/UnitSkin.h"
#include "game/eco/Economy.h"
#include "game/instance/GameInstance.h"
#include "game/world/Unit.h"

#include "engine/2d/Sprite.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"

#include <cmath>

namespace varnholt {

namespace {

// The icon row just below the holder's default height.
constexpr int CloudRow = -10;
constexpr float BubbleDuration = 1.0f;

game::drawables::IDrawable* drawableOf(game::map::Unit* unit)
{
    return unit ? unit->getDrawable() : nullptr;
}

// Carries no state of its own: every answer comes from the unit's drawable or from a newly made
// object, so one shared instance serves all units.
class Presentation : public TownsfolkPresentation {
public:
    game::drawables::IDrawable* createTownieDrawable(game::map::Unit* unit) override
    {
        // Created with one reference, which the caller holds.
        return new TownieDrawable(unit);
    }
    game::drawables::IDrawable* createMerchantDrawable(game::map::Unit* unit) override
    {
        // As with the townie drawable, nothing here keeps or releases the new object; that is left
        // to the caller.
        return new MerchantDrawable(unit);
    }
    bool hasDrawable(game::map::Unit* unit) override { return drawableOf(unit) != nullptr; }
    bool hasIcon(game::map::Unit* unit, const std::string& name) override
    {
        // A null unit and a unit without a drawable both answer false, so callers need not check
        // either first.
        game::drawables::IDrawable* drawable = unit ? unit->peekDrawable() : nullptr;
        return drawable && drawable->hasIcon(name);
    }
    void removeIcon(game::map::Unit* unit, const std::string& name) override
    {
        if (game::drawables::IDrawable* drawable = unit ? unit->peekDrawable() : nullptr) {
            drawable->removeIcon(name);
        }
    }
    void showIllnessCloud(game::map::Unit* unit) override
    {
        game::drawables::IDrawable* drawable = drawableOf(unit);
        cocos2d::Sprite* cloud = game::drawables::createAnimatedSprite("illnesscloud", true, 0.25f);
        // Both are checked together, before the cloud is touched: without a drawable there is
        // nowhere to show it, and without a sprite there is nothing to show.
        if (!drawable || !cloud) {
            return;
        }
        // The anchor at the bottom centre makes the cloud rise from the icon row instead of being
        // centred on it. It starts fully transparent, otherwise it would flash at full strength
        // before the two-second fade-in begins.
        cloud->setAnchorPoint(cocos2d::Vec2(0.5f, 0.0f));
        cloud->setOpacity(0);
        drawable->showIcon(IconPlagued, CloudRow, cloud, 0);
        cloud->runAction(cocos2d::FadeIn::create(2.0f));
    }
    void showDazedEffect(game::map::Unit* unit) override
    {
        game::drawables::IDrawable* drawable = drawableOf(unit);
        // A unit that is already dazed keeps its running effect; a repeated call neither stacks a
        // second one nor restarts the animation.
        if (!drawable || drawable->hasIcon(IconDazed)) {
            return;
        }
        spine::CCSpineSkeletonData* data =
            util::ResourceManager::getInstance()->getSkeletonData("fx/ko_fx.json");
        // Missing skeleton data and a failed node creation end the same way: no icon is shown and
        // the unit is left as it was.
        spine::CCSpineSkeletonNode* node = data ? data->createNode() : nullptr;
        if (!node) {
            return;
        }
        drawable->showIcon(IconDazed, CloudRow, node, 0);
        node->setAnimation(0, "idle", true);
        node->setScale(0.5f);
    }
    std::vector<std::string> getSoundNamesWithPrefix(const std::string& prefix) override { return {}; }
    const game::drawables::UnitSkin* findSkin(const std::string& file) override
    {
        return game::drawables::UnitSkin::get(file);
    }
};

} // namespace

TownieDrawable::TownieDrawable(game::map::Unit* unit) : SpriteUnitDrawable(unit) {}

bool TownieDrawable::canChangeState(game::map::Unit* unit, int oldState, int newState)
{
    // Only the old state is looked at, so the cloud goes whatever state follows. It is detached
    // rather than removed so that the node can outlast its icon while it shrinks for 0.3 seconds;
    // `RemoveSelf` then takes it out of the scene, where it would otherwise stay at scale 0.
    if (oldState == game::map::Unit::StateComplainingOther && hasIcon(IconAngry)) {
        if (cocos2d::Node* cloud = detachIcon(IconAngry)) {
            cloud->runAction(cocos2d::Sequence::create(cocos2d::ScaleTo::create(0.3f, 0.0f),
                                                       cocos2d::RemoveSelf::create(), nullptr));
        }
    }
    return true;
}

void TownieDrawable::onStateChanged(game::map::Unit* unit, int newState, int oldState)
{
    // The base class handles the change first, so the layer sprites read below are those it leaves
    // behind.
    SpriteUnitDrawable::onStateChanged(unit, newState, oldState);
    using game::map::Unit;
    if (newState == Unit::StateRelocate || newState == Unit::StateJobChange ||
        newState == Unit::StateFrozen) {
        playSoundAt(unit, "sfx_townies_changing_clothes");
    }
    // This list has one state more than the one for the sound: `StateRelocated` shows the cloud
    // silently. The check for an empty list must come before `back()`, which is undefined on an
    // empty vector.
    if ((newState == Unit::StateRelocated || newState == Unit::StateRelocate ||
         newState == Unit::StateJobChange || newState == Unit::StateFrozen) &&
        !layerSprites.empty() && layerSprites.back()->sprite) {
        cocos2d::Sprite* top = layerSprites.back()->sprite;
        // Half the content size is the middle of the topmost layer's sprite: for one of 80 by 120
        // the cloud plays at (40, 60).
        const cocos2d::Size size = top->getContentSize();
        game::drawables::playAnimationOnce(top, cocos2d::Vec2(size.width * 0.5f, size.height * 0.5f),
                                           "dress_cloud_0", 10, 0.1f);
    }
    // The check by name keeps a unit that enters the complaint again from getting a second cloud.
    // The cloud starts at scale 0 and springs to full size in 0.8 seconds.
    if (newState == Unit::StateComplainingOther && !hasIcon(IconAngry)) {
        if (cocos2d::Sprite* cloud = game::drawables::createAnimatedSprite("angrycloud", true, 0.1f)) {
            cloud->setAnchorPoint(cocos2d::Vec2(0.5f, 0.0f));
            cloud->setScale(0.0f);
            showIcon(IconAngry, CloudRow, cloud, 0);
            cloud->runAction(cocos2d::EaseElasticOut::create(cocos2d::ScaleTo::create(0.8f, 1.0f), 0.3f));
        }
    }
}

void TownieDrawable::onNeedSatisfied(game::map::Unit* unit, const std::string& need, float value)
{
    // A unit in one of the hidden states shows no bubbles; its sample is dropped, not kept for
    // later.
    const int state = unit->getState();
    if (state == game::map::Unit::StateHiddenWait || state == game::map::Unit::StateHiddenWork ||
        state == game::map::Unit::StateHiddenAction) {
        return;
    }
    if (value > 0.0f) {
        // Adding 0.5 before cutting off the fraction rounds to the nearest whole number: 0.26
        // becomes 3.1 and shows 3, while 0.04 becomes 0.9 and shows 0.
        util::showWishBubble(need, std::trunc(value * 10.0f + 0.5f), unit, BubbleDuration);
        return;
    }
    game::GameInstance* game = unit->getGame();
    // A sample of zero or less shows a fixed -10, whatever its size, and only for a need to which
    // the economy gives a satisfaction value above 0. Without a game or an economy nothing is
    // shown.
    if (game && game->getEconomy() && game->getEconomy()->getSatisfactionValue(need) > 0.0f) {
        util::showWishBubble(need, -10.0f, unit, BubbleDuration);
    }
}

void installTownsfolkPresentation()
{
    // A function-local static is built on the first call and lives until the program ends, so the
    // registered pointer stays valid while the game runs.
    static Presentation presentation;
    if (getTownsfolkPresentation() != &presentation) {
        setTownsfolkPresentation(&presentation);
    }
    installRaidPresentation();
    // The wild animals' corpses are buildings drawn by name.
    registerBuildingDrawable("DeerCorpseDrawable",
                             [](game::map::Building* building) { return new DeerCorpseDrawable(building); });
    // The fire's and the plague's effect nodes belong to the same presentation.
    installTownEventEffects();
}

} // namespace varnholt

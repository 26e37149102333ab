/*
 * Shows a resource object as one looping animation picked from the building's state and mean fill
 * level. Building the sprite, state changes and slot changes all end in onBuildingChanged, which
 * picks the stage and starts its frames. The remembered stage name keeps a running loop from
 * starting over when the choice stays the same. A theme change drops the sprite on unloading and
 * builds a new one on loading.
 */
#include "game/drawables/ResourceObjectDrawable.h"

#include "engine/2d/Animation.h"
#include "engine/2d/Sprite.h"
#include "engine/actions/ActionInterval.h"
#include "game/drawables/BuildingSlots.h"
#include "game/drawables/DrawableFrames.h"

#include <vector>

namespace game::drawables {

namespace {
constexpr float kStageFrameDelay = 0.2f;

// An empty result tells the stage choice that a stage has no frames.
std::vector<cocos2d::SpriteFrame*> framesOf(const std::string& name)
{
    std::vector<cocos2d::SpriteFrame*> frames;
    getAnimationFrames(name, frames);
    return frames;
}
} // namespace

ResourceObjectDrawable::ResourceObjectDrawable(map::Building* building) : BuildingDrawable(building) {}

cocos2d::Node* ResourceObjectDrawable::createNode()
{
    cocos2d::Node* created = cocos2d::Node::create();
    // Set before the sprite is built, because the stage names are asked for with this theme. A
    // building without a map gets none.
    theme = building && building->getMap() ? getTheme() : nullptr;
    buildStageSprite(created);
    return created;
}

void ResourceObjectDrawable::onThemeUnloading(const Theme* oldTheme)
{
    if (stageSprite) {
        stageSprite->removeFromParentAndCleanup(true);
        // With the pointer cleared, onBuildingChanged does nothing until a new sprite exists.
        stageSprite = nullptr;
    }
}

void ResourceObjectDrawable::onThemeLoaded(const Theme* newTheme)
{
    refresh();
    theme = newTheme;
    // Before createNode has run there is no parent to attach to; createNode then builds the sprite
    // itself.
    if (node) {
        buildStageSprite(node);
    }
}

bool ResourceObjectDrawable::getStageFrameNames(const std::string& baseName, const Theme* stageTheme,
                                                std::string* stage0, std::string* stage1, std::string* stage2,
                                                std::string* stage3)
{
    std::string* outputs[4] = {stage0, stage1, stage2, stage3};
    for (int i = 0; i < 4; ++i) {
        if (outputs[i]) {
            *outputs[i] = baseName + std::to_string(i);
        }
    }
    return true;
}

void ResourceObjectDrawable::buildStageSprite(cocos2d::Node* parent)
{
    const std::string baseName = owner ? owner->getObjectName() : std::string();
    // The sprite starts on the first frame of stage 0 whatever the fill level. A preview keeps
    // that frame, since onBuildingChanged leaves before choosing an animation.
    stageSprite = createSpriteOfFrame(baseName + "0.0.png");
    if (stageSprite) {
        parent->addChild(stageSprite);
        if (cocos2d::GLProgramState* state = getShaderState(stageSprite)) {
            stageSprite->setGLProgramState(state);
        }
        stageSprite->setAnchorPoint(cocos2d::Vec2(0.5f, 0.0f));
    }
    // A new sprite has no running action. If the old name stayed, an unchanged stage would be
    // skipped and the sprite would stand still.
    currentStage.clear();
    onBuildingChanged();
}

void ResourceObjectDrawable::onStateChanged(int newState, int oldState)
{
    onBuildingChanged();
}

void ResourceObjectDrawable::onResourceSlotChanged(map::ResourceSlot* slot, float oldAmount, float newAmount)
{
    onBuildingChanged();
    // Flatness follows the changed slot alone, whereas the stage follows the mean over the
    // building.
    setFlat(BuildingSlots::get().getStockAmount(slot) == 0.0f);
    updateDrawOrder();
}

void ResourceObjectDrawable::onBuildingChanged()
{
    if (!building || !stageSprite) {
        return;
    }
    const float fill = BuildingSlots::get().getMeanFillLevel(building);
    const std::string baseName = building->getObjectName();
    std::string chosen;
    std::vector<cocos2d::SpriteFrame*> frames;
    const int state = building->getState();
    if (state == map::Building::StatePreview) {
        stageSprite->stopAllActions();
        return;
    }
    if (state == map::Building::StateRegrow) {
        std::string s1, s2, s3;
        getStageFrameNames(baseName, theme, nullptr, &s1, &s2, &s3);
        // Regrowth below 0.3 still shows the used-up stage, or stage 1 when stage 2 has no frames;
        // from 0.3 on it shows stage 3.
        if (fill < 0.3f) {
            std::vector<cocos2d::SpriteFrame*> f2 = framesOf(s2);
            chosen = f2.empty() ? s1 : s2;
            frames = f2.empty() ? framesOf(s1) : f2;
        } else {
            chosen = s3;
            frames = framesOf(s3);
        }
    } else {
        std::string s0, s1, s2;
        getStageFrameNames(baseName, theme, &s0, &s1, &s2, nullptr);
        // Objects without stage 2 use their stages one step earlier: at a fill of 0.5 the choice
        // is stage 1 with a stage 2 and stage 0 without, and at 0 it is stage 2 or stage 1.
        const bool hasStage2 = !framesOf(s2).empty();
        if (fill <= 0.0f) {
            chosen = hasStage2 ? s2 : s1;
        } else if (fill <= 0.5f) {
            chosen = hasStage2 ? s1 : s0;
        } else {
            chosen = s0;
        }
        frames = framesOf(chosen);
        // Leaves before currentStage is touched, so the former animation keeps running.
        if (frames.empty()) {
            return;
        }
    }
    // Slot changes can come often; restarting the same stage would throw its loop back to the
    // first frame.
    if (chosen == currentStage) {
        return;
    }
    currentStage = chosen;
    stageSprite->stopAllActions();
    if (frames.empty()) {
        // A regrow stage without frames: nothing to animate.
        return;
    }
    stageSprite->runAction(
        cocos2d::RepeatForever::create(cocos2d::Animate::create(createAnimation(frames, kStageFrameDelay))));
}

} // namespace game::drawables

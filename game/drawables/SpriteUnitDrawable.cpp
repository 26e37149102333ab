/*
 * Draws a walking, working or idle unit from sprite frames, with one sprite per layer of its
 * appearance and one more for carried goods. Each event from the unit ends in refreshSprites,
 * which works out names, visibility, layers and animations from the unit's present state, so no
 * event needs to pass on what changed. Timed actions drive the idle and working animations,
 * whereas walk frames are only stored there and picked by updateWalkFrame from the distance
 * walked. The container must be made first; until then refreshes do nothing. Frames and the idle
 * action are reference-counted by hand.
 */
#include "game/drawables/SpriteUnitDrawable.h"

#include "engine/2d/Animation.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrame.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/actions/ActionInterval.h"
#include "game/drawables/DrawableFrames.h"
#include "game/drawables/UnitSkin.h"
#include "game/eco/Resource.h"
#include "game/world/UnitController.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace game::drawables {

namespace {

constexpr float IdleFrameDelay = 0.05f;
constexpr float FrameDelay = 0.1f;
// Goods are drawn behind a unit that faces away (north-east, north, north-west), else in front.
constexpr int CarriedBehindZ = -5;
constexpr int CarriedInFrontZ = 5;

// Queued and path-waiting units also use the walk frames; updateWalkFrame then holds them on a
// fixed pose.
bool isWalkingState(int state)
{
    return state == map::Unit::StateWalking || state == map::Unit::StateQueued ||
           state == map::Unit::StateWaitingForPath;
}

// These groups overlap: a hidden wait is both standing and hidden, so its idle animation is set up
// while the sprites are invisible; a pause is both standing and undirected.
bool isStandingState(int state)
{
    return state == map::Unit::StateIdle || state == map::Unit::StateVisibleWait ||
           state == map::Unit::StateHiddenWait || state == map::Unit::StatePause;
}

bool isHiddenState(int state)
{
    return state == map::Unit::StateHiddenWait || state == map::Unit::StateHiddenWork ||
           state == map::Unit::StateHiddenAction;
}

// States whose animation has no direction and that show no carried goods.
bool isUndirectedState(int state)
{
    return state == map::Unit::StatePause || state == map::Unit::StateNoPath ||
           state == map::Unit::StateComplaining || state == map::Unit::StateComplainingOther ||
           state == map::Unit::StateKnockedOut;
}

void retainAll(const std::vector<cocos2d::SpriteFrame*>& frames)
{
    for (cocos2d::SpriteFrame* frame : frames) {
        frame->retain();
    }
}

void releaseAll(std::vector<cocos2d::SpriteFrame*>& frames)
{
    for (cocos2d::SpriteFrame* frame : frames) {
        frame->release();
    }
    frames.clear();
}

cocos2d::SpriteFrame* findUnitFrame(const std::string& name)
{
    cocos2d::SpriteFrameCache* cache = cocos2d::SpriteFrameCache::getInstance();
    return cache->hasSpriteFrame(name) ? cache->getSpriteFrameByName(name) : nullptr;
}

std::uint32_t ownerSeed(const map::MapObject* owner)
{
    return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(owner));
}

} // namespace

SpriteUnitDrawable::LayerSprite::~LayerSprite()
{
    dropIdleAction();
    releaseAll(walkFrames);
}

void SpriteUnitDrawable::LayerSprite::dropIdleAction()
{
    // The pointer doubles as the mark that an idle animation is running, so clearing it lets the
    // next standing refresh start a new one. The action must be stopped before the layer gives up
    // its reference.
    if (!idleAction) {
        return;
    }
    if (sprite) {
        sprite->stopAction(idleAction);
    }
    idleAction->release();
    idleAction = nullptr;
}

void SpriteUnitDrawable::LayerSprite::setWalkFrames(std::vector<cocos2d::SpriteFrame*> frames)
{
    // New frames are retained before old ones are released, as the same frame may be in both lists
    // and could otherwise be destroyed in between.
    retainAll(frames);
    releaseAll(walkFrames);
    walkFrames = std::move(frames);
}

SpriteUnitDrawable::SpriteUnitDrawable(map::Unit* unit) : UnitDrawable(unit) {}

SpriteUnitDrawable::~SpriteUnitDrawable()
{
    layerSprites.clear();
    releaseAll(carriedFrames);
}

map::UnitAppearance SpriteUnitDrawable::currentAppearance() const
{
    map::UnitController* controller = unit ? unit->getController() : nullptr;
    const UnitSkin* skin = controller ? controller->getSkin() : nullptr;
    if (!skin) {
        return map::UnitAppearance();
    }
    return skin->createAppearance(unit->getAttributes());
}

cocos2d::Node* SpriteUnitDrawable::createNode()
{
    container = cocos2d::Node::create();
    const map::UnitAppearance appearance = currentAppearance();
    auto layer = std::make_unique<LayerSprite>();
    layer->sprite = createSpriteOfFrame(appearance.front().frameName("idle", 0));
    if (!layer->sprite) {
        // An empty sprite stands in when the frame is missing, so that later code can use
        // layer->sprite without a null check.
        layer->sprite = cocos2d::Sprite::create();
    }
    layer->sprite->setAnchorPoint(cocos2d::Vec2(0.5f, 0.0f));
    prepareNode(nullptr, layer->sprite, this);
    container->addChild(layer->sprite);
    layerSprites.push_back(std::move(layer));
    if (const UnitSkin* skin = appearance.getSkin(); skin && skin->bounds) {
        selectionShape = skin->bounds.get();
    }
    return container;
}

void SpriteUnitDrawable::setMapPosition(float x, float y)
{
    UnitDrawable::setMapPosition(x, y);
    // The walk cycle has no timed action; it moves on as the unit does, with each new position.
    updateWalkFrame();
}

void SpriteUnitDrawable::onNodeCreated(cocos2d::Node* created)
{
    UnitDrawable::onNodeCreated(created);
    if (unit) {
        // The unit's state dates from before the container existed, so it is replayed here, with
        // itself as the old state.
        onStateChanged(unit, unit->getState(), unit->getState());
    }
    refreshSprites();
}

void SpriteUnitDrawable::onStateChanged(map::Unit* changed, int newState, int oldState)
{
    refreshSprites();
}

void SpriteUnitDrawable::onJobChanged(map::Unit* changed, map::UnitClass* oldJob, map::UnitClass* newJob)
{
    refreshSprites();
}

void SpriteUnitDrawable::onDirectionChanged(map::Unit* changed, int oldDirection, int newDirection)
{
    refreshSprites();
}

void SpriteUnitDrawable::onAppearanceChanged(map::Unit* changed, const std::string& oldAppearance,
                                             const std::string& newAppearance)
{
    const map::UnitAppearance appearance = currentAppearance();
    if (const UnitSkin* skin = appearance.getSkin(); skin && skin->bounds) {
        selectionShape = skin->bounds.get();
    }
    refreshSprites();
}

void SpriteUnitDrawable::setCarriedFrames(std::vector<cocos2d::SpriteFrame*> frames)
{
    retainAll(frames);
    releaseAll(carriedFrames);
    carriedFrames = std::move(frames);
}

void SpriteUnitDrawable::removeCarriedSprite()
{
    if (carriedSprite) {
        // This class keeps no reference of its own, so removal can destroy the sprite and the
        // pointer must be cleared at once.
        carriedSprite->removeFromParentAndCleanup(true);
        carriedSprite = nullptr;
    }
}

void SpriteUnitDrawable::refreshSprites()
{
    if (!unit || !container) {
        return;
    }
    const map::UnitAppearance appearance = currentAppearance();
    const std::vector<map::UnitAppearanceEntry>& entries = appearance.getEntries();
    const UnitSkin* skin = appearance.getSkin();
    const int state = unit->getState();
    const int direction = unit->getDirection();

    // 1. The animation name, with the direction's suffix for the directed states.
    std::string name = animationNameForState(unit, state);
    std::string suffix;
    bool flip = false;
    // A direction outside 0 to 7, or a missing skin, leaves the suffix empty and the sprites
    // unmirrored.
    if (direction >= 0 && direction < 8 && skin) {
        suffix = skin->directions[direction].suffix;
        flip = skin->directions[direction].flip;
        // With base name "work", separator "_" and suffix "se" the result is "work_se". The suffix
        // is kept for undirected states too, because the names of carried frames use it.
        if (!isUndirectedState(state)) {
            name += appearance.getSeparator() + suffix;
        }
    }

    // 2. Units inside a building show nothing.
    const bool visible = !isHiddenState(state);
    setIconLayerVisible(visible);

    // 3. One layer per appearance entry; surplus layers go from the end.
    if (layerSprites.size() != entries.size()) {
        while (layerSprites.size() > entries.size()) {
            std::unique_ptr<LayerSprite>& last = layerSprites.back();
            // Dropping the idle action first matters: removal can destroy the sprite, and the
            // layer's destructor would then stop an action on it. With idleAction null the
            // destructor does not touch the sprite.
            last->dropIdleAction();
            if (last->sprite) {
                last->sprite->removeFromParentAndCleanup(true);
            }
            layerSprites.pop_back();
        }
        while (layerSprites.size() < entries.size()) {
            layerSprites.push_back(std::make_unique<LayerSprite>());
        }
        for (std::size_t i = 0; i < layerSprites.size(); ++i) {
            LayerSprite& layer = *layerSprites[i];
            if (layer.sprite) {
                continue;
            }
            layer.sprite = createSpriteOfFrame(entries[i].frameName("idle", 0));
            if (!layer.sprite) {
                layer.sprite = cocos2d::Sprite::create();
            }
            layer.sprite->setAnchorPoint(cocos2d::Vec2(0.5f, 0.0f));
            prepareNode(nullptr, layer.sprite, this);
            container->addChild(layer.sprite);
        }
    }

    // 4. Mirroring and visibility.
    for (const std::unique_ptr<LayerSprite>& layer : layerSprites) {
        layer->sprite->setFlippedX(flip);
        layer->sprite->setVisible(visible);
    }

    // 5. The carried goods.
    const eco::ResourceAmount& carried = unit->getCarried();
    const bool carries = carried.resource && carried.amount != 0.0f;
    if (!carries) {
        removeCarriedSprite();
        releaseAll(carriedFrames);
    } else {
        std::vector<cocos2d::SpriteFrame*> frames;
        // A resource with id "wood" and suffix "se" looks for frames under "wood_carried_se".
        getAnimationFrames(carried.resource->getId() + "_carried_" + suffix, frames);
        setCarriedFrames(std::move(frames));
        // The three directions that face away lie on both sides of 0, with 7 next to it, so a
        // plain range test would not do.
        const int z = (direction == 0 || direction == 1 || direction == 7) ? CarriedBehindZ : CarriedInFrontZ;
        if (!carriedSprite && !carriedFrames.empty()) {
            carriedSprite = cocos2d::Sprite::createWithSpriteFrame(carriedFrames.front());
            carriedSprite->setAnchorPoint(cocos2d::Vec2(0.5f, 0.0f));
            prepareNode(nullptr, carriedSprite, this);
            container->addChild(carriedSprite, z);
        } else if (carriedSprite) {
            container->reorderChild(carriedSprite, z);
        }
        if (carriedSprite) {
            carriedSprite->setFlippedX(flip);
            carriedSprite->setVisible(visible && !isUndirectedState(state));
            // An action left from the previous state would go on replacing the frame that
            // updateWalkFrame sets.
            carriedSprite->stopAllActions();
            // While walking, updateWalkFrame keeps the goods in step with the unit, so a timed
            // loop runs only in other states.
            if (!isWalkingState(state) && !carriedFrames.empty()) {
                carriedSprite->runAction(cocos2d::RepeatForever::create(
                    cocos2d::Animate::create(createAnimation(carriedFrames, FrameDelay))));
            }
        }
    }

    // 6. The layer animations of the state.
    const std::size_t animated = std::min(entries.size(), layerSprites.size());
    if (animated == 0) {
        return;
    }
    const std::uint32_t seed = ownerSeed(getOwner());
    if (isStandingState(state)) {
        if (!carries) {
            // An idle animation already under way is left alone, so a turn or another refresh does
            // not restart it; the first layer stands for all. Idle frames have no direction here,
            // so a turn needs no new ones.
            if (layerSprites[0]->idleAction) {
                return;
            }
            for (std::size_t i = 0; i < animated; ++i) {
                LayerSprite& layer = *layerSprites[i];
                cocos2d::Action* action =
                    createFrameAnimation(entries[i].frameBaseName("idle"), true, IdleFrameDelay);
                action = action ? bindActionToOwner(this, action, seed) : nullptr;
                if (action) {
                    // The layer's own reference keeps the pointer valid for dropIdleAction even
                    // after the sprite has let go of the action.
                    action->retain();
                    layer.idleAction = action;
                }
                if (cocos2d::SpriteFrame* frame = findUnitFrame(entries[i].frameName("idle", 0))) {
                    layer.sprite->setSpriteFrame(frame);
                }
                if (!action) {
                    layer.sprite->setVisible(false);
                } else {
                    layer.sprite->stopAllActions();
                    layer.sprite->runAction(action);
                }
            }
        } else {
            // A loaded unit stands on a single still frame, such as number 0 of "carry_se"; a
            // missing frame leaves the present picture.
            const std::string cname = suffix.empty() ? std::string("carry") : "carry_" + suffix;
            for (std::size_t i = 0; i < animated; ++i) {
                if (cocos2d::SpriteFrame* frame = findUnitFrame(entries[i].frameName(cname, 0))) {
                    layerSprites[i]->sprite->setSpriteFrame(frame);
                }
            }
        }
    } else if (isWalkingState(state)) {
        for (std::size_t i = 0; i < animated; ++i) {
            LayerSprite& layer = *layerSprites[i];
            // Timed actions must go before the walk frames take over, or both would set the
            // sprite's frame.
            layer.dropIdleAction();
            layer.sprite->stopAllActions();
            std::vector<cocos2d::SpriteFrame*> frames;
            getAnimationFrames(entries[i].frameBaseName(name), frames);
            layer.setWalkFrames(std::move(frames));
            // An extra layer without walk frames is hidden, but the first is not, so the unit does
            // not vanish for lack of them.
            if (i > 0 && layer.walkFrames.empty()) {
                layer.sprite->setVisible(false);
            }
        }
        updateWalkFrame();
    } else {
        for (std::size_t i = 0; i < animated; ++i) {
            LayerSprite& layer = *layerSprites[i];
            layer.dropIdleAction();
            layer.sprite->stopAllActions();
            cocos2d::Action* action = createFrameAnimation(entries[i].frameBaseName(name), true, FrameDelay);
            if (!action) {
                layer.sprite->setVisible(false);
            } else {
                layer.sprite->runAction(bindActionToOwner(this, action, seed));
            }
        }
    }
}

void SpriteUnitDrawable::updateWalkFrame()
{
    if (!unit || !container) {
        return;
    }
    const int state = unit->getState();
    if (state == map::Unit::StateWalking) {
        const float walked = unit->getWalkedDistance();
        // One full cycle per unit of distance: 3.75 walked with 8 frames gives phase 0.75 and
        // index 6. The min below keeps a product rounded up to n inside the list.
        const float phase = walked - std::trunc(walked);
        int firstIndex = 0;
        for (std::size_t i = 0; i < layerSprites.size(); ++i) {
            LayerSprite& layer = *layerSprites[i];
            const int n = static_cast<int>(layer.walkFrames.size());
            if (n < 1) {
                continue;
            }
            const int index = std::min(static_cast<int>(n * phase), n - 1);
            layer.sprite->setSpriteFrame(layer.walkFrames[index]);
            if (i == 0) {
                firstIndex = index;
            }
        }
        if (carriedSprite && !carriedFrames.empty()) {
            // Goods follow the first layer's frame; the remainder fits shorter lists, so index 6
            // with 4 carried frames becomes 2.
            carriedSprite->setSpriteFrame(carriedFrames[firstIndex % carriedFrames.size()]);
        }
    } else if (state == map::Unit::StateQueued || state == map::Unit::StateWaitingForPath) {
        // A unit that waits holds the second frame of its cycle, or the sole one if there is no
        // second.
        for (const std::unique_ptr<LayerSprite>& layer : layerSprites) {
            if (!layer->walkFrames.empty()) {
                layer->sprite->setSpriteFrame(layer->walkFrames[layer->walkFrames.size() > 1 ? 1 : 0]);
            }
        }
        if (carriedSprite && !carriedFrames.empty()) {
            carriedSprite->setSpriteFrame(carriedFrames[carriedFrames.size() > 1 ? 1 : 0]);
        }
    }
}

} // namespace game::drawables

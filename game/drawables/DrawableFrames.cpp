/*
 * Looks up sprite frames by naming pattern and builds sprites, animations and actions from them,
 * and walks node trees to stop or tint them. A missing frame comes back as null and the sprite
 * builders pass that on, so callers must be ready for no sprite. Named animations prefer a cached
 * script and fall back on numbered frames. Tints started for a drawable are entered in its tracked
 * actions, the kind of map from which stopTrackedActionsRecursively later stops them.
 */
#include "game/drawables/DrawableFrames.h"

#include "engine/2d/Animation.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/ActionManager.h"
#include "engine/core/Node.h"
#include "framework/animation/AnimationScript.h"
#include "framework/animation/AnimationScriptCache.h"
#include "game/drawables/IDrawable.h"
#include "platform/util/CCActionSuicide.h"

#include <ctime>

namespace game::drawables {

namespace {

// Asks the cache first because the callers probe for names that often do not exist.
cocos2d::SpriteFrame* findFrame(const std::string& name)
{
    cocos2d::SpriteFrameCache* cache = cocos2d::SpriteFrameCache::getInstance();
    return cache->hasSpriteFrame(name) ? cache->getSpriteFrameByName(name) : nullptr;
}

// cocos2d::Vector retains its elements, so the result keeps the frames alive where the plain
// pointers passed in do not.
cocos2d::Vector<cocos2d::SpriteFrame*> toVector(const std::vector<cocos2d::SpriteFrame*>& frames)
{
    cocos2d::Vector<cocos2d::SpriteFrame*> vector;
    for (cocos2d::SpriteFrame* frame : frames) {
        vector.pushBack(frame);
    }
    return vector;
}

cocos2d::SpriteFrame* firstSpriteFrame(const std::string& name)
{
    // The order matters: the first frame of a numbered series wins over a still picture of the
    // same name.
    for (const char* suffix : {".00.png", ".0.png", ".png"}) {
        if (cocos2d::SpriteFrame* frame = findFrame(name + suffix)) {
            return frame;
        }
    }
    return nullptr;
}

} // namespace

cocos2d::Sprite* createSprite(const std::string& name)
{
    cocos2d::SpriteFrame* frame = firstSpriteFrame(name);
    return frame ? cocos2d::Sprite::createWithSpriteFrame(frame) : nullptr;
}

cocos2d::Sprite* createSpriteOfFrame(const std::string& frameName)
{
    cocos2d::SpriteFrame* frame = findFrame(frameName);
    return frame ? cocos2d::Sprite::createWithSpriteFrame(frame) : nullptr;
}

// Appends to the vector without clearing it, so pass an empty one for a fresh list. Number 3 is
// tried as ".3.png" and then ".03.png", and the first gap ends the series: with 0, 1 and 3
// present, only 0 and 1 are returned.
void getAnimationFrames(const std::string& name, std::vector<cocos2d::SpriteFrame*>& frames)
{
    for (unsigned n = 0;; ++n) {
        const std::string number = std::to_string(n);
        cocos2d::SpriteFrame* frame = findFrame(name + "." + number + ".png");
        if (!frame) {
            frame = findFrame(name + ".0" + number + ".png");
        }
        if (!frame) {
            return;
        }
        frames.push_back(frame);
    }
}

cocos2d::Animation* createAnimation(const std::vector<cocos2d::SpriteFrame*>& frames, float delay)
{
    return cocos2d::Animation::createWithSpriteFrames(toVector(frames), delay);
}

cocos2d::Sprite* createLoopingSprite(const std::vector<cocos2d::SpriteFrame*>& frames, float delay)
{
    if (frames.empty()) {
        return nullptr;
    }
    cocos2d::Sprite* sprite = cocos2d::Sprite::createWithSpriteFrame(frames.front());
    // A single frame has nothing to loop, so the sprite is left without an action.
    if (sprite && frames.size() >= 2) {
        sprite->runAction(
            cocos2d::RepeatForever::create(cocos2d::Animate::create(createAnimation(frames, delay))));
    }
    return sprite;
}

cocos2d::Action* createFrameAnimation(const std::string& name, bool repeatForever, float delay)
{
    // A script without a sequence falls through to the numbered frames. The delay counts only for
    // those and is not passed to the script's runner.
    if (util::AnimationScript* script = util::AnimationScriptCache::get(name)) {
        if (util::AnimationScriptSequence* sequence = script->getFirstSequence()) {
            return sequence->createRunner(repeatForever);
        }
    }
    std::vector<cocos2d::SpriteFrame*> frames;
    getAnimationFrames(name, frames);
    if (frames.empty()) {
        return nullptr;
    }
    cocos2d::Animate* animate = cocos2d::Animate::create(createAnimation(frames, delay));
    if (repeatForever) {
        return cocos2d::RepeatForever::create(animate);
    }
    return animate;
}

cocos2d::Sprite* createAnimatedSprite(const std::string& name, bool repeatForever, float delay)
{
    cocos2d::Sprite* sprite = createSprite(name);
    // The still frame is required even when a script exists; without one the result is null. A
    // name that has a frame but no animation gives a still sprite.
    if (sprite) {
        if (cocos2d::Action* action = createFrameAnimation(name, repeatForever, delay)) {
            sprite->runAction(action);
        }
    }
    return sprite;
}

cocos2d::Sprite* playAnimationOnce(cocos2d::Node* parent, const cocos2d::Vec2& position,
                                   const std::string& name, int zOrder, float delay)
{
    std::vector<cocos2d::SpriteFrame*> frames;
    getAnimationFrames(name, frames);
    cocos2d::SpriteFrame* first = firstSpriteFrame(name);
    // Checked before anything is created, so a missing frame or parent leaves the tree untouched.
    if (frames.empty() || !first || !parent) {
        return nullptr;
    }
    cocos2d::Sprite* sprite = cocos2d::Sprite::createWithSpriteFrame(first);
    if (!sprite) {
        return nullptr;
    }
    // The animation takes frames times delay, about 0.8 s for 8 frames at 0.1 s, before
    // CCActionSuicide gets its turn. Starting the action before addChild works because cocos2d-x
    // holds it paused until the sprite is on a running scene.
    sprite->runAction(cocos2d::Sequence::create(cocos2d::Animate::create(createAnimation(frames, delay)),
                                                qvutil::CCActionSuicide<cocos2d::Node>::create(), nullptr));
    sprite->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
    sprite->setPosition(position);
    parent->addChild(sprite, zOrder);
    return sprite;
}

void stopAllActionsRecursively(cocos2d::Node* node)
{
    if (!node) {
        return;
    }
    node->stopAllActions();
    auto& children = node->getChildren();
    // The signed index lets the loop end: without children it starts at -1 and the body is
    // skipped, where an unsigned one would wrap around.
    for (ptrdiff_t i = static_cast<ptrdiff_t>(children.size()) - 1; i >= 0; --i) {
        stopAllActionsRecursively(children.at(i));
    }
}

// Stops only the action entered for each node and leaves its other actions running, unlike
// stopAllActionsRecursively.
void stopTrackedActionsRecursively(cocos2d::Node* node, std::map<cocos2d::Node*, cocos2d::Action*>* actions)
{
    if (!node || !actions) {
        return;
    }
    auto it = actions->find(node);
    if (it != actions->end()) {
        cocos2d::Action* action = it->second;
        // Erased before the stop, because stopping may free the action and the map holds just a
        // plain pointer to it.
        actions->erase(it);
        node->stopAction(action);
    }
    for (cocos2d::Node* child : node->getChildren()) {
        stopTrackedActionsRecursively(child, actions);
    }
}

// Colours sprites only, but descends through nodes of other kinds to reach the sprites below them.
// A zero duration sets the colour at once, with no action and nothing tracked.
void tintRecursively(cocos2d::Node* node, IDrawable* drawable, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                     float duration)
{
    if (!node) {
        return;
    }
    if (dynamic_cast<cocos2d::Sprite*>(node)) {
        if (duration == 0.0f) {
            node->setColor(cocos2d::Color3B(r, g, b));
        } else {
            // A tint towards a colour with a full channel (an untint) is not tracked.
            const bool track = drawable && r != 255 && g != 255 && b != 255;
            // A tint to (120, 120, 120) is tracked; one to (255, 200, 200) is not, as a single
            // full channel is enough to exclude it.
            cocos2d::Sequence* sequence;
            if (track) {
                // The callback follows the tint in the sequence, so a tint stopped halfway does
                // not reach it.
                sequence = cocos2d::Sequence::create(cocos2d::TintTo::create(duration, r, g, b),
                                                     DrawableCallback::create(node, drawable), nullptr);
            } else {
                sequence = cocos2d::Sequence::create(cocos2d::TintTo::create(duration, r, g, b), nullptr);
            }
            node->runAction(sequence);
            if (track) {
                // There is one entry per node, so a later tracked tint of the same node replaces
                // the earlier pointer.
                drawable->getTrackedActions()[node] = sequence;
            }
        }
    }
    auto& children = node->getChildren();
    for (ptrdiff_t i = static_cast<ptrdiff_t>(children.size()) - 1; i >= 0; --i) {
        tintRecursively(children.at(i), drawable, r, g, b, duration);
    }
}

// Applies the drawable's shader state, if it has one for this node, and then starts the action.
// Both the drawable and the action may be null; each just skips its part.
void prepareNode(cocos2d::Action* action, cocos2d::Node* node, IDrawable* drawable)
{
    if (!node) {
        return;
    }
    if (drawable) {
        if (cocos2d::GLProgramState* state = drawable->getShaderState(node)) {
            node->setGLProgramState(state);
        }
    }
    if (action) {
        // The low 32 bits of the node's address become the seed, so that nodes prepared within the
        // same second normally still get different random sequences.
        node->runAction(bindActionToOwner(
            drawable, action, static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(node))));
    }
}

// Changes script runners only; other actions, and null, come back as they are, so callers need not
// test the type.
cocos2d::Action* bindActionToOwner(IDrawable* drawable, cocos2d::Action* action, std::uint32_t seed)
{
    if (auto* runner = dynamic_cast<util::AnimationScriptDelegateAction*>(action)) {
        // The script sees the owner as a void pointer, so code reading it must cast back to
        // exactly the type getOwner returns.
        runner->setVariable("object", drawable ? static_cast<void*>(drawable->getOwner()) : nullptr);
        runner->getRandom().setSeed(seed ^ static_cast<std::uint32_t>(std::time(nullptr)));
    }
    return action;
}

} // namespace game::drawables

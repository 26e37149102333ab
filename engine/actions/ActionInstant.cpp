/*
 * One-shot actions whose whole effect happens in a single step. A step ignores its dt and calls
 * update(1), where each action changes its target or calls back. isDone is true even before that
 * step, so it does not tell whether the effect has happened. Actions that change a node do nothing
 * without a target. Copies and reverses are new, unstarted actions built through create.
 */
#include "engine/actions/ActionInstant.h"

#include "engine/2d/Sprite.h"
#include "engine/core/Node.h"
#include "engine/math/Vec2.h"

#include <new>

namespace cocos2d {

namespace {
// Gives an autoreleased action with default fields; the create methods fill in their values
// afterwards.
template <class T> T* make()
{
    T* action = new (std::nothrow) T();
    action->autorelease();
    return action;
}
} // namespace

ActionInstant* ActionInstant::clone() const
{
    return nullptr;
}

ActionInstant* ActionInstant::reverse() const
{
    return nullptr;
}

bool ActionInstant::isDone() const
{
    return true;
}

void ActionInstant::step(float dt)
{
    // Every step applies the effect again, so an action must be stepped just once: a second step
    // would undo a ToggleVisibility.
    update(1.0f);
}

void ActionInstant::update(float time) {}

Show* Show::create()
{
    return make<Show>();
}

Show* Show::clone() const
{
    return create();
}

ActionInstant* Show::reverse() const
{
    return Hide::create();
}

void Show::update(float time)
{
    if (_target) {
        _target->setVisible(true);
    }
}

Hide* Hide::create()
{
    return make<Hide>();
}

Hide* Hide::clone() const
{
    return create();
}

ActionInstant* Hide::reverse() const
{
    return Show::create();
}

void Hide::update(float time)
{
    if (_target) {
        _target->setVisible(false);
    }
}

ToggleVisibility* ToggleVisibility::create()
{
    return make<ToggleVisibility>();
}

ToggleVisibility* ToggleVisibility::clone() const
{
    return create();
}

ToggleVisibility* ToggleVisibility::reverse() const
{
    // Toggling is its own opposite: two toggles restore the first state.
    return create();
}

void ToggleVisibility::update(float time)
{
    if (_target) {
        _target->setVisible(!_target->isVisible());
    }
}

RemoveSelf* RemoveSelf::create(bool isNeedCleanUp)
{
    RemoveSelf* action = make<RemoveSelf>();
    action->_isNeedCleanUp = isNeedCleanUp;
    return action;
}

RemoveSelf* RemoveSelf::clone() const
{
    return create(_isNeedCleanUp);
}

RemoveSelf* RemoveSelf::reverse() const
{
    // A removal cannot be undone from here, so the reverse removes the target too.
    return create(_isNeedCleanUp);
}

void RemoveSelf::update(float time)
{
    if (_target) {
        // This may drop the last reference to the target, so nothing touches it afterwards.
        _target->removeFromParentAndCleanup(_isNeedCleanUp);
    }
}

FlipX* FlipX::create(bool x)
{
    FlipX* action = make<FlipX>();
    action->_flipX = x;
    return action;
}

FlipX* FlipX::clone() const
{
    return create(_flipX);
}

FlipX* FlipX::reverse() const
{
    // Sets the opposite flag rather than restoring the earlier state: reversing FlipX(true)
    // unflips even a sprite that was flipped beforehand.
    return create(!_flipX);
}

void FlipX::update(float time)
{
    // The cast gives null both for a null target and for a node that is not a Sprite, so one check
    // covers both.
    if (auto* sprite = dynamic_cast<Sprite*>(_target)) {
        sprite->setFlippedX(_flipX);
    }
}

FlipY* FlipY::create(bool y)
{
    FlipY* action = make<FlipY>();
    action->_flipY = y;
    return action;
}

FlipY* FlipY::clone() const
{
    return create(_flipY);
}

FlipY* FlipY::reverse() const
{
    return create(!_flipY);
}

void FlipY::update(float time)
{
    if (auto* sprite = dynamic_cast<Sprite*>(_target)) {
        sprite->setFlippedY(_flipY);
    }
}

Place* Place::create(const Vec2& pos)
{
    Place* action = make<Place>();
    action->_x = pos.x;
    action->_y = pos.y;
    return action;
}

Place* Place::clone() const
{
    return create(Vec2(_x, _y));
}

Place* Place::reverse() const
{
    // The earlier position is not recorded, so the reverse places the target at the same point.
    return clone();
}

void Place::update(float time)
{
    if (_target) {
        _target->setPosition(_x, _y);
    }
}

CallFunc* CallFunc::create(const std::function<void()>& func)
{
    CallFunc* action = make<CallFunc>();
    action->_function = func;
    return action;
}

void CallFunc::execute()
{
    // Calling an empty std::function would throw, so an action without a callback does nothing.
    if (_function) {
        // A copy: the callback may drop the last reference to this action.
        std::function<void()> func = _function;
        func();
    }
}

CallFunc* CallFunc::clone() const
{
    return create(_function);
}

CallFunc* CallFunc::reverse() const
{
    // A callback has no opposite, so it runs again. clone is virtual, so a CallFuncN reversed
    // through here yields a CallFuncN.
    return clone();
}

void CallFunc::update(float time)
{
    // Virtual dispatch lets CallFuncN reuse this update with its own execute.
    execute();
}

CallFuncN* CallFuncN::create(const std::function<void(Node*)>& func)
{
    CallFuncN* action = make<CallFuncN>();
    // The inherited _function stays empty; execute is overridden to use _functionN instead.
    action->_functionN = func;
    return action;
}

void CallFuncN::execute()
{
    if (_functionN) {
        // Copied for the same reason as in CallFunc::execute. The target is passed on unchecked,
        // so the callback gets null if the action was not started.
        std::function<void(Node*)> func = _functionN;
        func(_target);
    }
}

CallFuncN* CallFuncN::clone() const
{
    return create(_functionN);
}

} // namespace cocos2d

/*
 * Turns time into changes on a node: step() converts seconds into a progress from 0 to 1, and
 * update() of the concrete action applies it. Sequence and Spawn pass progress on to their
 * children through update(), while RepeatForever drives its child through step(). Actions that
 * depend on the node's state read it in startWithTarget(), which therefore has to run before the
 * first update() and again for each new run. Containers retain their children, and the create
 * functions return autoreleased objects.
 */
#include "engine/actions/ActionInterval.h"

#include "engine/actions/ActionInstant.h"
#include "engine/core/Node.h"

#include "engine/base/Macros.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdarg>
#include <new>

namespace cocos2d {

namespace {

// An instant action that does nothing: the partner of a one-element sequence.
class ExtraAction : public FiniteTimeAction {
public:
    static ExtraAction* create()
    {
        auto* action = new (std::nothrow) ExtraAction();
        action->autorelease();
        return action;
    }
    ExtraAction* clone() const override { return create(); }
    ExtraAction* reverse() const override { return create(); }
    void update(float) override {}
    void step(float) override {}
};

template <class T> T* autoreleased(T* object)
{
    object->autorelease();
    return object;
}

} // namespace

// ActionInterval

bool ActionInterval::initWithDuration(float d)
{
    // Zero becomes FLT_EPSILON, so divisions by the duration stay defined. A zero-length action is
    // also not done on its first tick, when elapsed is 0, but on the next step with a real dt.
    _duration = std::fabs(d) <= FLT_EPSILON ? FLT_EPSILON : d;
    _elapsed = 0.0f;
    _firstTick = true;
    return true;
}

bool ActionInterval::isDone() const
{
    return _elapsed >= _duration;
}

void ActionInterval::step(float dt)
{
    if (_firstTick) {
        _firstTick = false;
        _elapsed = 0.0f;
    } else {
        _elapsed += dt;
    }
    // A duration of 2 stepped by 0.5 gives update(0), update(0.25), update(0.5) and so on. Only
    // the progress is clamped; _elapsed runs past the duration, and RepeatForever reads the
    // overshoot from it.
    const float progress = std::max(0.0f, std::min(1.0f, _elapsed / std::max(_duration, FLT_EPSILON)));
    update(progress);
}

void ActionInterval::startWithTarget(Node* target)
{
    FiniteTimeAction::startWithTarget(target);
    _elapsed = 0.0f;
    _firstTick = true;
}

ActionInterval* ActionInterval::clone() const
{
    return nullptr;
}

// RotateTo doesn't override this, so reversing it, or a container that holds it, yields null.
ActionInterval* ActionInterval::reverse() const
{
    return nullptr;
}

// Sequence

namespace {

// Nests to the left: a, b, c becomes ((a, b), c), each pair being one action with the summed
// duration. A null element makes its pair null, which fails every later pair, so the whole chain
// comes back null.
FiniteTimeAction* chainSequence(const std::vector<FiniteTimeAction*>& actions)
{
    if (actions.empty()) {
        return nullptr;
    }
    FiniteTimeAction* prev = actions[0];
    if (actions.size() == 1) {
        // Pairing a lone action keeps the result a Sequence, which the static_cast in
        // Sequence::create relies on.
        return Sequence::createWithTwoActions(prev, ExtraAction::create());
    }
    for (size_t i = 1; i < actions.size(); ++i) {
        prev = Sequence::createWithTwoActions(prev, actions[i]);
    }
    return prev;
}

FiniteTimeAction* chainSpawn(const std::vector<FiniteTimeAction*>& actions)
{
    if (actions.empty()) {
        return nullptr;
    }
    FiniteTimeAction* prev = actions[0];
    if (actions.size() == 1) {
        return Spawn::createWithTwoActions(prev, ExtraAction::create());
    }
    for (size_t i = 1; i < actions.size(); ++i) {
        prev = Spawn::createWithTwoActions(prev, actions[i]);
    }
    return prev;
}

// The first null ends the list, so (a, nullptr, c, nullptr) yields just a. The caller still has to
// call va_end.
std::vector<FiniteTimeAction*> collect(FiniteTimeAction* first, va_list args)
{
    std::vector<FiniteTimeAction*> list;
    for (FiniteTimeAction* now = first; now; now = va_arg(args, FiniteTimeAction*)) {
        list.push_back(now);
    }
    return list;
}

} // namespace

Sequence* Sequence::create(FiniteTimeAction* action1, ...)
{
    va_list args;
    va_start(args, action1);
    std::vector<FiniteTimeAction*> list = collect(action1, args);
    va_end(args);
    return static_cast<Sequence*>(chainSequence(list));
}

Sequence* Sequence::create(const Vector<FiniteTimeAction*>& actions)
{
    return static_cast<Sequence*>(chainSequence(actions.data()));
}

Sequence* Sequence::createWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two)
{
    auto* sequence = new (std::nothrow) Sequence();
    if (sequence && sequence->initWithTwoActions(one, two)) {
        return autoreleased(sequence);
    }
    delete sequence;
    return nullptr;
}

bool Sequence::initWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two)
{
    if (!one || !two) {
        return false;
    }
    initWithDuration(one->getDuration() + two->getDuration());
    _actions[0] = one;
    _actions[1] = two;
    one->retain();
    two->retain();
    return true;
}

Sequence::~Sequence()
{
    CC_SAFE_RELEASE(_actions[0]);
    CC_SAFE_RELEASE(_actions[1]);
}

Sequence* Sequence::clone() const
{
    FiniteTimeAction* a = _actions[0]->clone();
    FiniteTimeAction* b = _actions[1]->clone();
    return a && b ? createWithTwoActions(a, b) : nullptr;
}

// Swaps the order as well as reversing each child. One child without a reverse, such as a MoveTo,
// makes the whole result null.
Sequence* Sequence::reverse() const
{
    FiniteTimeAction* a = _actions[1]->reverse();
    FiniteTimeAction* b = _actions[0]->reverse();
    return a && b ? createWithTwoActions(a, b) : nullptr;
}

// Doesn't start the children; update() starts each one when its share begins. A MoveTo in second
// place therefore measures its path from where the first action left the node. A _last of -1 means
// no child has started in this run.
void Sequence::startWithTarget(Node* target)
{
    // The duration is never below FLT_EPSILON, so a zero-length interval action followed by an
    // instant one still gets the whole first share and the instant one waits for the next tick.
    _split = _duration > 0.0f ? _actions[0]->getDuration() / _duration : 0.0f;
    ActionInterval::startWithTarget(target);
    _last = -1;
}

void Sequence::stop()
{
    // Only the child in _last is running: an earlier one was stopped at the split, and a later one
    // was never started.
    if (_last != -1) {
        _actions[_last]->stop();
    }
    ActionInterval::stop();
}

// Maps the pair's progress onto one child. With durations 1 and 3 the split is 0.25: t = 0.1 gives
// the first child 0.4, and t = 0.5 gives the second (0.5 - 0.25) / 0.75, about 0.33.
void Sequence::update(float t)
{
    int found = 0;
    float newT = 0.0f;
    if (t < _split) {
        found = 0;
        newT = _split != 0.0f ? t / _split : 1.0f;
    } else {
        found = 1;
        // With a split of 1 the second child has no share of the time, so it gets its final
        // progress at once and the division by zero is avoided.
        newT = _split == 1.0f ? 1.0f : (t - _split) / (1.0f - _split);
    }

    if (found == 1) {
        // Happens when the first child has no duration, so that t = 0 already selects the second,
        // or when a nested sequence gets its first update beyond its split.
        if (_last == -1) {
            // The first action was skipped in one go: run it to its end now.
            _actions[0]->startWithTarget(_target);
            _actions[0]->update(1.0f);
            _actions[0]->stop();
        } else if (_last == 0) {
            // Ticks seldom land exactly on the split. Without this final update a MoveBy would
            // stop short of its delta and the second child would start from the wrong place.
            _actions[0]->update(1.0f);
            _actions[0]->stop();
        }
    } else if (_last == 1) {
        _actions[1]->update(0.0f);
        _actions[1]->stop();
    }

    // A child using ActionInterval::isDone() gets update() but no step() here, so its _elapsed
    // stays 0 and it isn't held back. The test spares a child that already reports done.
    if (found == _last && _actions[found]->isDone()) {
        return;
    }
    if (found != _last) {
        _actions[found]->startWithTarget(_target);
    }
    _actions[found]->update(newT);
    _last = found;
}

// RepeatForever

RepeatForever* RepeatForever::create(ActionInterval* action)
{
    if (!action) {
        return nullptr;
    }
    auto* repeat = new (std::nothrow) RepeatForever();
    repeat->_innerAction = action;
    action->retain();
    // Never done; the duration only matters to enclosing actions.
    repeat->initWithDuration(action->getDuration());
    return autoreleased(repeat);
}

RepeatForever::~RepeatForever()
{
    CC_SAFE_RELEASE(_innerAction);
}

RepeatForever* RepeatForever::clone() const
{
    ActionInterval* inner = _innerAction->clone();
    return inner ? create(inner) : nullptr;
}

RepeatForever* RepeatForever::reverse() const
{
    ActionInterval* inner = _innerAction->reverse();
    return inner ? create(inner) : nullptr;
}

void RepeatForever::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    _innerAction->startWithTarget(target);
}

void RepeatForever::step(float dt)
{
    _innerAction->step(dt);
    const float duration = _innerAction->getDuration();
    if (_innerAction->isDone() && duration > 0.0f) {
        float diff = _innerAction->getElapsed() - duration;
        // With a pass of 1 and elapsed 1.3, the next pass starts 0.3 in. Whole passes within a
        // long overshoot are skipped: a pass of 0.5 and elapsed 1.7 leave 1.2, which is cut to
        // 0.2.
        if (diff > duration) {
            diff = std::fmod(diff, duration);
        }
        _innerAction->startWithTarget(_target);
        // The restart's first step only starts the clock; the overshoot follows.
        _innerAction->step(0.0f);
        _innerAction->step(diff);
    }
}

// ActionManager::update removes an action once this returns true, so a repeat runs until it is
// removed explicitly.
bool RepeatForever::isDone() const
{
    return false;
}

// Spawn

Spawn* Spawn::create(FiniteTimeAction* action1, ...)
{
    va_list args;
    va_start(args, action1);
    std::vector<FiniteTimeAction*> list = collect(action1, args);
    va_end(args);
    return static_cast<Spawn*>(chainSpawn(list));
}

Spawn* Spawn::create(const Vector<FiniteTimeAction*>& actions)
{
    return static_cast<Spawn*>(chainSpawn(actions.data()));
}

Spawn* Spawn::createWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two)
{
    auto* spawn = new (std::nothrow) Spawn();
    if (spawn && spawn->initWithTwoActions(one, two)) {
        return autoreleased(spawn);
    }
    delete spawn;
    return nullptr;
}

// Both sides must be equally long because update() hands them the same progress. With durations 1
// and 3, _one becomes a Sequence of the first action and a delay of 2, so that action finishes at
// t = 1/3.
bool Spawn::initWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two)
{
    if (!one || !two) {
        return false;
    }
    const float d1 = one->getDuration();
    const float d2 = two->getDuration();
    initWithDuration(std::max(d1, d2));
    _one = one;
    _two = two;
    if (d1 > d2) {
        _two = Sequence::createWithTwoActions(two, DelayTime::create(d1 - d2));
    } else if (d1 < d2) {
        _one = Sequence::createWithTwoActions(one, DelayTime::create(d2 - d1));
    }
    _one->retain();
    _two->retain();
    return true;
}

Spawn::~Spawn()
{
    CC_SAFE_RELEASE(_one);
    CC_SAFE_RELEASE(_two);
}

Spawn* Spawn::clone() const
{
    FiniteTimeAction* a = _one->clone();
    FiniteTimeAction* b = _two->clone();
    return a && b ? createWithTwoActions(a, b) : nullptr;
}

// The padding is reversed too: a side of length 1 padded by 2 now waits 2 first and then plays,
// ending together with the other side.
Spawn* Spawn::reverse() const
{
    FiniteTimeAction* a = _one->reverse();
    FiniteTimeAction* b = _two->reverse();
    return a && b ? createWithTwoActions(a, b) : nullptr;
}

void Spawn::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    _one->startWithTarget(target);
    _two->startWithTarget(target);
}

void Spawn::stop()
{
    _one->stop();
    _two->stop();
    ActionInterval::stop();
}

void Spawn::update(float t)
{
    _one->update(t);
    _two->update(t);
}

// DelayTime

DelayTime* DelayTime::create(float d)
{
    auto* action = new (std::nothrow) DelayTime();
    action->initWithDuration(d);
    return autoreleased(action);
}

DelayTime* DelayTime::clone() const
{
    return create(_duration);
}

DelayTime* DelayTime::reverse() const
{
    return create(_duration);
}

void DelayTime::update(float) {}

// MoveBy / MoveTo

MoveBy* MoveBy::create(float duration, const Vec2& deltaPosition)
{
    auto* action = new (std::nothrow) MoveBy();
    action->initWithDuration(duration, deltaPosition);
    return autoreleased(action);
}

bool MoveBy::initWithDuration(float duration, const Vec2& deltaPosition)
{
    ActionInterval::initWithDuration(duration);
    _positionDelta = deltaPosition;
    return true;
}

MoveBy* MoveBy::clone() const
{
    return create(_duration, _positionDelta);
}

MoveBy* MoveBy::reverse() const
{
    return create(_duration, -_positionDelta);
}

void MoveBy::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    _previousPosition = _startPosition = target->getPosition();
}

void MoveBy::update(float t)
{
    if (!_target) {
        return;
    }
    // Whatever moved the node since the last update (another action, game code) is kept.
    const Vec2 current = _target->getPosition();
    // Say the start is x = 0 and the delta 100: t = 0.2 puts the node at 20. If something then
    // shifts it to 25, the update at t = 0.3 moves the start to 5 and places the node at 35.
    _startPosition += current - _previousPosition;
    const Vec2 next = _startPosition + _positionDelta * t;
    _target->setPosition(next);
    // Has to be the value just written; otherwise the next update would take this action's own
    // movement for an outside shift.
    _previousPosition = next;
}

MoveTo* MoveTo::create(float duration, const Vec2& position)
{
    auto* action = new (std::nothrow) MoveTo();
    action->initWithDuration(duration, position);
    return autoreleased(action);
}

bool MoveTo::initWithDuration(float duration, const Vec2& position)
{
    ActionInterval::initWithDuration(duration);
    _endPosition = position;
    return true;
}

MoveTo* MoveTo::clone() const
{
    return create(_duration, _endPosition);
}

MoveTo* MoveTo::reverse() const
{
    return nullptr;
}

// Turns the absolute goal into a delta and leaves the rest to MoveBy::update(). Other movement
// during the run is added on top, so the node then ends at the goal plus that movement.
void MoveTo::startWithTarget(Node* target)
{
    MoveBy::startWithTarget(target);
    _positionDelta = _endPosition - target->getPosition();
}

// ScaleTo / ScaleBy

ScaleTo* ScaleTo::create(float duration, float s)
{
    return create(duration, s, s);
}

ScaleTo* ScaleTo::create(float duration, float sx, float sy)
{
    auto* action = new (std::nothrow) ScaleTo();
    action->initWithDuration(duration, sx, sy);
    return autoreleased(action);
}

bool ScaleTo::initWithDuration(float duration, float sx, float sy)
{
    ActionInterval::initWithDuration(duration);
    _endScaleX = sx;
    _endScaleY = sy;
    return true;
}

ScaleTo* ScaleTo::clone() const
{
    return create(_duration, _endScaleX, _endScaleY);
}

ScaleTo* ScaleTo::reverse() const
{
    return nullptr;
}

void ScaleTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    _startScaleX = target->getScaleX();
    _startScaleY = target->getScaleY();
    _deltaX = _endScaleX - _startScaleX;
    _deltaY = _endScaleY - _startScaleY;
}

// Writes absolute values, so scale changes made elsewhere during the run are overwritten, unlike
// with MoveBy.
void ScaleTo::update(float t)
{
    if (_target) {
        _target->setScaleX(_startScaleX + _deltaX * t);
        _target->setScaleY(_startScaleY + _deltaY * t);
    }
}

ScaleBy* ScaleBy::create(float duration, float s)
{
    return create(duration, s, s);
}

ScaleBy* ScaleBy::create(float duration, float sx, float sy)
{
    auto* action = new (std::nothrow) ScaleBy();
    action->initWithDuration(duration, sx, sy);
    return autoreleased(action);
}

ScaleBy* ScaleBy::clone() const
{
    return create(_duration, _endScaleX, _endScaleY);
}

// The _endScale fields hold factors in this class, so scaling by 2 is reversed by scaling by 0.5.
ScaleBy* ScaleBy::reverse() const
{
    return create(_duration, 1.0f / _endScaleX, 1.0f / _endScaleY);
}

// The base call must come first: it reads the start scale, and its delta toward an absolute goal
// is then replaced. From scale 2 with factor 1.5 the delta is 3 - 2 = 1.
void ScaleBy::startWithTarget(Node* target)
{
    ScaleTo::startWithTarget(target);
    _deltaX = _startScaleX * _endScaleX - _startScaleX;
    _deltaY = _startScaleY * _endScaleY - _startScaleY;
}

// RotateBy / RotateTo

RotateBy* RotateBy::create(float duration, float deltaAngle)
{
    auto* action = new (std::nothrow) RotateBy();
    action->initWithDuration(duration);
    action->_deltaAngle = deltaAngle;
    return autoreleased(action);
}

RotateBy* RotateBy::clone() const
{
    return create(_duration, _deltaAngle);
}

RotateBy* RotateBy::reverse() const
{
    return create(_duration, -_deltaAngle);
}

void RotateBy::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    _startAngle = target->getRotation();
}

void RotateBy::update(float t)
{
    if (_target) {
        _target->setRotation(_startAngle + _deltaAngle * t);
    }
}

RotateTo* RotateTo::create(float duration, float dstAngle)
{
    auto* action = new (std::nothrow) RotateTo();
    action->initWithDuration(duration);
    action->_dstAngle = dstAngle;
    return autoreleased(action);
}

RotateTo* RotateTo::clone() const
{
    return create(_duration, _dstAngle);
}

// From 350 to 10 the raw difference is -340; being below -180 it becomes 20, so the node turns on
// through 360 and ends at 370 rather than 10. A difference of exactly 180 either way is kept.
void RotateTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    _startAngle = std::fmod(target->getRotation(), 360.0f);
    _diffAngle = _dstAngle - _startAngle;
    if (_diffAngle > 180.0f) {
        _diffAngle -= 360.0f;
    }
    if (_diffAngle < -180.0f) {
        _diffAngle += 360.0f;
    }
}

void RotateTo::update(float t)
{
    if (_target) {
        _target->setRotation(_startAngle + _diffAngle * t);
    }
}

// FadeTo / FadeIn / FadeOut

FadeTo* FadeTo::create(float duration, uint8_t opacity)
{
    auto* action = new (std::nothrow) FadeTo();
    action->initWithDuration(duration, opacity);
    return autoreleased(action);
}

bool FadeTo::initWithDuration(float duration, uint8_t opacity)
{
    ActionInterval::initWithDuration(duration);
    _toOpacity = opacity;
    return true;
}

FadeTo* FadeTo::clone() const
{
    return create(_duration, _toOpacity);
}

FadeTo* FadeTo::reverse() const
{
    return nullptr;
}

void FadeTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    _fromOpacity = target->getOpacity();
}

void FadeTo::update(float t)
{
    if (_target) {
        // The cast to uint8_t drops the fraction, so 0 to 255 gives 127 at t = 0.5, while t = 1
        // gives exactly the goal.
        const float value = _fromOpacity + (static_cast<float>(_toOpacity) - _fromOpacity) * t;
        _target->setOpacity(static_cast<uint8_t>(value));
    }
}

FadeIn* FadeIn::create(float d)
{
    auto* action = new (std::nothrow) FadeIn();
    action->initWithDuration(d, 255);
    return autoreleased(action);
}

FadeIn* FadeIn::clone() const
{
    return create(_duration);
}

FadeTo* FadeIn::reverse() const
{
    return FadeOut::create(_duration);
}

FadeOut* FadeOut::create(float d)
{
    auto* action = new (std::nothrow) FadeOut();
    action->initWithDuration(d, 0);
    return autoreleased(action);
}

FadeOut* FadeOut::clone() const
{
    return create(_duration);
}

FadeTo* FadeOut::reverse() const
{
    return FadeIn::create(_duration);
}

// TintTo

TintTo* TintTo::create(float duration, uint8_t red, uint8_t green, uint8_t blue)
{
    return create(duration, Color3B(red, green, blue));
}

TintTo* TintTo::create(float duration, const Color3B& color)
{
    auto* action = new (std::nothrow) TintTo();
    action->initWithDuration(duration);
    action->_to = color;
    return autoreleased(action);
}

TintTo* TintTo::clone() const
{
    return create(_duration, _to);
}

TintTo* TintTo::reverse() const
{
    return nullptr;
}

void TintTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    _from = target->getColor();
}

void TintTo::update(float t)
{
    if (_target) {
        // Truncates like FadeTo: a channel going from 10 to 20 is 12 at t = 0.25.
        auto mix = [t](uint8_t a, uint8_t b) {
            return static_cast<uint8_t>(a + (static_cast<float>(b) - a) * t);
        };
        _target->setColor(Color3B(mix(_from.r, _to.r), mix(_from.g, _to.g), mix(_from.b, _to.b)));
    }
}

// ActionFloat

ActionFloat* ActionFloat::create(float duration, float from, float to, ActionFloatCallback callback)
{
    auto* action = new (std::nothrow) ActionFloat();
    action->initWithDuration(duration);
    action->_from = from;
    action->_to = to;
    action->_callback = std::move(callback);
    return autoreleased(action);
}

// The copied callback shares whatever the original captured by pointer or reference, so that has
// to outlive both actions.
ActionFloat* ActionFloat::clone() const
{
    return create(_duration, _from, _to, _callback);
}

ActionFloat* ActionFloat::reverse() const
{
    return create(_duration, _to, _from, _callback);
}

void ActionFloat::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    _delta = _to - _from;
}

// The node isn't touched; the first tick already calls back with _from, because step() begins at
// progress 0.
void ActionFloat::update(float t)
{
    if (_callback) {
        _callback(_from + _delta * t);
    }
}

} // namespace cocos2d

/*
 * Bends the progress of an inner interval action. An ease takes over the inner action's duration
 * and, on each update, passes its progress through a tweenfunc curve before handing it to the
 * inner action's update. Nothing here steps the inner action, so the ease's clock is the one that
 * counts. Start and stop are forwarded to give it a target while the ease runs. Copies and
 * reverses wrap a clone or reverse of the inner action, and are null when that is null.
 */
#include "engine/actions/ActionEase.h"

#include "engine/base/Macros.h"

#include <cmath>
#include <new>

namespace cocos2d {

namespace {
constexpr float kPi = 3.14159265358979323846f;

} // namespace

namespace tweenfunc {

// Starts slowly and speeds up: 1 - cos(90 degrees * time), so 0.5 gives about 0.293.
float sineEaseIn(float time)
{
    return -1.0f * std::cos(time * kPi / 2.0f) + 1.0f;
}

// The mirror of sineEaseIn, fast first and slow at the end: 0.5 gives about 0.707.
float sineEaseOut(float time)
{
    return std::sin(time * kPi / 2.0f);
}

// Slow at both ends: 0.25 gives about 0.146, 0.5 gives 0.5, and 0.75 gives about 0.854.
float sineEaseInOut(float time)
{
    return -0.5f * (std::cos(kPi * time) - 1.0f);
}

float easeIn(float time, float rate)
{
    // A rate of 1 is linear and a higher one starts more slowly: at rate 2, 0.5 becomes 0.25.
    return std::pow(time, rate);
}

float easeOut(float time, float rate)
{
    // Undoes easeIn of the same rate: at rate 2, 0.25 becomes 0.5.
    return std::pow(time, 1.0f / rate);
}

float easeInOut(float time, float rate)
{
    // Doubling splits the run into two halves that meet at 0.5. At rate 2, 0.25 becomes 0.5 and
    // gives 0.125, while 0.75 becomes 1.5 and gives 1 - 0.5 * 0.25 = 0.875.
    time *= 2.0f;
    if (time < 1.0f) {
        return 0.5f * std::pow(time, rate);
    }
    return 1.0f - 0.5f * std::pow(2.0f - time, rate);
}

float elasticEaseOut(float time, float period)
{
    // The ends are returned exactly. At time 1 the formula still holds a small leftover swing,
    // about 1.0005 for period 0.3, which would leave the target just off its end value.
    if (time == 0.0f || time == 1.0f) {
        return time;
    }
    // Shifting by a quarter period starts the sine at -1, so the curve begins at 0. With period
    // 0.3, s is 0.075, and at time 0.15 the sine peaks: 2^-1.5 + 1 is about 1.354, well past the
    // end.
    const float s = period / 4.0f;
    return std::pow(2.0f, -10.0f * time) * std::sin((time - s) * kPi * 2.0f / period) + 1.0f;
}

float bounceEaseOut(float time)
{
    // 7.5625 is 2.75 squared, so this first parabola climbs to exactly 1 at time 1 / 2.75.
    if (time < 1.0f / 2.75f) {
        return 7.5625f * time * time;
    }
    if (time < 2.0f / 2.75f) {
        // Each later arc is centred on its lowest point and touches 1 at its edges. Here the
        // middle, 1.5 / 2.75, gives 0.75, and the edge at 2 / 2.75 gives 0.25 + 0.75 = 1. The next
        // two arcs dip only to 0.9375 and 0.984375.
        time -= 1.5f / 2.75f;
        return 7.5625f * time * time + 0.75f;
    }
    if (time < 2.5f / 2.75f) {
        time -= 2.25f / 2.75f;
        return 7.5625f * time * time + 0.9375f;
    }
    time -= 2.625f / 2.75f;
    return 7.5625f * time * time + 0.984375f;
}

} // namespace tweenfunc

ActionEase::~ActionEase()
{
    CC_SAFE_RELEASE(_inner);
}

bool ActionEase::initWithAction(ActionInterval* action)
{
    if (!action) {
        return false;
    }
    // The duration is read once, here; changing the inner action's duration later does not reach
    // the ease.
    initWithDuration(action->getDuration());
    _inner = action;
    action->retain();
    return true;
}

void ActionEase::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    // The base call has to come first, because the inner action is started on the _target it sets.
    _inner->startWithTarget(_target);
}

void ActionEase::stop()
{
    // _inner is null if initWithAction was not called or failed. The inner action is stopped
    // before the ease itself.
    if (_inner) {
        _inner->stop();
    }
    ActionInterval::stop();
}

// Without an override the progress goes through unbent; the concrete eases replace this with their
// curve.
void ActionEase::update(float time)
{
    _inner->update(time);
}

// Each concrete ease: create, clone, update.
#define VH_EASE_CREATE(T)                                                                                    \
    T* T::create(ActionInterval* action)                                                                     \
    {                                                                                                        \
        if (!action) {                                                                                       \
            return nullptr;                                                                                  \
        }                                                                                                    \
        T* ease = new (std::nothrow) T();                                                                    \
        ease->initWithAction(action);                                                                        \
        ease->autorelease();                                                                                 \
        return ease;                                                                                         \
    }

// A null action gives null. The result of initWithAction needs no check, since null is its only
// cause of failure. The ease is autoreleased, so whoever keeps it must retain it.
VH_EASE_CREATE(EaseSineIn)
VH_EASE_CREATE(EaseSineOut)
VH_EASE_CREATE(EaseSineInOut)

EaseSineIn* EaseSineIn::clone() const
{
    // Cloned rather than shared, because the inner action holds a target that two running eases
    // would overwrite for each other.
    ActionInterval* inner = _inner->clone();
    return inner ? create(inner) : nullptr;
}

// Swaps the curve as well as the inner action, because sineEaseIn(t) equals 1 - sineEaseOut(1 -
// t). The reversed run thus retraces the forward one: a quarter of the way in, it has undone about
// 0.383, and the forward run stood at 0.617 with a quarter left.
ActionEase* EaseSineIn::reverse() const
{
    ActionInterval* inner = _inner->reverse();
    return inner ? static_cast<ActionEase*>(EaseSineOut::create(inner)) : nullptr;
}

void EaseSineIn::update(float time)
{
    _inner->update(tweenfunc::sineEaseIn(time));
}

EaseSineOut* EaseSineOut::clone() const
{
    ActionInterval* inner = _inner->clone();
    return inner ? create(inner) : nullptr;
}

ActionEase* EaseSineOut::reverse() const
{
    ActionInterval* inner = _inner->reverse();
    return inner ? static_cast<ActionEase*>(EaseSineIn::create(inner)) : nullptr;
}

void EaseSineOut::update(float time)
{
    _inner->update(tweenfunc::sineEaseOut(time));
}

EaseSineInOut* EaseSineInOut::clone() const
{
    ActionInterval* inner = _inner->clone();
    return inner ? create(inner) : nullptr;
}

// The curve is symmetric about its middle, so the same ease also fits the reversed action.
EaseSineInOut* EaseSineInOut::reverse() const
{
    ActionInterval* inner = _inner->reverse();
    return inner ? create(inner) : nullptr;
}

void EaseSineInOut::update(float time)
{
    _inner->update(tweenfunc::sineEaseInOut(time));
}

// Generates create, clone and update for the power curves; clones carry the rate along. No reverse
// is generated, so these eases inherit the one from their base.
#define VH_EASE_RATE(T, FUNC)                                                                                \
    T* T::create(ActionInterval* action, float rate)                                                         \
    {                                                                                                        \
        if (!action) {                                                                                       \
            return nullptr;                                                                                  \
        }                                                                                                    \
        T* ease = new (std::nothrow) T();                                                                    \
        ease->initWithAction(action);                                                                        \
        ease->_rate = rate;                                                                                  \
        ease->autorelease();                                                                                 \
        return ease;                                                                                         \
    }                                                                                                        \
    T* T::clone() const                                                                                      \
    {                                                                                                        \
        ActionInterval* inner = _inner->clone();                                                             \
        return inner ? create(inner, _rate) : nullptr;                                                       \
    }                                                                                                        \
    void T::update(float time)                                                                               \
    {                                                                                                        \
        _inner->update(tweenfunc::FUNC(time, _rate));                                                        \
    }

VH_EASE_RATE(EaseIn, easeIn)
VH_EASE_RATE(EaseOut, easeOut)
VH_EASE_RATE(EaseInOut, easeInOut)

EaseElasticOut* EaseElasticOut::create(ActionInterval* action)
{
    return create(action, 0.3f);
}

EaseElasticOut* EaseElasticOut::create(ActionInterval* action, float period)
{
    if (!action) {
        return nullptr;
    }
    EaseElasticOut* ease = new (std::nothrow) EaseElasticOut();
    ease->initWithAction(action);
    ease->_period = period;
    ease->autorelease();
    return ease;
}

EaseElasticOut* EaseElasticOut::clone() const
{
    ActionInterval* inner = _inner->clone();
    // Passes on the current _period, including a change made through setPeriod.
    return inner ? create(inner, _period) : nullptr;
}

// The inner action receives progress above 1 during the overshoot, so it must be able to run past
// its end value.
void EaseElasticOut::update(float time)
{
    _inner->update(tweenfunc::elasticEaseOut(time, _period));
}

EaseBounceOut* EaseBounceOut::create(ActionInterval* action)
{
    if (!action) {
        return nullptr;
    }
    EaseBounceOut* ease = new (std::nothrow) EaseBounceOut();
    ease->initWithAction(action);
    ease->autorelease();
    return ease;
}

EaseBounceOut* EaseBounceOut::clone() const
{
    ActionInterval* inner = _inner->clone();
    return inner ? create(inner) : nullptr;
}

// Progress stays within 0 to 1 but reaches 1 three times before the end, falling back after each.
void EaseBounceOut::update(float time)
{
    _inner->update(tweenfunc::bounceEaseOut(time));
}

} // namespace cocos2d

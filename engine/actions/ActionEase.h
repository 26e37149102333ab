// Easing wrappers: they run an inner interval action with its progress bent by a curve.
#pragma once

#include "engine/actions/ActionInterval.h"

namespace cocos2d {

// Shares ownership of the inner action and drives it. A concrete ease supplies the curve in
// update, and its own create and clone.
class ActionEase : public ActionInterval {
public:
    // Borrowed: retain the result to keep it beyond the life of the ease.
    ActionInterval* getInnerAction() const { return _inner; }

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float time) override;

protected:
    ActionEase() = default;
    ~ActionEase() override;
    // Retains the action and copies its duration; false for null, which leaves _inner unset.
    bool initWithAction(ActionInterval* action);

    // Retained until the destructor. Starting and updating use it unchecked, so initWithAction
    // must have succeeded first.
    ActionInterval* _inner = nullptr;
};

// sin-based curves over [0, 1].
class EaseSineIn : public ActionEase {
public:
    static EaseSineIn* create(ActionInterval* action);
    EaseSineIn* clone() const override;
    // Typed as the base class because the result is an EaseSineOut, a sibling of this class.
    ActionEase* reverse() const override;
    void update(float time) override;
};

class EaseSineOut : public ActionEase {
public:
    static EaseSineOut* create(ActionInterval* action);
    EaseSineOut* clone() const override;
    // Gives an EaseSineIn, the opposite curve.
    ActionEase* reverse() const override;
    void update(float time) override;
};

class EaseSineInOut : public ActionEase {
public:
    static EaseSineInOut* create(ActionInterval* action);
    EaseSineInOut* clone() const override;
    EaseSineInOut* reverse() const override;
    void update(float time) override;
};

// Power curves: t^rate and friends.
class EaseIn : public ActionEase {
public:
    static EaseIn* create(ActionInterval* action, float rate);
    EaseIn* clone() const override;
    void update(float time) override;

protected:
    // The exponent of the curve: above 1 starts slowly, 1 is linear. create overwrites this
    // default.
    float _rate = 2.0f;
};

class EaseOut : public ActionEase {
public:
    static EaseOut* create(ActionInterval* action, float rate);
    EaseOut* clone() const override;
    void update(float time) override;

protected:
    // Applied as the exponent 1 / rate, so above 1 starts fast and ends slowly.
    float _rate = 2.0f;
};

class EaseInOut : public ActionEase {
public:
    static EaseInOut* create(ActionInterval* action, float rate);
    EaseInOut* clone() const override;
    void update(float time) override;

protected:
    // Shapes each half separately, so the midpoint stays at 0.5 whatever the rate.
    float _rate = 2.0f;
};

// Overshoots and settles like a spring; `period` defaults to 0.3.
class EaseElasticOut : public ActionEase {
public:
    static EaseElasticOut* create(ActionInterval* action);
    static EaseElasticOut* create(ActionInterval* action, float period);
    EaseElasticOut* clone() const override;
    void update(float time) override;

    float getPeriod() const { return _period; }
    void setPeriod(float period) { _period = period; }

protected:
    // Length of one swing as a fraction of the run: at 0.3 about 3.3 swings fit. It is read on
    // every update, so a change takes effect mid-run. The curve divides by it, so it must not be
    // 0.
    float _period = 0.3f;
};

// Bounces against the end value, as a dropped ball does.
class EaseBounceOut : public ActionEase {
public:
    static EaseBounceOut* create(ActionInterval* action);
    EaseBounceOut* clone() const override;
    void update(float time) override;
};

namespace tweenfunc {
float sineEaseIn(float time);
float sineEaseOut(float time);
float sineEaseInOut(float time);
// The power curves expect time in [0, 1]; outside it, pow can get a negative base and return NaN.
float easeIn(float time, float rate);
float easeOut(float time, float rate);
float easeInOut(float time, float rate);
float elasticEaseOut(float time, float period);
float bounceEaseOut(float time);
} // namespace tweenfunc

} // namespace cocos2d

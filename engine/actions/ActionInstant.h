// Actions that finish in their first step: each step calls update(1) and the action is done.
// So `runAction(CallFunc)` calls back on the manager's next update, never inside runAction.
#pragma once

#include "engine/actions/Action.h"
#include "engine/math/Vec2.h"

#include <functional>

namespace cocos2d {

class ActionInstant : public FiniteTimeAction {
public:
    ActionInstant* clone() const override;
    ActionInstant* reverse() const override;
    bool isDone() const override;
    void step(float dt) override;
    void update(float time) override;
};

class Show : public ActionInstant {
public:
    static Show* create();

    Show* clone() const override;
    ActionInstant* reverse() const override;
    void update(float time) override;
};

class Hide : public ActionInstant {
public:
    static Hide* create();

    Hide* clone() const override;
    ActionInstant* reverse() const override;
    void update(float time) override;
};

class ToggleVisibility : public ActionInstant {
public:
    static ToggleVisibility* create();

    ToggleVisibility* clone() const override;
    ToggleVisibility* reverse() const override;
    void update(float time) override;
};

// Removes the target from its parent (with cleanup by default).
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create(bool isNeedCleanUp = true);

    RemoveSelf* clone() const override;
    RemoveSelf* reverse() const override;
    void update(float time) override;

protected:
    bool _isNeedCleanUp = true;
};

// Mirrors a Sprite target horizontally; other targets are left alone.
class FlipX : public ActionInstant {
public:
    static FlipX* create(bool x);

    FlipX* clone() const override;
    FlipX* reverse() const override;
    void update(float time) override;

protected:
    bool _flipX = false;
};

// Mirrors a Sprite target vertically; other targets are left alone.
class FlipY : public ActionInstant {
public:
    static FlipY* create(bool y);

    FlipY* clone() const override;
    FlipY* reverse() const override;
    void update(float time) override;

protected:
    bool _flipY = false;
};

class Place : public ActionInstant {
public:
    static Place* create(const Vec2& pos);

    Place* clone() const override;
    Place* reverse() const override;
    void update(float time) override;

protected:
    float _x = 0.0f;
    float _y = 0.0f;
};

class CallFunc : public ActionInstant {
public:
    static CallFunc* create(const std::function<void()>& func);

    virtual void execute();
    CallFunc* clone() const override;
    CallFunc* reverse() const override;
    void update(float time) override;

protected:
    std::function<void()> _function;
};

// Calls back with the target node.
class CallFuncN : public CallFunc {
public:
    static CallFuncN* create(const std::function<void(Node*)>& func);

    void execute() override;
    CallFuncN* clone() const override;

protected:
    std::function<void(Node*)> _functionN;
};

} // namespace cocos2d

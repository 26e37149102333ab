// An interval action that moves a value from one end to the other over its duration and hands
// every step's value to a setter: from + (to - from) * t, so the setter sees `from` at the start
// and `to` at the end. Used for fades of things that are not nodes, such as sound volumes.
#pragma once

#include "engine/actions/ActionInterval.h"

#include <functional>
#include <new>

namespace glimmerix {

template <typename T> class ChangeValueAction : public cocos2d::ActionInterval {
public:
    using Setter = std::function<void(T)>;

    // The shortest duration: anything at or below 2^-23 s runs for 2^-23 s.
    static constexpr float kMinimumDuration = 1.0f / 8388608.0f;

    static ChangeValueAction* create(float duration, T from, T to, Setter setter)
    {
        auto* action = new (std::nothrow) ChangeValueAction();
        if (action && action->init(duration, from, to, std::move(setter))) {
            action->autorelease();
            return action;
        }
        delete action;
        return nullptr;
    }

    ChangeValueAction* clone() const override { return create(_duration, _from, _to, _setter); }
    ChangeValueAction* reverse() const override { return create(_duration, _to, _from, _setter); }

    void update(float t) override
    {
        if (_setter) {
            _setter(static_cast<T>(_from + (_to - _from) * t));
        }
    }

protected:
    ChangeValueAction() = default;

    bool init(float duration, T from, T to, Setter setter)
    {
        if (!initWithDuration(duration <= kMinimumDuration ? kMinimumDuration : duration)) {
            return false;
        }
        _from = from;
        _to = to;
        _setter = std::move(setter);
        return true;
    }

    T _from{};
    T _to{};
    Setter _setter;
};

} // namespace glimmerix

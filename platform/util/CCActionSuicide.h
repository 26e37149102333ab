// An instant action that removes its target from the target's parent, with cleanup, when it
// runs. Put at the end of a sequence, it lets a node remove itself once its animation is over.
#pragma once

#include "engine/actions/ActionInstant.h"
#include "engine/core/Node.h"

namespace qvutil {

template <typename T = cocos2d::Node> class CCActionSuicide : public cocos2d::ActionInstant {
public:
    // A new autoreleased action.
    static CCActionSuicide* create()
    {
        auto* action = new CCActionSuicide();
        action->autorelease();
        return action;
    }

    CCActionSuicide* clone() const override { return create(); }
    CCActionSuicide* reverse() const override { return create(); }

    void update(float time) override
    {
        if (T* target = static_cast<T*>(_target)) {
            target->removeFromParentAndCleanup(true);
        }
    }

protected:
    CCActionSuicide() = default;
};

} // namespace qvutil

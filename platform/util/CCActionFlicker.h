// An interval action that makes its node flicker: every update flips the node's visibility
// (visible, hidden, visible, ...), one change per frame whatever the frame time.
#pragma once

#include "engine/actions/ActionInterval.h"

namespace qvutil {

class CCActionFlicker : public cocos2d::ActionInterval {
public:
    // A new autoreleased action; durations below single-precision epsilon are raised to it.
    static CCActionFlicker* create(float duration);

    CCActionFlicker* clone() const override;
    void update(float time) override;

    bool getPhase() const { return m_phase; }

protected:
    CCActionFlicker() = default;

private:
    bool m_phase = false;
};

} // namespace qvutil

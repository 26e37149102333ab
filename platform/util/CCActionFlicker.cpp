#include "platform/util/CCActionFlicker.h"

#include "engine/core/Node.h"

#include <cfloat>

namespace qvutil {

CCActionFlicker* CCActionFlicker::create(float duration)
{
    auto* action = new CCActionFlicker();
    action->initWithDuration(duration < FLT_EPSILON ? FLT_EPSILON : duration);
    action->autorelease();
    return action;
}

CCActionFlicker* CCActionFlicker::clone() const
{
    return create(_duration);
}

void CCActionFlicker::update(float)
{
    m_phase = !m_phase;
    if (_target) {
        _target->setVisible(m_phase);
    }
}

} // namespace qvutil

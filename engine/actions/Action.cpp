/*
 * Inert defaults for actions: no copy, no reverse, done at once, and ticks that do nothing.
 */
#include "engine/actions/Action.h"

namespace cocos2d {

Action* Action::clone() const
{
    return nullptr;
}

Action* Action::reverse() const
{
    return nullptr;
}

bool Action::isDone() const
{
    return true;
}

void Action::startWithTarget(Node* target)
{
    _originalTarget = _target = target;
}

void Action::stop()
{
    // Only _target is cleared; _originalTarget keeps its value.
    _target = nullptr;
}

void Action::step(float dt) {}

void Action::update(float time) {}

FiniteTimeAction* FiniteTimeAction::clone() const
{
    return nullptr;
}

FiniteTimeAction* FiniteTimeAction::reverse() const
{
    return nullptr;
}

} // namespace cocos2d

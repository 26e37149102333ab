/*
 * Supplies the shared behaviour of objectives and their trackers. Custom icon and description
 * texts win over the defaults of the concrete kind, and progress is formatted against the
 * objective's target. A tracker's state change goes to the quest's listeners and then leads to a
 * new evaluation of the quest.
 */
#include "game/quests/Objective.h"

#include "framework/format/NumberFormatter.h"
#include "game/quests/QuestTracker.h"

#include <cmath>

namespace game {

namespace {
Objective::FrameLookup frameLookup = nullptr;
} // namespace

void Objective::setFrameLookup(FrameLookup lookup)
{
    frameLookup = lookup;
}

bool Objective::hasIconOrCount() const
{
    std::string icon;
    getIcon(icon);
    // Without a look-up or a loaded frame the target decides: 5 gives true, 1 gives false.
    if (frameLookup && !icon.empty() && frameLookup(icon)) {
        return true;
    }
    return getTargetValue() > 1.0f;
}

void Objective::parseCommon(AttributeMap& attributes)
{
    readAttribute(attributes, m_customIcon, "custom-icon");
    readAttribute(attributes, m_customDescription, "custom-description");
}

void Objective::getIcon(std::string& out) const
{
    if (!m_customIcon.empty()) {
        out = m_customIcon;
    } else {
        getDefaultIcon(out);
    }
}

void Objective::getDescription(std::string& out) const
{
    if (!m_customDescription.empty()) {
        out = m_customDescription;
    } else {
        getDefaultDescription(out);
    }
}

void ObjectiveTracker::stop()
{
    if (m_game) {
        unregister();
    }
}

void ObjectiveTracker::formatProgress(std::string& out, float fraction) const
{
    const float target = m_objective ? m_objective->getTargetValue() : 0.0f;
    // Written as a negation so that a NaN target also yields empty text.
    if (!(target > 0.0f)) {
        out.clear();
        return;
    }
    const glimmerix::NumberFormatter* formatter = glimmerix::NumberFormatter::getInstance();
    // A fraction of 0.5 with target 10 gives "5 / 10".
    out = formatter->formatDecimal(fraction * target, 0) + " / " + formatter->formatDecimal(target, 0);
}

void ObjectiveTracker::setState(int newState)
{
    if (newState == m_state) {
        return;
    }
    const int oldState = m_state;
    // Stored before anyone is told, so listeners read the new state and a nested call with the
    // same value returns at once.
    m_state = newState;
    if (!m_owner) {
        return;
    }
    // By index, so that a listener that changes the list never makes the walk read past its end.
    const std::vector<QuestListener*>& listeners = m_owner->getListeners();
    for (size_t i = 0; i < listeners.size(); ++i) {
        listeners[i]->objectiveStateChanged(m_owner, this, oldState, newState);
    }
    m_owner->evaluate();
}

} // namespace game

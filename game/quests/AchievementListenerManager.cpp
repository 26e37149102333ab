/*
 * Keeps one shared listener list and passes each completed achievement id to the listeners
 * registered when the call starts.
 */
#include "game/quests/AchievementListenerManager.h"

#include <vector>

namespace varnholt {

AchievementListenerManager& AchievementListenerManager::getInstance()
{
    static AchievementListenerManager manager;
    return manager;
}

void AchievementListenerManager::notifyCompleted(const std::string& achievementId)
{
    // A listener added during the walk first hears the next achievement.
    const std::vector<AchievementListener*> listeners = m_listeners;
    for (auto it = listeners.rbegin(); it != listeners.rend(); ++it) {
        (*it)->achievementCompleted(achievementId);
    }
}

} // namespace varnholt

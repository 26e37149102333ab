/*
 * Passes the social-gaming manager's callbacks on to the achievements model. A sign-in only asks
 * that module's connector for its list; the entries arrive through the loaded callback, which
 * converts them to the model's own type and hands them over in one batch. Sign-out and the two
 * confirmations are forwarded directly, with the module name dropped.
 */
#include "game/quests/store/AchievementDataListener.h"

#include "game/quests/Achievement.h"
#include "platform/social/SocialGamingManager.h"

#include <algorithm>

namespace varnholt {

void AchievementDataListener::onSignedIn(const std::string& module, qvutil::SocialGamingPlayer*)
{
    qvutil::SocialGamingManager* manager = qvutil::SocialGamingManager::getInstance();
    if (!manager->isInitialised()) {
        return;
    }
    // A module without a connector gives null here, and then no list is requested.
    if (qvinternal::SocialGamingConnector* connector = manager->getConnector(module)) {
        connector->requestAchievements();
    }
}

void AchievementDataListener::onSignedOut(const std::string&)
{
    achievements::onPlayerLoggedOut();
}

void AchievementDataListener::onAchievementsLoaded(const std::string&,
                                                   const std::vector<qvutil::AchievementEntry>& list)
{
    std::vector<PlatformAchievement> entries;
    entries.reserve(list.size());
    for (const qvutil::AchievementEntry& entry : list) {
        // The platform's counts are never negative; a broken one counts as 0.
        entries.push_back({entry.id, static_cast<std::uint32_t>(std::max(entry.progress, 0)),
                           static_cast<std::uint32_t>(std::max(entry.steps, 0)), entry.unlocked});
    }
    // An empty list is handed over as well, so the model is called once per loaded callback.
    achievements::receiveAchievementList(entries);
}

void AchievementDataListener::onAchievementUnlocked(const std::string&, const std::string& achievementId)
{
    achievements::onUnlockConfirmed(achievementId);
}

void AchievementDataListener::onAchievementProgressStored(const std::string&,
                                                          const std::string& achievementId)
{
    achievements::onProgressConfirmed(achievementId);
}

} // namespace varnholt

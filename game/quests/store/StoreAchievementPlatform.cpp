/*
 * Connects the achievement model's platform and analytics interfaces to the social-gaming and
 * analytics managers. The outgoing achievement and score calls look up the default connector
 * afresh each time, and their result says whether a connector was there to take the call, not
 * whether the platform accepted it. Both services must be installed before the achievement table
 * is built, and startAchievements keeps that order.
 */
#include "game/quests/store/StoreAchievementPlatform.h"

#include "game/quests/Achievement.h"
#include "game/quests/store/AchievementDataListener.h"
#include "platform/moregames/AnalyticsManager.h"
#include "platform/social/SocialGamingManager.h"

#include <algorithm>
#include <limits>

namespace varnholt {

namespace {

// The default connector of an initialised manager, or null.
qvinternal::SocialGamingConnector* defaultConnector()
{
    qvutil::SocialGamingManager* manager = qvutil::SocialGamingManager::getInstance();
    return manager->isInitialised() ? manager->getConnector("") : nullptr;
}

// Clamps before the cast, because a larger unsigned value could turn negative: with a 32-bit int,
// 3000000000 becomes 2147483647.
int toPlatformValue(std::uint32_t value)
{
    return static_cast<int>(std::min<std::uint32_t>(value, std::numeric_limits<int>::max()));
}

} // namespace

bool StoreAchievementPlatform::hasPlayer() const
{
    return qvutil::SocialGamingManager::getInstance()->getLocalPlayer() != nullptr;
}

bool StoreAchievementPlatform::unlockAchievement(const std::string& id)
{
    qvinternal::SocialGamingConnector* connector = defaultConnector();
    if (connector) {
        connector->unlockAchievement(id, 0);
    }
    return connector != nullptr;
}

bool StoreAchievementPlatform::setAchievementProgress(const std::string& id, std::uint32_t value)
{
    qvinternal::SocialGamingConnector* connector = defaultConnector();
    if (connector) {
        connector->setAchievementProgress(id, toPlatformValue(value), 0);
    }
    return connector != nullptr;
}

bool StoreAchievementPlatform::requestAchievements()
{
    qvinternal::SocialGamingConnector* connector = defaultConnector();
    if (connector) {
        connector->requestAchievements();
    }
    return connector != nullptr;
}

bool StoreAchievementPlatform::submitScore(const std::string& leaderboardId, std::uint64_t score)
{
    // A score needs a logged-in player as well as a connector; without either, nothing is sent and
    // the result is false.
    qvinternal::SocialGamingConnector* connector = hasPlayer() ? defaultConnector() : nullptr;
    if (connector) {
        connector->submitScore(leaderboardId, score);
    }
    return connector != nullptr;
}

void StoreAchievementPlatform::registerDataListener()
{
    qvutil::SocialGamingManager* manager = qvutil::SocialGamingManager::getInstance();
    // A new Ref starts with a count of one, held here. The release has to follow addDelegate, or
    // the listener would be deleted before the manager could take its reference.
    auto* listener = new AchievementDataListener();
    manager->addDelegate(listener, "");
    // The manager keeps its own reference.
    listener->release();
    // A sign-in from before the registration may have gone unheard, so the list is requested here,
    // once the listener is in place to receive it.
    if (hasPlayer()) {
        requestAchievements();
    }
}

void StoreAnalyticsSink::logEvent(const std::string& eventName, const std::string& key,
                                  const std::string& value)
{
    qvutil::reportAnalyticsEvent(eventName, key, value);
}

void StoreAnalyticsSink::setCurrentMap(const std::string& scenarioId)
{
    qvutil::reportAnalyticsScenarioId(scenarioId);
}

void installStoreServices()
{
    // Local statics last until the process ends, so the pointers given to the model stay valid,
    // and a repeated call passes the same two objects.
    static StoreAchievementPlatform platform;
    static StoreAnalyticsSink sink;
    setAchievementPlatform(&platform);
    setAnalyticsSink(&sink);
}

void startAchievements()
{
    installStoreServices();
    achievements::initAchievements();
}

} // namespace varnholt

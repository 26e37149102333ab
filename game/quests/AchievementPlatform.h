// How the achievement counters reach the store platform. The model links no platform library:
// the game installs an implementation over the social-gaming manager at start-up; without one
// nothing is sent and the counters only keep their progress.
#pragma once

#include <cstdint>
#include <string>

namespace varnholt {

class AchievementPlatform {
public:
    virtual ~AchievementPlatform() = default;

    // A player is logged in.
    virtual bool hasPlayer() const = 0;
    // Each call below goes to the default connector of an initialised manager and answers false
    // when there is none (nothing was sent).
    virtual bool unlockAchievement(const std::string& id) = 0;
    virtual bool setAchievementProgress(const std::string& id, std::uint32_t value) = 0;
    virtual bool requestAchievements() = 0;
    virtual bool submitScore(const std::string& leaderboardId, std::uint64_t score) = 0;
    // Registers the listener that brings the platform's achievement list and confirmations back
    // to the table (achievements::receiveAchievementList and the others).
    virtual void registerDataListener() = 0;
};

// Null removes the platform. The platform is not owned.
void setAchievementPlatform(AchievementPlatform* platform);
AchievementPlatform* getAchievementPlatform();

} // namespace varnholt

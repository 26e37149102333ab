// The achievement counters' platform over the social-gaming manager, and the analytics sink over
// the analytics manager. installStoreServices hands both to the model; the start-up sequence calls
// it right after the social-gaming manager has started, then builds the achievement table.
#pragma once

#include "game/quests/AchievementPlatform.h"
#include "game/quests/Analytics.h"

namespace varnholt {

class StoreAchievementPlatform : public AchievementPlatform {
public:
    bool hasPlayer() const override;
    bool unlockAchievement(const std::string& id) override;
    bool setAchievementProgress(const std::string& id, std::uint32_t value) override;
    bool requestAchievements() override;
    bool submitScore(const std::string& leaderboardId, std::uint64_t score) override;
    // Registers an AchievementDataListener for all modules and, with a player logged in, asks for
    // the achievement list.
    void registerDataListener() override;
};

class StoreAnalyticsSink : public AnalyticsSink {
public:
    void logEvent(const std::string& eventName, const std::string& key, const std::string& value) override;
    void setCurrentMap(const std::string& scenarioId) override;
};

// Installs the process's platform and sink in the model.
void installStoreServices();
// Installs them and builds the achievement table with the saved progress.
void startAchievements();

} // namespace varnholt

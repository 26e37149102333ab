// The social-gaming connector for the back-end type "steam": carries the game's achievements to
// the store platform's client library (per-achievement ".progress" statistics), signs the local
// player in, opens the store's achievement view and sets rich presence. Every other operation
// answers at once with a fixed notice, so callers always get an answer.
#pragma once

#include "platform/social/SocialGamingConnector.h"
#include "platform/store/StoreClient.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace qvinternal {

class SocialGamingBackendSteam : public SocialGamingConnector {
public:
    struct StoreAchievement {
        std::string gameId;
        int progress = 0;
        int steps = 1;
        bool unlocked = false;
        std::string storeId;
        std::string progressStat;
    };
    struct PendingAchievementUpdate {
        std::string id;
        int value = 0;
        bool unlock = false;
    };

    SocialGamingBackendSteam(const std::string& moduleName, const std::string& backendName);
    ~SocialGamingBackendSteam() override;

    // Reads the achievement table from the module options, then signs in. Returns true.
    bool init() override;

    void signIn() override;
    void signOut() override;
    void requestImage(const std::string& ownerId, int imageKind, const std::string& imageRef) override;
    void submitScore(const std::string& leaderboardId, uint64_t score) override;
    void requestScores(const std::string& leaderboardId, int32_t a, int32_t b, int32_t c) override;
    void showLeaderboard(int32_t a, int32_t b, int32_t c) override;
    void unlockAchievement(const std::string& achievementId, int32_t value) override;
    void setAchievementProgress(const std::string& achievementId, int progress, int32_t value) override;
    void showAchievements() override;
    void requestAchievements() override;
    void showLeaderboards() override;
    void sendRequest(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t f) override;
    void requestRequestList(bool flag) override;
    void requestAction1(const std::string& requestId) override;
    void requestAction2(const std::string& requestId) override;
    void showRequests(int32_t value) override;
    void showQuests() override;
    void requestQuests() override;
    void questAction1(const std::string& questId) override;
    void questAction2(const std::string& questId, int32_t value) override;
    void requestAction3(int32_t a, int32_t b) override;
    bool setRichPresence(const char* key, const char* value) override;
    void clearRichPresence() override;

    const std::vector<StoreAchievement>& getAchievements() const { return m_achievements; }
    const StoreAchievement* findAchievement(const std::string& gameId) const;
    bool isStatsReceived() const { return m_statsReceived; }

    // The ".steps" option as the table reads it: leading blanks skipped, text after the number
    // ignored; 1 when missing, empty or not starting with a number.
    static int parseSteps(const std::string& text);

private:
    void post(int messageId, std::vector<std::string> arguments = {});
    void requestStats();
    void updateAchievement(const std::string& id, int value, bool unlock);
    void onUserStatsReceived(const storeapi::UserStatsReceived& payload);
    void onUserStatsStored(const storeapi::UserStatsStored&) {}
    void onUserAchievementStored(const storeapi::UserAchievementStored&) {}
    void onOverlayActivated(const storeapi::GameOverlayActivated& payload);
    void onAvatarImageLoaded(const storeapi::AvatarImageLoaded&) {}

    std::vector<std::unique_ptr<storeapi::CallbackBase>> m_callbacks;
    std::map<std::string, size_t> m_achievementsById;
    std::vector<StoreAchievement> m_achievements;
    bool m_statsReceived = false;
    bool m_statsRequested = false;
    bool m_overlayOpened = false;
    uint32_t m_appId = 0;
    std::vector<PendingAchievementUpdate> m_pendingUpdates;
    bool m_listRequested = false;
};

} // namespace qvinternal

// The interface through which the social-gaming manager talks to a back end, the quest store
// every connector carries, and the back end that does nothing. Operations run on the main thread;
// answers come back as native messages to the manager, never inside the call.
#pragma once

#include "platform/managers/AbstractBackendConnector.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace qvutil {
class SocialGamingManager;
class SocialGamingQuest;
} // namespace qvutil

namespace qvinternal {

class SocialGamingConnector : public AbstractBackendConnector<qvutil::SocialGamingManager> {
public:
    SocialGamingConnector(const std::string& moduleName, const std::string& backendName,
                          const std::string& extra = "", int kind = 3);
    ~SocialGamingConnector() override;

    virtual void signIn() = 0;
    virtual void signOut() = 0;
    virtual void requestImage(const std::string& ownerId, int imageKind, const std::string& imageRef) = 0;
    virtual void submitScore(const std::string& leaderboardId, uint64_t score) = 0;
    virtual void requestScores(const std::string& leaderboardId, int32_t a, int32_t b, int32_t c) = 0;
    virtual void showLeaderboard(int32_t a, int32_t b, int32_t c) = 0;
    virtual void unlockAchievement(const std::string& achievementId, int32_t value) = 0;
    virtual void setAchievementProgress(const std::string& achievementId, int progress, int32_t value) = 0;
    virtual void showAchievements() = 0;
    virtual void requestAchievements() = 0;
    virtual void showLeaderboards() = 0;
    virtual void sendRequest(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t f) = 0;
    virtual void requestRequestList(bool flag) = 0;
    virtual void requestAction1(const std::string& requestId) = 0;
    virtual void requestAction2(const std::string& requestId) = 0;
    virtual void showRequests(int32_t value) = 0;
    virtual void showQuests() = 0;
    virtual void requestQuests() = 0;
    virtual void questAction1(const std::string& questId) = 0;
    virtual void questAction2(const std::string& questId, int32_t value) = 0;
    virtual void requestAction3(int32_t a, int32_t b) = 0;
    virtual bool setRichPresence(const char* key, const char* value) = 0;
    virtual void clearRichPresence() = 0;

    qvutil::SocialGamingQuest* findQuest(const std::string& id) const;
    // The quests in ascending id order.
    const std::vector<qvutil::SocialGamingQuest*>& getQuests();
    // Files a new quest or updates the one with this id; the quest takes over the data block.
    void storeQuest(const std::string& id, const std::string& text1, const std::string& text2,
                    const std::string& text3, int64_t value1, int64_t value2, const std::string& text4,
                    const std::string& text5, int64_t unused1, int64_t unused2, int number, int dataSize,
                    char* data);

private:
    std::map<std::string, qvutil::SocialGamingQuest*> m_quests;
    std::vector<qvutil::SocialGamingQuest*> m_questList;
    bool m_questsChanged = true;
};

// Serves a module whose back end is missing or failed: it initialises, never signs in and never
// answers.
class SocialGamingBackendDummy : public SocialGamingConnector {
public:
    explicit SocialGamingBackendDummy(const std::string& moduleName)
        : SocialGamingConnector(moduleName, "dummy")
    {
    }

    void signIn() override {}
    void signOut() override {}
    void requestImage(const std::string&, int, const std::string&) override {}
    void submitScore(const std::string&, uint64_t) override {}
    void requestScores(const std::string&, int32_t, int32_t, int32_t) override {}
    void showLeaderboard(int32_t, int32_t, int32_t) override {}
    void unlockAchievement(const std::string&, int32_t) override {}
    void setAchievementProgress(const std::string&, int, int32_t) override {}
    void showAchievements() override {}
    void requestAchievements() override {}
    void showLeaderboards() override {}
    void sendRequest(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) override {}
    void requestRequestList(bool) override {}
    void requestAction1(const std::string&) override {}
    void requestAction2(const std::string&) override {}
    void showRequests(int32_t) override {}
    void showQuests() override {}
    void requestQuests() override {}
    void questAction1(const std::string&) override {}
    void questAction2(const std::string&, int32_t) override {}
    void requestAction3(int32_t, int32_t) override {}
    bool setRichPresence(const char*, const char*) override { return false; }
    void clearRichPresence() override {}
};

} // namespace qvinternal

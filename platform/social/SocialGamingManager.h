// The process-wide service for achievements, leaderboard scores, the signed-in player and the
// records of players, requests and quests. Requests go straight to a module's connector; answers
// come back as native messages, which the manager turns into records and delegate callbacks on
// the main thread, never inside the connector call that caused them.
#pragma once

#include "platform/managers/AbstractManager.h"
#include "platform/social/SocialGamingConnector.h"
#include "platform/social/SocialGamingDelegate.h"
#include "platform/social/SocialGamingRecords.h"

#include <map>
#include <string>
#include <vector>

namespace qvutil {

// The message ids back ends post to the manager.
enum SocialGamingMessage : int {
    MsgSignedIn = 0,
    MsgSignInFailed = 1,
    MsgSignedOut = 2,
    MsgPlayerInfo = 3,
    MsgImage = 4,
    MsgPlatformViewClosed = 5,
    MsgScoreSubmitted = 6,
    MsgScoreSubmitFailed = 7,
    MsgScoresLoaded = 8,
    MsgScoresLoadFailed = 9,
    MsgAchievementsLoaded = 10,
    MsgAchievementsLoadFailed = 11,
    MsgAchievementUnlocked = 12,
    MsgAchievementProgressStored = 13,
    MsgAchievementUpdateFailed = 14,
    MsgRequestReceived = 15,
    MsgRequestPlayerState = 16,
    MsgRequestsNotice = 17,
    MsgRequestSent = 18,
    MsgRequestAction1Done = 19,
    MsgRequestAction1Failed = 20,
    MsgRequestAction2Done = 21,
    MsgRequestAction2Failed = 22,
    MsgRequestListLoaded = 23,
    MsgRequestListLoadFailed = 24,
    MsgRequestAction3Done = 25,
    MsgRequestAction3Failed = 26,
    MsgRequestList = 27,
    MsgQuestAction1Done = 28,
    MsgQuestAction1Failed = 29,
    MsgQuestAction2Done = 30,
    MsgQuestAction2Failed = 31,
    MsgQuestData = 32,
    MsgQuestsLoaded = 33,
    MsgQuestsLoadFailed = 34,
    MsgQuestNotice = 35,
};

class SocialGamingManager
    : public qvinternal::AbstractManager<SocialGamingManager, qvinternal::SocialGamingConnector,
                                         SocialGamingDelegate> {
public:
    SocialGamingManager();
    ~SocialGamingManager() override;

    // A new dummy back end for a module whose own back end is missing or fails to start.
    virtual qvinternal::SocialGamingConnector* createDummyConnector(const std::string& moduleName);
    bool onNativeMessage(int messageId, const std::string& sender, const std::vector<std::string>& arguments,
                         int dataSize, char* data) override;

    bool isInitialised() const { return isInitialized(); }
    // The signed-in player; the module name is not consulted.
    SocialGamingPlayer* getLocalPlayer(const std::string& moduleName = "") const { return m_localPlayer; }
    // The back-end type of the module's connector, or "null" when it has none.
    std::string getConnectorType(const std::string& moduleName) const;

    SocialGamingPlayer* findPlayer(const std::string& id) const;
    SocialGamingRequest* findRequest(const std::string& id) const;
    void addRequest(SocialGamingRequest* request);
    void setRequests(const std::vector<SocialGamingRequest*>& requests);
    const std::vector<SocialGamingRequest*>& getRequestList() const { return m_requestList; }

private:
    // The manager template's slot for the dummy connector: this manager's is createDummyConnector.
    qvinternal::SocialGamingConnector* createDummyBackend(const std::string& moduleName) final
    {
        return createDummyConnector(moduleName);
    }

    template <typename Call> void tellDelegates(const std::string& sender, Call call);
    qvinternal::SocialGamingConnector* connectorFor(const std::string& sender) const;
    std::vector<SocialGamingRequest*> requestsFrom(const std::vector<std::string>& arguments) const;

    std::map<std::string, SocialGamingPlayer*> m_players;
    std::map<std::string, SocialGamingRequest*> m_requests;
    std::vector<SocialGamingRequest*> m_requestList;
    SocialGamingPlayer* m_localPlayer = nullptr;
};

} // namespace qvutil

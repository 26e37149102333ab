// A social-gaming delegate that writes down its callbacks as short texts, and a fixture that runs
// the manager over the offline store in a temporary save root.
#pragma once

#include "engine/base/Ref.h"
#include "platform/social/SocialGamingDelegate.h"
#include "platform/social/SocialGamingRecords.h"

#include <string>
#include <vector>

namespace vhtest {

// Being a Ref, it starts with one reference that the creating test has to release. The sign-in
// texts carry the module name; the other callbacks leave it out, so a test that cares about
// modules has to tell them apart by the ids it sends.
class RecordingSocialDelegate : public cocos2d::Ref, public qvutil::SocialGamingAdapter {
public:
    void onSignedIn(const std::string& module, qvutil::SocialGamingPlayer* player) override
    {
        // A missing player is written as "null", which a player of that name would also give.
        events.push_back("signedIn " + module + " " + (player ? player->name : "null"));
    }
    void onSignInFailed(const std::string& module) override { events.push_back("signInFailed " + module); }
    void onScoreSubmitFailed(const std::string&, const std::string& board, uint64_t score) override
    {
        events.push_back("scoreFailed " + board + " " + std::to_string(score));
    }
    void onAchievementsLoaded(const std::string&, const std::vector<qvutil::AchievementEntry>& list) override
    {
        // The text has just the count; the entries themselves are kept in lastList.
        events.push_back("loaded " + std::to_string(list.size()));
        // Copied, because the reference is the caller's and need not outlive the callback.
        lastList = list;
    }
    void onAchievementsLoadFailed(const std::string&) override { events.push_back("loadFailed"); }
    void onAchievementUnlocked(const std::string&, const std::string& id) override
    {
        events.push_back("unlocked " + id);
    }
    void onAchievementProgressStored(const std::string&, const std::string& id) override
    {
        events.push_back("stored " + id);
    }
    void onAchievementUpdateFailed(const std::string&, const std::string& id) override
    {
        events.push_back("updateFailed " + id);
    }
    void onRequestList(const std::string&, const std::vector<qvutil::SocialGamingRequest*>& list) override
    {
        // The size is all that is recorded, so the pointers are not kept past the call.
        events.push_back("requestList " + std::to_string(list.size()));
    }
    void onRequestListLoadFailed(const std::string&, bool flag) override
    {
        events.push_back(std::string("requestListFailed ") + (flag ? "1" : "0"));
    }
    void onPlatformViewClosed(const std::string&) override { events.push_back("viewClosed"); }

    // In the order of the calls. It grows until a test clears it.
    std::vector<std::string> events;
    // Holds the latest list alone; an earlier one is overwritten.
    std::vector<qvutil::AchievementEntry> lastList;
};

} // namespace vhtest

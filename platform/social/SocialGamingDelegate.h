// What the social-gaming manager tells the game: sign-in, scores, achievements, requests and
// quests, each callback carrying the module that sent it. SocialGamingAdapter implements every
// callback as empty, so delegates override only what they need.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qvutil {

// Forward declarations are enough because this header uses these types only through pointers. A
// delegate that reads their members has to include their definitions itself.
class SocialGamingPlayer;
class SocialGamingRequest;
class SocialGamingQuest;

// One row of a loaded score list. The player is a plain pointer that starts as null and isn't
// owned by the entry, so copying an entry takes no reference.
struct ScoreEntry {
    uint64_t score = 0;
    SocialGamingPlayer* player = nullptr;
};

// One achievement as the game sees it. Progress counts towards steps, so 4 of 10 is a locked
// achievement in progress.
struct AchievementEntry {
    std::string id;
    int progress = 0;
    int steps = 0;
    // Kept apart from the counts because a back end may load the two separately: the Steam one
    // reads progress from a statistic and this state from the achievement itself. Test this field
    // and don't derive it from progress and steps.
    bool unlocked = false;
};

// All callbacks but the destructor are pure, so a class that derives from this directly must
// implement each one. A callback added here also needs an empty body in SocialGamingAdapter, or
// classes built on the adapter become abstract.
class SocialGamingDelegate {
public:
    // Virtual so that a delegate can be deleted through a pointer to this interface.
    virtual ~SocialGamingDelegate() = default;
    virtual void onSignedIn(const std::string& module, SocialGamingPlayer* player) = 0;
    virtual void onSignInFailed(const std::string& module) = 0;
    virtual void onSignedOut(const std::string& module) = 0;
    virtual void onScoreSubmitted(const std::string& module, const std::string& leaderboardId,
                                  uint64_t score) = 0;
    // Names the leaderboard and the score again, so a delegate can tell which submission failed
    // without keeping its own record.
    virtual void onScoreSubmitFailed(const std::string& module, const std::string& leaderboardId,
                                     uint64_t score) = 0;
    // The list comes by const reference, here and in the other list callbacks. A delegate that
    // needs it later should copy it, bearing in mind that a copy duplicates the pointers and not
    // the objects behind them.
    virtual void onScoresLoaded(const std::string& module, const std::string& leaderboardId,
                                const std::vector<ScoreEntry>& scores) = 0;
    virtual void onScoresLoadFailed(const std::string& module, const std::string& leaderboardId) = 0;
    virtual void onAchievementsLoaded(const std::string& module,
                                      const std::vector<AchievementEntry>& achievements) = 0;
    virtual void onAchievementsLoadFailed(const std::string& module) = 0;
    virtual void onAchievementUnlocked(const std::string& module, const std::string& achievementId) = 0;
    // Stored progress and an unlock are separate notices. When an update reaches the last step,
    // the Steam back end posts its progress message first and its unlocked message second, so game
    // code should not take the first as the whole result.
    virtual void onAchievementProgressStored(const std::string& module, const std::string& achievementId) = 0;
    // The id may be one that no loaded list contains, since the Steam back end also posts its
    // failure message for ids missing from its table.
    virtual void onAchievementUpdateFailed(const std::string& module, const std::string& achievementId) = 0;
    // Doesn't prove that a view was ever visible: the Steam back end posts its closed message at
    // once for leaderboards, requests and quests, and after the overlay closes for achievements.
    virtual void onPlatformViewClosed(const std::string& module) = 0;
    virtual void onRequestsNotice(const std::string& module) = 0;
    virtual void onRequestSent(const std::string& module, bool sent) = 0;
    virtual void onRequestAction1Done(const std::string& module, SocialGamingRequest* request) = 0;
    // Failed request actions hand over the request object, whereas the failed quest actions below
    // give just the quest's id as text.
    virtual void onRequestAction1Failed(const std::string& module, SocialGamingRequest* request) = 0;
    virtual void onRequestAction2Done(const std::string& module, SocialGamingRequest* request) = 0;
    virtual void onRequestAction2Failed(const std::string& module, SocialGamingRequest* request) = 0;
    virtual void onRequestListLoaded(const std::string& module, bool flag,
                                     const std::vector<SocialGamingRequest*>& requests) = 0;
    // The flag tells which of the two kinds of list failed, matching the flag of
    // onRequestListLoaded.
    virtual void onRequestListLoadFailed(const std::string& module, bool flag) = 0;
    virtual void onRequestAction3Done(const std::string& module, SocialGamingRequest* request) = 0;
    virtual void onRequestAction3Failed(const std::string& module, SocialGamingRequest* request) = 0;
    virtual void onRequestList(const std::string& module,
                               const std::vector<SocialGamingRequest*>& requests) = 0;
    virtual void onQuestsLoaded(const std::string& module, const std::vector<SocialGamingQuest*>& quests) = 0;
    virtual void onQuestsLoadFailed(const std::string& module) = 0;
    virtual void onQuestAction1Done(const std::string& module, SocialGamingQuest* quest) = 0;
    virtual void onQuestAction1Failed(const std::string& module, const std::string& questId) = 0;
    virtual void onQuestNotice(const std::string& module, SocialGamingQuest* quest) = 0;
    virtual void onQuestAction2Done(const std::string& module, SocialGamingQuest* quest) = 0;
    virtual void onQuestAction2Failed(const std::string& module, const std::string& questId) = 0;
};

// Every body is empty, so an event that a subclass doesn't override is dropped silently.
// Subclasses should mark their own methods override: with a slightly different signature the
// method would otherwise compile as a new one, and the empty version here would still be called.
class SocialGamingAdapter : public SocialGamingDelegate {
public:
    void onSignedIn(const std::string&, SocialGamingPlayer*) override {}
    void onSignInFailed(const std::string&) override {}
    void onSignedOut(const std::string&) override {}
    void onScoreSubmitted(const std::string&, const std::string&, uint64_t) override {}
    void onScoreSubmitFailed(const std::string&, const std::string&, uint64_t) override {}
    void onScoresLoaded(const std::string&, const std::string&, const std::vector<ScoreEntry>&) override {}
    void onScoresLoadFailed(const std::string&, const std::string&) override {}
    void onAchievementsLoaded(const std::string&, const std::vector<AchievementEntry>&) override {}
    void onAchievementsLoadFailed(const std::string&) override {}
    void onAchievementUnlocked(const std::string&, const std::string&) override {}
    void onAchievementProgressStored(const std::string&, const std::string&) override {}
    void onAchievementUpdateFailed(const std::string&, const std::string&) override {}
    void onPlatformViewClosed(const std::string&) override {}
    void onRequestsNotice(const std::string&) override {}
    void onRequestSent(const std::string&, bool) override {}
    void onRequestAction1Done(const std::string&, SocialGamingRequest*) override {}
    void onRequestAction1Failed(const std::string&, SocialGamingRequest*) override {}
    void onRequestAction2Done(const std::string&, SocialGamingRequest*) override {}
    void onRequestAction2Failed(const std::string&, SocialGamingRequest*) override {}
    void onRequestListLoaded(const std::string&, bool, const std::vector<SocialGamingRequest*>&) override {}
    void onRequestListLoadFailed(const std::string&, bool) override {}
    void onRequestAction3Done(const std::string&, SocialGamingRequest*) override {}
    void onRequestAction3Failed(const std::string&, SocialGamingRequest*) override {}
    void onRequestList(const std::string&, const std::vector<SocialGamingRequest*>&) override {}
    void onQuestsLoaded(const std::string&, const std::vector<SocialGamingQuest*>&) override {}
    void onQuestsLoadFailed(const std::string&) override {}
    void onQuestAction1Done(const std::string&, SocialGamingQuest*) override {}
    void onQuestAction1Failed(const std::string&, const std::string&) override {}
    void onQuestNotice(const std::string&, SocialGamingQuest*) override {}
    void onQuestAction2Done(const std::string&, SocialGamingQuest*) override {}
    void onQuestAction2Failed(const std::string&, const std::string&) override {}
};

} // namespace qvutil

// The achievement table: 96 records reported to the store platform, their progress kept in the
// user profile ("achievementprogress." + id), and the operations that move progress, report what
// the platform lacks and take in the platform's list and confirmations.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace varnholt {

// The prefix of every platform id.
extern const char* const AchievementPrefix;

class Achievement {
public:
    static constexpr int Unlock = 0;
    static constexpr int Progress = 1;

    Achievement(int kind, std::string id, int group, std::string previousId);

    // Stores progress in the profile when the stored value is below it; the stored value never
    // goes down.
    void saveProgress() const;
    // The profile value, 0 when absent.
    std::uint32_t storedProgress() const;

    std::int32_t kind;
    std::int32_t group;
    std::string id;
    std::uint32_t progress = 0;
    // The value the platform is known to hold.
    std::uint32_t reported = 0;
    // 1 until the platform's list gives the real target.
    std::uint32_t target = 1;
    // The platform's list held this achievement.
    bool listed = false;
    std::string previousId;
};

// One entry of the platform's achievement list.
struct PlatformAchievement {
    std::string id;
    std::uint32_t current = 0;
    std::uint32_t target = 0;
    bool achieved = false;
};

namespace achievements {

// The table in table order.
std::vector<Achievement>& getTable();
// "com.qv.varnholt7." + suffix.
std::string fullId(const std::string& suffix);

// Builds the table (once), loads the saved progress and registers the platform's listener.
void initAchievements();
// Appends an unlock achievement unless the id is present.
void addUnlockAchievement(const std::string& id, int group);
// Null when the id is not in the table.
Achievement* findAchievement(const std::string& id);
// The one way progress changes: raises it (never above the target), saves it, sends the value
// passed in and tells the listeners when the target is reached.
void setProgress(const std::string& id, std::uint32_t value);
void completeAchievement(const std::string& id);
// Copies every saved profile value into progress, without comparing it with the target.
void loadProgress();
// Sends, in table order, what listed records have beyond what the platform holds.
void reportPending();

// The platform's side, as the data listener hands it in.
void receiveAchievementList(const std::vector<PlatformAchievement>& list);
void onPlayerLoggedOut();
void onUnlockConfirmed(const std::string& id);
void onProgressConfirmed(const std::string& id);

// Empties the table (tests).
void resetTable();

} // namespace achievements
} // namespace varnholt

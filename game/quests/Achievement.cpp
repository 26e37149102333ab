/*
 * Holds the achievement records and moves their progress between memory, the user profile and the
 * store platform. initAchievements fills the table from kTable, loads the stored values and
 * registers with the platform; after that setProgress raises a record, stores it and forwards it.
 * The platform's list brings in targets and the values it holds, and reportPending then sends what
 * it lacks; confirmations update the reported value. Without a platform the same calls work on the
 * table and the profile alone.
 */
#include "game/quests/Achievement.h"

#include "game/instance/ProfileProperties.h"
#include "game/quests/AchievementListenerManager.h"
#include "game/quests/AchievementPlatform.h"

#include <algorithm>

namespace varnholt {

const char* const AchievementPrefix = "com.qv.varnholt7.";

namespace {

// Not owned here. Null means that nothing is registered or sent, so each use tests it first.
AchievementPlatform* g_platform = nullptr;

// The full platform id follows it, as in "achievementprogress.com.qv.varnholt7.bread1"; changing
// either prefix would leave stored progress unread.
const char* const ProgressKeyPrefix = "achievementprogress.";

// A stretch of the table: one entry named as given (count 0), or a chain of `count` entries
// named with their level number behind the name.
struct TableRow {
    const char* name;
    int kind;
    int group;
    int count;
};

constexpr int U = Achievement::Unlock;
constexpr int P = Achievement::Progress;

// The row order becomes the order in which reportPending sends. A name such as "fire1" with count
// 0 is complete as it stands, digit included, while "quests" with count 3 yields quests1 to
// quests3.
const TableRow kTable[] = {
    {"tutorial", U, 2, 0},
    {"scenario_tournament", U, 2, 0},
    {"scenario_latefall", U, 2, 0},
    {"scenario_economycrisis", U, 2, 0},
    {"scenario_draught", U, 2, 0},
    {"scenario_tradingpost", U, 2, 0},
    {"scenario_wedding", U, 2, 0},
    {"scenario_monumental", U, 2, 0},
    {"scenario_harshwinter", U, 2, 0},
    {"scenario_insurgents", U, 2, 0},
    {"scenario_kingsbet", U, 2, 0},
    {"scenario_basictraining", U, 2, 0},
    {"scenario_brew", U, 2, 0},
    {"scenario_disease", U, 2, 0},
    {"scenario_farmland", U, 2, 0},
    {"scenario_warridden", U, 2, 0},
    {"scenario_behindblinders", U, 2, 0},
    {"scenario_girlsdesires", U, 2, 0},
    {"quests", P, 1, 3},
    {"population", P, 1, 5},
    {"taxes", P, 1, 5},
    {"buildings", P, 1, 5},
    {"repair", P, 1, 3},
    {"bread", P, 3, 3},
    {"tools", P, 3, 3},
    {"clothes", P, 3, 3},
    {"jewels", P, 3, 3},
    {"brews", P, 3, 0},
    {"sausages", P, 3, 0},
    {"lordofwar", P, 3, 0},
    {"prestige", P, 3, 3},
    {"time", P, 1, 5},
    {"fire1", P, 4, 0},
    {"burnedDown1", P, 4, 0},
    {"plageAfflicted1", P, 4, 0},
    {"researchCompleted", P, 1, 3},
    {"lastmanstanding", P, 5, 0},
    {"bites_dust", P, 5, 0},
    {"artofwar", P, 5, 0},
    {"renewedIt", U, 4, 0},
    {"fireProtector", U, 4, 0},
    {"lostPlague", U, 4, 0},
    {"youshallnotpass", U, 5, 0},
    {"serve_protect", U, 5, 0},
    {"scenario_woodshortage", U, 2, 0},
    {"scenario_waterways", U, 2, 0},
    {"scenario_craftsmen", U, 2, 0},
    {"autotrade_01", P, 1, 0},
    {"scenario_avalanche", U, 2, 0},
    {"scenario_festivities", U, 2, 0},
    {"scenario_moneybags", U, 2, 0},
    {"four_desasters", U, 4, 0},
    {"avalanche_mines", U, 4, 0},
    {"scenario_curse", U, 2, 0},
    {"scenario_undersiege", U, 2, 0},
    {"scenario_election", U, 2, 0},
    {"election_factions", P, 4, 0},
    {"deco_categories", P, 1, 0},
    {"tutorial_campaign_mission01", U, 2, 0},
    {"tutorial_campaign_mission02", U, 2, 0},
    {"tutorial_campaign_mission03", U, 2, 0},
    {"tutorial_campaign_mission04", U, 2, 0},
    {"tutorial_campaign_mission05", U, 2, 0},
    {"tutorial_campaign_mission06", U, 2, 0},
};

// An id already present is skipped, because findAchievement returns the first match and a second
// record would never be reached.
void addProgressAchievement(const std::string& id, int group, const std::string& previousId)
{
    if (!achievements::findAchievement(id)) {
        achievements::getTable().emplace_back(Achievement::Progress, id, group, previousId);
    }
}

void buildTable()
{
    for (const TableRow& row : kTable) {
        // An unlock row yields one record whatever its count.
        if (row.kind == Achievement::Unlock) {
            achievements::addUnlockAchievement(achievements::fullId(row.name), row.group);
        } else if (row.count == 0) {
            addProgressAchievement(achievements::fullId(row.name), row.group, "");
        } else {
            // Levels start at 1 and each names the one before it: "bread" with count 3 gives
            // bread1 with an empty previous id, bread2 after bread1 and bread3 after bread2.
            for (int level = 1; level <= row.count; ++level) {
                std::string previous =
                    level > 1 ? achievements::fullId(row.name + std::to_string(level - 1)) : std::string();
                addProgressAchievement(achievements::fullId(row.name + std::to_string(level)), row.group,
                                       previous);
            }
        }
    }
}

} // namespace

// The caller keeps ownership and must keep the object alive until it is replaced here. Setting it
// registers nothing: initAchievements does that, so the platform has to be set before that call.
void setAchievementPlatform(AchievementPlatform* platform)
{
    g_platform = platform;
}

AchievementPlatform* getAchievementPlatform()
{
    return g_platform;
}

Achievement::Achievement(int kind, std::string id, int group, std::string previousId)
    : kind(kind), group(group), id(std::move(id)), previousId(std::move(previousId))
{
}

void Achievement::saveProgress() const
{
    // A stored 40 survives a record that stands at 25, and an equal value causes no write.
    if (storedProgress() < progress) {
        game::getProfileProperties().set(ProgressKeyPrefix + id, progress);
    }
}

std::uint32_t Achievement::storedProgress() const
{
    // Read wide so that a damaged or negative value counts as 0 rather than wrapping.
    const long long stored = game::getProfileProperties().get<long long>(ProgressKeyPrefix + id, 0);
    if (stored <= 0) {
        return 0;
    }
    // The cap is 4294967295; without it a stored 4294967296 would turn into 0 in the cast.
    return static_cast<std::uint32_t>(std::min<long long>(stored, UINT32_MAX));
}

namespace achievements {

// Built on first use, so it does not depend on the order in which static objects are initialized.
std::vector<Achievement>& getTable()
{
    static std::vector<Achievement> table;
    return table;
}

std::string fullId(const std::string& suffix)
{
    return AchievementPrefix + suffix;
}

// The table has to be filled before loadProgress walks it. A second call adds no records but
// reloads the progress and registers the listener again.
void initAchievements()
{
    if (getTable().empty()) {
        buildTable();
    }
    loadProgress();
    if (g_platform) {
        g_platform->registerDataListener();
    }
}

void addUnlockAchievement(const std::string& id, int group)
{
    if (!findAchievement(id)) {
        getTable().emplace_back(Achievement::Unlock, id, group, "");
    }
}

// The pointer goes into the vector: it is dead once a record is appended or the table is cleared,
// so look it up again rather than keep it.
Achievement* findAchievement(const std::string& id)
{
    for (Achievement& achievement : getTable()) {
        if (achievement.id == id) {
            return &achievement;
        }
    }
    return nullptr;
}

// With target 100 and progress 90, a value of 120 stores 100, sends 120 and tells the listeners. A
// following 130 is sent too, but progress stays at 100 and no listener hears of it again.
void setProgress(const std::string& id, std::uint32_t value)
{
    Achievement* achievement = findAchievement(id);
    if (!achievement) {
        return;
    }
    // Taken before the raise, because the completion test below needs to see the target being
    // crossed.
    const std::uint32_t oldProgress = achievement->progress;
    const std::uint32_t target = achievement->target;
    if (value > achievement->progress) {
        achievement->progress = std::min(target, value);
        achievement->saveProgress();
        if (g_platform) {
            // The platform gets the value passed in, not the clamped one.
            g_platform->setAchievementProgress(id, value);
        }
    }
    // Until the platform's list arrives a progress achievement's target is a stand-in 1, so
    // reaching it means nothing yet; unlock achievements really have the target 1.
    const bool targetKnown = achievement->kind == Achievement::Unlock || achievement->listed;
    if (targetKnown && oldProgress < target && achievement->progress >= target) {
        AchievementListenerManager::getInstance().notifyCompleted(id);
    }
}

// A repeated call passes a value that is not above the progress, so nothing is stored, sent or
// announced and callers need not check first.
void completeAchievement(const std::string& id)
{
    if (Achievement* achievement = findAchievement(id)) {
        setProgress(id, achievement->target);
    }
}

void loadProgress()
{
    for (Achievement& achievement : getTable()) {
        achievement.progress = achievement.storedProgress();
    }
}

void reportPending()
{
    if (!g_platform || !g_platform->hasPlayer()) {
        return;
    }
    for (const Achievement& achievement : getTable()) {
        // Before the list arrives the reported value says nothing about the platform, so unlisted
        // records wait. Sending does not change the reported value; until a confirmation or a new
        // list does, the next call sends the same record again.
        if (!achievement.listed || achievement.progress <= achievement.reported) {
            continue;
        }
        if (achievement.kind == Achievement::Unlock) {
            g_platform->unlockAchievement(achievement.id);
        } else {
            g_platform->setAchievementProgress(achievement.id, achievement.progress);
        }
    }
}

void receiveAchievementList(const std::vector<PlatformAchievement>& list)
{
    for (const PlatformAchievement& entry : list) {
        Achievement* achievement = findAchievement(entry.id);
        if (!achievement) {
            continue;
        }
        // The platform's value is not copied into progress. With progress 25, a current value of
        // 10 makes reportPending send 25, and one of 40 sends nothing.
        achievement->reported = entry.current;
        achievement->target = entry.target;
        achievement->listed = true;
        achievement->saveProgress();
    }
    // Runs once after the whole list is in, so that records go out with their new targets and in
    // table order.
    reportPending();
}

// The values held belong to the player who left. Progress and target stay, but a progress
// achievement that reaches its target announces nothing until a new list marks it as listed.
void onPlayerLoggedOut()
{
    for (Achievement& achievement : getTable()) {
        achievement.reported = 0;
        achievement.listed = false;
    }
}

void onUnlockConfirmed(const std::string& id)
{
    if (Achievement* achievement = findAchievement(id)) {
        // An unlock carries no value, so the target stands for it and reportPending passes the
        // record over from then on.
        achievement->reported = achievement->target;
    }
}

void onProgressConfirmed(const std::string& id)
{
    if (Achievement* achievement = findAchievement(id)) {
        achievement->reported = achievement->progress;
    }
}

// Stored progress stays in the profile, and the next initAchievements builds the table anew and
// reads it back.
void resetTable()
{
    getTable().clear();
}

} // namespace achievements
} // namespace varnholt

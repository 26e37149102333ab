/*
 * Maps a manager's name to the modules, back ends and options that configureModules applies to it.
 * The whole table is built on the first lookup and lives until the program exits, so later lookups
 * only search it and hand out references. The social gaming entry is generated from the
 * achievement array, whose row positions become part of the option keys; the input entry has its
 * own builder, and the other entries are written out in the table itself.
 */
#include "platform/config/ModuleConfiguration.h"

#include <map>

namespace qvinternal {

namespace {

// One row of the achievement table, which buildSocialGamingSetup expands into three options:
// gameId, type and steps.
struct Achievement {
    // Only the part after kAchievementIdPrefix; "tutorial" becomes "com.qv.varnholt7.tutorial".
    const char* idSuffix;
    bool incremental;
    // Kept as text because option values are strings; it is passed on unparsed. Rows that are not
    // incremental hold "1".
    const char* steps;
};

// The store platform's achievements, numbered without gaps: the store back end reads them from
// index 0 upward and stops at the first missing id.
constexpr Achievement kAchievements[] = {
    /* 0 */ {"tutorial", false, "1"},
    {"scenario_tournament", false, "1"},
    {"scenario_latefall", false, "1"},
    {"scenario_economycrisis", false, "1"},
    {"scenario_draught", false, "1"},
    /* 5 */ {"scenario_tradingpost", false, "1"},
    {"scenario_wedding", false, "1"},
    {"scenario_monumental", false, "1"},
    {"scenario_harshwinter", false, "1"},
    {"scenario_insurgents", false, "1"},
    /* 10 */ {"scenario_kingsbet", false, "1"},
    {"scenario_basictraining", false, "1"},
    {"scenario_brew", false, "1"},
    {"scenario_disease", false, "1"},
    {"scenario_farmland", false, "1"},
    /* 15 */ {"scenario_warridden", false, "1"},
    {"scenario_behindblinders", false, "1"},
    {"scenario_girlsdesires", false, "1"},
    {"quests1", true, "50"},
    {"quests2", true, "150"},
    /* 20 */ {"quests3", true, "250"},
    {"population1", true, "50"},
    {"population2", true, "100"},
    {"population3", true, "200"},
    {"population4", true, "300"},
    /* 25 */ {"population5", true, "500"},
    {"taxes1", true, "1000"},
    {"taxes2", true, "10000"},
    {"taxes3", true, "50000"},
    {"taxes4", true, "100000"},
    /* 30 */ {"taxes5", true, "1000000"},
    {"buildings1", true, "10"},
    {"buildings2", true, "25"},
    {"buildings3", true, "50"},
    {"buildings4", true, "75"},
    /* 35 */ {"buildings5", true, "100"},
    {"repair1", true, "50"},
    {"repair2", true, "150"},
    {"repair3", true, "500"},
    {"bread1", true, "200"},
    /* 40 */ {"bread2", true, "500"},
    {"bread3", true, "1000"},
    {"tools1", true, "200"},
    {"tools2", true, "500"},
    {"tools3", true, "1000"},
    /* 45 */ {"clothes1", true, "200"},
    {"clothes2", true, "500"},
    {"clothes3", true, "1000"},
    {"jewels1", true, "200"},
    {"jewels2", true, "500"},
    /* 50 */ {"jewels3", true, "1000"},
    {"brews", true, "1000"},
    {"sausages", true, "1000"},
    {"lordofwar", true, "500"},
    {"prestige1", true, "250"},
    /* 55 */ {"prestige2", true, "750"},
    {"prestige3", true, "2500"},
    {"time1", true, "60"},
    {"time2", true, "120"},
    {"time3", true, "300"},
    /* 60 */ {"time4", true, "500"},
    {"time5", true, "1000"},
    {"fire1", true, "100"},
    {"burnedDown1", true, "100"},
    {"renewedIt", false, "1"},
    /* 65 */ {"fireProtector", false, "1"},
    {"plageAfflicted1", true, "100"},
    {"lostPlague", false, "1"},
    {"researchCompleted1", false, "1"},
    {"researchCompleted2", true, "5"},
    /* 70 */ {"researchCompleted3", true, "40"},
    {"lastmanstanding", false, "1"},
    {"youshallnotpass", false, "1"},
    {"serve_protect", false, "1"},
    {"bites_dust", true, "50"},
    /* 75 */ {"artofwar", true, "100"},
    {"scenario_woodshortage", false, "1"},
    {"scenario_waterways", false, "1"},
    {"scenario_craftsmen", false, "1"},
    {"autotrade_01", false, "1"},
    /* 80 */ {"scenario_avalanche", false, "1"},
    {"scenario_festivities", false, "1"},
    {"scenario_moneybags", false, "1"},
    {"four_desasters", false, "1"},
    {"avalanche_mines", false, "1"},
    /* 85 */ {"scenario_curse", false, "1"},
    {"scenario_undersiege", false, "1"},
    {"scenario_election", false, "1"},
    {"election_factions", true, "8"},
    {"deco_categories", true, "8"},
    /* 90 */ {"tutorial_campaign_mission01", false, "1"},
    {"tutorial_campaign_mission02", false, "1"},
    {"tutorial_campaign_mission03", false, "1"},
    {"tutorial_campaign_mission04", false, "1"},
    {"tutorial_campaign_mission05", false, "1"},
    /* 95 */ {"tutorial_campaign_mission06", false, "1"},
};

// Stops the build when a row is added or dropped without changing this count. Rows that merely
// change places pass unnoticed, although each then gets a different index.
static_assert(sizeof(kAchievements) / sizeof(kAchievements[0]) == 96,
              "the store platform knows 96 achievements");

constexpr const char* kAchievementIdPrefix = "com.qv.varnholt7.";

// Builds the single social gaming module, with its options in the order they will be set: the log
// switch, three per achievement, then the leaderboard. Row 18, for example, gives
// "steam.achievement.18.gameId" = "com.qv.varnholt7.quests1", "steam.achievement.18.type" =
// "incremental" and "steam.achievement.18.steps" = "50".
std::vector<ModuleSetup> buildSocialGamingSetup()
{
    // The second name has to equal the one registerBackends gives the social gaming descriptor,
    // "steam".
    ModuleSetup module{"SocialGamingPlugin", "steam", {}};
    module.options.emplace_back(options::SteamDebugLogs, "true");
    int index = 0;
    for (const Achievement& achievement : kAchievements) {
        // The number is the row's position in the array, so a row inserted before the end
        // renumbers all the rows behind it. The increment happens once per row, and the three
        // options below share the resulting key.
        const std::string key = "steam.achievement." + std::to_string(index++);
        module.options.emplace_back(key + ".gameId",
                                    std::string(kAchievementIdPrefix) + achievement.idSuffix);
        module.options.emplace_back(key + ".type", achievement.incremental ? "incremental" : "default");
        module.options.emplace_back(key + ".steps", achievement.steps);
    }
    module.options.emplace_back("steam.leaderboard.0.gameId", "com.qv.varnholt7.lb.townlevel");
    return {module};
}

// Builds the single input module. Its back-end name "system" is the one registerBackends gives the
// input descriptor.
std::vector<ModuleSetup> buildInputSetup()
{
    return {{"MyController",
             "system",
             {{options::InputDebugLogs, "true"},
              {"inputmanager.controller.maximum", ""},
              {"inputmanager.supports.handheld", "none"},
              {"inputmanager.supports.fullkey", "none"},
              {"inputmanager.supports.joydual", "none"},
              {"inputmanager.supports.joyleft", "none"},
              {"inputmanager.supports.joyright", "none"},
              {"inputmanager.joycon.holdtype.vertical", "none"}}}};
}

// The table is a local static, so it is built on the first call, exactly once even if threads race
// for it, and does not depend on the initialisation order of other source files. The keys must
// match what each manager's getManagerName returns, letter for letter; otherwise that manager gets
// no modules.
const std::map<std::string, std::vector<ModuleSetup>>& allSetups()
{
    static const std::map<std::string, std::vector<ModuleSetup>> setups{
        {"MoreGamesManager", {{"MyMoreGames", "dummy", {}}}},
        {"AnalyticsManager", {{"Analytics", "dummy", {}}}},
        {"DialogManager", {{"MyInfo", "info", {{options::InfoDebugLogs, "true"}}}, {"RateMe", "dummy", {}}}},
        {"InputManager", buildInputSetup()},
        {"SocialGamingManager", buildSocialGamingSetup()},
    };
    return setups;
}

} // namespace

const std::vector<ModuleSetup>& getModuleSetup(const std::string& managerName)
{
    // Static because the function returns a reference, which must outlive the call for an unknown
    // name too.
    static const std::vector<ModuleSetup> none;
    const auto& setups = allSetups();
    // The map is const, so an unknown name is looked up with find and never adds an entry.
    auto it = setups.find(managerName);
    return it != setups.end() ? it->second : none;
}

} // namespace qvinternal

/*
 * Turns game events into achievement progress. Most event functions add to a counter, kept in the
 * profile when it runs across games or in the game's properties when it belongs to one game, and
 * hand the total to setProgress, directly or through updateChain. Some per-game counters record
 * mishaps, such as plague deaths, and onScenarioFinished later grants achievements when they are
 * still zero. Tests on buildings come from functions installed with setAchievementBuildingTests,
 * and scores go to the platform only while it has a player.
 */
#include "game/quests/AchievementCounters.h"

#include "game/eco/Resource.h"
#include "game/instance/GameInstance.h"
#include "game/instance/ProfileProperties.h"
#include "game/instance/ResearchHandler.h"
#include "game/quests/Achievement.h"
#include "game/quests/AchievementPlatform.h"
#include "game/quests/Analytics.h"
#include "game/quests/ResearchTree.h"
#include "game/world/Building.h"
#include "game/world/BuildingClass.h"
#include "game/world/TileMap.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace varnholt {

namespace {

// Its members may be unset, so each is tested before it is called; the check that needs an unset
// one grants nothing.
AchievementBuildingTests g_tests;

// Clamps instead of wrapping: -5 gives 0 and 5000000000 gives 4294967295.
std::uint32_t toCount(long long value)
{
    return static_cast<std::uint32_t>(
        std::clamp<long long>(value, 0, std::numeric_limits<std::uint32_t>::max()));
}

// Amounts count in whole units; a fraction is dropped and a broken amount counts nothing.
long long wholeAmount(float amount)
{
    if (!std::isfinite(amount)) {
        return 0;
    }
    // The clamp comes before the cast because converting a double beyond the range of long long is
    // undefined. 7.9 becomes 7, and since each amount is cut by itself, two amounts of 0.6 add
    // nothing.
    return static_cast<long long>(std::clamp(static_cast<double>(amount), -1e15, 1e15));
}

// Updates every level of a chain ("quests" gives "quests1" to "quests<levels>") with the value.
void updateChain(const std::string& name, int levels, std::uint32_t value)
{
    // Every level gets the same running total and limits it to its own target, so a higher level
    // gathers progress without waiting for the lower one.
    for (int level = 1; level <= levels; ++level) {
        achievements::setProgress(achievements::fullId(name + std::to_string(level)), value);
    }
}

// Adds n to a counter of a property store and returns the new total.
long long addTo(glimmerix::Properties& store, const std::string& key, long long n)
{
    // A missing key reads as 0, so the first event creates the counter.
    const long long total = store.get<long long>(key, 0) + n;
    store.set(key, total);
    return total;
}

long long addToProfile(const std::string& key, long long n)
{
    return addTo(game::getProfileProperties(), key, n);
}

bool isResource(const game::eco::ResourceAmount& amount, const char* id)
{
    return amount.resource && amount.resource->getId() == id;
}

// Stores the flag key in the profile and sets the achievement to the number of such keys; a key
// seen before changes nothing.
void countFlagKey(const std::string& key, const std::string& prefix, const std::string& achievement)
{
    glimmerix::Properties& profile = game::getProfileProperties();
    if (profile.contains(key)) {
        return;
    }
    // Set before the count so that the new key is included: with two keys of the prefix stored, a
    // third gives progress 3. The profile itself serves as the set of things seen, which is why
    // nothing else may be stored under the prefix.
    profile.setFlag(key);
    long long count = 0;
    for (const std::string& stored : profile.getKeys()) {
        if (stored.compare(0, prefix.size(), prefix) == 0) {
            ++count;
        }
    }
    achievements::setProgress(achievements::fullId(achievement), toCount(count));
}

bool isMissionId(const std::string& id)
{
    // The range 1 to 6 must match allMissionsReached and the mission rows of the achievement
    // table.
    for (int mission = 1; mission <= 6; ++mission) {
        if (id == "tutorial_campaign_mission0" + std::to_string(mission)) {
            return true;
        }
    }
    return false;
}

bool allMissionsReached()
{
    for (int mission = 1; mission <= 6; ++mission) {
        const Achievement* achievement = achievements::findAchievement(
            achievements::fullId("tutorial_campaign_mission0" + std::to_string(mission)));
        // A mission without a record counts as not reached, so the answer is false while the table
        // is empty.
        if (!achievement || achievement->progress < achievement->target) {
            return false;
        }
    }
    return true;
}

} // namespace

void setAchievementBuildingTests(const AchievementBuildingTests& tests)
{
    g_tests = tests;
}

namespace achievements {

const char* const TownLevelLeaderboard = "com.qv.varnholt7.lb.townlevel";

void onScenarioFinished(game::GameInstance& game)
{
    const std::string scenario = game.getScenarioId();
    const glimmerix::Properties& properties = game.getProperties();
    // The scenario id doubles as the achievement name. setProgress is not reached for an id the
    // table lacks, so a scenario without an achievement needs no test here.
    if (!scenario.empty()) {
        completeAchievement(fullId(scenario));
    }
    // An absent counter reads as 0, meaning that nothing burned down in this game. The profile has
    // a counter under the same key that runs across games; reading that one would deny the
    // achievement for a fire in an earlier town.
    if (properties.get<int>("achievement.burnedDown", 0) == 0 && !game.isTutorial()) {
        completeAchievement(fullId("fireProtector"));
    }
    if (properties.get<int>("achievement.lostPlague", 0) == 0 && !game.isTutorial()) {
        completeAchievement(fullId("lostPlague"));
    }
    // Without the mode test, a town that faced no raids would qualify as well, since its counter
    // is also 0.
    if (properties.get<int>("achievement.banditsWonRaids", 0) == 0 &&
        properties.getString("mode") == "bandits") {
        completeAchievement(fullId("youshallnotpass"));
    }
    if (scenario == "scenario_avalanche" && !properties.get<bool>("achievement.lostMines", false)) {
        completeAchievement(fullId("avalanche_mines"));
    }
    // Has to follow the completion of the scenario above: the mission just finished is marked
    // there, and only then can allMissionsReached find all six at their targets.
    if (isMissionId(scenario) && allMissionsReached()) {
        const Achievement* tutorial = findAchievement(fullId("tutorial"));
        if (tutorial && tutorial->progress < tutorial->target) {
            completeAchievement(fullId("tutorial"));
        }
    }
}

void countFinishedQuest(bool visible)
{
    if (visible) {
        updateChain("quests", 3, toCount(addToProfile("achievement.quests", 1)));
    }
}

void onQuestFlagSet(game::GameInstance& game, const std::string& flag)
{
    static const char* const disasters[] = {
        "achievement_disaster_fire",      "achievement_disaster_draught",  "achievement_disaster_plague",
        "achievement_disaster_animals",   "achievement_disaster_bandits",  "achievement_disaster_avalanche",
        "achievement_disaster_lightning", "achievement_disaster_snowstorm"};
    // 20 is the length of "achievement_disaster", so this is a prefix test. The flags are counted
    // afresh from the game, so the same disaster twice counts once, and the new flag must already
    // be set in the game to be included.
    if (flag.compare(0, 20, "achievement_disaster") == 0) {
        int set = 0;
        for (const char* disaster : disasters) {
            if (game.getQuestFlags()[disaster]) {
                ++set;
            }
        }
        if (set >= 4) {
            completeAchievement(fullId("four_desasters"));
        }
    }
    const std::string election = "achievement_election_";
    // Stored in the profile under the flag's own name, so different election flags add up over
    // several games while a repeated one does not.
    if (flag.compare(0, election.size(), election) == 0) {
        countFlagKey(flag, election, "election_factions");
    }
}

void countTaxes(const game::eco::ResourceAmount& amount)
{
    if (isResource(amount, "coins")) {
        updateChain("taxes", 5, toCount(addToProfile("achievement.taxcoll", wholeAmount(amount.amount))));
    }
}

void onBuildingConstructed(const game::map::Building& building)
{
    const game::map::BuildingClass* buildingClass = building.getBuildingClass();
    if (!buildingClass) {
        return;
    }
    game::GameInstance* game = building.getMap() ? building.getMap()->getGame() : nullptr;
    if (game && buildingClass->hasFlag(game::map::BuildingClass::UserContextMenu) &&
        !buildingClass->hasFlag(game::map::BuildingClass::AlwaysInstantBuild)) {
        // The count belongs to this game, while setProgress only raises: 80 buildings in one town
        // and 30 in the next leave the progress at 80, if the target allows that much.
        updateChain("buildings", 5, toCount(addTo(game->getProperties(), "achievement.buildings", 1)));
    }
    // A new guard tower can complete the town's protection, so the check runs at this moment;
    // other new buildings do not trigger it.
    if (g_tests.isGuardtower && g_tests.isGuardtower(building) && building.getMap()) {
        checkTownProtected(*building.getMap());
    }
    const std::string group = buildingClass->getProperties().getString("buildmenu.groupId");
    if (!group.empty()) {
        countFlagKey("achievement_deco_categories_" + group, "achievement_deco_categories_",
                     "deco_categories");
    }
}

// Needs at least 100 workers. Without countWorkers the number is 0 and the check ends here, before
// the building list is walked.
void checkTownProtected(const game::map::TileMap& map)
{
    const int workers = g_tests.countWorkers ? g_tests.countWorkers(map) : 0;
    if (workers < 100 || !g_tests.isGuardtower || !g_tests.isBanditTarget) {
        return;
    }
    std::vector<game::map::Building*> towers;
    std::vector<game::map::Building*> targets;
    for (game::map::Building* building : map.getBuildings()) {
        if (g_tests.isGuardtower(*building)) {
            towers.push_back(building);
        }
        if (g_tests.isBanditTarget(*building)) {
            targets.push_back(building);
        }
    }
    // Compares counts, not buildings. A town with no targets passes too, as 0 is not less than 0.
    if (game::map::Building::filterInInfluenceRange(towers, targets).size() >= targets.size()) {
        completeAchievement(fullId("serve_protect"));
    }
}

void countRepair()
{
    updateChain("repair", 3, toCount(addToProfile("achievement.repaired", 1)));
}

void countExtinguishedFire()
{
    // "fire1" is the whole name of a single record, so it goes to setProgress directly;
    // updateChain would append a level and look for "fire11".
    setProgress(fullId("fire1"), toCount(addToProfile("achievement.fire", 1)));
}

// Leaves a mark in the game's properties that onScenarioFinished reads before it grants
// "avalanche_mines"; one lost mine is enough and the mark is not taken back here.
void noteLostMine(game::GameInstance& game, const game::map::Building& building)
{
    if (game.getScenarioId() == "scenario_avalanche" && g_tests.isMine && g_tests.isMine(building)) {
        game.getProperties().set("achievement.lostMines", true);
    }
}

void onBuildingBurnedDown(game::GameInstance& game, const game::map::Building& building)
{
    // The same key serves two counters: the profile's total drives this achievement, and the
    // game's own count on the next line tells onScenarioFinished that something burned.
    setProgress(fullId("burnedDown1"), toCount(addToProfile("achievement.burnedDown", 1)));
    addTo(game.getProperties(), "achievement.burnedDown", 1);
    if (game.isTutorial() || !game.getMap()) {
        return;
    }
    for (const game::map::Building* other : game.getMap()->getBuildings()) {
        const game::map::BuildingClass* otherClass = other->getBuildingClass();
        // One other building that decays and is open to random events means the town is not wholly
        // lost, and nothing is granted. The burned building is left out by address, as it may
        // still be in the map's list.
        if (other != &building && otherClass && otherClass->getDecayRate() != 0.0f &&
            !otherClass->hasFlag(game::map::BuildingClass::NoRandomEvents)) {
            return;
        }
    }
    completeAchievement(fullId("renewedIt"));
}

void countPlagueCured()
{
    setProgress(fullId("plageAfflicted1"), toCount(addToProfile("achievement.plagueCured", 1)));
}

// Moves no progress itself: a count above 0 only keeps onScenarioFinished from granting
// "lostPlague" for this game.
void countPlagueDeath(game::GameInstance& game)
{
    addTo(game.getProperties(), "achievement.lostPlague", 1);
}

int countResearched(const game::GameInstance& game)
{
    const game::ResearchHandler* handler = game.getResearchHandler();
    if (!handler) {
        return 0;
    }
    int count = 0;
    // Walks the research tree rather than the handler, so research outside the tree does not
    // count.
    for (const auto& [category, items] : ResearchTree::getInstance().categories) {
        for (const game::Research* item : items) {
            if (handler->isResearched(item)) {
                ++count;
            }
        }
    }
    return count;
}

void updateResearchCount(const game::GameInstance& game)
{
    const int researched = countResearched(game);
    if (researched > 0) {
        updateChain("researchCompleted", 3, toCount(researched));
    }
}

// Needs no counter of its own: setProgress only raises, so the chain keeps the highest population
// seen in any game.
void updatePopulation(int inhabitants)
{
    updateChain("population", 5, toCount(inhabitants));
}

void countProduction(game::GameInstance& game, const game::eco::ResourceAmount& amount)
{
    struct Product {
        const char* resource;
        const char* counter;
        const char* chain;
        int levels;
    };
    // Resource ids and achievement names differ in places ("cloths" and "clothes", "jewelry" and
    // "jewels"), so neither can be derived from the other. Levels 0 marks a single record without
    // a level number.
    static const Product products[] = {
        {"bread", "achievement.bread", "bread", 3},      {"tools", "achievement.tools", "tools", 3},
        {"cloths", "achievement.clothes", "clothes", 3}, {"jewelry", "achievement.jewelry", "jewels", 3},
        {"brew", "achievement.brew", "brews", 0},        {"sausage", "achievement.sausages", "sausages", 0},
    };
    if (!amount.resource) {
        return;
    }
    glimmerix::Properties& properties = game.getProperties();
    for (const Product& product : products) {
        if (amount.resource->getId() != product.resource) {
            continue;
        }
        // Counted in the game's properties, so a new game starts at 0 and the achievement moves
        // again only when that game passes the earlier best.
        const std::uint32_t total = toCount(addTo(properties, product.counter, wholeAmount(amount.amount)));
        if (product.levels == 0) {
            setProgress(fullId(product.chain), total);
        } else {
            updateChain(product.chain, product.levels, total);
        }
        return;
    }
    if (isResource(amount, "armor") || isResource(amount, "weapons")) {
        const char* counter = isResource(amount, "armor") ? "achievement.armor" : "achievement.weapons";
        addTo(properties, counter, wholeAmount(amount.amount));
        const long long armor = properties.get<long long>("achievement.armor", 0);
        const long long weapons = properties.get<long long>("achievement.weapons", 0);
        // Each kind counts for at most 250, so a full 500 takes both: 400 armor and 100 weapons
        // give 250 + 100 = 350. The counters themselves are not capped.
        setProgress(fullId("lordofwar"),
                    toCount(std::clamp<long long>(armor, 0, 250) + std::clamp<long long>(weapons, 0, 250)));
    }
}

void countPrestigeReward(const game::eco::ResourceAmount& amount)
{
    if (isResource(amount, "prestige")) {
        updateChain("prestige", 3, toCount(addToProfile("achievement.prestige", wholeAmount(amount.amount))));
    }
}

void countPlaytime(float seconds)
{
    glimmerix::Properties& profile = game::getProfileProperties();
    const float total =
        profile.get<float>("achievement.playtime", 0.0f) + (std::isfinite(seconds) ? seconds : 0.0f);
    profile.set("achievement.playtime", total);
    // Playtime is kept in seconds and reported in whole minutes: 3599 seconds give 59 and 3600
    // give 60.
    updateChain("time", 5, toCount(static_cast<long long>(std::max(0.0f, total) / 60.0f)));
}

void countDefeatedBandit(const std::string& side)
{
    if (side == "bandits") {
        setProgress(fullId("bites_dust"), toCount(addToProfile("achievement.banditsDefeated", 1)));
    }
}

// The outcome is relative to the side of the raid: 0 is a win for that side. Bandits with 0
// therefore count against the town, while bandits with 1 and townies with 0 count as fights won;
// other combinations change nothing.
void countRaidOutcome(game::GameInstance& game, const RaidSummary& raid, int outcome)
{
    if (raid.side == "bandits" && outcome == 0) {
        addTo(game.getProperties(), "achievement.banditsWonRaids", 1);
        return;
    }
    if ((raid.side == "bandits" && outcome == 1) || (raid.side == "townies" && outcome == 0)) {
        setProgress(fullId("artofwar"), toCount(addToProfile("achievement.fightsWon", 1)));
        // Takes exactly one townie and at least four bandits; three are not enough.
        if (raid.townies == 1 && raid.bandits > 3) {
            completeAchievement(fullId("lastmanstanding"));
        }
    }
}

// Sends the game's experience as the score. It runs at game start and again after a successful
// save, and does nothing while no player is logged in.
void submitTownLevelScore(const game::GameInstance& game)
{
    AchievementPlatform* platform = getAchievementPlatform();
    if (platform && platform->hasPlayer()) {
        platform->submitScore(TownLevelLeaderboard, game.getExperience());
    }
}

void reportGameStart(const game::GameInstance& game, bool newGame)
{
    const std::string scenario = game.getScenarioId();
    // A loaded game logs its context but no start, so that one map is not counted as started on
    // every load.
    if (newGame) {
        analytics::logMapStarted(scenario);
    }
    analytics::logMapContext(scenario);
    AchievementPlatform* platform = getAchievementPlatform();
    if (platform && platform->hasPlayer()) {
        // The count comes from the game's research state and not from events, so research already
        // done in a loaded game is credited here.
        updateResearchCount(game);
        submitTownLevelScore(game);
    }
}

void countAutoTrade(int entries)
{
    // Adds all entries in one step; "autotrade_01" is a complete name, so no level is appended.
    setProgress(fullId("autotrade_01"), toCount(addToProfile("achievement.autotrade_01", entries)));
}

} // namespace achievements
} // namespace varnholt

// The counters that turn game events into achievement progress. Counters that outlive a game live
// in the user profile; those of one game live in the game's properties, written directly (no
// property listener hears them) and saved with the game. Each counter updates the levels of its
// chain first level first; the event sink calls them, tests drive them directly.
#pragma once

#include "game/eco/ResourceList.h"

#include <cstdint>
#include <string>

namespace game {
class GameInstance;
namespace map {
class Building;
class BuildingClass;
class TileMap;
} // namespace map
} // namespace game

namespace varnholt {

// What the counters need of the building classes and the townsfolk: the level 1 guard tower and
// mine classes, the bandits' choice of target and the map's worker count. The game installs
// them; a test left null matches nothing and a missing worker count counts 0.
struct AchievementBuildingTests {
    int (*countWorkers)(const game::map::TileMap& map) = nullptr;
    bool (*isGuardtower)(const game::map::Building& building) = nullptr;
    bool (*isMine)(const game::map::Building& building) = nullptr;
    bool (*isBanditTarget)(const game::map::Building& building) = nullptr;
};
void setAchievementBuildingTests(const AchievementBuildingTests& tests);

// A finished raid as the counters read it: its side, and the counts of the two groups (0 when
// the raid has no such group).
struct RaidSummary {
    std::string side;
    int townies = 0;
    int bandits = 0;
};

namespace achievements {

void onScenarioFinished(game::GameInstance& game);
// A quest finished, successful or failed; only visible quests count.
void countFinishedQuest(bool visible);
void onQuestFlagSet(game::GameInstance& game, const std::string& flag);
void countTaxes(const game::eco::ResourceAmount& amount);
void onBuildingConstructed(const game::map::Building& building);
void checkTownProtected(const game::map::TileMap& map);
void countRepair();
void countExtinguishedFire();
void noteLostMine(game::GameInstance& game, const game::map::Building& building);
void onBuildingBurnedDown(game::GameInstance& game, const game::map::Building& building);
void countPlagueCured();
// The dying townsman's game.
void countPlagueDeath(game::GameInstance& game);
// The number of researched items of the research tree, as the game's research handler knows it.
int countResearched(const game::GameInstance& game);
void updateResearchCount(const game::GameInstance& game);
void updatePopulation(int inhabitants);
void countProduction(game::GameInstance& game, const game::eco::ResourceAmount& amount);
void countPrestigeReward(const game::eco::ResourceAmount& amount);
void countPlaytime(float seconds);
// The side name of the unit that lost a raid fight.
void countDefeatedBandit(const std::string& side);
// outcome 0: the raiding side won; 1: it lost; 2: neither.
void countRaidOutcome(game::GameInstance& game, const RaidSummary& raid, int outcome);
void countAutoTrade(int entries);

// The leaderboard of the town experience.
extern const char* const TownLevelLeaderboard;
// With a player logged in, submits the game's town experience to the leaderboard. The product
// game instance calls it at its start and whenever the game is saved.
void submitTownLevelScore(const game::GameInstance& game);
// What the product game instance reports when a game starts: "MAP_STARTED" for a new game, the
// current map for every game, then, with a player logged in, the research count and the
// town-level score.
void reportGameStart(const game::GameInstance& game, bool newGame);

} // namespace achievements
} // namespace varnholt

// The fixed texts that name the town's content, shared by every part that writes or compares
// them: visitor-slot and job names, the icon keys of drawables, the serial type names of
// building actions and tasks, demolition causes and extinguisher texts, the fairground's keys,
// the wild animals' allowed-key and the kinds of game. Each is one constant made at program
// start; comparisons are exact and case-sensitive. Beside them: the military supplies and the
// respawn events' shared spawn area.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace game::eco {
class Resource;
}

namespace varnholt::keys {

// ---- Visitor slots, jobs and workers ----
// The repair slot of every catalogue building (firefighters fight fires through it too), the
// carpenter's worker name and the reason of a carpenter's repair.
extern const std::string Carpenter;
// Where raiding bandits stand.
extern const std::string Bandit;
// Where a tax collector stands at a residence.
extern const std::string TaxCollector;
// The slots of an entertainment building where watching townsfolk stand.
extern const std::string CheeringCrowd;
// The firefighter's worker name and the extinguisher text of its water.
extern const std::string Firefighter;
// The medicus's worker and job name and the cure reason of its treatment.
extern const std::string Medicus;

// ---- Icon, bubble and effect keys ----
extern const std::string BubbleResources;
extern const std::string BubbleResourcesNegative;
extern const std::string IconSleeping;
extern const std::string IconSleepingFrame;
extern const std::string IconPlacement;
extern const std::string IconTax;

// ---- Serial type names ----
extern const std::string ActionFire;
extern const std::string ActionPlague;
extern const std::string ActionRaid;
extern const std::string ActionDuel;
extern const std::string TaskGetCured;
extern const std::string TaskTownieDies;

// ---- Causes and reasons ----
extern const std::string CauseFire;
extern const std::string CauseDisaster;
extern const std::string CauseUserDestroyed;
extern const std::string CauseRaidBandit;
extern const std::string CauseRaidGuard;
extern const std::string CauseOther;
extern const std::string ReasonCarpenterRepair;

// ---- The fair ----
extern const std::string ModSeasonalPartiesEnabled;
extern const std::string TagFairgroundHappiness;
extern const std::string PropertyFairgroundTriggered;
extern const std::string PropertyFairgroundEventTimer;
extern const std::string PropertyFairgroundEventTriggered;

// ---- Allowed keys ----
// Disallowed: no wild animals appear and the present ones leave.
extern const std::string AllowedAnimalSpawn;

// ---- Kinds of game ----
extern const std::string GameScenario;
extern const std::string GameSandbox;
extern const std::string GameTutorial;
extern const std::string GameTest;
// The switch that lets bandits and soldiers take part in a map's game.
extern const std::string MilitaryEnabled;

// The military supplies, in order: brew, sausage, weapons, armor. Filled on the first call
// (the resources are registered by other static initialisers); a resource that is not
// registered is left out.
const std::vector<const game::eco::Resource*>& getMilitarySupplies();

// The tiles where the respawn events of every game let units appear; empty at program start.
// Game thread only.
std::vector<std::pair<int, int>>& getSpawnArea();

} // namespace varnholt::keys

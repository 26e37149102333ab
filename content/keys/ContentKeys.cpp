/*
 * Defines the shared key strings and two function-local statics that are created on first use. The
 * strings are built during static initialisation, so static initialisers in other source files
 * cannot rely on them being ready. The supplies list stays fixed after its first call, whereas the
 * spawn area is handed out for changing.
 */
#include "content/keys/ContentKeys.h"

#include "game/eco/Resource.h"

namespace varnholt::keys {

const std::string Carpenter = "carpenter";
const std::string Bandit = "bandit";
const std::string TaxCollector = "tax_collector";
const std::string CheeringCrowd = "CheeringCrowd";
const std::string Firefighter = "firefighter";
const std::string Medicus = "medicus";

const std::string BubbleResources = "resources";
const std::string BubbleResourcesNegative = "resources_negative";
// The building drawable spells the same icon name and frame as its own literals, so a change here
// must be made there too.
const std::string IconSleeping = "Sleeping";
const std::string IconSleepingFrame = "notification_building_noworker.png";
const std::string IconPlacement = "Placement";
const std::string IconTax = "Tax";

const std::string ActionFire = "fire";
const std::string ActionPlague = "plague";
const std::string ActionRaid = "raid";
const std::string ActionDuel = "duel";
const std::string TaskGetCured = "get_cured";
const std::string TaskTownieDies = "plague_townie_dies";

// Holds the same text as ActionFire; the two compare equal, and only the place of use tells them
// apart.
const std::string CauseFire = "fire";
const std::string CauseDisaster = "disaster";
const std::string CauseUserDestroyed = "user_destroyed";
const std::string CauseRaidBandit = "raid.bandit";
const std::string CauseRaidGuard = "raid.guard";
const std::string CauseOther = "other";
const std::string ReasonCarpenterRepair = "carpenter_repair";

const std::string ModSeasonalPartiesEnabled = "mod_seasonal_parties_enabled";
const std::string TagFairgroundHappiness = "tag_fairground_happiness";
const std::string PropertyFairgroundTriggered = "fairground.triggered";
const std::string PropertyFairgroundEventTimer = "fairgroundevent.timer";
const std::string PropertyFairgroundEventTriggered = "fairgroundevent.triggered";

const std::string AllowedAnimalSpawn = "animal_spawn";

const std::string GameScenario = "scenario";
const std::string GameSandbox = "sandbox";
const std::string GameTutorial = "tutorial";
const std::string GameTest = "test";
const std::string MilitaryEnabled = "military.enabled";

const std::vector<const game::eco::Resource*>& getMilitarySupplies()
{
    // The lambda runs once, so a resource registered after the first call never joins the list.
    static const std::vector<const game::eco::Resource*> supplies = [] {
        std::vector<const game::eco::Resource*> list;
        for (const char* id : {"brew", "sausage", "weapons", "armor"}) {
            // A skipped resource moves the later ones up: without sausage, weapons stands at index
            // 1, so positions are not fixed.
            if (const game::eco::Resource* resource = game::eco::Resource::findByName(id)) {
                list.push_back(resource);
            }
        }
        return list;
    }();
    return supplies;
}

std::vector<std::pair<int, int>>& getSpawnArea()
{
    // Every caller gets this same vector, and a change by one is seen by all.
    static std::vector<std::pair<int, int>> area;
    return area;
}

} // namespace varnholt::keys

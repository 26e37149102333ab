/*
 * Measures how much of a town lies in range of its watchtowers or firewatches and turns that into
 * the state of a quest objective. The objective holds the parsed attributes, and the tracker it
 * creates reads them back on each recount. The tracker listens to the tile map, where a placed or
 * removed building leads to a full recount that replaces both counts and the state. Progress and
 * its text use those stored counts, so they are as fresh as the last recount.
 */
#include "game/quests/ObjectiveCoverage.h"

#include "content/townsfolk/TownEvents.h"
#include "game/instance/GameInstance.h"
#include "game/quests/ProductQuestSupport.h"
#include "game/world/Building.h"
#include "game/world/TileMap.h"

#include <algorithm>
#include <cmath>

namespace varnholt {

bool ObjectiveCoverage::parse(game::QuestDB_XmlParser&, game::AttributeMap& attributes)
{
    parseCommon(attributes);
    const std::string type = game::readAttribute(attributes, "type", "");
    // An unknown or missing type becomes KindNone, which recount treats like the firefighters kind
    // but which has no default description.
    m_kind = type == "military" ? KindMilitary : type == "firefighters" ? KindFirefighters : KindNone;
    m_target = game::readAttribute(attributes, "target", "");
    // A percentage in the quest data, kept as a fraction: 80 becomes about 0.8, and a missing
    // attribute gives full coverage.
    m_share = static_cast<float>(game::readAttribute(attributes, "coverage", 100)) * 0.01f;
    return true;
}

void ObjectiveCoverage::getDefaultDescription(std::string& out) const
{
    switch (m_kind) {
    case KindMilitary:
        out = "T_STATISTICS_MENU_QUESTS_OBJECTIVE_COVERAGE_GUARDTOWER";
        break;
    case KindFirefighters:
        out = "T_STATISTICS_MENU_QUESTS_OBJECTIVE_COVERAGE_FIRETOWER";
        break;
    default:
        out.clear();
    }
}

std::unique_ptr<game::ObjectiveTracker> ObjectiveCoverage::createTracker(game::QuestTracker* owner)
{
    return std::make_unique<ObjectiveCoverageTracker>(owner, this);
}

void ObjectiveCoverageTracker::start(game::GameInstance* game)
{
    ObjectiveTracker::start(game);
    if (game && game->getMap()) {
        game->getMap()->addListener(this);
    }
    recount();
}

void ObjectiveCoverageTracker::unregister()
{
    if (m_game->getMap()) {
        m_game->getMap()->removeListener(this);
    }
}

float ObjectiveCoverageTracker::getProgress() const
{
    return static_cast<float>(m_covered) / static_cast<float>(m_total);
}

void ObjectiveCoverageTracker::formatProgress(std::string& out, float fraction) const
{
    const ObjectiveCoverage* objective = getTypedObjective();
    if (!objective->getTarget().empty()) {
        out = std::to_string(m_covered) + "/" + std::to_string(m_total);
    } else if (m_total == 0) {
        out = "0";
    } else {
        const float share = objective->getShare();
        // Capped before rounding, so a fraction of 0.93 against a share of 0.8 reads "80/80%" and
        // not "93/80%".
        const long reached = std::lround(std::min(fraction, share) * 100.0f);
        const long required = std::lround(share * 100.0f);
        out = std::to_string(reached) + "/" + std::to_string(required) + "%";
    }
}

bool ObjectiveCoverageTracker::load(game::DataChunk&)
{
    // Both counts follow from the map, so nothing is read from the chunk.
    recount();
    return true;
}

void ObjectiveCoverageTracker::onObjectAdded(game::map::MapObject* object)
{
    if (dynamic_cast<game::map::Building*>(object)) {
        recount();
    }
}

void ObjectiveCoverageTracker::onObjectRemoved(game::map::MapObject* object)
{
    if (dynamic_cast<game::map::Building*>(object)) {
        recount();
    }
}

void ObjectiveCoverageTracker::recount()
{
    game::map::TileMap* map = m_game ? m_game->getMap() : nullptr;
    // Without a map the earlier counts and state stay as they are.
    if (!map) {
        return;
    }
    const bool military = getTypedObjective()->getKind() == ObjectiveCoverage::KindMilitary;
    const char* provider = military ? "building_watchtower" : "building_firewatch";
    const std::vector<game::map::Building*> needing =
        map->findBuildings([military](game::map::Building* building) {
            return military ? BanditEvent::isRaidTargetFor(BanditEvent::AnyIntention, building)
                            : canBurn(building);
        });
    const std::vector<game::map::Building*> providers = map->findBuildings(
        [provider](game::map::Building* building) { return isOfType(building, provider); });
    const int covered =
        static_cast<int>(game::map::Building::filterInInfluenceRange(providers, needing).size());
    const int total = static_cast<int>(needing.size());
    // Not a number without buildings to cover, which reaches no share.
    const float ratio = std::round(static_cast<float>(covered) / static_cast<float>(total) * 100.0f) / 100.0f;
    // The ratio is rounded to whole percents, so 39 of 49 buildings (79.6%) meet a share of 80%.
    // With a target the raw counts must agree instead; 0 of 0 is then reached, while without a
    // target it is not.
    const bool reached = getTypedObjective()->getTarget().empty() ? ratio >= getTypedObjective()->getShare()
                                                                  : covered == total;
    m_covered = covered;
    m_total = total;
    setState(reached ? Reached : Unreached);
}

} // namespace varnholt

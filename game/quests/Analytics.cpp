/*
 * Turns game happenings into named events with one key and one text and hands them to the
 * installed sink. The event functions choose the names and go through send, which drops the event
 * when there is no sink or the text is empty; the current map goes to the sink directly. Instant
 * upgrades and instant research send a second event for the prestige usage. The sink is one
 * process-wide pointer, so it must outlive its installation.
 */
#include "game/quests/Analytics.h"

#include "game/instance/VarnholtGameInstance.h"
#include "game/world/BuildingClass.h"
#include "game/world/MapObject.h"
#include "game/world/TileMap.h"

namespace varnholt {

namespace {

AnalyticsSink* g_sink = nullptr;

void send(const std::string& eventName, const std::string& key, const std::string& value)
{
    if (g_sink && !value.empty()) {
        g_sink->logEvent(eventName, key, value);
    }
}

} // namespace

void setAnalyticsSink(AnalyticsSink* sink)
{
    g_sink = sink;
}

AnalyticsSink* getAnalyticsSink()
{
    return g_sink;
}

// A null at either step is passed on, and the cast gives null for a game of another type, so
// callers need only one check.
VarnholtGameInstance* gameInstanceOf(const game::map::MapObject* object)
{
    game::map::TileMap* map = object ? object->getMap() : nullptr;
    return map ? dynamic_cast<VarnholtGameInstance*>(map->getGame()) : nullptr;
}

namespace analytics {

std::string toText(std::uint16_t value)
{
    return std::to_string(value);
}

void logMapStarted(const std::string& scenarioId)
{
    send("MAP_STARTED", "MAP", scenarioId);
}

void logScenarioFinished(const std::string& scenarioId)
{
    send("SCENARIO_FINISHED", "MAP", scenarioId);
}

void logBuildingConstructed(const game::map::BuildingClass& buildingClass)
{
    send("BUILDING_CONSTRUCTED", "CONSTRUCT", buildingClass.getAnalyticsKey());
}

void logInstantBuild(const game::map::BuildingClass& buildingClass)
{
    send("BUILDING_CONSTRUCTED", "INSTANT", buildingClass.getAnalyticsKey());
}

void logBuildingUpgraded(const game::map::BuildingClass& buildingClass, bool instant)
{
    // send would drop the upgrade event of a class without a key, but the prestige event below has
    // its own text and would still go out.
    if (buildingClass.getAnalyticsKey().empty()) {
        return;
    }
    send("BUILDING_UPGRADED", instant ? "INSTANT" : "NORMAL", buildingClass.getAnalyticsKey());
    if (instant) {
        logPrestigeUsage("BUILDING_UPGRADE");
    }
}

void logBuildingRepaired(const game::map::BuildingClass& buildingClass, const std::string& reason)
{
    // The match is exact, so any other reason, even an empty one, is reported.
    if (reason != "instant_repair_all" && reason != "other") {
        send("BUILDING_REPAIRED", "BUILDING", buildingClass.getAnalyticsKey());
    }
}

void logBuildingExtinguished(const game::map::BuildingClass& buildingClass, const std::string& reason)
{
    if (reason != "instant_all") {
        send("BUILDING_EXTINGUISHED", "BUILDING", buildingClass.getAnalyticsKey());
    }
}

void logBuildingDestructed(const game::map::BuildingClass& buildingClass)
{
    send("BUILDING_DESTRUCTED", "BUILDING", buildingClass.getAnalyticsKey());
}

void logTownLevel(std::uint16_t level)
{
    send("XP_LEVEL", "LEVEL", toText(level));
}

void logResearchCompleted(const std::string& researchId, bool instant)
{
    // Keeps an instant research without an id from reporting prestige usage alone.
    if (researchId.empty()) {
        return;
    }
    send("RESEARCH_COMPLETED", instant ? "INSTANT" : "RESEARCH", researchId);
    if (instant) {
        logPrestigeUsage("RESEARCH");
    }
}

void logPrestigeUsage(const std::string& type)
{
    send("PRESTIGE_USAGE", "TYPE", type);
}

void logMapContext(const std::string& scenarioId)
{
    // Unlike send, this passes an empty id on to the sink.
    if (g_sink) {
        g_sink->setCurrentMap(scenarioId);
    }
}

} // namespace analytics
} // namespace varnholt

// The analytics events of the game: map starts and ends, buildings, town levels, research and
// prestige. Each event carries one parameter, a key and a text; an event whose value would be
// empty is not sent. The model links no platform library: the game installs a sink over the
// analytics manager, which drops everything unless the player gave consent.
#pragma once

#include <cstdint>
#include <string>

namespace game::map {
class BuildingClass;
class MapObject;
} // namespace game::map

namespace varnholt {

class VarnholtGameInstance;

// The product game of the map that holds the object; null when the object, its map or the map's
// game is missing, or the game is not the product's.
VarnholtGameInstance* gameInstanceOf(const game::map::MapObject* object);

class AnalyticsSink {
public:
    virtual ~AnalyticsSink() = default;
    virtual void logEvent(const std::string& eventName, const std::string& key, const std::string& value) = 0;
    virtual void setCurrentMap(const std::string& scenarioId) = 0;
};

// Null removes the sink (events are dropped). The sink is not owned.
void setAnalyticsSink(AnalyticsSink* sink);
AnalyticsSink* getAnalyticsSink();

namespace analytics {

// The decimal text of the number.
std::string toText(std::uint16_t value);

void logMapStarted(const std::string& scenarioId);
void logScenarioFinished(const std::string& scenarioId);
void logBuildingConstructed(const game::map::BuildingClass& buildingClass);
// A building the build mode placed ready-built.
void logInstantBuild(const game::map::BuildingClass& buildingClass);
// An instant upgrade also reports its prestige usage.
void logBuildingUpgraded(const game::map::BuildingClass& buildingClass, bool instant);
// Nothing for the reasons "instant_repair_all" and "other".
void logBuildingRepaired(const game::map::BuildingClass& buildingClass, const std::string& reason);
// Nothing for the reason "instant_all".
void logBuildingExtinguished(const game::map::BuildingClass& buildingClass, const std::string& reason);
void logBuildingDestructed(const game::map::BuildingClass& buildingClass);
void logTownLevel(std::uint16_t level);
// An instant research also reports its prestige usage.
void logResearchCompleted(const std::string& researchId, bool instant);
void logPrestigeUsage(const std::string& type);
// The scenario id of the game that starts, new or loaded.
void logMapContext(const std::string& scenarioId);

} // namespace analytics
} // namespace varnholt

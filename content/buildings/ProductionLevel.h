// The level data of the production and happiness buildings, added in the order every such
// constructor follows: the level key, the construction costs, the lifetime, the repair costs, the
// resource slots (the output icon follows each one), the jobs and at last the number of workers.
#pragma once

#include "game/eco/ResourceList.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace game::map {
class BuildingClass;
class VisitorSlotInfo;
} // namespace game::map

namespace varnholt {

using LevelCosts = std::vector<game::eco::ResourceAmount>;

struct LevelSlot {
    const game::eco::Resource* resource;
    float stock;
    std::uint32_t flags;
    // The visitor slot where carriers deliver or fetch, or null.
    const char* visitorSlot = nullptr;
};

struct LevelJob {
    LevelCosts inputs;
    game::eco::ResourceAmount output;
    float seconds;
    // The workers' look.
    const char* body;
    // The job's id, for the jobs of a level that has several (their icons tell them apart).
    const char* id = nullptr;
};

struct LevelData {
    LevelCosts construction;
    // Seconds from full durability to none.
    float lifetime;
    LevelCosts repair;
    std::vector<LevelSlot> slots;
    std::vector<LevelJob> jobs;
    std::int32_t workers = 0;
};

struct VisitorPlace {
    const char* name;
    std::vector<std::pair<std::int32_t, std::int32_t>> tiles;
};

// Adds one visitor slot per place (nothing queued, no work time) and returns them in order.
std::vector<game::map::VisitorSlotInfo*> addVisitorPlaces(game::map::BuildingClass* buildingClass,
                                                          const std::vector<VisitorPlace>& places);

// "building_level_<level>_<category>".
std::string levelRequirementKey(int level, const std::string& category);

// Adds the level's data to the class; every job works at every one of the worker slots. Levels 2
// and 3 also require the level key of the category.
void addLevelData(game::map::BuildingClass* buildingClass, int level, const std::string& category,
                  const LevelData& data, const std::vector<game::map::VisitorSlotInfo*>& workerSlots);

} // namespace varnholt

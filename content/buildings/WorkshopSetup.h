// The steps most workshop constructors share: their work places, their stock slots, one job per
// level that works at every work place, and each level's costs and wear.
#pragma once

#include "game/eco/ResourceList.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace game::map {
class BuildingClass;
class UnitClass;
class VisitorSlotInfo;
} // namespace game::map

namespace varnholt {

struct WorkPlace {
    const char* name;
    std::int32_t x;
    std::int32_t y;
};

// Adds one visitor slot per work place (one coordinate, nothing queued, no work time) and
// returns them in order.
std::vector<game::map::VisitorSlotInfo*> addWorkPlaces(game::map::BuildingClass* buildingClass,
                                                       const std::vector<WorkPlace>& places);

// Adds a slot that holds up to capacity of the resource: an input or an output.
void addInputSlot(game::map::BuildingClass* buildingClass, const game::eco::Resource* resource,
                  float capacity);
void addOutputSlot(game::map::BuildingClass* buildingClass, const game::eco::Resource* resource,
                   float capacity);

// Gives the class its job (the class owns it), lets it work at every work place and sets the
// number of workers to the level.
void addLevelJob(game::map::BuildingClass* buildingClass, game::map::UnitClass* job,
                 const std::vector<game::map::VisitorSlotInfo*>& workPlaces);

// One level's costs and wear: the construction and repair costs in the order listed (amounts of 0
// are left out), the lifetime in seconds over which the building decays, and the key that the
// level requires (none when null).
struct LevelCosts {
    std::vector<game::eco::ResourceAmount> construction;
    std::vector<game::eco::ResourceAmount> repair;
    float lifetime;
    const char* categoryKey;
};
void applyLevelCosts(game::map::BuildingClass* buildingClass, const LevelCosts& costs);

// A row of a workshop's level table: five construction amounts, the capacity of each input slot
// (the output slot holds twice that), three repair amounts, the lifetime and the required key.
struct WorkshopLevel {
    float construction[5];
    float capacity;
    float repair[3];
    float lifetime;
    const char* categoryKey;
};

// The resources of a workshop's rows, in the order of their amounts.
struct WorkshopCostOrder {
    const game::eco::Resource* construction[5];
    const game::eco::Resource* repair[3];
};

// A workshop's work: a job that takes the inputs (in their order) to the output in the production
// time, done by townsfolk of the worker type.
struct WorkshopJob {
    std::vector<game::eco::ResourceAmount> inputs;
    game::eco::ResourceAmount output;
    float productionTime;
    const char* workerType;
};

// Sets up the level, 1 to the number of rows (any other level sets nothing): its costs and wear,
// an input slot for each input of the job, an output slot, and the job at every work place.
void applyWorkshopLevel(game::map::BuildingClass* buildingClass, const WorkshopLevel* levels, int levelCount,
                        int level, const WorkshopCostOrder& order, const WorkshopJob& work,
                        const std::vector<game::map::VisitorSlotInfo*>& workPlaces);
template <int N>
void applyWorkshopLevel(game::map::BuildingClass* buildingClass, const WorkshopLevel (&levels)[N], int level,
                        const WorkshopCostOrder& order, const WorkshopJob& work,
                        const std::vector<game::map::VisitorSlotInfo*>& workPlaces)
{
    applyWorkshopLevel(buildingClass, levels, N, level, order, work, workPlaces);
}

} // namespace varnholt

/*
 * Builds the class objects of three workshops and a wine farm from tables with one row per level.
 * Each constructor adds the shared part first, returns early for a level outside 1 to 3, then
 * feeds its row through the helpers for costs, slots, upkeep and job. The workshops get a
 * ProductionUnit from addProduction, while the wine farm makes a HarvesterUnit itself and plants
 * its fields once it is constructed. Slots are added before the job, and the wine farm depends on
 * that order because its job looks its output slot up.
 */
#include "content/buildings/SecondProducers.h"

#include "content/buildings/BuildingDrawables.h"
#include "content/buildings/Gatherers.h"
#include "content/buildings/StaticBuildings.h"
#include "content/buildings/WorkshopSetup.h"
#include "content/townsfolk/HarvesterUnit.h"
#include "content/townsfolk/ProductionUnit.h"
#include "game/eco/Resource.h"

#include <vector>

namespace varnholt {

using game::eco::Resource;
using game::eco::ResourceAmount;
using game::eco::Resources;

namespace {

// One level's data, in the order the constructors add it.
struct Level {
    // The tables fill this struct by position, so a field that is moved or inserted here means
    // changing every row.
    std::vector<ResourceAmount> costs;
    // The wine farm's rows hold 0 here because it takes in no resource and never reads the field.
    float inCapacity;
    float outCapacity;
    std::vector<ResourceAmount> repair;
    // Must not be 0, as addUpkeep divides by it.
    float lifetime;
    int workers;
    // Also 0 in the wine farm's rows, whose job gets no production time.
    float productionTime;
};

// Writes all four masks, so nothing set earlier by the base class remains; both northern sides end
// up with no entry.
void setEntries(game::map::BuildingClass* type, std::uint16_t southEast, std::uint16_t southWest)
{
    type->setEntryMask(game::map::BuildingClass::EntryNorthEast, 0);
    type->setEntryMask(game::map::BuildingClass::EntrySouthEast, southEast);
    type->setEntryMask(game::map::BuildingClass::EntrySouthWest, southWest);
    type->setEntryMask(game::map::BuildingClass::EntryNorthWest, 0);
}

void addCosts(game::map::BuildingClass* type, const Level& row)
{
    for (const ResourceAmount& cost : row.costs) {
        type->addConstructionCost(cost.resource, cost.amount);
    }
}

// Repair costs, lifetime and the level's category key.
void addUpkeep(game::map::BuildingClass* type, const Level& row, const char* category)
{
    for (const ResourceAmount& cost : row.repair) {
        type->addRepairCost(cost.resource, cost.amount);
    }
    // The decay rate is the inverse of the lifetime: 7200 gives about 0.00014, and a longer
    // lifetime gives slower decay.
    type->setDecayRate(1.0f / row.lifetime);
    // Level 1 needs no such key. A level 2 windmill, with the category "food", asks for
    // "building_level_2_food".
    if (type->getLevel() > 1) {
        type->addRequiredKey("building_level_" + std::to_string(type->getLevel()) + "_" + category);
    }
}

// Makes the job that turns inAmount of one resource into outAmount of another and ties it to the
// given work places. The job is set up completely before addLevelJob receives it, and the pointer
// is not kept or deleted here.
void addProduction(game::map::BuildingClass* type, const Level& row, const Resource* in, float inAmount,
                   const Resource* out, float outAmount, const char* body,
                   const std::vector<game::map::VisitorSlotInfo*>& places)
{
    auto* job = new ProductionUnit(game::eco::ResourceList{{in, inAmount}}, ResourceAmount{out, outAmount});
    job->setProductionTime(row.productionTime);
    job->setAttributes(body, "");
    addLevelJob(type, job, places);
    // Set after the job is added, so that the row's number is the one that stands.
    type->setMaxWorkers(row.workers);
}

// Short names for the tables below. They hold addresses, so the rows refer to the shared resource
// objects and not to copies.
const Resource* const wood = &Resources::wood;
const Resource* const planks = &Resources::planks;
const Resource* const stone = &Resources::stone;
const Resource* const tools = &Resources::tools;
const Resource* const coins = &Resources::coins;

// Guards the table lookups: levels[level - 1] would read before the array for level 0 and past its
// end for level 4.
bool validLevel(int level)
{
    return level >= 1 && level <= 3;
}

} // namespace

Vineyard::Vineyard(int level) : AbstractBuildingClass(BaseId, level, 4, 4, 0)
{
    setNameTextId("T_GAME_BUILDING_JUICER");
    setInfoTextId("T_GAME_BUILDING_INFO_JUICER");
    addRequiredKey("building_winefarm_constructed");
    setEntries(this, 0x0004, 0x00FE);
    setVisitorAssignment(0);
    // Added before the level check, so even a level outside 1 to 3 has its work places, though no
    // costs, slots or job.
    const auto stoves =
        addWorkPlaces(this, {{"stove", 3, 3}, {"stove2", 3, 3}, {"stove3", 3, 3}, {"stove4", 3, 3}});
    if (!validLevel(level)) {
        return;
    }
    // Static, so the rows and their vectors are built once, when the first valid level is
    // constructed, and then shared by the later ones.
    static const Level levels[] = {
        {{{wood, 30}, {planks, 10}, {stone, 40}, {tools, 20}, {coins, 800}},
         30,
         30,
         {{coins, 267}},
         7200,
         2,
         30},
        {{{wood, 40}, {planks, 20}, {stone, 50}, {tools, 30}, {coins, 1000}},
         120,
         120,
         {{stone, 25}, {coins, 333}},
         10800,
         3,
         30},
        {{{wood, 50}, {planks, 30}, {stone, 60}, {tools, 40}, {coins, 1200}},
         360,
         360,
         {{stone, 30}, {tools, 20}, {coins, 400}},
         14400,
         4,
         30},
    };
    const Level& row = levels[level - 1];
    addCosts(this, row);
    // The output slot goes in before the input slot here; the weaver and the windmill add them the
    // other way round.
    addOutputSlot(this, &Resources::juice, row.outCapacity);
    addInputSlot(this, &Resources::grapes, row.inCapacity);
    addUpkeep(this, row, "food");
    // Four grapes give four juice. At level 1 a full store of 30 grapes covers seven whole batches
    // (28 grapes, 28 juice) and leaves 2 over; at level 2, 120 grapes make exactly 30 batches.
    addProduction(this, row, &Resources::grapes, 4, &Resources::juice, 4, "farmer", stoves);
}

game::drawables::IDrawable* Vineyard::createDrawable(game::map::Building* building)
{
    return createBuildingDrawable("VineyardDrawable", building);
}

Weaver::Weaver(int level) : AbstractBuildingClass(BaseId, level, 3, 3, 0)
{
    setNameTextId("T_GAME_BUILDING_WEAVER");
    setInfoTextId("T_GAME_BUILDING_INFO_WEAVER");
    addRequiredKey("building_sheepwalk_constructed");
    setEntries(this, 0x00FF, 0x00FF);
    setVisitorAssignment(0);
    const auto looms = addWorkPlaces(this, {{"weaver1", 2, 2}, {"weaver2", 2, 2}, {"weaver3", 2, 2}});
    if (!validLevel(level)) {
        return;
    }
    static const Level levels[] = {
        {{{wood, 16}, {planks, 15}, {stone, 10}, {tools, 10}, {coins, 450}},
         20,
         10,
         {{coins, 150}},
         5400,
         1,
         16},
        {{{wood, 20}, {planks, 25}, {stone, 15}, {tools, 20}, {coins, 650}},
         80,
         40,
         {{planks, 15}, {coins, 217}},
         9000,
         2,
         16},
        {{{wood, 30}, {planks, 40}, {stone, 20}, {tools, 35}, {coins, 775}},
         240,
         120,
         {{planks, 20}, {stone, 10}, {coins, 258}},
         12600,
         3,
         16},
    };
    const Level& row = levels[level - 1];
    addCosts(this, row);
    addInputSlot(this, &Resources::wool, row.inCapacity);
    addOutputSlot(this, &Resources::fabric, row.outCapacity);
    addUpkeep(this, row, "processing");
    // Six wool give two fabric. At level 1, 20 wool cover three batches, which use 18 and yield 6
    // fabric, while the output slot with its 10 has room for five.
    addProduction(this, row, &Resources::wool, 6, &Resources::fabric, 2, "townie", looms);
}

game::drawables::IDrawable* Weaver::createDrawable(game::map::Building* building)
{
    return createBuildingDrawable("WeaverDrawable", building);
}

Windmill::Windmill(int level) : AbstractBuildingClass(BaseId, level, 3, 3, 0)
{
    setNameTextId("T_GAME_BUILDING_WINDMILL");
    setInfoTextId("T_GAME_BUILDING_INFO_WINDMILL");
    addRequiredKey("building_farm_constructed");
    setEntries(this, 0x0002, 0xFFFF);
    // Replaces the whole first sound list and empties the other two, so no sound set by the base
    // class is left.
    getSounds() = {"sfx_building_windmill_1", "sfx_building_windmill_2", "sfx_building_windmill_3"};
    getSounds2().clear();
    getSounds3().clear();
    // The same tile (2, 1) as the four work places added below; keep them in step when one is
    // moved.
    moveServiceSlots(this, 2, 1);
    setVisitorAssignment(0);
    const auto sails =
        addWorkPlaces(this, {{"wind", 2, 1}, {"wind1", 2, 1}, {"wind2", 2, 1}, {"wind3", 2, 1}});
    if (!validLevel(level)) {
        return;
    }
    static const Level levels[] = {
        {{{wood, 18}, {planks, 20}, {stone, 15}, {coins, 450}}, 24, 30, {{coins, 150}}, 5400, 1, 20},
        {{{wood, 30}, {planks, 30}, {stone, 20}, {tools, 10}, {coins, 680}},
         48,
         60,
         {{planks, 15}, {coins, 227}},
         9000,
         2,
         15},
        {{{wood, 40}, {planks, 45}, {stone, 35}, {tools, 25}, {coins, 1350}},
         72,
         90,
         {{planks, 20}, {stone, 20}, {coins, 450}},
         12600,
         3,
         10},
    };
    const Level& row = levels[level - 1];
    addCosts(this, row);
    addInputSlot(this, &Resources::corn, row.inCapacity);
    addOutputSlot(this, &Resources::flour, row.outCapacity);
    addUpkeep(this, row, "food");
    // Two corn give one flour, so the 24 corn of level 1 make 12 flour against room for 30. Here
    // the production time also falls with the level, from 20 to 15 to 10, where the vineyard and
    // the weaver keep theirs constant.
    addProduction(this, row, &Resources::corn, 2, &Resources::flour, 1, "miller", sails);
}

game::drawables::IDrawable* Windmill::createDrawable(game::map::Building* building)
{
    return createBuildingDrawable("WindmillDrawable", building);
}

Winefarm::Winefarm(int level) : AbstractBuildingClass(BaseId, level, 4, 4, 0)
{
    setNameTextId("T_GAME_BUILDING_WINEFARM");
    setInfoTextId("T_GAME_BUILDING_INFO_WINEFARM");
    addRequiredKey("building_tavern_constructed");
    setEntries(this, 0x0008, 0xFFFF);
    setVisitorAssignment(0);
    const auto stoves =
        addWorkPlaces(this, {{"stove", 3, 3}, {"stove2", 3, 3}, {"stove3", 3, 3}, {"stove4", 3, 3}});
    if (!validLevel(level)) {
        return;
    }
    static const Level levels[] = {
        {{{planks, 12}, {stone, 6}, {tools, 8}, {coins, 400}}, 0, 30, {{coins, 133}}, 7200, 2, 0},
        {{{planks, 24}, {stone, 12}, {tools, 16}, {coins, 800}},
         0,
         60,
         {{stone, 6}, {coins, 267}},
         10800,
         3,
         0},
        {{{planks, 30}, {stone, 20}, {tools, 25}, {coins, 1200}},
         0,
         80,
         {{stone, 15}, {tools, 12}, {coins, 400}},
         14400,
         4,
         0},
    };
    const Level& row = levels[level - 1];
    addCosts(this, row);
    // Must come before the job is set up, since the delivery slot is found by looking up this
    // output slot.
    addOutputSlot(this, &Resources::grapes, row.outCapacity);
    addUpkeep(this, row, "harvesting");
    // addProduction is not used because nothing is consumed, so the steps it would do, adding the
    // job and setting the workers, are written out below.
    auto* job = new HarvesterUnit({&Resources::grapes, 3.0f});
    job->setAttributes("juicer", "");
    job->setDeliverySlot(findOutputSlotInfo(&Resources::grapes));
    job->setWorkInside(true);
    addLevelJob(this, job, stoves);
    setMaxWorkers(row.workers);
    setOutputIcon("res_grapes.png");
}

// Searches from the building's centre, which is 2 tiles in along each axis for this 4 by 4
// building. When it returns false, best should not be planted from.
bool Winefarm::scoreVineBlock(const game::map::TileMap* map, int x, int y, FieldBlock& best) const
{
    if (!findBestFieldBlock(map, x, y, getWidth() / 2, getHeight() / 2, best)) {
        return false;
    }
    // A full block has nine fields. With a count of 6, say, only the direction is overwritten; the
    // rest of the block stays as the search left it.
    if (best.count < 9) {
        best.dx = 1;
        best.dy = -1;
    }
    return true;
}

// Planting is skipped without any error when no block is found, so a wine farm can stand with no
// fields of its own.
void Winefarm::onConstructed(game::map::Building* building, game::map::TileMap* map, int x, int y)
{
    AbstractBuildingClass::onConstructed(building, map, x, y);
    FieldBlock block;
    if (scoreVineBlock(map, x, y, block)) {
        plantFields(map, &getStaticBuildings().vinefield, block);
    }
}

game::drawables::IDrawable* Winefarm::createDrawable(game::map::Building* building)
{
    return createBuildingDrawable("WinefarmDrawable", building);
}

} // namespace varnholt

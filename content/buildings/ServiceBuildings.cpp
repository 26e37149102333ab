/*
 * Builds the class objects of three service buildings, each around a single job made by makeJob.
 * Each constructor sets texts and entries, creates the job, and leaves the level's costs, upkeep
 * and worker count to applyLevel, which comes last. The fire station also ties its job to a water
 * source, so there the job has to exist first. linkUpgradeTargets is a separate step that needs
 * all three levels of a building to be constructed already.
 */
#include "content/buildings/ServiceBuildings.h"

#include "content/buildings/BuildingDrawables.h"
#include "game/eco/Resource.h"
#include "game/world/ResourceSlot.h"
#include "game/world/VisitorSlot.h"

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

namespace varnholt {

using game::eco::Resource;
using game::eco::Resources;
using game::map::BuildingClass;

namespace {

using Amounts = std::vector<std::pair<const Resource*, float>>;

// One level's figures, filled by position from the tables in the constructors.
struct LevelRow {
    Amounts costs;
    Amounts repairs;
    // Must be above 0, because applyLevel divides by it. A row left out of a table of three would
    // still compile, with a lifetime of 0 and so an infinite decay rate.
    float lifetime;
};

// The entries every service building shares: south-east and south-west only.
void setServiceEntries(BuildingClass& buildingClass)
{
    // Both northern masks are cleared explicitly, so that they do not depend on what the base
    // class set.
    buildingClass.setEntryMask(BuildingClass::EntryNorthEast, 0x0000);
    buildingClass.setEntryMask(BuildingClass::EntrySouthEast, 0x00FF);
    buildingClass.setEntryMask(BuildingClass::EntrySouthWest, 0x00FF);
    buildingClass.setEntryMask(BuildingClass::EntryNorthWest, 0x0000);
}

// Levels 1 to 3 take their row and as many workers as the level; any other level keeps one
// worker and has no costs or lifetime.
void applyLevel(BuildingClass& buildingClass, int level, const LevelRow (&rows)[3], const char* category)
{
    // Returns before the lookup, since level 0 or 4 would index outside the three rows. The job
    // already exists by then, which is why such a level still has its one worker.
    if (level < 1 || level > 3) {
        return;
    }
    const LevelRow& row = rows[level - 1];
    for (const auto& [resource, amount] : row.costs) {
        buildingClass.addConstructionCost(resource, amount);
    }
    for (const auto& [resource, amount] : row.repairs) {
        buildingClass.addRepairCost(resource, amount);
    }
    // A lifetime of 9000 becomes a rate of about 0.00011.
    buildingClass.setDecayRate(1.0f / row.lifetime);
    // Replaces the single worker that came with the job: level 3 ends with three.
    buildingClass.setMaxWorkers(level);
    // Level 1 gets no extra key. A level 2 carpenter, with the category "special", requires
    // "building_level_2_special".
    if (level > 1) {
        buildingClass.addRequiredKey("building_level_" + std::to_string(level) + "_" + category);
    }
}

// The class owns the job; adding it raises no workers to one.
template <typename Job> Job* makeJob(BuildingClass& owner)
{
    // Ownership passes to the class with addJob; the returned pointer is only for further setup
    // and for getJob, and must not be deleted by the caller.
    auto* job = new Job();
    owner.addJob(job);
    return job;
}

} // namespace

Carpenter::Carpenter(int level) : AbstractBuildingClass("building_carpenter", level, 3, 3, 0)
{
    setNameTextId("T_GAME_BUILDING_CARPENTER");
    setInfoTextId("T_GAME_BUILDING_INFO_CARPENTER");
    addRequiredKey("building_blacksmith_constructed");
    setServiceEntries(*this);
    setOutputIcon("res_repair.png");
    // Made outside applyLevel, so m_job is set for every level and getJob does not depend on a
    // valid one.
    m_job = makeJob<CarpenterUnit>(*this);
    // Static and local to the constructor: the rows are built on its first run and reused by the
    // other levels.
    static const LevelRow rows[3] = {
        {{{&Resources::wood, 6.0f},
          {&Resources::planks, 12.0f},
          {&Resources::tools, 20.0f},
          {&Resources::coins, 1900.0f}},
         {{&Resources::coins, 633.0f}},
         9000.0f},
        {{{&Resources::wood, 12.0f},
          {&Resources::planks, 25.0f},
          {&Resources::tools, 30.0f},
          {&Resources::coins, 2400.0f}},
         {{&Resources::planks, 15.0f}, {&Resources::coins, 800.0f}},
         12600.0f},
        {{{&Resources::wood, 24.0f},
          {&Resources::planks, 50.0f},
          {&Resources::stone, 25.0f},
          {&Resources::tools, 60.0f},
          {&Resources::coins, 2600.0f}},
         {{&Resources::planks, 50.0f}, {&Resources::tools, 40.0f}, {&Resources::coins, 867.0f}},
         16200.0f},
    };
    applyLevel(*this, level, rows, "special");
}

game::drawables::IDrawable* Carpenter::createDrawable(game::map::Building* building)
{
    return createBuildingDrawable("CarpenterDrawable", building);
}

Collector::Collector(int level) : AbstractBuildingClass("building_collector", level, 3, 3, 0)
{
    setNameTextId("T_GAME_BUILDING_TAXCOLLECTOR");
    setInfoTextId("T_GAME_BUILDING_INFO_TAXCOLLECTOR");
    addRequiredKey("building_tavern_constructed");
    setServiceEntries(*this);
    setOutputIcon("res_coins.png");
    m_job = makeJob<CollectorUnit>(*this);
    static const LevelRow rows[3] = {
        {{{&Resources::planks, 10.0f},
          {&Resources::stone, 20.0f},
          {&Resources::tools, 15.0f},
          {&Resources::coins, 2000.0f}},
         {{&Resources::coins, 667.0f}},
         5400.0f},
        {{{&Resources::wood, 20.0f},
          {&Resources::planks, 20.0f},
          {&Resources::stone, 40.0f},
          {&Resources::tools, 30.0f},
          {&Resources::coins, 3000.0f}},
         {{&Resources::planks, 15.0f}, {&Resources::coins, 1000.0f}},
         9000.0f},
        {{{&Resources::wood, 40.0f},
          {&Resources::planks, 40.0f},
          {&Resources::stone, 50.0f},
          {&Resources::tools, 60.0f},
          {&Resources::coins, 4000.0f}},
         {{&Resources::tools, 20.0f}, {&Resources::stone, 25.0f}, {&Resources::coins, 1333.0f}},
         12600.0f},
    };
    applyLevel(*this, level, rows, "special");
}

game::drawables::IDrawable* Collector::createDrawable(game::map::Building* building)
{
    return createBuildingDrawable("CollectorDrawable", building);
}

// The id says "firewatch" where the class and texts say fire station; look it up by the id. Unlike
// the other two, level 1 has no required key.
Firestation::Firestation(int level) : AbstractBuildingClass("building_firewatch", level, 2, 2, 0)
{
    // Or-ed in, so the flags set by the base constructor are kept.
    m_flags |= NoRandomEvents;
    setNameTextId("T_GAME_BUILDING_FIRESTATION");
    setInfoTextId("T_GAME_BUILDING_INFO_FIRESTATION");
    setServiceEntries(*this);
    setInfluenceRange(20);
    setOutputIcon("res_extinguish.png");
    m_job = makeJob<FirefighterUnit>(*this);

    auto* water = new game::map::VisitorSlotInfo("water");
    water->owner = this;
    // Two tiles of the 2 by 2 footprint where water can be drawn.
    water->anchors = {{1, 1}, {0, 1}};
    water->maxQueued = 3;
    water->workTime = 1.0f;
    // Admits the firefighters to this slot. m_job has to be made before this line, or a null
    // pointer would be added.
    water->unitClasses.push_back(m_job);
    addVisitorSlot(water);

    // The infinite amount is what makes the source endless: infinity less a finite amount is still
    // infinity, where a large number would run down in time.
    game::map::ResourceSlotInfo source(std::numeric_limits<float>::infinity(), &Resources::water,
                                       game::map::ResourceSlotInfo::Harvest);
    // The link is set before the slot is handed over, so the class receives it complete.
    source.visitorSlot = water;
    addResourceSlot(source);

    static const LevelRow rows[3] = {
        {{{&Resources::wood, 15.0f}, {&Resources::planks, 15.0f}, {&Resources::coins, 250.0f}},
         {{&Resources::coins, 83.0f}},
         7200.0f},
        {{{&Resources::wood, 32.0f},
          {&Resources::planks, 30.0f},
          {&Resources::tools, 15.0f},
          {&Resources::coins, 500.0f}},
         {{&Resources::planks, 15.0f}, {&Resources::coins, 167.0f}},
         10800.0f},
        {{{&Resources::wood, 50.0f},
          {&Resources::planks, 50.0f},
          {&Resources::tools, 45.0f},
          {&Resources::coins, 1000.0f}},
         {{&Resources::planks, 25.0f}, {&Resources::tools, 20.0f}, {&Resources::coins, 333.0f}},
         14400.0f},
    };
    applyLevel(*this, level, rows, "infrastructure");
}

game::drawables::IDrawable* Firestation::createDrawable(game::map::Building* building)
{
    return createBuildingDrawable("FirestationDrawable", building);
}

// Changes the classes' own target lists and stores plain pointers in them, so the three objects
// must live as long as the links are used. Level 3 gets no target.
void linkUpgradeTargets(BuildingClass& level1, BuildingClass& level2, BuildingClass& level3)
{
    // Runs over two pairs, 1 to 2 and 2 to 3. The pairs are copied, but they hold pointers, so the
    // push reaches the real class.
    for (auto [from, to] : {std::pair{&level1, &level2}, std::pair{&level2, &level3}}) {
        std::vector<BuildingClass*>& targets = from->getMemberClasses();
        // Makes a repeated call harmless: a target already in the list is not added twice.
        if (std::find(targets.begin(), targets.end(), to) == targets.end()) {
            targets.push_back(to);
        }
    }
}

} // namespace varnholt

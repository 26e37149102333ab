/*
 * Sets up two show grounds that serve the entertainment satisfaction and differ in size, required
 * building, entries and level rows. Each constructor first sets what holds at every level, moves
 * the service visits to the front row, and then lets applyLevel copy costs, repairs, visitors and
 * decay from its table. The tables are static, so the first object of a class builds them and
 * later ones share them. The archery contest also adds crowd places of its own.
 */
#include "content/buildings/EntertainmentBuildings.h"

#include "content/buildings/BuildingDrawables.h"
#include "game/eco/Resource.h"
#include "game/world/VisitorSlot.h"

#include <utility>
#include <vector>

namespace varnholt {

using game::eco::Resource;
using game::eco::Resources;
using game::map::BuildingClass;

namespace {

// One row per level. The lifetime is stored as a duration and becomes a decay rate only in
// applyLevel, so it must not be zero.
struct Level {
    std::vector<std::pair<const Resource*, float>> costs;
    std::vector<std::pair<const Resource*, float>> repairs;
    std::int32_t accommodation;
    float lifetime;
};

// Levels 1 to 3 take their row and the happiness key; any other level has no costs, visitors
// or decay.
void applyLevel(BuildingClass& buildingClass, int level, const std::vector<Level>& rows)
{
    // This has to come before the lookup, because level 0 would become a huge index once cast to
    // size_t. An object of another level still keeps its texts, entries and visitor slots.
    if (level < 1 || level > 3) {
        return;
    }
    const Level& row = rows[static_cast<std::size_t>(level - 1)];
    for (const auto& [resource, amount] : row.costs) {
        buildingClass.addConstructionCost(resource, amount);
    }
    for (const auto& [resource, amount] : row.repairs) {
        buildingClass.addRepairCost(resource, amount);
    }
    buildingClass.setAccommodation(row.accommodation);
    // The rate is the reciprocal, so a longer lifetime decays more slowly: 7200 gives 1/7200,
    // 14400 half of that.
    buildingClass.setDecayRate(1.0f / row.lifetime);
    // Level 1 needs only the key the constructor added; level 2 needs building_level_2_happiness
    // as well.
    if (level > 1) {
        buildingClass.addRequiredKey("building_level_" + std::to_string(level) + "_happiness");
    }
}

// The carpenter's and the bandits' visits stand at the front row, one place per column.
void moveVisitsToFrontRow(BuildingClass& buildingClass)
{
    for (const char* name : {"carpenter", "bandit"}) {
        if (game::map::VisitorSlotInfo* slot = buildingClass.findVisitorSlotInfo(name)) {
            // Without the clear, the visits could still use their former places. A width of 4 then
            // gives (0, 0) to (3, 0), a width of 5 one place more.
            slot->anchors.clear();
            for (int x = 0; x < buildingClass.getWidth(); ++x) {
                slot->anchors.emplace_back(x, 0);
            }
        }
    }
}

} // namespace

Archerycontest::Archerycontest(int level)
    : SatisfactionBuildingClass("building_archery_contest", level, 4, 4, 0, "entertainment")
{
    setNameTextId("T_GAME_BUILDING_ARCHERYCONTEST");
    setInfoTextId("T_GAME_BUILDING_INFO_ARCHERYCONTEST");
    addRequiredKey("building_market_constructed");
    // Only the north-east mask has bits set, the side of row y = 0 where the service visits stand.
    setEntryMask(EntryNorthEast, 0x00FF);
    setEntryMask(EntrySouthEast, 0x0000);
    setEntryMask(EntrySouthWest, 0x0000);
    setEntryMask(EntryNorthWest, 0x0000);
    moveVisitsToFrontRow(*this);
    std::vector<game::map::VisitorSlotInfo*> crowd;
    makeCrowdSlots(1, crowd, this);
    // The helper hands back the new places in crowd; each one gets this class as its owner before
    // it joins the visitor slots.
    for (game::map::VisitorSlotInfo* place : crowd) {
        place->owner = this;
        addVisitorSlot(place);
    }
    // Spectators pick their place at random.
    setVisitorAssignment(1);
    // The rows must stay in level order, as applyLevel reads rows[level - 1]. Level 2 takes the
    // second row: 1100 coins among its costs, 50 visitors and a decay rate of 1/10800.
    static const std::vector<Level> rows = {
        {{{&Resources::wood, 8}, {&Resources::planks, 10}, {&Resources::stone, 20}, {&Resources::coins, 750}},
         {{&Resources::coins, 250}},
         40,
         7200},
        {{{&Resources::wood, 12},
          {&Resources::planks, 15},
          {&Resources::stone, 30},
          {&Resources::coins, 1100}},
         {{&Resources::planks, 15}, {&Resources::coins, 367}},
         50,
         10800},
        {{{&Resources::wood, 30},
          {&Resources::planks, 35},
          {&Resources::stone, 45},
          {&Resources::coins, 1750}},
         {{&Resources::coins, 333}, {&Resources::planks, 30}, {&Resources::tools, 15}},
         60,
         14400},
    };
    applyLevel(*this, level, rows);
    setOutputIcon("satisfaction_icon_entertainment.png");
}

game::drawables::IDrawable* Archerycontest::createDrawable(game::map::Building* building)
{
    return createBuildingDrawable("ArcherycontestDrawable", building);
}

Jousting::Jousting(int level)
    : SatisfactionBuildingClass("building_jousting", level, 5, 5, 0, "entertainment")
{
    setNameTextId("T_GAME_BUILDING_JOUSTINGSITE");
    setInfoTextId("T_GAME_BUILDING_INFO_JOUSTINGSITE");
    addRequiredKey("building_blacksmith_constructed");
    setEntryMask(EntryNorthEast, 0x00FF);
    setEntryMask(EntrySouthEast, 0x0001);
    setEntryMask(EntrySouthWest, 0x0000);
    setEntryMask(EntryNorthWest, 0x0001);
    moveVisitsToFrontRow(*this);
    // Same layout and order as the archery contest's table. Level 3 takes the last row, with 160
    // visitors and a decay rate of 1/16200.
    static const std::vector<Level> rows = {
        {{{&Resources::wood, 30},
          {&Resources::planks, 36},
          {&Resources::stone, 15},
          {&Resources::tools, 18},
          {&Resources::coins, 1800}},
         {{&Resources::coins, 600}},
         80,
         9000},
        {{{&Resources::wood, 40},
          {&Resources::planks, 42},
          {&Resources::stone, 30},
          {&Resources::tools, 24},
          {&Resources::coins, 2000}},
         {{&Resources::planks, 25}, {&Resources::coins, 667}},
         120,
         12600},
        {{{&Resources::wood, 50},
          {&Resources::planks, 50},
          {&Resources::stone, 40},
          {&Resources::tools, 32},
          {&Resources::coins, 2500}},
         {{&Resources::coins, 833}, {&Resources::planks, 30}, {&Resources::tools, 20}},
         160,
         16200},
    };
    applyLevel(*this, level, rows);
    setOutputIcon("satisfaction_icon_entertainment.png");
}

game::drawables::IDrawable* Jousting::createDrawable(game::map::Building* building)
{
    return createBuildingDrawable("JoustingDrawable", building);
}

} // namespace varnholt

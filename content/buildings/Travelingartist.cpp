/*
 * Sets up a 4 x 4 happiness building by level. The constructor applies what the levels share,
 * moves two existing visitor slots to the last tile row, adds the crowd's slots and then reads the
 * level's row from levelData. Each row pairs the common LevelData with the accommodation, which
 * needs a call of its own.
 */
#include "content/buildings/Travelingartist.h"

#include "content/buildings/BuildingDrawables.h"
#include "content/buildings/ProductionLevel.h"
#include "game/eco/Resource.h"
#include "game/world/VisitorSlot.h"

#include <vector>

namespace varnholt {

using game::eco::Resources;

namespace {

struct Level {
    LevelData data;
    std::int32_t accommodation;
};

Level levelData(int level)
{
    switch (level) {
    case 1:
        // In each row the coins for repair are a third of those for construction: 950 / 3 rounds
        // to 317, 1200 gives 400 and 1950 gives 650.
        return {{{{&Resources::wood, 6},
                  {&Resources::planks, 12},
                  {&Resources::tools, 10},
                  {&Resources::coins, 950}},
                 7200,
                 {{&Resources::coins, 317}}},
                50};
    case 2:
        return {{{{&Resources::wood, 12},
                  {&Resources::planks, 24},
                  {&Resources::stone, 30},
                  {&Resources::tools, 15},
                  {&Resources::coins, 1200}},
                 10800,
                 {{&Resources::planks, 15}, {&Resources::coins, 400}}},
                74};
    // Stands for level 3, since the constructor asks only for levels 1 to 3.
    default:
        return {{{{&Resources::wood, 24},
                  {&Resources::planks, 35},
                  {&Resources::stone, 45},
                  {&Resources::tools, 20},
                  {&Resources::coins, 1950}},
                 14400,
                 {{&Resources::coins, 650}, {&Resources::planks, 30}, {&Resources::tools, 15}}},
                100};
    }
}

} // namespace

Travelingartist::Travelingartist(int level)
    : SatisfactionBuildingClass(BaseId, level, 4, 4, 0, "entertainment")
{
    setNameTextId("T_GAME_BUILDING_TRAVELINGARTIST");
    setInfoTextId("T_GAME_BUILDING_INFO_TRAVELINGARTIST");
    addRequiredKey("building_market_constructed");
    setEntryMask(EntrySouthEast, 0);
    setEntryMask(EntrySouthWest, 0xFF);
    setKindNumber(2);
    // Spectators pick their place at random.
    setVisitorAssignment(1);
    // The carpenter and the bandits come to the far row, where the crowd stands too.
    for (const char* name : {"carpenter", "bandit"}) {
        // The slot is edited in place, and a name that is not found is skipped.
        if (game::map::VisitorSlotInfo* slot = findVisitorSlotInfo(name)) {
            // The old anchors are removed first, or they would remain beside the new ones. With
            // width and height 4 the row runs from (0, 3) to (3, 3).
            slot->anchors.clear();
            for (int x = 0; x < getWidth(); ++x) {
                slot->anchors.emplace_back(x, getHeight() - 1);
            }
        }
    }
    std::vector<game::map::VisitorSlotInfo*> crowd;
    makeCrowdSlots(2, crowd, this);
    for (game::map::VisitorSlotInfo* place : crowd) {
        // The owner is filled in before the slot is registered.
        place->owner = this;
        addVisitorSlot(place);
    }
    if (level >= 1 && level <= 3) {
        const Level row = levelData(level);
        addLevelData(this, level, "happiness", row.data, {});
        setAccommodation(row.accommodation);
    }
    setOutputIcon("satisfaction_icon_entertainment.png");
}

game::drawables::IDrawable* Travelingartist::createDrawable(game::map::Building* building)
{
    return createBuildingDrawable("TravelingartistDrawable", building);
}

} // namespace varnholt

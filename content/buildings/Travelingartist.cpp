#include "content/buildings/Travelingartist.h"

#include "content/buildings/ProductionLevel.h"
#include "game/eco/Resource.h"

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

Travelingartist::Travelingartist(int level) : AbstractBuildingClass(BaseId, level, 4, 4, 0)
{
    setNameTextId("T_GAME_BUILDING_TRAVELINGARTIST");
    setInfoTextId("T_GAME_BUILDING_INFO_TRAVELINGARTIST");
    addRequiredKey("building_market_constructed");
    setEntryMask(EntrySouthEast, 0);
    setEntryMask(EntrySouthWest, 0xFF);
    setKindNumber(2);
    setVisitorAssignment(1);
    if (level >= 1 && level <= 3) {
        const Level row = levelData(level);
        addLevelData(this, level, "happiness", row.data, {});
        setAccommodation(row.accommodation);
    }
    setOutputIcon("satisfaction_icon_entertainment.png");
}

} // namespace varnholt

#include "content/buildings/Tavern.h"

#include "content/buildings/ProductionLevel.h"
#include "game/eco/Resource.h"
#include "game/world/ResourceSlot.h"

namespace varnholt {

using game::eco::Resources;
using game::map::ResourceSlotInfo;

namespace {

struct Level {
    LevelData data;
    std::int32_t accommodation;
};

Level levelData(int level)
{
    // The drinks come from the town's stock: the slots hold nothing themselves.
    constexpr std::uint32_t drinks = ResourceSlotInfo::Consumable | ResourceSlotInfo::UseGlobalStock;
    const std::vector<LevelSlot> slots = {{&Resources::juice, 0, drinks}, {&Resources::brew, 0, drinks}};
    switch (level) {
    case 1:
        return {{{{&Resources::wood, 25},
                  {&Resources::planks, 8},
                  {&Resources::stone, 14},
                  {&Resources::tools, 12},
                  {&Resources::coins, 1000}},
                 5400,
                 {{&Resources::coins, 333}},
                 slots,
                 {}},
                60};
    case 2:
        return {{{{&Resources::wood, 40},
                  {&Resources::planks, 20},
                  {&Resources::stone, 30},
                  {&Resources::tools, 20},
                  {&Resources::coins, 1400}},
                 9000,
                 {{&Resources::coins, 467}, {&Resources::stone, 15}},
                 slots,
                 {}},
                120};
    default:
        return {{{{&Resources::wood, 50},
                  {&Resources::planks, 30},
                  {&Resources::stone, 40},
                  {&Resources::tools, 30},
                  {&Resources::coins, 1800}},
                 12600,
                 {{&Resources::stone, 20}, {&Resources::tools, 15}, {&Resources::coins, 600}},
                 slots,
                 {}},
                240};
    }
}

} // namespace

Tavern::Tavern(int level) : AbstractBuildingClass(BaseId, level, 3, 3, 0)
{
    setNameTextId("T_GAME_BUILDING_TAVERN");
    setInfoTextId("T_GAME_BUILDING_INFO_TAVERN");
    addRequiredKey("building_market_constructed");
    setEntryMask(EntrySouthEast, 0b100);
    setEntryMask(EntrySouthWest, 0b100);
    setVisitorAssignment(0);
    if (level >= 1 && level <= 3) {
        const Level row = levelData(level);
        addLevelData(this, level, "happiness", row.data, {});
        setAccommodation(row.accommodation);
    }
    setOutputIcon("satisfaction_icon_tavern_complete.png");
}

} // namespace varnholt

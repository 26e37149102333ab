/*
 * Defines the tavern, which serves drinks from the town's stock and reports to the economy instead
 * of producing goods. The constructor gives each level its costs, drink slots and accommodation.
 * Two events then feed the economy: the start of a game records opening values for the needs, and
 * a finished building is consumed once as a service.
 */
#include "content/buildings/Tavern.h"

#include "content/buildings/BuildingDrawables.h"
#include "content/buildings/Marketplace.h"
#include "content/buildings/ProductionLevel.h"
#include "game/eco/Economy.h"
#include "game/eco/Resource.h"
#include "game/instance/GameInstance.h"
#include "game/world/Building.h"
#include "game/world/ResourceSlot.h"
#include "game/world/TileMap.h"

namespace varnholt {

using game::eco::Resources;
using game::map::ResourceSlotInfo;

namespace {

// Accommodation is kept beside LevelData because the constructor applies it through a setter of
// its own, not through addLevelData.
struct Level {
    LevelData data;
    std::int32_t accommodation;
};

Level levelData(int level)
{
    // The drinks come from the town's stock: the slots hold nothing themselves.
    constexpr std::uint32_t drinks = ResourceSlotInfo::Consumable | ResourceSlotInfo::UseGlobalStock;
    // Both slots are the same at each level; upgrades change the costs, the lifetime and the
    // accommodation, which doubles from 60 to 120 to 240.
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
    // Stands for level 3. Any other number would get the same data, so the range test in the
    // constructor is what keeps such levels without any.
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
        // The empty last argument means no visitor places are passed, and the data itself carries
        // no recipe, unlike that of the producing buildings.
        addLevelData(this, level, "happiness", row.data, {});
        setAccommodation(row.accommodation);
    }
    setOutputIcon("satisfaction_icon_tavern_complete.png");
}

void Tavern::onGameStarted(game::map::Building* building)
{
    game::GameInstance* game = building->getGame();
    game::eco::Economy* economy = game ? game->getEconomy() : nullptr;
    if (!economy) {
        return;
    }
    // Ten rounds record the tavern need at 1 and both drinks at 0, thirty calls in all, so each
    // need starts the game with ten entries and not with none.
    for (int i = 0; i < 10; ++i) {
        economy->satisfyNeed(nullptr, "tavern", 1.0f);
        economy->satisfyNeed(nullptr, "brew", 0.0f);
        economy->satisfyNeed(nullptr, "juice", 0.0f);
    }
}

void Tavern::onConstructed(game::map::Building* building, game::map::TileMap* map, int x, int y)
{
    // The map's game is preferred and the building's own is used only when no map is given.
    // Without a game or an economy nothing is recorded.
    game::GameInstance* game = map ? map->getGame() : building->getGame();
    if (game && game->getEconomy()) {
        game->getEconomy()->consume(nullptr, building, "tavern", serviceQuality(building));
    }
}

game::drawables::IDrawable* Tavern::createDrawable(game::map::Building* building)
{
    return createBuildingDrawable("TavernDrawable", building);
}

} // namespace varnholt

/*
 * Ties public buildings to a named satisfaction and reports their service to the economy. The base
 * class stores the name, and its two hooks use it: one feeds the satisfaction when a game starts,
 * the other records a sample when a building is finished. The church and the fairground only
 * describe their levels in their constructors and pass their satisfaction to the base. They do not
 * override the hooks, so a change there affects both.
 */
#include "content/buildings/HappinessBuildings.h"

#include "content/buildings/BuildingDrawables.h"
#include "content/buildings/Marketplace.h"
#include "game/eco/Economy.h"
#include "game/eco/Resource.h"
#include "game/instance/GameInstance.h"
#include "game/world/Building.h"
#include "game/world/TileMap.h"
#include "game/world/VisitorSlot.h"

#include <utility>

namespace varnholt {

using game::eco::Resources;
using game::map::Building;

// The name is taken by value and moved into m_satisfaction, so code added to the body should read
// the member and not the emptied parameter.
SatisfactionBuildingClass::SatisfactionBuildingClass(const std::string& baseId, int level, int width,
                                                     int height, std::uint32_t flags,
                                                     std::string satisfaction)
    : AbstractBuildingClass(baseId, level, width, height, flags), m_satisfaction(std::move(satisfaction))
{
}

void SatisfactionBuildingClass::onGameStarted(Building* building)
{
    feedSatisfactionOnNewGame(building->getGame(), m_satisfaction);
}

void SatisfactionBuildingClass::onConstructed(Building* building, game::map::TileMap* map, int x, int y)
{
    // The map's game comes first, and the building is asked only when no map is given.
    game::GameInstance* game = map ? map->getGame() : building->getGame();
    // Without a game or an economy the building is finished normally, but no sample is recorded.
    if (game && game->getEconomy()) {
        game->getEconomy()->consume(nullptr, building, m_satisfaction, serviceQuality(building));
    }
}

Church::Church(int level) : SatisfactionBuildingClass("building_church", level, 3, 3, 0, "religion")
{
    setNameTextId("T_GAME_BUILDING_CHURCH");
    setInfoTextId("T_GAME_BUILDING_INFO_CHURCH");
    setEntryMask(EntryNorthEast, 0x0000);
    setEntryMask(EntrySouthEast, 0x0000);
    setEntryMask(EntrySouthWest, 0x0002);
    setEntryMask(EntryNorthWest, 0x0000);
    addRequiredKey("building_sawmill_constructed");
    for (const char* name : {"carpenter", "bandit"}) {
        if (game::map::VisitorSlotInfo* slot = findVisitorSlotInfo(name)) {
            // The whole list is replaced, so each of the two slots is left with the single tile
            // (1, 2).
            slot->anchors = {{1, 2}};
        }
    }
    // Zero stands for a level outside 1 to 3 and is tested after the switch.
    float lifetime = 0.0f;
    switch (level) {
    case 1:
        addConstructionCost(&Resources::wood, 12.0f);
        addConstructionCost(&Resources::planks, 10.0f);
        addConstructionCost(&Resources::stone, 30.0f);
        addConstructionCost(&Resources::tools, 5.0f);
        addConstructionCost(&Resources::coins, 650.0f);
        // A repair costs a third of the construction coins, rounded: 650 gives 217, 800 gives 267
        // and 1000 gives 333. The amounts are written out, so a new price needs a new repair cost
        // to keep the ratio.
        addRepairCost(&Resources::coins, 217.0f);
        // The accommodation doubles with each level while the coins rise more slowly, so one place
        // costs 13 coins at level 1, 8 at level 2 and 5 at level 3.
        setAccommodation(50);
        lifetime = 5400.0f;
        break;
    case 2:
        addConstructionCost(&Resources::wood, 20.0f);
        addConstructionCost(&Resources::planks, 20.0f);
        addConstructionCost(&Resources::stone, 40.0f);
        addConstructionCost(&Resources::tools, 10.0f);
        addConstructionCost(&Resources::coins, 800.0f);
        addRepairCost(&Resources::stone, 20.0f);
        addRepairCost(&Resources::coins, 267.0f);
        // The fairground asks for the same key at its level 2, so this key counts for both
        // buildings.
        addRequiredKey("building_level_2_happiness");
        setAccommodation(100);
        lifetime = 9000.0f;
        break;
    case 3:
        addConstructionCost(&Resources::wood, 30.0f);
        addConstructionCost(&Resources::planks, 30.0f);
        addConstructionCost(&Resources::stone, 50.0f);
        addConstructionCost(&Resources::tools, 20.0f);
        addConstructionCost(&Resources::coins, 1000.0f);
        addRepairCost(&Resources::planks, 15.0f);
        addRepairCost(&Resources::stone, 25.0f);
        addRepairCost(&Resources::coins, 333.0f);
        addRequiredKey("building_level_3_happiness");
        setAccommodation(200);
        lifetime = 12600.0f;
        break;
    default:
        break;
    }
    // The test prevents a division by zero for other levels, which keep the decay rate they had.
    // Level 1 gets 1 / 5400, about 0.000185.
    if (lifetime > 0.0f) {
        setDecayRate(1.0f / lifetime);
    }
    setOutputIcon("satisfaction_icon_religion.png");
}

game::drawables::IDrawable* Church::createDrawable(Building* building)
{
    return createBuildingDrawable("ChurchDrawable", building);
}

// Unlike the church, the fairground has no lifetime, and none of its levels sets a decay rate.
// ConnectsToStreets is the one extra flag it passes on.
Fairground::Fairground(int level)
    : SatisfactionBuildingClass("building_fairground", level, 5, 5, ConnectsToStreets, "entertainment")
{
    setNameTextId("T_GAME_BUILDING_FAIRGROUND");
    setInfoTextId("T_GAME_BUILDING_INFO_FAIRGROUND");
    setEntryMask(EntryNorthEast, 0x00FF);
    setEntryMask(EntrySouthEast, 0x0001);
    setEntryMask(EntrySouthWest, 0x0000);
    setEntryMask(EntryNorthWest, 0x0001);
    addRequiredKey("building_market_constructed");
    for (const char* name : {"carpenter", "bandit"}) {
        if (game::map::VisitorSlotInfo* slot = findVisitorSlotInfo(name)) {
            // The framework's anchors must go first, since emplace_back adds to the list and would
            // keep them. The loop then fills the row y = 0, from (0, 0) to (4, 0) for the width of
            // 5.
            slot->anchors.clear();
            for (int x = 0; x < getWidth(); ++x) {
                slot->anchors.emplace_back(x, 0);
            }
        }
    }
    switch (level) {
    case 1:
        addConstructionCost(&Resources::wood, 15.0f);
        addConstructionCost(&Resources::planks, 18.0f);
        addConstructionCost(&Resources::stone, 20.0f);
        addConstructionCost(&Resources::tools, 20.0f);
        addConstructionCost(&Resources::coins, 2500.0f);
        addRepairCost(&Resources::coins, 833.0f);
        // The coins per place hardly change with the level: about 28 at level 1, 29 at level 2 and
        // 28 at level 3. A higher level thus serves more visitors on the same 25 tiles at about
        // the same price for each.
        setAccommodation(90);
        break;
    case 2:
        addConstructionCost(&Resources::wood, 30.0f);
        addConstructionCost(&Resources::planks, 36.0f);
        addConstructionCost(&Resources::stone, 35.0f);
        addConstructionCost(&Resources::tools, 30.0f);
        addConstructionCost(&Resources::coins, 3500.0f);
        addRepairCost(&Resources::planks, 18.0f);
        addRepairCost(&Resources::coins, 1167.0f);
        addRequiredKey("building_level_2_happiness");
        setAccommodation(120);
        break;
    case 3:
        addConstructionCost(&Resources::wood, 50.0f);
        addConstructionCost(&Resources::planks, 45.0f);
        addConstructionCost(&Resources::stone, 65.0f);
        addConstructionCost(&Resources::tools, 45.0f);
        addConstructionCost(&Resources::coins, 4500.0f);
        addRepairCost(&Resources::coins, 1500.0f);
        addRepairCost(&Resources::planks, 30.0f);
        addRepairCost(&Resources::tools, 25.0f);
        addRequiredKey("building_level_3_happiness");
        setAccommodation(160);
        break;
    // Another level gets no costs and no accommodation, but keeps the names, entry masks and
    // anchors set above and the icon set below.
    default:
        break;
    }
    setOutputIcon("satisfaction_icon_entertainment.png");
}

game::drawables::IDrawable* Fairground::createDrawable(Building* building)
{
    return createBuildingDrawable("FairgroundDrawable", building);
}

} // namespace varnholt

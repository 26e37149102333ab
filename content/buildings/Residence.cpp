/*
 * Sets up the two residence classes from per-level tables on top of what ResidenceBase already
 * added. Each constructor sets its texts, sounds and visitor slots first and calls applyLevel
 * last, which overrides the info text on the higher levels and adds costs, decay, tax values and
 * the treasury. ResidenceBase later reads the tax factor and interval while the building runs.
 * Buildings of the townhouse also draw one of three looks when they are created.
 */
#include "content/buildings/Residence.h"

#include "content/buildings/BuildingDrawables.h"
#include "content/buildings/BuildingHelpers.h"
#include "content/keys/ContentKeys.h"
#include "game/eco/Resource.h"
#include "game/world/Building.h"
#include "game/world/ResourceSlot.h"
#include "game/world/VisitorSlot.h"

#include <string>
#include <utility>
#include <vector>

namespace varnholt {

using game::eco::Resource;
using game::eco::Resources;
using game::map::BuildingClass;
using game::map::ResourceSlotInfo;

namespace {

using Amounts = std::vector<std::pair<const Resource*, float>>;

// One row per level. The lifetime is in seconds and must not be zero, since applyLevel divides by
// it. The tax factor scales the coins earned per second.
struct Level {
    Amounts costs;
    float lifetime;
    Amounts repairs;
    float taxFactor;
    float treasury;
};

constexpr float TaxInterval = 180.0f;
constexpr float Hour = 3600.0f;

// Row 0 is level 1. The tax factor doubles from level to level, and the coins of a repair are a
// third of the construction coins, rounded: 175 gives 58 and 400 gives 133.
const Level TownhouseLevels[3] = {
    {{{&Resources::wood, 12}, {&Resources::coins, 175}},
     2 * Hour,
     {{&Resources::coins, 58}},
     1.0f / 12.0f,
     35},
    {{{&Resources::wood, 25}, {&Resources::planks, 20}, {&Resources::coins, 300}},
     3 * Hour,
     {{&Resources::planks, 10}, {&Resources::coins, 100}},
     1.0f / 6.0f,
     20},
    {{{&Resources::wood, 30},
      {&Resources::planks, 30},
      {&Resources::stone, 10},
      {&Resources::tools, 20},
      {&Resources::coins, 400}},
     4 * Hour,
     {{&Resources::planks, 20}, {&Resources::tools, 10}, {&Resources::coins, 133}},
     1.0f / 3.0f,
     30},
};

// Follows the same two rules as the townhouse table: 650 construction coins give 217 for a repair,
// and the tax factor doubles twice, from 0.2 to 0.8.
const Level CountryHomeLevels[3] = {
    {{{&Resources::wood, 20},
      {&Resources::planks, 10},
      {&Resources::stone, 10},
      {&Resources::tools, 5},
      {&Resources::coins, 650}},
     1.5f * Hour,
     {{&Resources::coins, 217}},
     0.2f,
     75},
    {{{&Resources::wood, 25},
      {&Resources::planks, 15},
      {&Resources::stone, 15},
      {&Resources::tools, 10},
      {&Resources::coins, 750}},
     2.5f * Hour,
     {{&Resources::coins, 250}, {&Resources::planks, 10}},
     0.4f,
     50},
    {{{&Resources::wood, 30},
      {&Resources::planks, 20},
      {&Resources::stone, 20},
      {&Resources::tools, 20},
      {&Resources::coins, 950}},
     3.5f * Hour,
     {{&Resources::planks, 10}, {&Resources::stone, 10}, {&Resources::coins, 317}},
     0.8f,
     75},
};

void addChatter(BuildingClass& residence, bool descending)
{
    for (int i = 1; i <= 6; ++i) {
        // Both directions add the same six sounds; only their order in the list differs.
        // Descending, i = 1 adds number 6 and i = 6 adds number 1.
        const int number = descending ? 7 - i : i;
        residence.getSounds().push_back("sfx_building_chatter_muffled_" + std::to_string(number));
    }
}

void addTaxCollectorSlot(BuildingClass& residence, int x, int y)
{
    auto* slot = new game::map::VisitorSlotInfo(keys::TaxCollector);
    slot->owner = &residence;
    // Both callers pass a tile of the last row: y = 1 for the townhouse of height 2 and y = 2 for
    // the country home of height 3.
    slot->anchors.emplace_back(x, y);
    slot->maxQueued = 0;
    residence.addVisitorSlot(slot);
}

// The level block that both types share, in the order the class sets it up: the upgrade text and
// requirement, costs, lifetime, repair costs, the tax values and last the treasury. (Each level's
// next level is linked as its upgrade target where the static objects are made.)
void applyLevel(ResidenceBase& residence, int level, const Level (&levels)[3])
{
    // For another level the tax factor and tax interval stay at the zeros ResidenceBase starts
    // with, and no treasury is added.
    if (level < 1 || level > 3) {
        return;
    }
    if (level == 2) {
        // Replaces the info text from the constructor, so applyLevel has to run after that text is
        // set.
        residence.setInfoTextId("T_GAME_BUILDING_INFO_HOUSE_UPGRADE1");
        residence.addRequiredKey("building_level_2_infrastructure");
    } else if (level == 3) {
        residence.setInfoTextId("T_GAME_BUILDING_INFO_HOUSE_UPGRADE2");
        residence.addRequiredKey("building_level_3_infrastructure");
    }
    const Level& row = levels[level - 1];
    for (const auto& [resource, amount] : row.costs) {
        residence.addConstructionCost(resource, amount);
    }
    residence.setDecayRate(1.0f / row.lifetime);
    for (const auto& [resource, amount] : row.repairs) {
        residence.addRepairCost(resource, amount);
    }
    residence.setTaxFactor(row.taxFactor);
    residence.setTaxInterval(TaxInterval);
    residence.addResourceSlot(ResourceSlotInfo(row.treasury, &Resources::coins, ResidenceBase::TreasuryFlag));
    residence.updateOutputIcon();
}

} // namespace

Residence::Residence(int level) : ResidenceBase(BaseId, level, 2, 2, 2)
{
    setNameTextId("T_GAME_BUILDING_TOWNHOUSE");
    setInfoTextId("T_GAME_BUILDING_INFO_TOWNHOUSE");
    addChatter(*this, false);
    addTaxCollectorSlot(*this, 0, 1);
    applyLevel(*this, level, TownhouseLevels);
}

game::map::Building* Residence::createBuilding(game::GameInstance* game)
{
    // The cast cuts off the fraction: a draw of 0.2 gives look 0, 0.5 gives 1 and 0.9 gives 2.
    const int variant = static_cast<int>(randomUnit() * 3.0);
    return new game::map::Building(game, getId() + "_" + std::to_string(variant), this);
}

game::drawables::IDrawable* Residence::createDrawable(game::map::Building* building)
{
    return createBuildingDrawable("ResidenceDrawable", building);
}

Residence01::Residence01(int level) : ResidenceBase(BaseId, level, 5, 3, 3)
{
    setNameTextId("T_GAME_BUILDING_COUNTRYHOME");
    setInfoTextId("T_GAME_BUILDING_INFO_COUNTRYHOME");
    // Applies to every level; levels 2 and 3 get their infrastructure key in addition.
    addRequiredKey("building_tavern_constructed");
    setEntryMask(EntryNorthEast, 0x0000);
    setEntryMask(EntrySouthEast, 0x0000);
    setEntryMask(EntrySouthWest, 0x0002);
    setEntryMask(EntryNorthWest, 0x0000);
    addChatter(*this, true);
    for (const std::string& name : {keys::Carpenter, keys::Bandit}) {
        if (game::map::VisitorSlotInfo* slot = findVisitorSlotInfo(name)) {
            // Drops the anchors the slot had and leaves one at (1, 2), the tile the tax
            // collector's slot uses too. A visitor slot the class lacks is skipped.
            slot->anchors.assign(1, {1, getHeight() - 1});
        }
    }
    addTaxCollectorSlot(*this, 1, 2);
    applyLevel(*this, level, CountryHomeLevels);
}

game::drawables::IDrawable* Residence01::createDrawable(game::map::Building* building)
{
    return createBuildingDrawable("Residence01Drawable", building);
}

} // namespace varnholt

/*
 * Sets up the mine and the ore veins and carries the deposit from one building to the next. A vein
 * or ruined mine gives its deposit to a mine in onPlaced, a finished site does so in
 * onConstructedFrom, and createRemains passes it on to a ruin; all three go through moveDeposits.
 * Both classes find their direction with findCliffOrientation, which canPlaceAt also stores in the
 * building, so the placement test has a side effect. The jobs and places are shared by all levels,
 * while costs, output slots and decay come from a table by level.
 */
#include "content/buildings/Mine.h"

#include "content/buildings/BuildingDrawables.h"
#include "content/buildings/StaticBuildings.h"
#include "content/buildings/WorkshopSetup.h"
#include "content/townsfolk/MinerUnit.h"
#include "game/eco/GlobalStock.h"
#include "game/eco/Resource.h"
#include "game/eco/Stock.h"
#include "game/instance/GameInstance.h"
#include "game/instance/ModifierSet.h"
#include "game/world/Building.h"
#include "game/world/ResourceSlot.h"
#include "game/world/TileMap.h"
#include "game/world/TileMapListener.h"
#include "game/world/VisitorSlot.h"

#include <cmath>
#include <limits>
#include <vector>

namespace varnholt {

using game::eco::ResourceAmount;
using game::eco::Resources;
using game::map::Building;
using game::map::ResourceSlotInfo;
using game::map::TileMap;

int findCliffOrientation(TileMap* map, int x, int y, int width, int height)
{
    // The footprint is measured in tiles but the patterns in vertices, hence the + 1: 2 x 2 tiles
    // have 3 x 3 vertices, matching the nine characters of each string. Another footprint would
    // need other patterns.
    game::map::TileMapGround& ground = map->getGround();
    if (ground.matchesGroundPattern(x, y, width + 1, height + 1, "gggcccggg", "111111000")) {
        return 7;
    }
    if (ground.matchesGroundPattern(x, y, width + 1, height + 1, "gcggcggcg", "110110110")) {
        return 1;
    }
    return 0;
}

int moveDeposits(const Building* source, Building* target, DepositMove which)
{
    if (!source || !target) {
        return 0;
    }
    int moved = 0;
    // The source is only read and keeps its amounts, so the deposit exists twice until the
    // caller's side drops the source.
    for (const game::map::ResourceSlot* slot : source->getResourceSlots()) {
        const ResourceSlotInfo* definition = slot->getDefinition();
        const float amount = slot->getStock()->getAmount();
        // The Inherited test relies on the definition's owner being the class that declared the
        // slot. A mine with its endless stone and 300 ore from a vein passes on only the ore. An
        // inherited deposit that is used up is still copied, with 0; Filled would skip it.
        if (!definition->hasFlag(ResourceSlotInfo::Harvest) ||
            (which == DepositMove::Inherited && dynamic_cast<const Mine*>(definition->owner)) ||
            (which == DepositMove::Filled && !(amount > 0.0f))) {
            continue;
        }
        // The new slot refers to the same definition object as the old one, so its owner stays the
        // original class. That lets a later Inherited move recognise the deposit again.
        game::map::ResourceSlot* copy = target->appendResourceSlot(target->getGame(), definition);
        // The amount is set before the notification, so whatever reacts to the new slot finds it
        // already filled.
        copy->getStock()->setClamped(std::max(0.0f, amount));
        target->notifyResourceSlotAdded(copy);
        ++moved;
        if (which == DepositMove::First) {
            break;
        }
    }
    return moved;
}

Mine::Mine(int level) : AbstractBuildingClass(BaseId, level, 2, 2, 0)
{
    setKindNumber(5);
    getSounds() = {"sfx_building_mine_pickaxe_1", "sfx_building_mine_pickaxe_2",
                   "sfx_building_mine_pickaxe_3"};
    getSounds2().clear();
    getSounds3().clear();
    setNameTextId("T_GAME_BUILDING_MINE");
    setInfoTextId("T_GAME_BUILDING_INFO_MINE");
    setPlacementTextId("T_GAME_CONSTRUCT_ON_CLIFF");
    addRequiredKey("building_lumberjack_constructed");
    // Only side 3 stays open.
    setSideFlag(1, 0);
    setSideFlag(5, 0);
    setSideFlag(7, 0);
    ResourceSlotInfo cliff(0.0f, &Resources::stone, ResourceSlotInfo::Harvest);
    // Capacity and starting amounts are all infinite, so mining never uses the stone up: infinity
    // less a finite amount is still infinity.
    cliff.capacity = cliff.initialMin = cliff.initialMax = std::numeric_limits<float>::infinity();
    addResourceSlot(cliff);
    setVisitorAssignment(0);
    std::vector<game::map::VisitorSlotInfo*> minerPlaces;
    std::vector<game::map::VisitorSlotInfo*> diggerPlaces;
    for (const char* name : {"miner", "miner_1", "miner_2", "digger_0", "digger_1", "digger_2"}) {
        auto* place = new game::map::VisitorSlotInfo(name);
        // The first letter of the name sorts the place: "miner_1" goes to the miners, "digger_1"
        // to the geologists. A new name starting with m would become a miner place.
        place->owner = this;
        (name[0] == 'm' ? minerPlaces : diggerPlaces).push_back(place);
        addVisitorSlot(place);
    }
    const struct {
        const game::eco::Resource* resource;
        const char* name;
    } miners[] = {{&Resources::nuggets, "goldminer"},
                  {&Resources::ore, "ironminer"},
                  {&Resources::stone, "stoneminer"}};
    // Each of the three miner jobs is accepted at each of the three miner places, so the places
    // are not tied to a resource. The job's one object is shared by the class and its places.
    for (const auto& row : miners) {
        auto* miner = new MinerUnit(row.resource, 2.0f);
        miner->setName(row.name);
        addJob(miner);
        for (game::map::VisitorSlotInfo* place : minerPlaces) {
            place->unitClasses.push_back(miner);
        }
    }
    const struct {
        const game::eco::Resource* resource;
        const char* name;
    } geologists[] = {{&Resources::nuggets, "goldgeologist"}, {&Resources::ore, "irongeologist"}};
    // Geologists exist for nuggets and ore only; the stone slot is endless and needs no refilling.
    // They use the digger places, so they don't compete with miners for a place.
    for (const auto& row : geologists) {
        auto* geologist = new MineDiggerUnit(row.resource, 2.0f);
        geologist->setName(row.name);
        geologist->setTextKey("T_MOD_BUILDING_FEATURE_GEOLOGIST");
        addJob(geologist);
        for (game::map::VisitorSlotInfo* place : diggerPlaces) {
            place->unitClasses.push_back(geologist);
        }
    }
    // The check also guards the table index below, as level 1 reads row 0 and level 3 row 2.
    if (level >= 1 && level <= 3) {
        const struct {
            std::vector<ResourceAmount> costs;
            float capacity;
            std::vector<ResourceAmount> repair;
            float lifetime;
        } levels[] = {
            {{{&Resources::wood, 8}, {&Resources::planks, 20}, {&Resources::coins, 200}},
             20,
             {{&Resources::coins, 67}},
             3600},
            {{{&Resources::wood, 16},
              {&Resources::planks, 40},
              {&Resources::tools, 15},
              {&Resources::coins, 300}},
             80,
             {{&Resources::planks, 20}, {&Resources::coins, 100}},
             7200},
            {{{&Resources::wood, 20},
              {&Resources::planks, 50},
              {&Resources::stone, 20},
              {&Resources::tools, 20},
              {&Resources::coins, 400}},
             240,
             {{&Resources::planks, 25}, {&Resources::tools, 10}, {&Resources::coins, 133}},
             10800},
        };
        const auto& row = levels[level - 1];
        for (const ResourceAmount& cost : row.costs) {
            addConstructionCost(cost.resource, cost.amount);
        }
        // Each resource gets an output slot with the full capacity, so a level 1 mine has room for
        // 20 of each, 60 in all.
        for (const game::eco::Resource* resource :
             {&Resources::stone, &Resources::nuggets, &Resources::ore}) {
            ResourceSlotInfo out(row.capacity, resource, ResourceSlotInfo::Output);
            // Only level 1 names its output slots, for example "out_slot_ore"; the other levels
            // keep the default name.
            if (level == 1) {
                out.name = "out_slot_" + resource->getId();
            }
            addResourceSlot(out);
        }
        for (const ResourceAmount& cost : row.repair) {
            addRepairCost(cost.resource, cost.amount);
        }
        setDecayRate(1.0f / row.lifetime);
        // Level 2 asks for "building_level_2_harvesting" on top of the lumberjack key, while level
        // 1 needs the lumberjack key alone.
        if (level > 1) {
            addRequiredKey("building_level_" + std::to_string(level) + "_harvesting");
        }
        setMaxWorkers(level);
    }
    setOutputIcon("res_mine.png");
}

Building* Mine::createConstructionSite(game::GameInstance* game, const std::string& name)
{
    // The site class is one shared object for all mine levels, so it is told through this which
    // level it is to become.
    return getStaticBuildings().mineSite.createSiteFor(game, this, name);
}

bool Mine::canPlaceAt(Building* building, TileMap* map, int x, int y,
                      game::map::IPlacementFeedbackReceiver* feedback) const
{
    const int w = building ? building->getWidth() : getWidth();
    const int h = building ? building->getHeight() : getHeight();
    // With a feedback receiver the test goes on after a refusal so that the cliff is still
    // reported; without one it stops at the first failure. The map must not be null.
    bool result = map->isAreaInPlayArea(x, y, w, h, feedback);
    if (!result && !feedback) {
        return false;
    }
    for (int i = 0; i < w && result; ++i) {
        for (int j = 0; j < h && result; ++j) {
            const game::map::Tile* tile = map->getTile(x + i, y + j);
            if (!tile) {
                result = false;
                if (feedback) {
                    feedback->refuse(game::map::PlacementRule::OutsideMap);
                }
            } else if (Building* occupant = tile->building) {
                // A vein or ruined mine standing on the mine's origin, or the site this mine
                // finishes.
                const bool vein = (dynamic_cast<const OreVein*>(occupant->getBuildingClass()) ||
                                   dynamic_cast<const RuinMine*>(occupant->getBuildingClass())) &&
                                  static_cast<int>(occupant->getX() + 0.5f) == x &&
                                  static_cast<int>(occupant->getY() + 0.5f) == y;
                // Without a building there is nothing to ask canBeReplacedBy about, so only a vein
                // or ruined mine at this origin can then pass. Adding 0.5 before the cast rounds
                // the position: 11.9 becomes 12, not 11.
                result =
                    vein || (building && occupant->getBuildingClass()->canBeReplacedBy(occupant, building));
                if (!result && feedback) {
                    feedback->refuse(game::map::PlacementRule::TilesTaken);
                }
            }
        }
    }
    if (!result && !feedback) {
        return false;
    }
    const int orientation = findCliffOrientation(map, x, y, w, h);
    // The direction is stored even if an earlier test failed, and stays unchanged where there is
    // no cliff.
    if (orientation != 0 && building) {
        building->setOrientation(orientation);
    }
    game::map::reportPlacementArea(feedback, x, y, w, h, orientation != 0);
    if (orientation == 0) {
        if (feedback) {
            feedback->refuse(game::map::PlacementRule::ClassRule);
        }
        return false;
    }
    // Called before result is looked at, so the border check reports to the receiver even when a
    // tile was taken.
    const bool borders = checkPlacementBorders(building, map, x, y, feedback);
    return result && borders;
}

void Mine::onPlaced(Building* building, TileMap* map, int x, int y)
{
    const game::map::Tile* tile = map ? map->getTile(x, y) : nullptr;
    Building* source = tile ? tile->building : nullptr;
    // The tile may be empty or already hold the new mine itself, which must not copy its own
    // slots. A deposit held by a construction site is left to onConstructedFrom.
    if (source && source != building &&
        (dynamic_cast<const OreVein*>(source->getBuildingClass()) ||
         dynamic_cast<const RuinMine*>(source->getBuildingClass()))) {
        moveDeposits(source, building, DepositMove::First);
    }
}

void Mine::onConstructedFrom(Building* site, Building* building, TileMap* map, int x, int y)
{
    AbstractBuildingClass::onConstructedFrom(site, building, map, x, y);
    moveDeposits(site, building, DepositMove::First);
}

Building* Mine::createRemains(Building* building, TileMap* map, const std::string& cause)
{
    game::GameInstance* game = map ? map->getGame() : building->getGame();
    RuinMine& ruinClass = getStaticBuildings().ruinMine;
    // The ruin is made before the test because canPlaceAt reads its size and may turn it. It
    // belongs to this method until it is returned, so a refusal must delete it.
    Building* ruin = ruinClass.createBuilding(game);
    const int x = static_cast<int>(building->getX() + 0.5f);
    const int y = static_cast<int>(building->getY() + 0.5f);
    if (!map || !ruinClass.canPlaceAt(ruin, map, x, y, nullptr)) {
        delete ruin;
        return nullptr;
    }
    // Inherited leaves the mine's own endless stone slot behind and takes the deposits that came
    // from veins.
    moveDeposits(building, ruin, DepositMove::Inherited);
    return ruin;
}

void Mine::onDestroyedByUser(Building* building, TileMap* map)
{
    game::GameInstance* game = map ? map->getGame() : building->getGame();
    game::eco::GlobalStock* stock = game ? game->getGlobalStock() : nullptr;
    if (!stock) {
        return;
    }
    for (const ResourceAmount& cost : getConstructionCosts(game)) {
        // Halves are cut to whole units: at level 2 the 15 tools give back 7 and the 300 coins
        // 150. A cost of 1 gives 0 and is skipped.
        const float half = std::trunc(cost.amount * 0.5f);
        game::eco::Stock* target = cost.resource ? stock->getStock(cost.resource) : nullptr;
        if (target && half > 0.0f) {
            target->add(half);
        }
    }
}

game::drawables::IDrawable* Mine::createDrawable(Building* building)
{
    return createBuildingDrawable("MineDrawable", building);
}

// The resource is used for the id before anything else, so it must not be null. Only the pointer
// is kept, so the resource must outlive this class object.
OreVein::OreVein(const game::eco::Resource* resource)
    : BuildingClass(resource->getId() + "_vein_00", 2, 2, Volatile | IsResourceObject), m_resource(resource)
{
    ResourceSlotInfo deposit(1000.0f, resource, ResourceSlotInfo::Harvest);
    deposit.name = "orevein_" + resource->getId();
    deposit.initialMin = 500.0f;
    addResourceSlot(deposit);
}

bool OreVein::canPlaceAt(Building* building, TileMap* map, int x, int y,
                         game::map::IPlacementFeedbackReceiver* feedback) const
{
    const int w = building ? building->getWidth() : getWidth();
    const int h = building ? building->getHeight() : getHeight();
    // Occupants and play area are not looked at here, and a refusal reaches the receiver only
    // through the reported area, without a rule.
    const int orientation = findCliffOrientation(map, x, y, w, h);
    if (orientation != 0 && building) {
        building->setOrientation(orientation);
    }
    game::map::reportPlacementArea(feedback, x, y, w, h, orientation != 0);
    return orientation != 0;
}

float OreVein::getCapacityFactor(const ResourceSlotInfo* definition, const Building* building) const
{
    float factor = BuildingClass::getCapacityFactor(definition, building);
    // The modifier applies only to a building that is on a map and has a game; otherwise the base
    // factor stands. With a base factor of 1, a modifier of 1.5 gives 1.5.
    if (definition && definition->hasFlag(ResourceSlotInfo::Harvest) && building && building->getMap() &&
        building->getGame()) {
        factor *= building->getGame()->getModifiers()->getValue("mod_mine_capacity");
    }
    return factor;
}

game::drawables::IDrawable* OreVein::createDrawable(Building* building)
{
    return createBuildingDrawable("OreVeinDrawable", building);
}

} // namespace varnholt

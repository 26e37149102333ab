/*
 * Sets up the fisher hut, decides where it may stand on a coast and pays back part of its costs
 * when it goes. The orientation ties the placement code together: findCoastOrientation reads it
 * off the ground, canPlaceAt stores it in the building, and getPlacementBorders uses it to tell
 * the land side from the water. Borders asked for before it is stored would follow the old
 * direction. Removal runs from onDemolished through onDestroyedByUser to refundHalfCosts.
 */
#include "content/buildings/FisherHut.h"

#include "content/buildings/BuildingDrawables.h"
#include "content/buildings/StaticBuildings.h"
#include "content/buildings/WorkshopSetup.h"
#include "content/townsfolk/ProductionUnit.h"
#include "game/eco/GlobalStock.h"
#include "game/eco/Resource.h"
#include "game/eco/Stock.h"
#include "game/instance/GameInstance.h"
#include "game/world/Building.h"
#include "game/world/TileMap.h"
#include "game/world/TileMapListener.h"
#include "game/world/VisitorSlot.h"

#include <cmath>
#include <vector>

namespace varnholt {

using game::eco::ResourceAmount;
using game::eco::Resources;
using game::map::Building;
using game::map::Coordinate;
using game::map::PlacementRule;
using game::map::TileBorder;
using game::map::TileMap;

FisherHut::FisherHut(int level) : AbstractBuildingClass(BaseId, level, 2, 2, 0)
{
    setNameTextId("T_GAME_BUILDING_FISHERHUT");
    setInfoTextId("T_GAME_BUILDING_INFO_FISHERHUT");
    setPlacementTextId("T_GAME_CONSTRUCT_ON_COAST");
    // Only the north-west side needs a border; the orientation turns it to the land.
    setSideFlag(3, 0);
    setSideFlag(5, 0);
    setSideFlag(7, 0);
    for (EntrySide side : {EntryNorthEast, EntrySouthEast, EntrySouthWest, EntryNorthWest}) {
        setEntryMask(side, 0x00FF);
    }
    // The places are also collected here because the job further down takes them as a group. They
    // exist at every level, even one that gets no job.
    std::vector<game::map::VisitorSlotInfo*> places;
    for (const char* name : {"fishing", "fishing1", "fishing2"}) {
        auto* place = new game::map::VisitorSlotInfo(name);
        place->owner = this;
        addVisitorSlot(place);
        places.push_back(place);
    }
    setVisitorAssignment(0);
    if (level >= 1 && level <= 3) {
        const struct {
            std::vector<ResourceAmount> costs;
            float capacity;
            std::vector<ResourceAmount> repair;
            float lifetime;
        } levels[] = {
            {{{&Resources::wood, 10}, {&Resources::coins, 100}}, 20, {{&Resources::coins, 33}}, 7200},
            {{{&Resources::wood, 20}, {&Resources::planks, 20}, {&Resources::coins, 200}},
             80,
             {{&Resources::planks, 10}, {&Resources::coins, 67}},
             10800},
            {{{&Resources::wood, 30},
              {&Resources::planks, 30},
              {&Resources::tools, 10},
              {&Resources::coins, 300}},
             240,
             {{&Resources::coins, 100}, {&Resources::planks, 15}, {&Resources::tools, 15}},
             14400},
        };
        // The enclosing range check keeps this index valid. Level 2, for example, stores 80 fish
        // and decays at 1/10800.
        const auto& row = levels[level - 1];
        for (const ResourceAmount& cost : row.costs) {
            addConstructionCost(cost.resource, cost.amount);
        }
        addOutputSlot(this, &Resources::fish, row.capacity);
        for (const ResourceAmount& cost : row.repair) {
            addRepairCost(cost.resource, cost.amount);
        }
        setDecayRate(1.0f / row.lifetime);
        if (level > 1) {
            addRequiredKey("building_level_" + std::to_string(level) + "_food");
        }
        // The empty resource list means that fishing uses up no goods; each round of 60 yields 2
        // fish.
        auto* job = new ProductionUnit(game::eco::ResourceList{}, ResourceAmount{&Resources::fish, 2.0f});
        job->setProductionTime(60.0f);
        job->setAttributes("townie", "");
        addLevelJob(this, job, places);
    }
    // Every corner tile of the footprint is an approach point of the service slots.
    for (const char* name : {"carpenter", "bandit"}) {
        if (game::map::VisitorSlotInfo* slot = findVisitorSlotInfo(name)) {
            // These anchors are added to those the slot already has, unlike at the show grounds,
            // where the old ones are cleared first.
            slot->anchors.emplace_back(0, 0);
            slot->anchors.emplace_back(getWidth() - 1, 0);
            slot->anchors.emplace_back(0, getHeight() - 1);
        }
    }
}

Building* FisherHut::createConstructionSite(game::GameInstance* game, const std::string& name)
{
    // The class object itself goes along, so the one shared site class can serve the huts of all
    // levels.
    return getStaticBuildings().fisherHutSite.createSiteFor(game, this, name);
}

std::map<Coordinate, TileBorder> FisherHut::getPlacementBorders(Building* building, TileMap* map, int x,
                                                                int y) const
{
    // The base class's borders come first, so that the water entries below replace them wherever
    // both name the same tile.
    std::map<Coordinate, TileBorder> borders =
        AbstractBuildingClass::getPlacementBorders(building, map, x, y);
    const int w = building ? building->getWidth() : getWidth();
    const int h = building ? building->getHeight() : getHeight();
    // Without a building there is no direction to read, so the land is taken to lie on the low x
    // side.
    const int orientation = building ? building->getOrientation() : 7;
    TileBorder water;
    water.owners.insert(building);
    water.buildingAllowed = false;
    water.streetAllowed = false;
    water.accessRequired = false;
    // A hut at (10, 10) with orientation 7 gets water at y 8, 9, 12 and 13 above and below its two
    // columns, and at x 12 and 13 beside its two rows. Its land side, x 8 and 9, keeps what the
    // base class gave. The tiles diagonal to the hut are not touched.
    for (int d = 1; d <= 2; ++d) {
        for (int i = 0; i < w; ++i) {
            if (orientation != 5) {
                borders[Coordinate(x + i, y - d)] = water;
            }
            if (orientation != 1) {
                borders[Coordinate(x + i, y + h - 1 + d)] = water;
            }
        }
        for (int j = 0; j < h; ++j) {
            if (orientation != 7) {
                borders[Coordinate(x - d, y + j)] = water;
            }
            if (orientation != 3) {
                borders[Coordinate(x + w - 1 + d, y + j)] = water;
            }
        }
    }
    return borders;
}

int FisherHut::findCoastOrientation(TileMap* map, int x, int y)
{
    // The patterns test points rather than tiles: a tile has 2 x 2 corner points, so the hut spans
    // 3 x 3, and each pattern adds one point at both ends of the shore. Orientation 5 wants land
    // along row y from x - 1 to x + 3 and water in the two rows after it. The map must not be
    // null.
    const struct {
        int vx, vy, w, h;
        const char* pattern;
        int orientation;
    } coasts[] = {
        {x - 1, y, 5, 3, "gggggwwwwwwwwww", 5},
        {x, y - 1, 3, 5, "gwwgwwgwwgwwgww", 7},
        {x, y - 1, 3, 5, "wwgwwgwwgwwgwwg", 3},
        {x - 1, y, 5, 3, "wwwwwwwwwwggggg", 1},
    };
    for (const auto& coast : coasts) {
        if (map->getGround().matchesGroundPattern(coast.vx, coast.vy, coast.w, coast.h, coast.pattern, "")) {
            return coast.orientation;
        }
    }
    return 0;
}

bool FisherHut::canPlaceAt(Building* building, TileMap* map, int x, int y,
                           game::map::IPlacementFeedbackReceiver* feedback) const
{
    const int w = building ? building->getWidth() : getWidth();
    const int h = building ? building->getHeight() : getHeight();
    bool result = map->isAreaInPlayArea(x, y, w, h, feedback);
    // Without feedback the first failure settles the answer. With feedback the checks go on, so
    // that each tile of the footprint gets its own report.
    if (!result && !feedback) {
        return false;
    }
    for (int i = 0; i < w; ++i) {
        for (int j = 0; j < h; ++j) {
            const game::map::Tile* tile = map->getTile(x + i, y + j);
            bool free = tile != nullptr && tile->street == nullptr;
            if (free && tile->building) {
                // A volatile object, or the site this hut finishes.
                const BuildingClass* occupant = tile->building->getBuildingClass();
                // The replacement test needs a building to compare with; a query without one
                // accepts only volatile occupants.
                free = occupant->hasFlag(Volatile) ||
                       (building && occupant->canBeReplacedBy(tile->building, building));
            }
            if (feedback) {
                feedback->report(x + i, y + j, free);
                if (!free) {
                    feedback->refuse(tile ? PlacementRule::TilesTaken : PlacementRule::OutsideMap);
                }
                result = result && free;
            } else if (!free) {
                return false;
            }
        }
    }
    const int orientation = findCoastOrientation(map, x, y);
    game::map::reportPlacementArea(feedback, x, y, w, h, orientation != 0);
    // Even a preview ends here, because without a direction it is unknown which sides need water.
    if (orientation == 0) {
        if (feedback) {
            feedback->refuse(PlacementRule::ClassRule);
        }
        return false;
    }
    // This must precede the border checks, as getPlacementBorders reads the direction from the
    // building. The building stays turned even if a later check refuses the place.
    if (building) {
        building->setOrientation(orientation);
    }
    if (!checkPlacementBorders(building, map, x, y, feedback)) {
        if (!feedback) {
            return false;
        }
        result = false;
    }
    if (feedback && building) {
        // The preview also asks for open water in front of the hut.
        for (const auto& [at, entry] : getPlacementBorders(building, map, x, y)) {
            // Picks the rows or columns on the water side of the shoreline. With orientation 5 the
            // land points lie on row y, so tiles of that row can never be all water and the test
            // starts at y + 1. With orientation 1 they lie on row y + 2, so row y itself already
            // counts as front.
            const bool front = (orientation == 1 && at.y <= y) || (orientation == 3 && at.x <= x) ||
                               (orientation == 5 && at.y > y) || (orientation == 7 && at.x > x);
            if (front && !map->getGround().matchesGroundPattern(at.x, at.y, 2, 2, "wwww", "")) {
                feedback->report(at.x, at.y, false);
                feedback->refuse(PlacementRule::ClassRule);
                result = false;
            }
        }
    }
    return result;
}

void FisherHut::onDemolished(Building* building, TileMap* map, int x, int y, const std::string& cause)
{
    // Listeners are told first, then the refund follows through onDestroyedByUser, so both ways of
    // removal pay by the same rule. Without a map neither step does anything.
    if (game::GameInstance* game = map ? map->getGame() : nullptr) {
        game->notifyBuildingRemoved(map, building, cause);
    }
    onDestroyedByUser(building, map);
}

void FisherHut::onDestroyedByUser(Building* building, TileMap* map)
{
    refundHalfCosts(this, map);
}

void refundHalfCosts(const game::map::BuildingClass* buildingClass, TileMap* map)
{
    game::GameInstance* game = map ? map->getGame() : nullptr;
    game::eco::GlobalStock* stock = game ? game->getGlobalStock() : nullptr;
    if (!stock) {
        return;
    }
    for (const ResourceAmount& cost : buildingClass->getConstructionCosts(game)) {
        // The fraction is dropped for each cost separately: 100 coins give back 50, a cost of 5
        // gives 2, and a cost of 1 gives nothing and is skipped below.
        const float half = std::trunc(cost.amount * 0.5f);
        game::eco::Stock* target = cost.resource ? stock->getStock(cost.resource) : nullptr;
        if (target && half > 0.0f) {
            target->add(half);
        }
    }
}

game::drawables::IDrawable* FisherHut::createDrawable(Building* building)
{
    return createBuildingDrawable("FisherHutDrawable", building);
}

} // namespace varnholt

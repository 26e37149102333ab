/*
 * Gives the sites of the fisher hut and the mine their own placement, refund and ore handling.
 * Placement is handed to the level 1 class of the finished building, so site and building obey one
 * test. On removal by the user, delivered materials are paid into the global stock. The mine's
 * site also carries ore through its life: onPlaced copies the deposit from the vein, and
 * onDemolished uses what is left to choose the vein to put back.
 */
#include "content/buildings/SpecialConstructionSites.h"

#include "content/buildings/BuildingDrawables.h"
#include "content/buildings/StaticBuildings.h"
#include "game/eco/GlobalStock.h"
#include "game/eco/Resource.h"
#include "game/eco/Stock.h"
#include "game/instance/GameInstance.h"
#include "game/world/Building.h"
#include "game/world/ResourceSlot.h"
#include "game/world/TileMap.h"

#include <algorithm>
#include <cmath>

namespace varnholt {

using game::map::Building;
using game::map::ResourceSlot;
using game::map::ResourceSlotInfo;
using game::map::TileMap;

// Reads the site's stocks without emptying them, so it should run once per site; a second call
// would pay again. It does nothing without a site, a map, a game or a global stock.
void refundSiteToGlobalStock(Building* site, TileMap* map)
{
    game::GameInstance* game = map ? map->getGame() : nullptr;
    game::eco::GlobalStock* stock = game ? game->getGlobalStock() : nullptr;
    if (!site || !stock) {
        return;
    }
    for (ResourceSlot* slot : site->getResourceSlots()) {
        const float amount = slot->getStock()->getAmount();
        // Skips the mine site's ore, which is a harvest slot and not a construction material. The
        // negated comparison also skips an amount that is not a number.
        if (!slot->getDefinition()->hasFlag(ResourceSlotInfo::ConstructionMaterial) || !(amount > 0.0f)) {
            continue;
        }
        // A resource that the global stock does not hold is passed over.
        if (game::eco::Stock* target = stock->getStock(slot->getDefinition()->resource)) {
            // Half, rounded down, but at least 1: 7 delivered units return 3, and a single unit
            // returns 1.
            target->add(std::max(1.0f, std::trunc(amount * 0.5f)));
        }
    }
}

ConstructionSiteFisherHut::ConstructionSiteFisherHut() : ConstructionSite(TypeId, 2, 2, 0)
{
    setNameTextId("T_GAME_BUILDING_CONSTRUCTIONSITE");
}

bool ConstructionSiteFisherHut::canPlaceAt(Building* site, TileMap* map, int x, int y,
                                           game::map::IPlacementFeedbackReceiver* feedback) const
{
    return getStaticBuildings().fisherHuts[0]->canPlaceAt(site, map, x, y, feedback);
}

void ConstructionSiteFisherHut::onDestroyedByUser(Building* site, TileMap* map)
{
    // The base class's handling is deliberately not called, as this refund takes the place of its
    // ruin piles.
    refundSiteToGlobalStock(site, map);
}

game::drawables::IDrawable* ConstructionSiteFisherHut::createDrawable(Building* building)
{
    return createBuildingDrawable("ConstructionSiteFisherHutDrawable", building);
}

ConstructionSiteMine::ConstructionSiteMine() : ConstructionSite(TypeId, 2, 2, 0)
{
    setNameTextId("T_GAME_BUILDING_CONSTRUCTIONSITE");
    setEntryMask(EntryNorthEast, 0);
    setEntryMask(EntryNorthWest, 0);
}

bool ConstructionSiteMine::canPlaceAt(Building* site, TileMap* map, int x, int y,
                                      game::map::IPlacementFeedbackReceiver* feedback) const
{
    return getStaticBuildings().mines[0]->canPlaceAt(site, map, x, y, feedback);
}

// Relies on the tile still showing the vein at the time of the call. If it already shows the site
// itself, there is nothing to take over.
void ConstructionSiteMine::onPlaced(Building* site, TileMap* map, int x, int y)
{
    const game::map::Tile* tile = map ? map->getTile(x, y) : nullptr;
    Building* vein = tile ? tile->building : nullptr;
    if (!vein || vein == site) {
        return;
    }
    for (ResourceSlot* deposit : vein->getResourceSlots()) {
        if (!deposit->getDefinition()->hasFlag(ResourceSlotInfo::Harvest)) {
            continue;
        }
        ResourceSlot* slot = site->insertResourceSlot(map->getGame(), deposit->getDefinition());
        // The amount is set before the notification, so whoever is told of the slot finds it
        // filled. An empty deposit is taken over too, with 0.
        slot->getStock()->setClamped(std::max(0.0f, deposit->getStock()->getAmount()));
        site->notifyResourceSlotAdded(slot);
        return;
    }
}

void ConstructionSiteMine::onDemolished(Building* site, TileMap* map, int x, int y, const std::string& cause)
{
    // Runs first to clear the site from the map, since the new vein needs the same tiles. The
    // site's slots are still read afterwards, so the object has to outlive this call.
    ConstructionSite::onDemolished(site, map, x, y, cause);
    if (!map) {
        return;
    }
    for (ResourceSlot* slot : site->getResourceSlots()) {
        if (!slot->getDefinition()->hasFlag(ResourceSlotInfo::Harvest) ||
            !(slot->getStock()->getFillLevel() > 0.0f)) {
            continue;
        }
        const game::eco::Resource* resource = slot->getDefinition()->resource;
        for (const auto& veinClass : getStaticBuildings().oreVeins) {
            // The vein class is chosen by resource index. The new vein starts with its own stock;
            // the amount left in the site is not passed on.
            if (resource && veinClass->getResource()->getIndex() == resource->getIndex()) {
                Building* vein = veinClass->createBuilding(map->getGame());
                if (!map->placeBuilding(x, y, vein)) {
                    // A vein the map did not accept still belongs to this method and would leak.
                    delete vein;
                }
            }
        }
        return;
    }
}

void ConstructionSiteMine::onDestroyedByUser(Building* site, TileMap* map)
{
    refundSiteToGlobalStock(site, map);
}

game::drawables::IDrawable* ConstructionSiteMine::createDrawable(Building* building)
{
    return createBuildingDrawable("ConstructionSiteMineDrawable", building);
}

} // namespace varnholt

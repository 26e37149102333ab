/*
 * Sorts building classes into kinds for the context menu and derives from that the class to
 * describe and the tabs to show. The kind tests go through isOfKind, which compares a class with
 * the shared objects of getStaticBuildings. displayClassOf and contextMenuTabIds both build on
 * isConstructionSite. Nothing is stored here, so each call answers for the class as it is at that
 * moment.
 */
#include "ui/buildmenu/BuildingKinds.h"

#include "content/buildings/ConstructionSite.h"
#include "content/buildings/StaticBuildings.h"
#include "game/world/Building.h"
#include "game/world/BuildingClass.h"

namespace vhui::buildingkinds {

namespace {

// A null class is of no kind, so callers may pass one without testing first.
bool isOfKind(const game::map::BuildingClass* buildingClass, const game::map::BuildingClass& kind)
{
    return buildingClass && buildingClass->isA(&kind);
}

} // namespace

bool isConstructionSite(const game::map::BuildingClass* buildingClass)
{
    const varnholt::StaticBuildings& kinds = varnholt::getStaticBuildings();
    return isOfKind(buildingClass, kinds.constructionSite) || isOfKind(buildingClass, kinds.mineSite) ||
           isOfKind(buildingClass, kinds.fisherHutSite);
}

game::map::BuildingClass* displayClassOf(const game::map::Building* building)
{
    if (!building) {
        return nullptr;
    }
    game::map::BuildingClass* own = building->getBuildingClass();
    if (!isConstructionSite(own)) {
        return own;
    }
    // A site without a target class falls back to its own class, so a non-null building yields
    // null only if it has no class itself.
    game::map::BuildingClass* target = varnholt::ConstructionSite::getTargetClass(building);
    return target ? target : own;
}

bool hasUpgrade(const game::map::BuildingClass* buildingClass)
{
    // The member list of a level class holds the level that follows it.
    return buildingClass && !const_cast<game::map::BuildingClass*>(buildingClass)->getMemberClasses().empty();
}

std::vector<std::string> contextMenuTabIds(const game::map::BuildingClass* buildingClass)
{
    if (!buildingClass) {
        return {};
    }
    const varnholt::StaticBuildings& kinds = varnholt::getStaticBuildings();
    // The early return gives a bandit camp this single tab, without the info or upgrade tab other
    // classes can get.
    if (isOfKind(buildingClass, kinds.banditcamps[0])) {
        return {"bandit_camp"};
    }
    std::vector<std::string> ids;
    // A site opens on finishing it: its builders (its workers) are hired by the construction.
    if (isConstructionSite(buildingClass)) {
        ids.push_back("instant_build");
    }
    if (buildingClass->getMaxWorkers() > 0) {
        ids.push_back("workers");
    }
    ids.push_back("info");
    if (isOfKind(buildingClass, kinds.markets[0])) {
        ids.push_back("trade");
    }
    // The emptiness test must come before the [0] access; with no trade guilds listed both tabs
    // are simply left out.
    if (!kinds.tradeGuilds.empty() && isOfKind(buildingClass, *kinds.tradeGuilds[0])) {
        ids.push_back("auto_trade");
        ids.push_back("trade_log");
    }
    if ((!kinds.headquarters.empty() && isOfKind(buildingClass, *kinds.headquarters[0])) ||
        (!kinds.warehouses.empty() && isOfKind(buildingClass, *kinds.warehouses[0]))) {
        ids.push_back("stock");
    }
    if (isOfKind(buildingClass, kinds.guardtowers[0])) {
        ids.push_back("military");
    }
    // Added last: a site class with workers and a following level, but of no other kind here, gets
    // "instant_build", "workers", "info", "upgrade".
    if (hasUpgrade(buildingClass)) {
        ids.push_back("upgrade");
    }
    return ids;
}

} // namespace vhui::buildingkinds

/*
 * Carries a catalogue building through its life: class defaults when the class is made, a site
 * while it is being built, an unlock when it stands, and what stays behind when it goes.
 * onDemolished passes to the static handleDemolition, which works through the virtual
 * onDestroyedByUser and createRemains, so a derived class can change either part alone. The
 * rebuild flag picks the branch: with it a new construction site takes the place; without it a
 * user demolition spills rubble, while a fire, disaster or bandit raid leaves burned ground.
 */
#include "content/buildings/AbstractBuildingClass.h"

#include "content/buildings/BuildingBurntDownTicket.h"
#include "content/buildings/BuildingHelpers.h"
#include "content/buildings/BurnedGround.h"
#include "content/buildings/ConstructionSite.h"
#include "content/buildings/StaticBuildings.h"
#include "game/eco/PriceList.h"
#include "game/eco/Stock.h"
#include "game/instance/GameInstance.h"
#include "game/world/Building.h"
#include "game/world/ResourceSlot.h"
#include "game/world/TileMap.h"
#include "game/world/VisitorSlot.h"

#include <algorithm>
#include <cmath>

namespace varnholt {

using game::map::Building;
using game::map::BuildingClass;
using game::map::ResourceSlot;
using game::map::TileMap;

AbstractBuildingClass::AbstractBuildingClass(const std::string& baseId, std::int32_t level,
                                             std::int32_t width, std::int32_t height, std::uint32_t flags)
    : TownMenuBuildingClass(baseId, level, width, height, flags)
{
    initCommon(baseId);
}

// Needs the footprint size, which the base constructor has set before this runs, because the slot
// anchors are computed from it. A derived constructor that wants another value sets it afterwards,
// as Armory does with its output icon.
void AbstractBuildingClass::initCommon(const std::string& baseId)
{
    setOutputIcon("res_townie.png");
    setPlacementTextId("T_GAME_CONSTRUCT_ON_DIRT");
    // Added to the bits given to the constructor, so the flags of the class itself survive.
    m_flags |= UserContextMenu | UserDestructible;
    for (int direction : {1, 3, 7, 5}) {
        setSideFlag(direction, 1);
    }
    setDurabilityLevels({0.0f, 0.25f, 0.5f});
    addUnlockKey(baseId + "_constructed");
    // Only a fallback: a key that is already set stays.
    if (getAnalyticsKey().empty()) {
        setAnalyticsKey(baseId);
    }
    // Both slots are anchored on the last tile of the footprint, (1, 1) for a 2 x 2 class. One
    // visitor may queue for the carpenter slot, none for the bandit slot.
    for (const auto& [name, queued] : {std::pair<const char*, int>{"carpenter", 1}, {"bandit", 0}}) {
        auto* slot = new game::map::VisitorSlotInfo(name);
        slot->owner = this;
        slot->anchors.emplace_back(getWidth() - 1, getHeight() - 1);
        slot->maxQueued = queued;
        addVisitorSlot(slot);
    }
}

std::uint64_t AbstractBuildingClass::computeExperience(const BuildingClass* buildingClass,
                                                       game::GameInstance* game)
{
    double value = 0.0;
    if (game && game->getPriceList()) {
        value = game->getPriceList()->getValue(buildingClass->getConstructionCosts(game));
    }
    // The added 0.5 makes the truncation round to the nearest whole number: a value of 1.5 gives
    // 7.5 + 0.5 = 8. Without a game or a price list the value stays 0 and the result is the
    // minimum, 5.
    return static_cast<std::uint64_t>(std::max(5.0, 5.0 * value + 0.5));
}

std::uint64_t AbstractBuildingClass::getConstructionExperience(game::GameInstance* game) const
{
    return computeExperience(this, game);
}

Building* AbstractBuildingClass::createConstructionSite(game::GameInstance* game, const std::string& name)
{
    return getStaticBuildings().constructionSite.createSiteFor(game, this, name);
}

Building* AbstractBuildingClass::createConstructionSite2(game::GameInstance* game, const std::string& name)
{
    return getStaticBuildings().constructionPlaceholder.createSiteFor(game, this, name);
}

Building* AbstractBuildingClass::createRemains(Building* building, TileMap* map, const std::string& cause)
{
    game::GameInstance* game = map ? map->getGame() : building->getGame();
    if ((building->getFlags() & RebuildFlag) != 0) {
        std::string name = building->getObjectName();
        // A destroyed site must lead to a site for the building it was meant to become, not for
        // the site class itself, so the name is taken from its target.
        if (dynamic_cast<const ConstructionSite*>(building->getBuildingClass())) {
            if (BuildingClass* target = ConstructionSite::getTargetClass(building)) {
                name = target->getBaseId();
            }
        }
        if (Building* site = createConstructionSite(game, name)) {
            site->setName(building->getName());
            // Copying the flags carries the rebuild flag along, so a site that is destroyed in
            // turn is replaced again.
            site->setFlags(building->getFlags());
            glimmerix::Properties properties = building->getProperties();
            site->setProperties(std::move(properties));
            return site;
        }
    }
    if (cause == "fire" || cause == "disaster" || cause == "raid.bandit") {
        // The longer edge decides the size: a 2 x 3 building asks for ground of size 3. If there
        // is none for that size, nothing remains.
        if (BurnedGround* ground =
                BurnedGround::forSize(std::max(building->getWidth(), building->getHeight()))) {
            return ground->createFor(game, building);
        }
    }
    return nullptr;
}

void AbstractBuildingClass::onConstructed(Building* building, TileMap* map, int x, int y)
{
    applyPlacementBorders(building, map, x, y);
    removeAnimalsOnFootprint(building, map);
    if (game::GameInstance* game = map ? map->getGame() : nullptr) {
        game->unlockKey(getId() + "_constructed");
    }
}

void AbstractBuildingClass::onDemolished(Building* building, TileMap* map, int x, int y,
                                         const std::string& cause)
{
    handleDemolition(this, building, map, x, y, cause);
}

void AbstractBuildingClass::handleDemolition(BuildingClass* buildingClass, Building* building, TileMap* map,
                                             int x, int y, const std::string& cause)
{
    // Without a map there is no game either: the listeners are not told, spillRubble returns at
    // once, and the remains created below are deleted.
    game::GameInstance* game = map ? map->getGame() : nullptr;
    if (game) {
        game->notifyBuildingRemoved(map, building, cause);
    }
    // Rubble and remains do not compete for the footprint here: for "user_destroyed" without the
    // rebuild flag, the createRemains of this class returns null.
    if ((building->getFlags() & RebuildFlag) == 0 && cause == "user_destroyed") {
        buildingClass->onDestroyedByUser(building, map);
    }
    Building* remains = buildingClass->createRemains(building, map, cause);
    if (!remains) {
        return;
    }
    // The remains belong to this method until the map accepts them, so a failed placement has to
    // delete them.
    if (!map || !map->placeBuilding(x, y, remains)) {
        delete remains;
        return;
    }
    // Posted on the remains and not on the lost building, so it comes last, once they stand on the
    // map. A rebuild site gets the ticket just as burned ground does.
    if (cause == "fire" && game && game->getTicketCenter()) {
        game->getTicketCenter()->postTicket(remains, BuildingBurntDownTicket::getInstance());
    }
}

// Side 1 of a 3 x 2 class gives slots at (0, 0), (1, 0) and (2, 0). A corner tile lies on two
// sides, so asking for both gives it two slots. Any side outside 0 to 3 leaves out unchanged.
void AbstractBuildingClass::makeCrowdSlots(int side, std::vector<game::map::VisitorSlotInfo*>& out,
                                           const BuildingClass* buildingClass)
{
    const int w = buildingClass->getWidth();
    const int h = buildingClass->getHeight();
    int x0 = 0;
    int y0 = 0;
    int x1 = 0;
    int y1 = 0;
    switch (side) {
    case 0:
        y1 = h - 1;
        break;
    case 1:
        x1 = w - 1;
        break;
    case 2:
        y0 = y1 = h - 1;
        x1 = w - 1;
        break;
    case 3:
        x0 = x1 = w - 1;
        y1 = h - 1;
        break;
    default:
        return;
    }
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            auto* slot = new game::map::VisitorSlotInfo("CheeringCrowd");
            slot->anchors.emplace_back(x, y);
            out.push_back(slot);
        }
    }
}

void AbstractBuildingClass::onDestroyedByUser(Building* building, TileMap* map)
{
    spillRubble(building, map);
}

void AbstractBuildingClass::spillRubble(Building* building, TileMap* map)
{
    if (!building || !map) {
        return;
    }
    game::GameInstance* game = map->getGame();
    struct Entry {
        const game::eco::Resource* resource;
        int count;
    };
    std::vector<Entry> left;
    for (const game::eco::ResourceAmount& cost : building->getBuildingClass()->getConstructionCosts(game)) {
        // Truncated for each resource: a cost of 25 leaves 12, and a cost below 2 leaves nothing.
        const int count = static_cast<int>(cost.amount * 0.5f);
        if (count > 0 && cost.resource) {
            left.push_back({cost.resource, count});
        }
    }
    // Half the tiles, rounded down: 2 for 2 x 2, 4 for 3 x 3. It limits only the second loop; the
    // first makes its pile for each resource regardless, even on a 1 x 1 footprint, where the
    // limit is 0.
    const std::size_t maxPiles = static_cast<std::size_t>(building->getWidth() * building->getHeight() / 2);
    std::vector<Building*> piles;
    auto addOne = [](ResourceSlot* slot) { slot->getStock()->add(1.0f); };

    // One pile for each resource first.
    for (std::size_t i = left.size(); i-- > 0;) {
        ResourceSlot* slot = nullptr;
        Building* pile = createRuinPile(game, left[i].resource, &slot);
        if (!pile) {
            // The loop runs from the last index down, so erasing here moves only entries it has
            // already handled. A resource that gets no pile is dropped with its whole count.
            left.erase(left.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        addOne(slot);
        if (--left[i].count < 1) {
            left.erase(left.begin() + static_cast<std::ptrdiff_t>(i));
        }
        piles.push_back(pile);
    }
    // The rest one unit at a time, into new piles while there is room for more, else onto a pile
    // of the same resource.
    while (!left.empty()) {
        const std::size_t i = randomIndex(left.size());
        ResourceSlot* slot = nullptr;
        if (piles.size() < maxPiles && randomUnit() > 0.5) {
            if (Building* pile = createRuinPile(game, left[i].resource, &slot)) {
                piles.push_back(pile);
            }
        } else {
            // The first pile that already holds this resource takes the unit, so one pile never
            // mixes in another resource through this path.
            for (Building* pile : piles) {
                ResourceSlot* candidate = findPileSlot(pile, left[i].resource);
                if (candidate && candidate->getStock()->getAmount() > 0.0f) {
                    slot = candidate;
                    break;
                }
            }
        }
        if (slot) {
            addOne(slot);
        }
        // Counts down even if no slot took the unit. That keeps the loop finite when a new pile
        // could not be made; the unit is then lost.
        if (--left[i].count < 1) {
            left.erase(left.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    // Adding 0.5 before the cast rounds the position to the nearest tile, 11.6 to 12.
    placePilesOnFootprint(piles, map, static_cast<int>(building->getX() + 0.5f),
                          static_cast<int>(building->getY() + 0.5f), building->getWidth(),
                          building->getHeight());
}

} // namespace varnholt

/*
 * Runs a building site from its creation to its replacement or removal. createSiteFor gives a
 * plain Building the target's footprint and material slots, and from then on the target is known
 * through the owner of those slots. Each delivery checks the progress, and at 1.0
 * finishConstruction swaps the site for the target under the map lock. A site that is demolished
 * instead turns its stock into ruin piles. Saving and loading keep the target's id and the stocks,
 * and the slots are rebuilt from the target class.
 */
#include "content/buildings/ConstructionSite.h"

#include "content/buildings/AbstractBuildingClass.h"
#include "content/buildings/BuildingDrawables.h"
#include "content/buildings/BuildingHelpers.h"
#include "content/townsfolk/ConstructionWorker.h"
#include "game/eco/Resource.h"
#include "game/eco/Stock.h"
#include "game/instance/GameInstance.h"
#include "game/world/Building.h"
#include "game/world/BuildingTickets.h"
#include "game/world/ResourceSlot.h"
#include "game/world/TileMap.h"
#include "game/world/TileMapSerializing.h"
#include "game/world/TypesList.h"
#include "game/world/Unit.h"
#include "game/world/VisitorSlot.h"
#include "platform/chunks/DataChunk.h"
#include "platform/chunks/GameExceptions.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace varnholt {

using game::map::Building;
using game::map::BuildingClass;
using game::map::ResourceSlot;
using game::map::ResourceSlotInfo;
using game::map::TileMap;

SiteDataException::SiteDataException(std::string message) : m_text(std::move(message)) {}

std::string SiteDataException::buildMessage() const
{
    return m_text;
}

ConstructionSite::ConstructionSite() : ConstructionSite("construction_site", 0, 0, 0) {}

ConstructionSite::ConstructionSite(const std::string& typeId, std::int32_t width, std::int32_t height,
                                   std::uint32_t flags)
    : TownMenuBuildingClass(typeId, width, height, flags)
{
    for (EntrySide side : {EntryNorthEast, EntrySouthEast, EntrySouthWest, EntryNorthWest}) {
        setEntryMask(side, 0x00FF);
    }
    // One worker class object serves both visitor slots and the job.
    auto* builders = new ConstructionWorker();
    for (const char* name : {"worker1", "worker2"}) {
        auto* slot = new game::map::VisitorSlotInfo(name);
        slot->owner = this;
        slot->maxQueued = 0;
        slot->workTime = 0.0f;
        slot->unitClasses.push_back(builders);
        addVisitorSlot(slot);
    }
    addJob(builders);
    setVisitorAssignment(0);
    setMaxWorkers(2);
    ConstructionSiteAccess access;
    access.isSiteClass = [](const BuildingClass* buildingClass) {
        return dynamic_cast<const ConstructionSite*>(buildingClass) != nullptr;
    };
    // Both callbacks capture nothing and work from their argument alone, so it does not matter
    // which site class object installs them.
    access.finishSite = [](Building* site) {
        auto* siteClass = dynamic_cast<ConstructionSite*>(site->getBuildingClass());
        return siteClass && siteClass->finishConstruction(site);
    };
    setConstructionSiteAccess(access);
    m_flags |= UserContextMenu | UserDestructible;
}

Building* ConstructionSite::createSiteFor(game::GameInstance* game, BuildingClass* target,
                                          const std::string& name)
{
    // A target without construction slots could not be found again by getTargetClass, so no site
    // is made for it.
    if (!target || target->getConstructionSlots().empty()) {
        return nullptr;
    }
    // Named as createBuilding names a building: after its class when no name is given.
    auto* site = new Building(game, name.empty() ? getId() : name, this);
    // The site takes its size from the target, since the default site class is 0 by 0. This is
    // done while the building is off the map.
    if (!site->getMap()) {
        site->setFootprint(target->getWidth(), target->getHeight());
    }
    addConstructionSlots(site, target);
    return site;
}

void ConstructionSite::addConstructionSlots(Building* site, BuildingClass* target)
{
    for (const ResourceSlotInfo& definition : target->getConstructionSlots()) {
        // The definitions are the target's own, and their owner is what getTargetClass reads
        // later. A slot defined by the site class would break that link.
        site->appendResourceSlot(site->getGame(), &definition);
    }
}

BuildingClass* ConstructionSite::getTargetClass(const Building* site)
{
    for (const ResourceSlot* slot : site->getResourceSlots()) {
        if (slot->getDefinition()->hasFlag(ResourceSlotInfo::ConstructionMaterial)) {
            return slot->getDefinition()->owner;
        }
    }
    return nullptr;
}

bool ConstructionSite::canBeReplacedBy(Building* site, Building* newcomer) const
{
    // Both pointers are set just around the placeBuilding call in finishConstruction. Outside it
    // they are null, so no real building matches and the site cannot be built over.
    return site == m_finishingSite && newcomer == m_finishing;
}

std::map<game::map::Coordinate, game::map::TileBorder>
ConstructionSite::getPlacementBorders(Building* building, TileMap* map, int x, int y) const
{
    // The site borders its neighbours the way its target would; the general rule applies when no
    // material slot names a target.
    if (BuildingClass* target = getTargetClass(building)) {
        return target->getPlacementBorders(building, map, x, y);
    }
    return BuildingClass::getPlacementBorders(building, map, x, y);
}

void ConstructionSite::onConstructed(Building* site, TileMap* map, int x, int y)
{
    // Builders come with the townsfolk's unit classes; until one is free the site asks for one.
    game::GameInstance* game = map ? map->getGame() : nullptr;
    if (site->getWorkers().empty() && game && game->getTicketCenter()) {
        game->getTicketCenter()->postTicket(site, game::map::BuildingHasNoWorkerTicket::getInstance());
    }
    removeAnimalsOnFootprint(site, map);
}

void ConstructionSite::onDemolished(Building* site, TileMap* map, int x, int y, const std::string& cause)
{
    // The removal is announced before the refund puts ruin piles on the footprint.
    if (game::GameInstance* game = map ? map->getGame() : nullptr) {
        game->notifyBuildingRemoved(map, site, cause);
    }
    onDestroyedByUser(site, map);
}

void ConstructionSite::onDelivered(Building* site, game::map::Unit* unit,
                                   const game::eco::ResourceAmount& goods)
{
    // The answer of finishConstruction is not used: if the target cannot be placed, the full site
    // stays on the map with its materials.
    if (site->getMap() && site->getConstructionProgress() >= 1.0f) {
        finishConstruction(site);
    }
}

void ConstructionSite::onDestroyedByUser(Building* site, TileMap* map)
{
    refundMaterials(site, map);
}

std::int32_t ConstructionSite::getUpdateCategory(Building* site) const
{
    return game::map::MapObject::EveryFrame;
}

bool ConstructionSite::finishConstruction(Building* site)
{
    BuildingClass* target = getTargetClass(site);
    TileMap* map = site->getMap();
    if (!target || !map) {
        return false;
    }
    game::GameInstance* game = map->getGame();
    // Adding 0.5 before the cast rounds a non-negative position to the nearest tile: 11.98 becomes
    // 12.48 and then 12, where a bare cast would give 11.
    const int x = static_cast<int>(site->getX() + 0.5f);
    const int y = static_cast<int>(site->getY() + 0.5f);
    // The lock is held from here until the builders have been handed over; the early return below
    // releases it through the guard's destructor.
    std::unique_lock<glimmerix::Mutex> guard = map->lock();

    // The target replaces the site in one placement; when it cannot stand there nothing changes.
    Building* building = target->createBuilding(game, site->getObjectName());
    // placeBuilding meets the site still standing on the tiles. These two pointers let
    // canBeReplacedBy accept this one pair, and they are cleared right after the call, whether it
    // succeeded or not.
    m_finishingSite = site;
    m_finishing = building;
    const bool placed = map->placeBuilding(x, y, building);
    m_finishingSite = nullptr;
    m_finishing = nullptr;
    if (!placed) {
        // The new building never got onto the map, so it is still ours to delete.
        delete building;
        return false;
    }

    // This is a copy, needed because removeWorker changes the site's own list and the same units
    // are offered to the new building further down. Clearing the unit class ends their time as
    // builders.
    const std::vector<game::map::Unit*> builders = site->getWorkers();
    for (std::size_t i = builders.size(); i-- > 0;) {
        site->removeWorker(builders[i]);
        builders[i]->setUnitClass(nullptr);
    }
    site->setState(Building::StateConstructed);

    // Name, flags and properties move over before the target's hooks run, so onConstructedFrom and
    // onConstructed see the building with them.
    building->setName(site->getName());
    building->setFlags(site->getFlags());
    glimmerix::Properties properties = site->getProperties();
    building->setProperties(std::move(properties));
    building->setState(Building::StateConstructed);
    building->setState(Building::StateIdle);
    target->onConstructedFrom(site, building, map, x, y);
    target->onConstructed(building, map, x, y);
    if (target->getMaxWorkers() > 0) {
        for (game::map::Unit* builder : builders) {
            // The limit is checked again for each builder: with two builders and a target for one
            // worker, the first is taken on and the second is left without a workplace.
            if (static_cast<std::int32_t>(building->getWorkers().size()) < target->getMaxWorkers()) {
                building->addWorker(builder);
            }
        }
    }
    // The lock is given up before the release and the notifications, so listeners do not run under
    // it. The site was read until here, which is why it is released last and not deleted on the
    // spot.
    guard.unlock();
    map->releaseLater(site);
    // On a map without a game the building still stands, but there is no event and no experience.
    if (game) {
        game->notifyBuildingConstructed(building);
        game->addExperience(target->getConstructionExperience(game), 0, building, "");
    }
    return true;
}

void ConstructionSite::refundMaterials(Building* site, TileMap* map)
{
    if (!site || !map) {
        return;
    }
    std::vector<ResourceSlot*> delivered;
    for (ResourceSlot* slot : site->getResourceSlots()) {
        if (slot->getDefinition()->hasFlag(ResourceSlotInfo::ConstructionMaterial) &&
            slot->getStock()->getAmount() > 0.0f) {
            delivered.push_back(slot);
        }
    }
    std::vector<Building*> piles;
    for (std::size_t i = delivered.size(); i-- > 0;) {
        // The amount is cut to whole units before halving, and a result of 0 is raised to 1 below:
        // 7.9 gives 7 and then 3, while 1 or 0.5 gives 1.
        const int half = static_cast<int>(std::trunc(delivered[i]->getStock()->getAmount())) / 2;
        ResourceSlot* pileSlot = nullptr;
        Building* pile = createRuinPile(map->getGame(), delivered[i]->getDefinition()->resource, &pileSlot);
        if (!pile) {
            // Without a pile this material is not refunded, and the others go on.
            continue;
        }
        pileSlot->getStock()->add(static_cast<float>(half > 0 ? half : 1));
        piles.push_back(pile);
    }
    placePilesOnFootprint(piles, map, static_cast<int>(site->getX() + 0.5f),
                          static_cast<int>(site->getY() + 0.5f), site->getWidth(), site->getHeight());
}

void ConstructionSite::writeSiteData(const Building* site, game::DataChunk& chunk)
{
    // The layout is the target's id, one count byte, then five bytes per slot: the resource index
    // and the amount. Three slots take 1 + 3 * 5 = 16 bytes after the id. readSiteData must follow
    // any change here.
    const BuildingClass* target = getTargetClass(site);
    chunk.writeString(target ? target->getId() : std::string());
    const std::vector<ResourceSlot*>& slots = site->getResourceSlots();
    // The count is stored in one byte, so at most the first 255 slots are written.
    const std::size_t count = std::min<std::size_t>(slots.size(), 255);
    chunk.write8(static_cast<std::uint8_t>(count));
    for (std::size_t i = count; i-- > 0;) {
        const game::eco::Resource* resource = slots[i]->getDefinition()->resource;
        chunk.write8(static_cast<std::uint8_t>(resource ? resource->getIndex() : 0));
        chunk.write32(slots[i]->getStock()->getAmount());
    }
}

bool ConstructionSite::readSiteData(Building* site, game::DataChunk& chunk, game::GameInstance* game,
                                    std::string* error)
{
    auto fail = [error](const std::string& message) {
        if (error) {
            *error = message;
        }
        return false;
    };
    std::uint8_t lengthBytes[2];
    if (chunk.read(lengthBytes, 2) != 2) {
        return fail("Construction site data is cut short");
    }
    // The id's length comes low byte first: 0x11 0x00 means 17 characters.
    const std::size_t length = lengthBytes[0] | static_cast<std::size_t>(lengthBytes[1]) << 8;
    std::string id(length, '\0');
    if (chunk.read(id.data(), length) != length) {
        return fail("Construction site data is cut short");
    }
    BuildingClass* target = game && game->getTypes() ? game->getTypes()->findBuildingClass(id) : nullptr;
    if (!target) {
        return fail("Unknown building class of a construction site: '" + id + "'");
    }
    // Footprint and slots are set up again from the target as createSiteFor does, and they must
    // exist before the stocks below can be put back.
    if (!site->getMap()) {
        site->setFootprint(target->getWidth(), target->getHeight());
    }
    auto* siteClass = dynamic_cast<ConstructionSite*>(site->getBuildingClass());
    if (siteClass) {
        siteClass->addConstructionSlots(site, target);
    } else {
        // Placeholders share this format but are not of a ConstructionSite class, so their slots
        // are appended here directly.
        for (const ResourceSlotInfo& definition : target->getConstructionSlots()) {
            site->appendResourceSlot(game, &definition);
        }
    }
    std::uint8_t count = 0;
    if (chunk.read(&count, 1) != 1) {
        return fail("Construction site data is cut short");
    }
    for (int i = 0; i < count; ++i) {
        std::uint8_t probe[5];
        if (chunk.read(probe, 5) != 5) {
            return fail("Construction site data is cut short");
        }
        const std::uint8_t index = probe[0];
        float amount = 0.0f;
        // The amount is the bit pattern of a float, low byte first: 00 00 20 41 gives 0x41200000,
        // which is 10.0. memcpy carries the bits over without converting the number.
        const std::uint32_t bits =
            static_cast<std::uint32_t>(probe[1]) | static_cast<std::uint32_t>(probe[2]) << 8 |
            static_cast<std::uint32_t>(probe[3]) << 16 | static_cast<std::uint32_t>(probe[4]) << 24;
        std::memcpy(&amount, &bits, 4);
        const game::eco::Resource* resource = game::eco::Resource::findByIndex(index);
        // writeSiteData stores 0 for a slot without a resource. The entry's five bytes are already
        // consumed, so skipping it leaves the next entry aligned.
        if (!resource || index == 0) {
            continue;
        }
        // Stocks are matched by resource and not by position, so the stored slot order does not
        // matter. A material slot is preferred; the second search sets every flag bit.
        ResourceSlot* slot = site->findResourceSlot(resource, ResourceSlotInfo::ConstructionMaterial);
        if (!slot) {
            slot = site->findResourceSlot(resource, 0xFFFFFFFFu);
        }
        if (!slot) {
            continue;
        }
        // NaN compares false with any bound, so a clamp could let it through; it becomes 0 first.
        if (std::isnan(amount)) {
            amount = 0.0f;
        }
        slot->getStock()->setClamped(amount);
    }
    return true;
}

void ConstructionSite::save(Building* site, game::DataChunk& chunk,
                            game::map::TileMapSerializingContext& context)
{
    writeSiteData(site, chunk);
}

void ConstructionSite::load(Building* site, game::DataChunk& chunk,
                            game::map::TileMapDeSerializingContext& context)
{
    std::string error;
    // A building being read is not on its map yet: the context knows the game.
    game::GameInstance* game = context.getGame() ? context.getGame() : site->getGame();
    if (!readSiteData(site, chunk, game, &error)) {
        throw SiteDataException(error);
    }
}

game::drawables::IDrawable* ConstructionSite::createDrawable(Building* building)
{
    return createBuildingDrawable("ConstructionSiteDrawable", building);
}

} // namespace varnholt

/*
 * Times the bandit attacks and builds the groups and camps. When the timer runs out, update first
 * tries sendFromCamps, whose bandits are given a target at once; if no camp can attack,
 * spawnBandits sets down a group that sneaks and finds its targets through the controller's
 * chooseTask. Both routes fill in a controller and then pass it to createBanditUnit, which reads
 * the intention and the flee tile from it. Camps under a raid are left out by findCamps, so they
 * neither attack, nor serve as a starting place, nor shorten the cooldown.
 */
#include "content/townsfolk/BanditEvent.h"

#include "content/buildings/ConstructionSite.h"
#include "content/buildings/ConstructionSitePlaceholder.h"
#include "content/buildings/Headquarters.h"
#include "content/buildings/StaticBuildings.h"
#include "content/townsfolk/BanditController.h"
#include "content/townsfolk/BanditTasks.h"
#include "content/townsfolk/FireAction.h"
#include "content/townsfolk/RaidAction.h"
#include "content/townsfolk/RaidFx.h"
#include "content/townsfolk/TownieUnitClassT.h"
#include "framework/core/Properties.h"
#include "game/instance/GameInstance.h"
#include "game/instance/ModifierSet.h"
#include "game/world/Building.h"
#include "game/world/BuildingClass.h"
#include "game/world/RandomSource.h"
#include "game/world/Tile.h"
#include "game/world/TileMap.h"
#include "game/world/Unit.h"
#include "game/world/VisitorSlot.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace varnholt {

using game::map::Building;
using game::map::Coordinate;
using game::map::TileMap;

namespace {

// Walkable ground and crossing buildings: the area from which bandits come and where camps go.
constexpr int ReachFlags = game::map::PathFlags::Default | game::map::PathFlags::CrossBlockedBuildings;

// Both ends are included: the largest draw, 4294967295, gives exactly 1.0. Code that turns the
// result into an index must allow for that, as sendFromCamps does with its clamp.
double drawUnitInterval()
{
    return static_cast<double>(game::map::nextRandomUInt32()) / 4294967295.0;
}

const game::map::BuildingClass* campClass()
{
    return getRaidBuildingClasses().banditcamp;
}

bool isFlaggedConstructionSite(const Building* building)
{
    const game::map::BuildingClass* buildingClass = building->getBuildingClass();
    const bool site = dynamic_cast<const ConstructionSite*>(buildingClass) != nullptr ||
                      dynamic_cast<const ConstructionSitePlaceholder*>(buildingClass) != nullptr;
    return site && (building->getFlags() & 0x1) != 0;
}

// Judges one intention only; isRaidTargetFor has already ruled out resource objects, camps and
// raids of another kind. An intention outside 1 to 3, such as none, has no targets.
bool isTargetForOne(int intention, const Building* building)
{
    switch (intention) {
    case BanditController::IntentionFire:
        return !isFlaggedConstructionSite(building) && canHostRandomEvent(building) &&
               !FireAction::findActive(building);
    case BanditController::IntentionLoot:
        return true;
    case BanditController::IntentionBlowUp:
        return !isFlaggedConstructionSite(building);
    default:
        return false;
    }
}

// The first headquarters of the map for the bandits, the last for the camps.
Building* findHeadquarters(const TileMap* map, bool last)
{
    Building* found = nullptr;
    for (Building* building : map->getBuildings()) {
        if (dynamic_cast<const Headquarters*>(building->getBuildingClass())) {
            found = building;
            if (!last) {
                break;
            }
        }
    }
    return found;
}

// The tile of the headquarters' first visitor slot, from which the reachable area is filled.
Coordinate headquartersStart(const Building* headquarters)
{
    // The headquarters' own tile is the fallback when there is no slot or anchor. Anchors are
    // offsets from it: (2, -1) for a headquarters at (40, 30) gives (42, 29).
    Coordinate start(headquarters->getTileX(), headquarters->getTileY());
    const std::vector<game::map::VisitorSlot*>& slots = headquarters->getVisitorSlots();
    if (!slots.empty() && slots.front()->getDefinition() &&
        !slots.front()->getDefinition()->anchors.empty()) {
        const auto& anchor = slots.front()->getDefinition()->anchors.front();
        start = Coordinate(start.x + anchor.first, start.y + anchor.second);
    }
    return start;
}

Coordinate wholeTile(const Building* building)
{
    // Adding a half before the cut rounds positions that are not negative to the nearest tile:
    // 12.4 gives 12, 12.6 gives 13.
    return Coordinate(static_cast<int>(building->getX() + 0.5f), static_cast<int>(building->getY() + 0.5f));
}

} // namespace

// ---- The target test ----

bool BanditEvent::isBanditCamp(const Building* building)
{
    const game::map::BuildingClass* buildingClass = building ? building->getBuildingClass() : nullptr;
    if (!buildingClass) {
        return false;
    }
    const game::map::BuildingClass* camp = campClass();
    // The base id decides when no camp class is available.
    return camp ? buildingClass->isA(camp) : buildingClass->getBaseId() == "building_banditcamp";
}

bool BanditEvent::isRaidTargetFor(int intention, const Building* building)
{
    const game::map::BuildingClass* buildingClass = building ? building->getBuildingClass() : nullptr;
    if (!buildingClass || buildingClass->hasFlag(game::map::BuildingClass::IsResourceObject) ||
        buildingClass->getUpdateCategory(const_cast<Building*>(building)) == 0 || isBanditCamp(building)) {
        return false;
    }
    const RaidAction* raid = RaidAction::findRaidAction(building);
    if (intention == AnyIntention) {
        for (int one = BanditController::IntentionFire; one <= BanditController::IntentionBlowUp; ++one) {
            // A raid under way limits the building to its own kind, so one with a raid of kind 2
            // can pass only for loot; without a raid the intentions are tried in turn until one
            // fits. The loop relies on their values being consecutive.
            if ((!raid || raid->getKind() == one) && isTargetForOne(one, building)) {
                return true;
            }
        }
        return false;
    }
    if (raid && raid->getKind() != intention) {
        return false;
    }
    return isTargetForOne(intention, building);
}

// ---- Timing ----

float BanditEvent::getCooldown() const
{
    game::GameInstance* game = getGame();
    const float modifier =
        game && game->getModifiers() ? game->getModifiers()->getValue("mod_event_bandit_cooldown") : 1.0f;
    const float drawn =
        MinCooldown + static_cast<float>(drawUnitInterval() * static_cast<double>(MaxCooldown - MinCooldown));
    float cooldown = modifier * drawn;
    if (TileMap* map = game ? game->getMap() : nullptr) {
        // With a modifier of 1, a draw of 0.5 gives 600 s, and two camps bring it down to 600 x
        // 0.8 x 0.8 = 384 s.
        for (std::size_t i = findCamps(map).size(); i > 0; --i) {
            cooldown *= CampCooldownFactor;
        }
    }
    return cooldown;
}

int BanditEvent::drawGroupSize()
{
    // The cast drops the fraction: a draw of 0.7 gives 3.8 and so 3 bandits.
    return static_cast<int>(1.0 + 4.0 * drawUnitInterval());
}

void BanditEvent::update(float dt)
{
    game::GameInstance* game = getGame();
    // The timer stands still while the event is off, so the remaining time is kept.
    if (spawnMode == 0 || !game || !game->isBanditMode()) {
        return;
    }
    // A timer that is not set gets a full cooldown first; otherwise a game without a saved time
    // would be attacked at its first update.
    if (timer <= 0.0f) {
        timer = getCooldown();
    }
    timer -= dt;
    if (timer > 0.0f) {
        return;
    }
    if (sendFromCamps()) {
        timer = getCooldown();
        return;
    }
    int source = static_cast<int>(spawnMode & SourceAny);
    if (source == SourceAny) {
        // When both sources are allowed, one random bit decides between 3, which prefers a camp
        // and falls back to the edge, and 2, which uses the edge alone.
        source = (game::map::nextRandomRawStep() & 1u) != 0 ? SourceAny : SourceOutside;
    }
    // The timer is not set here because spawnBandits restarts it. With no intention given, each
    // bandit draws its own in chooseTask.
    spawnBandits(source, drawGroupSize(), BanditController::IntentionNone, nullptr, -1, std::string());
}

void BanditEvent::saveState(glimmerix::Properties& properties)
{
    properties.set(TimeoutKey, timer);
    properties.set(SpawnModeKey, spawnMode);
}

void BanditEvent::loadState(const glimmerix::Properties& properties)
{
    const float timeout = properties.get<float>(TimeoutKey, 0.0f);
    // A damaged value would stop the timer for good: the next update draws a fresh cooldown.
    timer = std::isfinite(timeout) ? timeout : 0.0f;
    spawnMode = properties.get<std::uint32_t>(SpawnModeKey, SourceAny);
    // The old key, when present, overrides the spawn mode just read: true gives 0, false gives 3.
    if (properties.contains(LegacyDisabledKey)) {
        spawnMode =
            properties.get<bool>(LegacyDisabledKey, false) ? 0u : static_cast<std::uint32_t>(SourceAny);
    }
}

// ---- Camps ----

std::vector<Building*> BanditEvent::findCamps(const TileMap* map)
{
    std::vector<Building*> camps;
    if (!map) {
        return camps;
    }
    for (Building* building : map->getBuildings()) {
        if (isBanditCamp(building) && !RaidAction::findRaidAction(building)) {
            camps.push_back(building);
        }
    }
    return camps;
}

bool BanditEvent::sendFromCamps()
{
    game::GameInstance* game = getGame();
    TileMap* map = game ? game->getMap() : nullptr;
    // Without a map this list is empty, so the loops below do not touch the null pointer.
    std::vector<Building*> camps = findCamps(map);
    // The camps in a random order, shuffled with the C library's generator.
    for (std::size_t i = camps.size(); i > 1; --i) {
        std::swap(camps[i - 1], camps[static_cast<std::size_t>(std::rand()) % i]);
    }
    for (Building* camp : camps) {
        const std::vector<Building*> targets = map->findBuildings([camp](Building* building) {
            return camp->isAreaInRadius(Coordinate(building->getTileX(), building->getTileY()),
                                        building->getWidth(), building->getHeight(), CampAttackRadius) &&
                   isRaidTargetFor(BanditController::IntentionFire, building);
        });
        if (targets.empty()) {
            continue;
        }
        const Coordinate home = wholeTile(camp);
        const int count = drawGroupSize();
        for (int i = 0; i < count; ++i) {
            // The flee tile and the intention must be set before createBanditUnit, which takes the
            // unit's position and look from them.
            auto* controller = new BanditController();
            controller->setFleeTile(home.x, home.y);
            controller->setHomeCamp(camp);
            // The targets were chosen for laying fire: the bandits come to do so and dress for it.
            controller->setIntention(BanditController::IntentionFire);
            game::map::Unit* unit = createBanditUnit(map, controller);
            // Each bandit draws its own target, so a group may split up. With three targets a draw
            // of 0.5 gives index 1; a draw of 1.0 would give 3, past the end, and is clamped to 2.
            const auto index =
                std::min(static_cast<std::size_t>(drawUnitInterval() * targets.size()), targets.size() - 1);
            Building* target = targets[index];
            // The raid task is handed over directly below, so the bandit need not sneak to get
            // one. Being Idle, it gets the flight to the camp when it next asks chooseTask, not a
            // search for another target.
            if (controller->getBanditState() != BanditController::Idle) {
                controller->setBanditState(unit, BanditController::Idle);
            }
            unit->addTask(new BanditRaidTask(unit, BanditController::IntentionFire, target,
                                             target->chooseVisitorSlot(std::string("bandit"))));
        }
        return true;
    }
    return false;
}

void BanditEvent::spawnCamps(int count, int level)
{
    game::GameInstance* game = getGame();
    TileMap* map = game ? game->getMap() : nullptr;
    if (!map || level < 0 || level > 2) {
        return;
    }
    game::map::BuildingClass* levelClass = &getStaticBuildings().banditcamps[static_cast<std::size_t>(level)];
    Building* headquarters = findHeadquarters(map, true);
    std::vector<Coordinate> camps;
    for (Building* building : map->getBuildings()) {
        // Compares the exact class, so camps of other levels do not keep new ones at a distance.
        if (building->getBuildingClass() == levelClass) {
            camps.push_back(wholeTile(building));
        }
    }
    if (!headquarters) {
        return;
    }
    std::vector<Coordinate> reachable;
    for (const game::map::Tile* tile : map->floodFill(headquartersStart(headquarters), nullptr, ReachFlags)) {
        reachable.emplace_back(tile->x, tile->y);
    }
    const float w = static_cast<float>(map->getWidth());
    const float h = static_cast<float>(map->getHeight());
    // Bounds |dx| + |dy| from the map's centre. On a 200 x 200 map the limit is 100 - 16 = 84, so
    // the tile (100, 20) at 80 passes and (100, 10) at 90 does not. If width and height add up to
    // 64 or less, the limit is not above 0 and no tile passes.
    const float limit = (w + h) * 0.25f - 16.0f;
    count = std::min(count, MaxGroup);
    for (int i = 0; i < count; ++i) {
        // The placement test takes the building itself, so the camp is made before a place is
        // known and deleted below if it is not placed.
        Building* camp = levelClass->createBuilding(game, std::string());
        std::vector<std::pair<float, Coordinate>> candidates;
        for (const Coordinate& tile : reachable) {
            const float distance = std::fabs(static_cast<float>(tile.x) - w * 0.5f) +
                                   std::fabs(static_cast<float>(tile.y) - h * 0.5f);
            if (distance >= limit) {
                continue;
            }
            // A distance of exactly 45 is allowed: 30 + 15 passes, 30 + 14 does not. Camps placed
            // earlier in this call count too, since each is added to the list.
            const bool nearCamp = std::any_of(camps.begin(), camps.end(), [&tile](const Coordinate& other) {
                return std::abs(tile.x - other.x) + std::abs(tile.y - other.y) < CampDistance;
            });
            if (nearCamp || !levelClass->canPlaceAt(camp, map, tile.x, tile.y, nullptr)) {
                continue;
            }
            candidates.emplace_back(distance, tile);
        }
        std::sort(candidates.begin(), candidates.end(),
                  [](const auto& a, const auto& b) { return a.first > b.first; });
        // Only the farthest candidate is tried; if the map refuses it, this camp is given up and
        // the next round starts afresh.
        if (!candidates.empty()) {
            const Coordinate at = candidates.front().second;
            if (map->placeBuilding(at.x, at.y, camp)) {
                camps.push_back(at);
                levelClass->onConstructed(camp, map, at.x, at.y);
                continue;
            }
        }
        delete camp;
    }
}

// ---- Bandits ----

game::map::Unit* BanditEvent::createBanditUnit(TileMap* map, BanditController* controller)
{
    game::map::UnitAttributes look = makeBodyAttributes("bandit");
    const int intention = controller->getIntention();
    // A bandit whose intention is still undecided gets no overlay here, even if it draws fire
    // later.
    if (intention == BanditController::IntentionFire || intention == BanditController::IntentionBlowUp) {
        look.set("overlay", "bandit_fire");
    }
    auto* unit = new game::map::Unit();
    controller->onBuildingHook(unit);
    unit->setController(controller);
    controller->applyAttributes(unit);
    unit->updateAppearance();
    unit->setPosition(static_cast<float>(controller->getFleeX()), static_cast<float>(controller->getFleeY()));
    if (!unit->getAttributes().contains(look)) {
        unit->addAttributes(look);
    }
    map->addObject(unit);
    return unit;
}

void BanditEvent::spawnBandits(int source, int count, int intention, const game::eco::Resource* resource,
                               int amount, const std::string& filter)
{
    // Comes before the checks, so a call that finds no map or no starting tile still costs a full
    // cooldown.
    timer = getCooldown();
    game::GameInstance* game = getGame();
    TileMap* map = game ? game->getMap() : nullptr;
    if (!map) {
        return;
    }
    std::vector<Coordinate> tiles;
    Building* homeCamp = nullptr;
    const std::vector<Building*> camps = findCamps(map);
    if ((source & SourceCamp) != 0 && !camps.empty()) {
        homeCamp = game::randomElement(camps);
        tiles = homeCamp->getAccessTiles();
    }
    if (tiles.empty() && (source & SourceOutside) != 0) {
        if (Building* headquarters = findHeadquarters(map, false)) {
            std::vector<game::map::Tile*> border;
            map->floodFill(headquartersStart(headquarters), &border, ReachFlags);
            for (const game::map::Tile* tile : border) {
                tiles.emplace_back(tile->x, tile->y);
            }
        }
    }
    if (tiles.empty()) {
        return;
    }
    // The access tiles list the footprint's far corner twice; a tile counts once, so that the
    // bandits of a group stand apart while there are tiles enough.
    std::vector<Coordinate> distinct;
    for (const Coordinate& tile : tiles) {
        if (std::none_of(distinct.begin(), distinct.end(), [&tile](const Coordinate& other) {
                return other.x == tile.x && other.y == tile.y;
            })) {
            distinct.push_back(tile);
        }
    }
    tiles = std::move(distinct);
    std::vector<Coordinate> unused;
    count = std::min(count, MaxGroup);
    for (int i = 0; i < count; ++i) {
        // Refills the pool once it is used up: with 3 tiles and 5 bandits, the first three start
        // apart and the other two on tiles already taken.
        if (unused.empty()) {
            unused = tiles;
        }
        const std::size_t index = static_cast<std::size_t>(std::rand()) % unused.size();
        const Coordinate tile = unused[index];
        unused.erase(unused.begin() + static_cast<std::ptrdiff_t>(index));
        auto* controller = new BanditController();
        controller->setIntention(intention);
        // The start tile is also the flee tile, so the bandit later runs back to where it came in.
        controller->setFleeTile(tile.x, tile.y);
        controller->setTargetFilter(filter);
        controller->setPreferredLoot(resource);
        if (amount > 0) {
            controller->setLootAmount(amount);
        }
        // With a null camp, getPathFlags lets the bandit leave the play area once it stops
        // sneaking.
        controller->setHomeCamp(homeCamp);
        createBanditUnit(map, controller);
    }
}

} // namespace varnholt

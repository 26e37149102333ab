/*
 * Sets up a bandit game and keeps a tally of its raids and bandits for a printed report. The
 * constructor finds or adds the bandit event, listens to the map and, for a new game, places a
 * headquarters and camps. After that, afterFrame() is to be called after each update: it compares
 * the raids on the map with copies kept from the previous frame and counts units once per playtime
 * second. The map's callbacks supply what this polling would miss, namely outcomes of raids on
 * demolished buildings and bandits leaving. The copies matter because a raid may already be
 * deleted when its outcome is counted.
 */
#include "tools/headless/BanditEventRun.h"

#include "content/buildings/Headquarters.h"
#include "content/buildings/StaticBuildings.h"
#include "content/townsfolk/BanditController.h"
#include "content/townsfolk/BanditEvent.h"
#include "content/townsfolk/DuelAction.h"
#include "content/townsfolk/RaidAction.h"
#include "game/instance/GameEvent.h"
#include "game/instance/GameInstance.h"
#include "game/instance/ModifierSet.h"
#include "game/world/Building.h"
#include "game/world/TileMap.h"
#include "game/world/Unit.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace vhtown {

namespace {

// A bandit attempt every 30 to 90 s (before the camps shorten it further).
constexpr float CooldownFactor = 0.1f;

// Tests the class of the building type, not a particular instance, so any entry of the
// headquarters array counts.
bool hasHeadquarters(const game::map::TileMap* map)
{
    for (const game::map::Building* building : map->getBuildings()) {
        if (dynamic_cast<const varnholt::Headquarters*>(building->getBuildingClass())) {
            return true;
        }
    }
    return false;
}

// The free spot nearest the middle of the map, searched in growing squares.
bool placeNearMiddle(game::GameInstance& game, game::map::BuildingClass* type)
{
    game::map::TileMap* map = game.getMap();
    const int cx = map->getWidth() / 2;
    const int cy = map->getHeight() / 2;
    for (int radius = 0; radius < map->getWidth() / 2; ++radius) {
        for (int dy = -radius; dy <= radius; ++dy) {
            for (int dx = -radius; dx <= radius; ++dx) {
                // Only the rim of the square is tried, since its inside was covered by smaller
                // radii. Radius 0 is the middle tile alone; radius 2 visits 25 - 9 = 16 tiles.
                if (std::abs(dx) != radius && std::abs(dy) != radius) {
                    continue;
                }
                // Each candidate tile gets its own building. It is deleted here if the tile is
                // refused, and left to the map once placeBuilding() accepts it.
                game::map::Building* building = type->createBuilding(&game);
                if (type->canPlaceAt(building, map, cx + dx, cy + dy, nullptr) &&
                    map->placeBuilding(cx + dx, cy + dy, building)) {
                    type->onConstructed(building, map, cx + dx, cy + dy);
                    return true;
                }
                delete building;
            }
        }
    }
    return false;
}

// Every state other than the two named outcomes counts as cancelled, including that of a raid
// which vanished while still under way.
void count(RaidOutcomes& outcomes, int state)
{
    if (state == varnholt::RaidAction::Succeeded) {
        ++outcomes.succeeded;
    } else if (state == varnholt::RaidAction::Defeated) {
        ++outcomes.defeated;
    } else {
        ++outcomes.cancelled;
    }
}

} // namespace

void BanditEventRun::addEvent(game::GameInstance& game)
{
    game.setProperty("mode", "bandits");
    // The modifier goes in before the event is created, so it is already in the set when the
    // event's constructor runs.
    game.getModifiers()->add(game::Modifier("mod_event_bandit_cooldown", "headless", CooldownFactor));
    game.getModifiers()->recompute();
    game.addGameEvent(new varnholt::BanditEvent(&game));
}

BanditEventRun::BanditEventRun(game::GameInstance& game, bool resumed) : m_game(game)
{
    // A resumed game may bring its own event, which is reused so that a second one does not run
    // beside it.
    for (game::GameEvent* event : game.getGameEvents()) {
        if (auto* bandits = dynamic_cast<varnholt::BanditEvent*>(event)) {
            m_event = bandits;
        }
    }
    if (!m_event) {
        addEvent(game);
        // Relies on addGameEvent() appending: the event just added is taken from the back of the
        // list.
        m_event = dynamic_cast<varnholt::BanditEvent*>(game.getGameEvents().back());
    }
    game::map::TileMap* map = game.getMap();
    // Registered before the early return, so a resumed game is observed too and the destructor has
    // a listener to remove in both cases.
    map->addListener(this);
    if (resumed) {
        return;
    }
    varnholt::StaticBuildings& statics = varnholt::getStaticBuildings();
    if (!hasHeadquarters(map) && !placeNearMiddle(game, statics.headquarters[0].get())) {
        std::printf("bandits: no place for a headquarters\n");
    }
    // Camps are counted by difference because the map may hold some already: 1 before and 4 after
    // gives 3 placed.
    const std::size_t before = varnholt::BanditEvent::findCamps(map).size();
    m_event->spawnCamps(2, 0);
    m_event->spawnCamps(1, 1);
    m_campsPlaced = static_cast<int>(varnholt::BanditEvent::findCamps(map).size() - before);
}

BanditEventRun::~BanditEventRun()
{
    if (game::map::TileMap* map = m_game.getMap()) {
        map->removeListener(this);
    }
}

void BanditEventRun::afterFrame()
{
    // Raids are compared every frame, as they can end in any update. Units are scanned only when
    // the whole-number playtime changes, so a paused clock causes no further scans.
    followRaids();
    const int second = m_game.getProperties().get<int>("map.playtime", 0);
    if (second != m_lastSecond) {
        m_lastSecond = second;
        countBandits();
    }
}

void BanditEventRun::followRaids()
{
    std::map<varnholt::RaidAction*, game::map::Building*> current;
    for (game::map::Building* building : m_game.getMap()->getBuildings()) {
        for (game::map::BuildingAction* action : building->getActions()) {
            if (auto* raid = dynamic_cast<varnholt::RaidAction*>(action)) {
                current[raid] = building;
            }
        }
    }
    for (auto it = m_raids.begin(); it != m_raids.end();) {
        // The order of these tests matters: it->first may point to a deleted raid and is
        // dereferenced only after the address was found among the current ones. The last test
        // catches a reused address on the same building, since a finished raid cannot become
        // unfinished again.
        const auto now = current.find(it->first);
        // A raid that went, or whose address a new raid took over since the last frame.
        const bool gone = now == current.end() || now->second != it->second.building ||
                          (it->second.state >= varnholt::RaidAction::Succeeded &&
                           it->first->getState() < varnholt::RaidAction::Succeeded);
        if (gone) {
            finish(it->second);
            it = m_raids.erase(it);
        } else {
            // Refreshed while the raid still exists, because finish() sees only this copy.
            it->second.side = it->first->getAttackers().side;
            it->second.state = it->first->getState();
            ++it;
        }
    }
    // Runs after the clean-up above, so a new raid at a reused address, whose old entry was just
    // erased, is followed afresh.
    for (const auto& [raid, building] : current) {
        if (m_raids.count(raid) == 0) {
            Followed followed;
            followed.building = building;
            followed.side = raid->getAttackers().side;
            followed.kind = raid->getKind();
            followed.state = raid->getState();
            followed.duel = dynamic_cast<varnholt::DuelAction*>(raid) != nullptr;
            m_raids[raid] = followed;
        }
    }
}

void BanditEventRun::finish(const Followed& raid)
{
    if (raid.duel) {
        // A duel is deleted in the update that ends it, before its outcome can be read here: the
        // military run counts duels from their battlegrounds' removal.
        return;
    }
    // Raids without an attacking side get a key of their own and stay out of the figures for
    // "bandits" and "townies".
    count(m_raidOutcomes[raid.side.empty() ? std::string("nobody") : raid.side], raid.state);
    if (raid.state == varnholt::RaidAction::Succeeded) {
        ++m_succeededByKind[raid.kind];
    }
}

void BanditEventRun::onBuildingDemolished(game::map::Building* building, const std::string& cause)
{
    // A successful blow-up or soldiers' raid takes its building off the map in the update that
    // decided it: the raid's outcome is read before the building goes.
    if (varnholt::RaidAction* raid = varnholt::RaidAction::findRaidAction(building)) {
        auto it = m_raids.find(raid);
        if (it != m_raids.end()) {
            // Only the copy is updated here. The raid is counted once, when followRaids() no
            // longer finds it on that building.
            it->second.state = raid->getState();
            it->second.side = raid->getAttackers().side;
        }
    }
    if (varnholt::BanditEvent::isBanditCamp(building)) {
        ++m_campsDestroyed;
    }
}

void BanditEventRun::onObjectRemoved(game::map::MapObject* object)
{
    auto* unit = dynamic_cast<game::map::Unit*>(object);
    // erase() returns 0 for units never counted as bandits, so those are ignored. Dropping the
    // pointer from both sets also lets a later unit at the same address be counted as a new one.
    if (unit && m_bandits.erase(unit) != 0) {
        ++m_fled;
        m_looters.erase(unit);
    }
}

void BanditEventRun::countBandits()
{
    for (game::map::Unit* unit : m_game.getMap()->getUnits()) {
        const varnholt::BanditController* bandit = varnholt::BanditController::of(unit);
        if (!bandit) {
            continue;
        }
        // insert() reports true only for a unit not yet in the set, so each bandit is counted once
        // however many scans see it. Together with onObjectRemoved() this keeps m_came - m_fled
        // equal to the size of m_bandits: 9 came and 4 fled leaves 5.
        if (m_bandits.insert(unit).second) {
            ++m_came;
            m_cameWithCamp += bandit->getHomeCamp() ? 1 : 0;
        }
        // The amount is tested first, so an empty-handed bandit can still be counted later. The
        // load is added once, as it stands at the first scan that finds goods on the bandit.
        if (unit->getCarried().amount > 0.0f && m_looters.insert(unit).second) {
            ++m_lootings;
            m_loot += unit->getCarried().amount;
        }
    }
}

void BanditEventRun::print() const
{
    // Looks up with find() because operator[] would insert and is not allowed in a const method; a
    // side without raids prints as zeros.
    const auto outcomes = [this](const char* side) {
        const auto it = m_raidOutcomes.find(side);
        return it == m_raidOutcomes.end() ? RaidOutcomes() : it->second;
    };
    const auto kind = [this](int raidKind) {
        const auto it = m_succeededByKind.find(raidKind);
        return it == m_succeededByKind.end() ? 0L : it->second;
    };
    const RaidOutcomes bandits = outcomes("bandits");
    const RaidOutcomes soldiers = outcomes("townies");
    std::printf(
        "bandits: %d camps placed, %ld destroyed; %ld bandits came (%ld of a camp, %ld from the edge), "
        "%ld fled, %zu on the map\n",
        m_campsPlaced, m_campsDestroyed, m_came, m_cameWithCamp, m_came - m_cameWithCamp, m_fled,
        m_bandits.size());
    std::printf("bandit raids: %ld succeeded (%ld fires laid, %ld lootings, %ld blown up), %ld defeated, "
                "%ld called off; loot: %ld bandits carried off %.0f goods\n",
                bandits.succeeded, kind(varnholt::RaidAction::KindFire), kind(varnholt::RaidAction::KindLoot),
                kind(varnholt::RaidAction::KindDemolish), bandits.defeated, bandits.cancelled, m_lootings,
                m_loot);
    std::printf("soldiers' raids: %ld succeeded, %ld defeated, %ld called off; supplies: %ld",
                soldiers.succeeded, soldiers.defeated, soldiers.cancelled, supplies);
    for (const auto& [name, value] : military) {
        std::printf(", %s %ld", name.c_str(), value);
    }
    std::printf("\n");
}

} // namespace vhtown

/*
 * Gives a new run's town barracks, guard towers, staff and supplies, then feeds the counters of a
 * BanditEventRun while the game plays. The constructor does the setting up; for a resumed run it
 * just starts listening to the map. afterFrame turns frames into game seconds: at each new second
 * it compares the tower slots with the last count and, when the attack interval is due, sends
 * guards to a camp. Duels are counted apart from this, when the map reports that their
 * battleground goes. The BanditEventRun is held by reference and has to outlive this object.
 */
#include "tools/headless/MilitaryRun.h"

#include "content/buildings/StaticBuildings.h"
#include "content/townsfolk/BanditEvent.h"
#include "content/townsfolk/DuelAction.h"
#include "content/townsfolk/MilitaryHelper.h"
#include "content/townsfolk/TownieController.h"
#include "game/eco/GlobalStock.h"
#include "game/eco/Stock.h"
#include "game/instance/GameInstance.h"
#include "game/world/Building.h"
#include "game/world/BuildingClass.h"
#include "game/world/ResourceSlot.h"
#include "game/world/TileMap.h"
#include "game/world/Unit.h"
#include "tools/headless/BanditEventRun.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace vhtown {

namespace {

// The free place nearest the middle of the map, searched in growing squares; null when none.
game::map::Building* placeNearMiddle(game::GameInstance& game, game::map::BuildingClass& type)
{
    game::map::TileMap* map = game.getMap();
    const int cx = map->getWidth() / 2;
    const int cy = map->getHeight() / 2;
    for (int radius = 0; radius < map->getWidth() / 2; ++radius) {
        for (int dy = -radius; dy <= radius; ++dy) {
            for (int dx = -radius; dx <= radius; ++dx) {
                // Walks just the edge of the square, as the tiles inside it were tried at smaller
                // radii. Each try needs a fresh building, which is deleted when the spot is
                // refused.
                if (std::abs(dx) != radius && std::abs(dy) != radius) {
                    continue;
                }
                game::map::Building* building = type.createBuilding(&game);
                if (type.canPlaceAt(building, map, cx + dx, cy + dy, nullptr) &&
                    map->placeBuilding(cx + dx, cy + dy, building)) {
                    // Placing alone does not finish the building here; the class gets its
                    // construction callback before the caller staffs it.
                    type.onConstructed(building, map, cx + dx, cy + dy);
                    return building;
                }
                delete building;
            }
        }
    }
    return nullptr;
}

} // namespace

MilitaryRun::MilitaryRun(game::GameInstance& game, BanditEventRun& bandits, bool resumed)
    : m_game(game), m_bandits(bandits)
{
    game.getMap()->addListener(this);
    if (resumed) {
        return;
    }
    varnholt::StaticBuildings& statics = varnholt::getStaticBuildings();
    int placed = 0;
    for (int i = 0; i < Barracks; ++i) {
        if (game::map::Building* barracks = placeNearMiddle(game, statics.barracks[0])) {
            staff(barracks, statics.barracks[0].getJob());
            ++placed;
        }
    }
    for (int i = 0; i < Guardtowers; ++i) {
        if (game::map::Building* tower = placeNearMiddle(game, statics.guardtowers[0])) {
            staff(tower, statics.guardtowers[0].getJob());
            ++placed;
        }
    }
    if (placed < Barracks + Guardtowers) {
        std::printf("military: %d of %d barracks and guard towers found a place\n", placed,
                    Barracks + Guardtowers);
    }
    game::eco::GlobalStock* stock = game.getGlobalStock();
    if (stock && stock->getStockyard()) {
        const auto& yard = stock->getStockyard();
        // The yard grows before the goods are set, so the new capacity already holds when
        // setClamped runs. With 50 goods in the yard the base capacity becomes at least 4 * 200 +
        // 50 = 850; a larger one stays as it is.
        yard->setBaseCapacity(std::max(yard->getBaseCapacity(), 4.0f * Supplies + yard->getTotalAmount()));
        yard->updateCapacity();
        for (const game::eco::Resource* resource : varnholt::MilitaryHelper::getMilitarySupplies()) {
            if (game::eco::Stock* goods = stock->getStock(resource)) {
                goods->setClamped(goods->getAmount() + Supplies);
            }
        }
    }
}

MilitaryRun::~MilitaryRun()
{
    if (game::map::TileMap* map = m_game.getMap()) {
        map->removeListener(this);
    }
}

void MilitaryRun::onObjectRemoved(game::map::MapObject* object)
{
    // A duel takes its battleground away as it ends, in the update that decided it: its state
    // tells the outcome and its first party's side who started it.
    auto* ground = dynamic_cast<game::map::Building*>(object);
    auto* duel =
        ground ? dynamic_cast<varnholt::DuelAction*>(varnholt::RaidAction::findRaidAction(ground)) : nullptr;
    if (!duel) {
        return;
    }
    // The state speaks for the attackers, so the winner depends on who they were: Defeated with
    // attackers of side "townies" is a win for the bandits, and Defeated with bandits attacking is
    // a win for the guards.
    const bool guardsFirst = duel->getAttackers().side == "townies";
    switch (duel->getState()) {
    case varnholt::RaidAction::Succeeded:
        ++m_bandits.military[guardsFirst ? "duels won by guards" : "duels won by bandits"];
        break;
    case varnholt::RaidAction::Defeated:
        ++m_bandits.military[guardsFirst ? "duels won by bandits" : "duels won by guards"];
        break;
    // A battleground can also go while the duel is in some other state; none of those has a
    // winner.
    default:
        ++m_bandits.military["duels called off"];
        break;
    }
}

void MilitaryRun::staff(game::map::Building* building, game::map::UnitClass* job)
{
    game::map::TileMap* map = m_game.getMap();
    const int seats = static_cast<int>(building->getBuildingClass()->getMaxWorkers());
    for (int i = 0; i < seats; ++i) {
        auto* unit = new game::map::Unit();
        unit->setController(new varnholt::TownieController());
        // The unit appears on the tile diagonally past the far corner: for a 3 by 2 building at
        // (10, 12) that is (13, 14). It joins the map before it takes the job.
        unit->setPosition(static_cast<float>(building->getTileX() + building->getWidth()),
                          static_cast<float>(building->getTileY() + building->getHeight()));
        map->addObject(unit);
        unit->setJob(job, building);
    }
}

void MilitaryRun::afterFrame()
{
    const int second = m_game.getProperties().get<int>("map.playtime", 0);
    // Many frames fall into one game second. Without this check an attack would start on each
    // frame of second 120, not once.
    if (second == m_lastSecond) {
        return;
    }
    m_lastSecond = second;
    countSupplies();
    if (second > 0 && second % AttackInterval == 0) {
        attackCamp();
    }
}

void MilitaryRun::countSupplies()
{
    std::map<const game::map::ResourceSlot*, float> held;
    varnholt::MilitaryHelper helper(&m_game);
    for (const game::map::Building* tower : helper.getGuardtowers()) {
        for (const game::eco::Resource* resource : varnholt::MilitaryHelper::getMilitarySupplies()) {
            const game::map::ResourceSlot* slot = varnholt::MilitaryHelper::findSupplySlot(tower, resource);
            if (!slot || !slot->getStock()) {
                continue;
            }
            const float amount = slot->getStock()->getAmount();
            const auto before = m_held.find(slot);
            // A slot seen for the first time has nothing to compare with and adds nothing, so a
            // new tower's initial stock is not taken for a delivery. Growth from 3.2 to 4.1 rounds
            // to one unit, growth of 0.4 to none.
            if (before != m_held.end() && amount > before->second) {
                // Each trip brings one unit; the guards use a little in between.
                m_bandits.supplies += std::lround(amount - before->second);
            }
            held[slot] = amount;
        }
    }
    // Replacing the whole map drops the slots of towers that are gone. The old pointers serve as
    // keys and are never followed.
    m_held.swap(held);
}

void MilitaryRun::attackCamp()
{
    const std::vector<game::map::Building*> camps = varnholt::BanditEvent::findCamps(m_game.getMap());
    if (camps.empty()) {
        return;
    }
    varnholt::MilitaryHelper helper(&m_game);
    const int sent = helper.sendGuardsToCamp(camps.front(), AttackGuards);
    // An attack for which no guard was available leaves both counters untouched.
    if (sent > 0) {
        ++m_bandits.military["camp attacks"];
        m_bandits.military["guards sent"] += sent;
    }
}

} // namespace vhtown

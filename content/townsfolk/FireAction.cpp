/*
 * Runs a building fire as a state machine that update advances. The timer drives the countdown,
 * smouldering and extinguished states, while progress drives the burning ones, up to spreading and
 * finally the collapse. Water (extinguish) and repairs (onBuildingRepaired) step in from outside
 * and end in putOut. attachToMap has to come first, because it finds the game through which
 * notices and tickets go. Only state, timer and progress are saved; effect, listener and tickets
 * are set up again on attaching.
 */
#include "content/townsfolk/FireAction.h"

#include "content/townsfolk/FireTickets.h"
#include "content/townsfolk/ServiceUnits.h"
#include "content/townsfolk/TownEventEffects.h"
#include "content/townsfolk/TownEvents.h"
#include "game/eco/SaveChunkReading.h"
#include "game/instance/TicketCenter.h"
#include "game/instance/VarnholtGameInstance.h"
#include "game/quests/EventHandler.h"
#include "game/world/Building.h"
#include "game/world/BuildingClass.h"
#include "game/world/RandomSource.h"
#include "game/world/TileMap.h"
#include "game/world/UnitTask.h"
#include "platform/chunks/DataChunk.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace varnholt {

FireAction::FireAction() : BuildingAction(TypeName), timer(0.0f) {}

FireAction::FireAction(game::map::Building* building) : BuildingAction(TypeName)
{
    setBuilding(building);
}

FireAction::~FireAction()
{
    unregister();
    // stop clears the handle after releasing the effect, so an effect that is already gone is not
    // released a second time here.
    if (m_effect) {
        if (TownEventEffects* effects = getTownEventEffects()) {
            effects->releaseFireEffect(m_effect);
        }
        m_effect = nullptr;
    }
}

FireAction* FireAction::findActive(const game::map::Building* building)
{
    if (!building) {
        return nullptr;
    }
    for (game::map::BuildingAction* action : building->getActions()) {
        auto* fire = dynamic_cast<FireAction*>(action);
        // An extinguished fire stays among the building's actions until its timer runs out, so the
        // search has to go past it.
        if (fire && fire->state != Extinguished) {
            return fire;
        }
    }
    return nullptr;
}

std::string FireAction::getIconName()
{
    // Relies on the order of the State values: countdown and smouldering lie at or below
    // Smouldering.
    return state <= Smouldering ? "alert_smouldering.png" : "alert_fire.png";
}

bool FireAction::admitsUnitClass(game::map::UnitClass* unitClass)
{
    // The outbreak itself still admits everyone; the restriction starts one update later with
    // Burning. A null class fails the cast and is refused while the fire burns.
    if (state == Burning || state == Spreading) {
        return dynamic_cast<FirefighterUnit*>(unitClass) != nullptr;
    }
    return true;
}

bool FireAction::admitsTask(game::map::UnitTask* task)
{
    if (state == Burning || state == Spreading) {
        return task && task->getSerialTypeName() == "visit_fire";
    }
    return true;
}

void FireAction::attachToMap(game::map::TileMap* map)
{
    // Detaching ends the repair notices but keeps the effect, which stop or the destructor
    // releases.
    if (!map) {
        unregister();
        m_map = nullptr;
        return;
    }
    m_map = map;
    m_game = dynamic_cast<VarnholtGameInstance*>(map->getGame());
    if (m_game) {
        m_game->game::GameInstance::addListener(static_cast<game::BuildingRepairedListener*>(this));
    }
    // Attaching again keeps an existing effect instead of creating a second one.
    if (!m_effect) {
        if (TownEventEffects* effects = getTownEventEffects()) {
            m_effect = effects->createFireEffect(this);
        }
    }
    // Tickets are not part of the save, so a loaded fire gets the ones that fit its restored state
    // here.
    updateTickets(state);
}

void FireAction::stop()
{
    if (m_effect) {
        if (TownEventEffects* effects = getTownEventEffects()) {
            effects->releaseFireEffect(m_effect);
        }
        m_effect = nullptr;
    }
    unregister();
}

void FireAction::unregister()
{
    if (m_game) {
        m_game->game::GameInstance::removeListener(static_cast<game::BuildingRepairedListener*>(this));
    }
}

// Brings effect and tickets in line with a state but does not change the state itself; callers
// assign it beforehand.
void FireAction::showState(int forState)
{
    if (m_effect) {
        if (TownEventEffects* effects = getTownEventEffects()) {
            effects->setFireState(m_effect, forState);
        }
    }
    updateTickets(forState);
}

void FireAction::notifyOnFire()
{
    if (m_game && getBuilding()) {
        m_game->notifyBuildingOnFire(getBuilding());
    }
}

void FireAction::notifyOut()
{
    if (m_game && getBuilding()) {
        m_game->notifyFireExtinguished(getBuilding());
    }
}

void FireAction::putOut()
{
    // The state changes before the notices go out, so that anyone who looks at the fire in
    // response already finds it out. The new timer keeps the action on the building for another
    // 240 seconds.
    state = Extinguished;
    timer = ExtinguishedTime;
    if (game::map::Building* building = getBuilding()) {
        building->notifyChanged();
    }
    notifyOut();
    showState(Extinguished);
}

void FireAction::setState(int newState)
{
    if (newState == state) {
        return;
    }
    // A fire that starts burning without its outbreak is on fire from now on: the game hears of
    // it here, once, as it hears of the outbreak.
    const bool breaksOut = state < Outbreak && (newState == Burning || newState == Spreading);
    // breaksOut compares with the old state, so it has to be worked out before this assignment.
    state = newState;
    game::map::Building* building = getBuilding();
    if (breaksOut) {
        notifyOnFire();
    }
    switch (newState) {
    case Smouldering: {
        // Sturdier buildings smoulder longer: a durability of 0.5 gives 50 seconds. 0.1 would give
        // 10 and is raised to the minimum of 20, which also applies without a building.
        const float byDurability = building ? 100.0f * building->getDurability() : 0.0f;
        timer = byDurability > 20.0f ? byDurability : 20.0f;
        if (building) {
            building->notifyChanged();
        }
        break;
    }
    case Outbreak:
        notifyOnFire();
        break;
    case Spreading:
        spread();
        break;
    case Extinguished:
        timer = ExtinguishedTime;
        if (building) {
            building->notifyChanged();
        }
        notifyOut();
        break;
    default:
        break;
    }
    showState(newState);
}

// Returns true only when an extinguished fire has served its time, which marks the action as
// finished. Apart from the step into Smouldering, the transitions are made here directly instead
// of through setState, each with its own choice of notices.
bool FireAction::update(float dt)
{
    switch (state) {
    case Countdown:
        timer -= dt;
        if (timer <= 0.0f) {
            setState(Smouldering);
        }
        return false;
    case Smouldering:
        timer -= dt;
        if (timer <= 0.0f) {
            // The outbreak: no change notice of the building here.
            state = Outbreak;
            notifyOnFire();
            showState(Outbreak);
        }
        return false;
    // Lasts a single update: the building's change notice that the previous step left out is sent
    // now, and burning begins.
    case Outbreak:
        if (game::map::Building* building = getBuilding()) {
            building->notifyChanged();
        }
        state = Burning;
        showState(Burning);
        return false;
    case Burning:
        // An untouched fire gets here after 0.8 x 240 = 192 seconds. Moving on to Spreading makes
        // the spread happen once: water may push progress back below 0.8, but the state does not
        // return to Burning.
        if (progress >= SpreadProgress) {
            state = Spreading;
            spread();
            showState(Spreading);
        }
        advanceProgress(dt);
        return false;
    case Spreading:
        advanceProgress(dt);
        return false;
    case Extinguished:
        timer -= dt;
        return timer <= 0.0f;
    default:
        return false;
    }
}

void FireAction::advanceProgress(float dt)
{
    // 12 seconds add 0.05. A collapse demolishes the building, so this has to stay the last thing
    // update does in both burning states.
    progress += dt * BurnRate;
    if (progress >= 1.0f) {
        collapse();
    }
}

void FireAction::wholeTile(const game::map::Building* building, int& x, int& y)
{
    // Adding a half before cutting off the fraction rounds to the nearest tile for positions on
    // the map: 4.6 becomes 5, 4.4 becomes 4.
    x = static_cast<int>(building->getX() + 0.5f);
    y = static_cast<int>(building->getY() + 0.5f);
}

void FireAction::spread()
{
    game::map::Building* building = getBuilding();
    game::map::TileMap* map = building ? building->getMap() : nullptr;
    if (!map) {
        return;
    }
    // One draw decides for the whole neighbourhood: in about 45 of 100 cases every suitable
    // building in range catches fire, otherwise none does.
    const float u = static_cast<float>(static_cast<double>(game::map::nextRandomUInt32()) / 4294967296.0);
    if (!(u < SpreadChance)) {
        return;
    }
    int x = 0;
    int y = 0;
    wholeTile(building, x, y);
    // Copied: new fires attach and may change what the map's listeners see.
    const std::vector<game::map::Building*> buildings = map->getBuildings();
    for (game::map::Building* other : buildings) {
        if (other == building || !canHostRandomEvent(other)) {
            continue;
        }
        int ox = 0;
        int oy = 0;
        wholeTile(other, ox, oy);
        // The larger of the two offsets counts, so the range is a square: 8 tiles across and 8
        // down is still reached, 9 across and 0 down is not.
        if (std::max(std::abs(ox - x), std::abs(oy - y)) <= SpreadRange) {
            // The new fire begins with its own five-second countdown and then smoulders, so
            // neighbours do not burn at once.
            other->addAction(new FireAction(other));
        }
    }
}

void FireAction::collapse()
{
    game::map::Building* building = getBuilding();
    game::map::TileMap* map = building ? building->getMap() : nullptr;
    if (!map) {
        return;
    }
    // Position, map and class are fetched before the demolition, so that onBurntDown does not
    // depend on what the building still reports afterwards.
    int x = 0;
    int y = 0;
    wholeTile(building, x, y);
    if (TownEventEffects* effects = getTownEventEffects()) {
        effects->playDestructionCloud(building);
    }
    game::map::BuildingClass* buildingClass = building->getBuildingClass();
    // The building stays in memory until the map releases it after this frame.
    building->demolish("fire");
    if (buildingClass) {
        buildingClass->onBurntDown(building, map, x, y);
    }
}

void FireAction::extinguish(float amount, const std::string& reason)
{
    progress -= amount;
    // Exactly zero is not enough: 0.25 of water on a progress of 0.25 leaves the fire alive, 0.3
    // puts it out. Before burning starts progress is 0, so any positive amount is sufficient.
    if (progress >= 0.0f) {
        return;
    }
    progress = 0.0f;
    if (state == Extinguished) {
        // Water on a fire that is already out changes nothing and counts nothing.
        return;
    }
    putOut();
    if (game::map::Building* building = getBuilding()) {
        EventHandler::getInstance()->onBuildingExtinguished(building, reason);
    }
}

void FireAction::onBuildingRepaired(game::map::Building* building, const std::string&)
{
    // Repairs of other buildings arrive here too, hence the comparison. Unlike extinguish, this
    // way out does not report to the EventHandler.
    if (building == getBuilding() && state == Smouldering) {
        putOut();
    }
}

void FireAction::updateTickets(int forState)
{
    game::map::Building* building = getBuilding();
    game::TicketCenter* tickets = m_game ? m_game->getTicketCenter() : nullptr;
    if (!tickets || !building) {
        return;
    }
    // Each case withdraws the notice that no longer fits before posting its own, so smouldering
    // and burning are not shown together. The outbreak clears both until Burning posts its notice
    // in the next update; a countdown leaves the tickets alone.
    switch (forState) {
    case Smouldering:
        tickets->removeTicket(building, BuildingOnFireTicket::getInstance());
        tickets->postTicket(building, BuildingSmoulderingTicket::getInstance());
        break;
    case Outbreak:
    case Extinguished:
        tickets->removeTicket(building, BuildingOnFireTicket::getInstance());
        tickets->removeTicket(building, BuildingSmoulderingTicket::getInstance());
        break;
    case Burning:
    case Spreading:
        tickets->removeTicket(building, BuildingSmoulderingTicket::getInstance());
        tickets->postTicket(building, BuildingOnFireTicket::getInstance());
        break;
    default:
        break;
    }
}

void FireAction::write(game::DataChunk& chunk, game::map::TileMapSerializingContext&)
{
    writeTypeName(chunk);
    chunk.write32(static_cast<std::int32_t>(state));
    chunk.write32(timer);
    chunk.write32(progress);
}

void FireAction::read(game::DataChunk& chunk, game::map::TileMapDeSerializingContext&)
{
    // All three values are read before any is checked, so a rejected one does not shift the
    // reading position for the data that follows.
    std::int32_t stored = Countdown;
    chunk.read32(stored);
    float storedTimer = 0.0f;
    float storedProgress = 0.0f;
    chunk.read32(storedTimer);
    chunk.read32(storedProgress);
    // A damaged record must not leave a state the machine cannot leave or a timer that never
    // runs out.
    state = stored >= Countdown && stored <= Extinguished ? stored : Countdown;
    // A rejected timer becomes 0, which ends a timed state at the next update. Negative values are
    // accepted, since they count as run out in the same way.
    timer = game::eco::savedFloatIn(storedTimer, -game::eco::MaxSavedSeconds, game::eco::MaxSavedSeconds)
                ? storedTimer
                : 0.0f;
    // The fire's progress runs from 0 to 1, where it burns the building down.
    progress = std::isfinite(storedProgress) ? std::clamp(storedProgress, 0.0f, 1.0f) : 0.0f;
}

} // namespace varnholt

namespace varnholt {

bool canHostRandomEvent(const game::map::Building* building)
{
    // Any action rules a building out, even a fire that is already extinguished but still waiting
    // out its timer. That also keeps spread from lighting a second fire on a burning neighbour.
    const game::map::BuildingClass* buildingClass = building ? building->getBuildingClass() : nullptr;
    return buildingClass && buildingClass->getDecayRate() > 0.0f &&
           !buildingClass->hasFlag(game::map::BuildingClass::NoRandomEvents) &&
           building->getActions().empty();
}

} // namespace varnholt

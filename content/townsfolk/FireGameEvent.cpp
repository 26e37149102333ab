/*
 * Starts fires in the town as time passes. update runs two separate timers, one for worn buildings
 * and one for random fires, and what falls due must pass the shared conditions on unlocking and
 * population before checkDecay or drawFire may attach a FireAction to a building. Both timers are
 * saved and loaded with the game.
 */
#include "content/townsfolk/FireAction.h"
#include "content/townsfolk/TownEvents.h"
#include "framework/core/Properties.h"
#include "game/instance/GameInstance.h"
#include "game/instance/ModifierSet.h"
#include "game/instance/VarnholtGameInstance.h"
#include "game/world/Building.h"
#include "game/world/BuildingClass.h"
#include "game/world/RandomSource.h"
#include "game/world/TileMap.h"

#include <cmath>
#include <vector>

namespace varnholt {

namespace {

// Gives a value from 0 to 1. The division is done in double, but the highest draws round up to
// exactly 1 in the cast to float.
float uniformFloat()
{
    return static_cast<float>(static_cast<double>(game::map::nextRandomUInt32()) / 4294967296.0);
}

// (p - minimum) / (200 - minimum) up to 200 inhabitants, 1 above; negative below the minimum.
float populationFactor(int population, int minimum)
{
    if (population > 200) {
        return 1.0f;
    }
    // With a minimum of 50, 125 inhabitants give 75 / 150 = 0.5. update turns smaller towns away
    // first, so drawFire gets no negative factor from it.
    return static_cast<float>(population - minimum) / static_cast<float>(200 - minimum);
}

} // namespace

// A modifier of 2 doubles the wait between random fires; without a game or modifiers the plain
// interval holds.
float FireGameEvent::getFireTimeout() const
{
    game::GameInstance* game = getGame();
    const float modifier =
        game && game->getModifiers() ? game->getModifiers()->getValue("mod_event_fire_timeout") : 1.0f;
    return modifier * FireInterval;
}

void FireGameEvent::update(float dt)
{
    game::GameInstance* game = getGame();
    if (!game || game->isTutorial()) {
        return;
    }
    bool decayDue = false;
    decayCheckTimer -= dt;
    if (decayCheckTimer <= 0.0f) {
        // The next check comes after a random 30 to 90 seconds.
        decayCheckTimer =
            30.0f +
            60.0f * static_cast<float>(static_cast<double>(game::map::nextRandomUInt32()) / 4294967295.0);
        decayDue = true;
    }
    // A lowered modifier shortens the wait at once; a raised one waits for the next reset.
    const float timeout = getFireTimeout();
    if (timeout < fireTimer) {
        fireTimer = timeout;
    }
    bool fireDue = false;
    fireTimer -= dt;
    if (fireTimer <= 0.0f) {
        fireTimer = timeout;
        fireDue = true;
    }
    // Both timers have been reset by now, so an event that fails one of the conditions below is
    // lost and not made up for later.
    if (!decayDue && !fireDue) {
        return;
    }
    // The answer is remembered once it is true, so the key is not asked for again.
    if (!unlocked) {
        unlocked = game->isKeyUnlocked("building_blacksmith_constructed");
        if (!unlocked) {
            return;
        }
    }
    game::map::TileMap* map = game->getMap();
    const int population = map ? map->countInhabitants() : 0;
    if (population < MinPopulation) {
        return;
    }
    if (decayDue) {
        checkDecay();
    }
    if (fireDue) {
        drawFire(populationFactor(population, MinPopulation));
    }
}

void FireGameEvent::checkDecay()
{
    game::map::TileMap* map = getGame()->getMap();
    int counted = 0;
    float damageSum = 0.0f;
    float worst = 0.0f;
    game::map::Building* candidate = nullptr;
    for (game::map::Building* building : map->getBuildings()) {
        const game::map::BuildingClass* buildingClass = building->getBuildingClass();
        if (!buildingClass || buildingClass->getDecayRate() <= 0.0f) {
            continue;
        }
        const float damage = 1.0f - building->getDurability();
        ++counted;
        damageSum += damage;
        // Tested after the sums: such a building counts towards the average damage but cannot
        // catch fire here.
        if (buildingClass->hasFlag(game::map::BuildingClass::NoRandomEvents)) {
            continue;
        }
        // Undamaged buildings never qualify, since the damage must exceed 0, and on a tie the
        // first one found stays.
        if (!FireAction::findActive(building) && damage > worst) {
            worst = damage;
            candidate = building;
        }
    }
    // The worst building must have lost at least half of its durability.
    if (!candidate || candidate->getDurability() > 0.5f || counted == 0) {
        return;
    }
    // The average damage is the chance: damages of 0.6, 0.2 and 0.1 give 0.3. Good upkeep
    // elsewhere thus protects the worst building too.
    if (damageSum / static_cast<float>(counted) > uniformFloat()) {
        candidate->addAction(new FireAction(candidate));
    }
}

void FireGameEvent::drawFire(float factor)
{
    game::GameInstance* game = getGame();
    const float modifier =
        game->getModifiers() ? game->getModifiers()->getValue("mod_event_fire_chance") : 1.0f;
    // With a modifier of 1 and a factor of 0.5 the chance is 0.25; a full factor gives 0.5.
    const float chance = modifier * 0.5f * factor;
    // Written as a negation so that a chance that is not a number also starts no fire.
    if (!(chance >= uniformFloat())) {
        return;
    }
    const std::vector<game::map::Building*> candidates =
        VarnholtGameInstance::collectFireCandidates(game->getMap());
    if (candidates.empty()) {
        return;
    }
    game::map::Building* building = game::randomElement(candidates);
    auto* fire = new FireAction(building);
    building->addAction(fire);
    // A random fire skips the countdown and the smouldering.
    fire->setState(FireAction::Outbreak);
}

void FireGameEvent::saveState(glimmerix::Properties& properties)
{
    properties.set("fireevent.timeout", fireTimer);
    // loadState reads the same two keys, so a renamed key would fall back to the default there.
    properties.set("fireevent.decay.timeout", decayCheckTimer);
}

void FireGameEvent::loadState(const glimmerix::Properties& properties)
{
    // A damaged value would stop the timer for good: the default takes its place.
    const float timeout = properties.get<float>("fireevent.timeout", getFireTimeout());
    const float decay = properties.get<float>("fireevent.decay.timeout", DecayCheckInterval);
    fireTimer = std::isfinite(timeout) ? timeout : getFireTimeout();
    decayCheckTimer = std::isfinite(decay) ? decay : DecayCheckInterval;
}

} // namespace varnholt

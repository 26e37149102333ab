/*
 * Starts plagues at random. Update counts a timer down and, when it runs out, draws once against a
 * chance that grows with the population; a success infects the townies of one randomly chosen
 * residence. Game modifiers scale both the interval and the chance. setResidenceTest must have
 * been called first, as no building qualifies without a test.
 */
#include "content/townsfolk/BasicTownieController.h"
#include "content/townsfolk/TownEvents.h"
#include "framework/core/Properties.h"
#include "game/instance/GameInstance.h"
#include "game/instance/ModifierSet.h"
#include "game/world/Building.h"
#include "game/world/BuildingClass.h"
#include "game/world/RandomSource.h"
#include "game/world/TileMap.h"
#include "game/world/Unit.h"

#include <cmath>
#include <vector>

namespace varnholt {

namespace {
PlagueGameEvent::ResidenceTest residenceTest = nullptr;
} // namespace

void PlagueGameEvent::setResidenceTest(ResidenceTest test)
{
    residenceTest = test;
}

float PlagueGameEvent::getPlagueTimeout() const
{
    game::GameInstance* game = getGame();
    const float modifier =
        game && game->getModifiers() ? game->getModifiers()->getValue("mod_event_plague_timeout") : 1.0f;
    return modifier * PlagueInterval;
}

void PlagueGameEvent::update(float dt)
{
    game::GameInstance* game = getGame();
    game::map::TileMap* map = game ? game->getMap() : nullptr;
    // The countdown stands still during a tutorial and, below, while the town is too small.
    if (!map || game->isTutorial()) {
        return;
    }
    const int population = map->countInhabitants();
    if (population < MinPopulation) {
        return;
    }
    // Rises evenly from 0 at MinPopulation to 1 at 200 inhabitants; halfway between them it is
    // 0.5.
    const float factor =
        population > 200 ? 1.0f : static_cast<float>(population - MinPopulation) / (200.0f - MinPopulation);
    const float timeout = getPlagueTimeout();
    // A shortened timeout takes effect at once: with 300 s left and a timeout of 200 s, the timer
    // drops to 200. A longer one applies from the next restart.
    if (timeout < timer) {
        timer = timeout;
    }
    timer -= dt;
    if (timer > 0.0f) {
        return;
    }
    timer = timeout;
    const float modifier =
        game->getModifiers() ? game->getModifiers()->getValue("mod_event_plague_chance") : 1.0f;
    const float chance = modifier * 0.1f * factor;
    const auto u = static_cast<float>(static_cast<double>(game::map::nextRandomUInt32()) / 4294967296.0);
    // With a modifier of 1 and a full factor the chance is 0.1, about one plague in ten draws. The
    // negated comparison also stops here when the chance is NaN.
    if (!(chance >= u)) {
        return;
    }
    std::vector<game::map::Building*> residences;
    for (game::map::Building* building : map->getBuildings()) {
        const game::map::BuildingClass* buildingClass = building->getBuildingClass();
        // A building with any action at all, such as a fire or an earlier plague, is passed over.
        if (buildingClass && residenceTest && residenceTest(buildingClass) &&
            !buildingClass->hasFlag(game::map::BuildingClass::NoRandomEvents) &&
            building->getActions().empty()) {
            residences.push_back(building);
        }
    }
    if (residences.empty()) {
        return;
    }
    game::map::Building* residence = game::randomElement(residences);
    // Copied: the infection may change what the map holds.
    const std::vector<game::map::Unit*> units = map->getUnits();
    for (game::map::Unit* unit : units) {
        if (unit->getHome() != residence) {
            continue;
        }
        if (auto* controller = dynamic_cast<BasicTownieController*>(unit->getController())) {
            controller->infect(unit);
        }
    }
}

void PlagueGameEvent::saveState(glimmerix::Properties& properties)
{
    properties.set("plagueevent.timeout", timer);
}

void PlagueGameEvent::loadState(const glimmerix::Properties& properties)
{
    const float stored = properties.get<float>("plagueevent.timeout", getPlagueTimeout());
    // A NaN timer would fail the "still running" test in update and cause a draw at once, so the
    // full timeout replaces it.
    timer = std::isfinite(stored) ? stored : getPlagueTimeout();
}

} // namespace varnholt

/*
 * Runs two timed town events. The fair switches between pause and running through setRunning,
 * which keeps the timer, the flag, the mirrored game property and the happiness modifier in step;
 * both the timer and a modifier change lead there. The respawn event counts two timers down,
 * recounts the map when either runs out, and then uses those counts to set the next interval and
 * to decide whether a deer or new residents appear. Deer are placed in a spawn area that is
 * computed on the first update and again after loading.
 */
#include "content/townsfolk/FairAndRespawnEvents.h"

#include "content/buildings/Forest.h"
#include "content/buildings/HappinessBuildings.h"
#include "content/buildings/Headquarters.h"
#include "content/buildings/ResidenceBase.h"
#include "content/townsfolk/DeerController.h"
#include "content/townsfolk/FemaleController.h"
#include "content/townsfolk/PlagueTickets.h"
#include "content/townsfolk/TaskCandidates.h"
#include "content/townsfolk/TownieController.h"
#include "framework/core/Properties.h"
#include "game/eco/Economy.h"
#include "game/instance/GameInstance.h"
#include "game/instance/Season.h"
#include "game/instance/SoundComponent.h"
#include "game/instance/Theme.h"
#include "game/instance/TicketCenter.h"
#include "game/quests/AchievementCounters.h"
#include "game/world/Building.h"
#include "game/world/BuildingAction.h"
#include "game/world/GroundType.h"
#include "game/world/RandomSource.h"
#include "game/world/Tile.h"
#include "game/world/TileMap.h"
#include "game/world/Unit.h"
#include "game/world/UnitController.h"
#include "game/world/VisitorSlot.h"

#include <cmath>

namespace varnholt {

using game::map::Building;
using game::map::TileMap;
using game::map::Unit;

namespace {

constexpr const char* TimerKey = "fairgroundevent.timer";
constexpr const char* TriggeredKey = "fairgroundevent.triggered";
constexpr const char* MirrorKey = "fairground.triggered";
constexpr const char* DeerTimerKey = "respawnevent.deer.timeout";
constexpr const char* TownieTimerKey = "respawnevent.townie.timeout";

std::vector<game::map::Coordinate>& spawnArea()
{
    static std::vector<game::map::Coordinate> area;
    return area;
}

// Null for a building of another class, so callers also use the result as the test for a
// residence.
const ResidenceBase* residenceClassOf(const Building* building)
{
    return dynamic_cast<const ResidenceBase*>(building->getBuildingClass());
}

bool hasActiveAction(const Building* building)
{
    for (game::map::BuildingAction* action : building->getActions()) {
        if (action->isActive()) {
            return true;
        }
    }
    return false;
}

// The static empty string lets a unit without a controller return a reference that outlives the
// call.
const std::string& controllerName(const Unit* unit)
{
    static const std::string none;
    return unit->getController() ? unit->getController()->getSerialTypeName() : none;
}

} // namespace

// ---- The fair ----

FairgroundEvent::FairgroundEvent(game::GameInstance* game) : GameEvent(game)
{
    // The mirror starts at "0" to agree with m_running, replacing whatever the property held
    // before.
    if (game) {
        game->setProperty(MirrorKey, "0");
        if (game->getModifiers()) {
            game->getModifiers()->addListener(this);
        }
    }
}

// The modifier set holds a plain pointer to this event, so the event has to leave it before it is
// gone. The game must still exist at this point.
FairgroundEvent::~FairgroundEvent()
{
    game::GameInstance* game = getGame();
    if (game && game->getModifiers()) {
        game->getModifiers()->removeListener(this);
    }
}

bool FairgroundEvent::isFairRunning(const game::GameInstance* game)
{
    return game && game->getProperty(MirrorKey, "0") == "1";
}

bool FairgroundEvent::arePartiesEnabled(const game::GameInstance* game)
{
    // A name without modifiers combines to 1.0.
    return !game || !game->getModifiers() || game->getModifiers()->getValue(PartiesModifier) >= 1.0f;
}

void FairgroundEvent::update(float dt)
{
    m_timer -= dt;
    // While parties are disabled the timer simply goes on falling. Otherwise setRunning gives it a
    // new value on every path: a pause that ends gives 60 s of fair, or another 300 s of pause if
    // the town has no fairground.
    if (m_timer <= 0.0f && arePartiesEnabled(getGame())) {
        setRunning(!m_running);
    }
}

void FairgroundEvent::onModifierChanged(const std::string& name, const float* previous, const float* current)
{
    if (name == PartiesModifier) {
        // A null current value counts as off: it stops the fair and starts a new pause.
        setRunning(current && *current >= 1.0f);
    }
}

void FairgroundEvent::setRunning(bool on)
{
    game::GameInstance* game = getGame();
    TileMap* map = game ? game->getMap() : nullptr;
    std::vector<Building*> fairgrounds;
    if (map) {
        fairgrounds = map->findBuildings([](Building* building) {
            return dynamic_cast<const Fairground*>(building->getBuildingClass()) != nullptr;
        });
    }
    // The request is only granted with a fairground on the map; from here on running, not on, is
    // what counts.
    const bool running = on && !fairgrounds.empty();
    if (!running) {
        m_timer = Pause;
    } else {
        m_timer = Duration;
        std::string id;
        // The season chooses the music and the theme is asked only when there is no season. With
        // an empty id the fair runs silently.
        if (game->getSeason()) {
            id = game->getSeason()->getId();
        } else if (game->getTheme()) {
            id = game->getTheme()->getId();
        }
        game::SoundComponent* sounds = game->getSoundComponent();
        if (!id.empty() && sounds) {
            for (Building* fairground : fairgrounds) {
                sounds->playSound(SoundPrefix + id, fairground);
            }
        }
    }
    if (map) {
        // setRunning can be called from the modifier set's own listener callback, so the set is
        // not changed here but later. The outcome is captured by value and the set is fetched
        // again when the action runs.
        map->getDeferredActions().post([game, running] {
            game::ModifierSet* modifiers = game->getModifiers();
            if (!modifiers) {
                return;
            }
            // The old bonus goes first in both cases, so starting a fair that is already running
            // does not stack a second 1.2.
            modifiers->removeByTag(HappinessTag);
            if (running) {
                modifiers->add(game::Modifier("mod_happiness", HappinessTag, HappinessBonus));
            }
        });
    }
    m_running = running;
    if (game) {
        game->setProperty(MirrorKey, running ? "1" : "0");
    }
}

void FairgroundEvent::saveState(glimmerix::Properties& properties)
{
    properties.set<float>(TimerKey, m_timer);
    properties.set<bool>(TriggeredKey, m_running);
}

void FairgroundEvent::loadState(const glimmerix::Properties& properties)
{
    // The fields are set directly instead of through setRunning, which would restart the timer and
    // play the music again. The mirror needs its own update because the constructor left it at
    // "0".
    m_timer = properties.get<float>(TimerKey, Pause);
    m_running = properties.get<bool>(TriggeredKey, false);
    if (game::GameInstance* game = getGame()) {
        game->setProperty(MirrorKey, m_running ? "1" : "0");
    }
}

// ---- Respawning ----

const std::vector<game::map::Coordinate>& RespawnEvent::getSpawnArea()
{
    return spawnArea();
}

void RespawnEvent::computeSpawnArea()
{
    std::vector<game::map::Coordinate>& area = spawnArea();
    area.clear();
    // Set before the early returns, so update does not repeat the search when there is no map or
    // no headquarters; the area is then empty.
    ready = true;
    game::GameInstance* game = getGame();
    TileMap* map = game ? game->getMap() : nullptr;
    if (!map) {
        return;
    }
    Building* headquarters = nullptr;
    for (Building* building : map->getBuildings()) {
        if (dynamic_cast<const Headquarters*>(building->getBuildingClass())) {
            // There is no break, so with several headquarters the last one in the list is used.
            headquarters = building;
        }
    }
    if (!headquarters) {
        return;
    }
    game::map::Coordinate start(headquarters->getTileX(), headquarters->getTileY());
    const std::vector<game::map::VisitorSlot*>& slots = headquarters->getVisitorSlots();
    if (!slots.empty() && slots.front()->getDefinition() &&
        !slots.front()->getDefinition()->anchors.empty()) {
        const auto& anchor = slots.front()->getDefinition()->anchors.front();
        // The anchor is an offset from the building's tile: headquarters at (10, 20) with anchor
        // (2, 3) start the fill at (12, 23). Without a slot or an anchor the building's own tile
        // is the start.
        start = game::map::Coordinate(start.x + anchor.first, start.y + anchor.second);
    }
    for (const game::map::Tile* tile : map->floodFill(start, nullptr, SpawnAreaFlags)) {
        area.emplace_back(tile->x, tile->y);
    }
}

void RespawnEvent::update(float dt)
{
    if (!ready) {
        computeSpawnArea();
    }
    deerTimer -= dt;
    townieTimer -= dt;
    // The walk over all buildings and units in recount is spared until a timer runs out. Both
    // timers begin at zero, so a new event tries both spawns in its first update.
    if (deerTimer > 0.0f && townieTimer > 0.0f) {
        return;
    }
    recount();
    if (deerTimer <= 0.0f) {
        const float f = static_cast<float>(forests);
        // More forests shorten the wait, with less gain from each: none gives 200 s, 20 give 107.5
        // s, and it approaches 15 s. It is set before the attempt, so a failed spawn also waits
        // the whole interval.
        deerTimer = 200.0f - (f * 100.0f / (f + 20.0f)) * 185.0f / 100.0f;
        spawnDeer();
    }
    if (townieTimer <= 0.0f) {
        game::GameInstance* game = getGame();
        const float h = game && game->getEconomy() ? game->getEconomy()->getHappinessClamped() : 0.0f;
        const float r = static_cast<float>(residences);
        // With a happiness of 1, 10 residences give 47.5 s and very many approach 35 s; without
        // residences or happiness it is 60 s.
        townieTimer = 60.0f - 25.0f * h * r / (r + 10.0f);
        spawnTownies();
    }
}

void RespawnEvent::recount()
{
    forests = deer = residences = men = women = families = 0;
    game::GameInstance* game = getGame();
    TileMap* map = game ? game->getMap() : nullptr;
    if (map) {
        for (Building* building : map->getBuildings()) {
            if (dynamic_cast<const Forest*>(building->getBuildingClass())) {
                ++forests;
            } else if (const ResidenceBase* residence = residenceClassOf(building)) {
                ++residences;
                // One family is a man and a woman, so a capacity of 5 counts as 2 families.
                families += residence->getResidentCapacity(game) / 2;
            }
        }
        for (Unit* unit : map->getUnits()) {
            const game::map::UnitController* controller = unit->getController();
            if (dynamic_cast<const DeerController*>(controller)) {
                ++deer;
            } else if (dynamic_cast<const TownieController*>(controller)) {
                ++men;
            } else if (dynamic_cast<const FemaleController*>(controller)) {
                ++women;
            }
        }
    }
    // Rounded down: 10 forests allow 3 deer, and no forest allows none.
    deerLimit = static_cast<int>(std::sqrt(static_cast<double>(forests)));
}

void RespawnEvent::spawnDeer()
{
    game::GameInstance* game = getGame();
    TileMap* map = game ? game->getMap() : nullptr;
    if (!map) {
        return;
    }
    auto guard = map->lock();
    const std::vector<game::map::Coordinate>& area = spawnArea();
    // deer and deerLimit come from the last recount, so that has to run first. The empty check
    // also protects the random index below.
    if (deer >= deerLimit || game->isKeyDisallowed("animal_spawn") || area.empty()) {
        return;
    }
    // The area is not refreshed as the town grows, so each drawn tile is checked again. If all 50
    // draws fail, no deer appears until the timer has run out once more.
    for (int attempt = 0; attempt < DeerTries; ++attempt) {
        const game::map::Coordinate c = area[drawIndex(area.size())];
        const game::map::Tile* tile = map->getTile(c.x, c.y);
        if (!tile || !map->isInPlayArea(c.x, c.y) || tile->building) {
            continue;
        }
        bool walkable = true;
        for (const game::map::TileVertex* corner : tile->corners) {
            // Every corner must exist and have walkable ground; one bad corner rules the tile out.
            walkable = walkable && corner && corner->ground &&
                       corner->ground->hasFlag(game::map::GroundType::Walkable);
        }
        if (!walkable) {
            continue;
        }
        auto* unit = new Unit();
        DeerController* controller = createDeerController();
        controller->onBuildingHook(unit);
        unit->setController(controller);
        controller->applyAttributes(unit);
        unit->updateAppearance();
        unit->setPosition(static_cast<float>(c.x), static_cast<float>(c.y));
        map->addObject(unit);
        ++deer;
        return;
    }
}

void RespawnEvent::spawnTownies()
{
    // Stops only when both counts are full: with 4 families, 4 men and 3 women the search goes on
    // for a woman's place.
    if (men >= families && women >= families) {
        return;
    }
    game::GameInstance* game = getGame();
    TileMap* map = game ? game->getMap() : nullptr;
    if (!map) {
        return;
    }
    Building* home = nullptr;
    int homeMen = 0;
    int homeWomen = 0;
    int places = 0;
    for (Building* building : map->getBuildings()) {
        const ResidenceBase* residence = residenceClassOf(building);
        if (!residence || hasActiveAction(building)) {
            continue;
        }
        // places, homeMen and homeWomen are declared outside the loop because the break leaves
        // them holding the chosen home's numbers, which decide below who moves in.
        places = residence->getResidentCapacity(game) / 2;
        homeMen = homeWomen = 0;
        for (Unit* unit : map->getUnits()) {
            if (unit->getHome() != building) {
                continue;
            }
            // Matched by serial type name, so a resident without a controller takes up neither a
            // man's nor a woman's place.
            const std::string& name = controllerName(unit);
            homeMen += name == TownieController::TypeName ? 1 : 0;
            homeWomen += name == FemaleController::TypeName ? 1 : 0;
        }
        if (homeMen < places || homeWomen < places) {
            home = building;
            break;
        }
    }
    if (!home) {
        return;
    }
    const int before = map->countInhabitants();
    auto makeResident = [&](bool woman) {
        auto* unit = new Unit();
        game::map::UnitController* controller =
            woman ? static_cast<game::map::UnitController*>(new FemaleController())
                  : static_cast<game::map::UnitController*>(new TownieController());
        unit->setController(controller);
        unit->setHome(home);
        if (woman) {
            // The class cannot be null here, since the loop above accepted home by the same cast.
            // A woman gets a job only if the residence class offers a household one.
            if (game::map::UnitClass* household = residenceClassOf(home)->getHouseholdJob()) {
                unit->setJob(household, home);
            }
        }
        controller->applyAttributes(unit);
        unit->updateAppearance();
        return unit;
    };
    std::vector<Unit*> arrivals;
    if (homeMen < places) {
        arrivals.push_back(makeResident(false));
        ++men;
    }
    if (homeWomen < places) {
        arrivals.push_back(makeResident(true));
        ++women;
    }
    const std::vector<game::map::Coordinate> access = home->getAccessTiles();
    for (Unit* unit : arrivals) {
        unit->getController()->onBuildingHook(unit);
        if (access.empty()) {
            // Without access tiles the newcomer stands one tile further along x than the rounded
            // position: a home at x 6.6 puts the unit at 8.
            unit->setPosition(static_cast<float>(static_cast<int>(home->getX() + 0.5f) + 1),
                              static_cast<float>(static_cast<int>(home->getY() + 0.5f)));
        } else {
            const game::map::Coordinate c = access[drawIndex(access.size())];
            unit->setPosition(static_cast<float>(c.x), static_cast<float>(c.y));
        }
        map->addObject(unit);
        // Sent only once the unit has its home and position and is on the map.
        game->notifyHomeChanged(unit, home);
    }
    const int after = map->countInhabitants();
    // Compared with the count taken before the arrivals, so the notice stays if the number of
    // inhabitants did not rise.
    if (after > before) {
        // Newcomers fill the gap a death left: its notice goes.
        if (game::TicketCenter* tickets = game->getTicketCenter()) {
            tickets->removeTicket(nullptr, UnitDiedTicket::getInstance());
        }
    }
    if (after != before) {
        varnholt::achievements::updatePopulation(after);
    }
}

void RespawnEvent::saveState(glimmerix::Properties& properties)
{
    // Only the timers are saved; the counts come from recount whenever a timer runs out.
    properties.set<float>(DeerTimerKey, deerTimer);
    properties.set<float>(TownieTimerKey, townieTimer);
}

void RespawnEvent::loadState(const glimmerix::Properties& properties)
{
    // A save without these keys gives zero, so both spawns are tried in the next update.
    deerTimer = properties.get<float>(DeerTimerKey, 0.0f);
    townieTimer = properties.get<float>(TownieTimerKey, 0.0f);
    // The spawn area is computed again after loading.
    ready = false;
}

} // namespace varnholt

#include "tools/headless/town/SoakRun.h"

#include "content/buildings/StaticBuildings.h"
#include "content/townsfolk/TownieController.h"
#include "game/eco/GlobalStock.h"
#include "game/eco/Resource.h"
#include "game/eco/Stock.h"
#include "game/instance/MapPopulator.h"
#include "game/instance/ModifierSet.h"
#include "game/instance/SaveGame.h"
#include "game/instance/ThemeTileFrames.h"
#include "game/world/Building.h"
#include "game/world/BuildingClass.h"
#include "game/world/PathFinderQueueThreaded.h"
#include "game/world/ResourceSlot.h"
#include "game/world/TileMap.h"
#include "game/world/Unit.h"
#include "game/world/UnitController.h"
#include "game/world/pathfinding/StepCostCache.h"
#include "platform/files/FilePath.h"
#include "platform/files/FileRoots.h"
#include "tools/headless/town/HeadlessGame.h"

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <mutex>
#include <set>
#include <thread>

namespace vhtown {

namespace {

// Frequent enough that a run of two hours sees several fires and outbreaks, rare enough that the
// town stands to the end: a fire draw every 15 minutes, a plague draw every 225 s, and buildings
// that wear out at half the speed (worn buildings catch fire besides, and their fires spread).
void slowDownFireAndPlague(game::GameInstance& game)
{
    game::ModifierSet* modifiers = game.getModifiers();
    modifiers->add(game::Modifier("mod_event_fire_timeout", "headless", 0.5f));
    modifiers->add(game::Modifier("mod_event_fire_chance", "headless", 1.0f));
    modifiers->add(game::Modifier("mod_event_plague_timeout", "headless", 0.25f));
    modifiers->add(game::Modifier("mod_event_plague_chance", "headless", 5.0f));
    modifiers->add(game::Modifier("mod_decay", "headless", 0.5f));
    modifiers->recompute();
}

// The town houses fewer townsfolk than its workplaces employ, the homeless leave it, and fires
// and the plague take more. As a player would, the run keeps the buildings that answer the events
// (fire stations, medical centres, carpenters) staffed with residents: a homeless worker there
// changes places with a resident working elsewhere, and one with room takes such residents over.
// The town grows no herbs: the run keeps the medical centres' herb stores full and 100 in its
// stock.
void staffServicesWithResidents(game::GameInstance& game)
{
    if (game.getGlobalStock()) {
        if (game::eco::Stock* herbs =
                game.getGlobalStock()->getStock(game::eco::Resource::findByName("herbs"))) {
            herbs->add(std::max(0.0f, 100.0f - herbs->getAmount()));
        }
    }
    varnholt::StaticBuildings& statics = varnholt::getStaticBuildings();
    const std::set<std::string> services = {statics.firestations[0].getBaseId(),
                                            statics.medicalCenters[0].getBaseId(),
                                            statics.carpenters[0].getBaseId()};
    auto isService = [&services](const game::map::Building* building) {
        return building && services.count(building->getBuildingClass()->getBaseId()) != 0;
    };
    std::vector<game::map::Unit*> homeless;
    std::vector<game::map::Unit*> residents;
    for (game::map::Unit* unit : game.getMap()->getUnits()) {
        if (!dynamic_cast<const varnholt::TownieController*>(unit->getController()) ||
            !unit->getWorkplace()) {
            continue;
        }
        if (isService(unit->getWorkplace())) {
            if (!unit->getHome()) {
                homeless.push_back(unit);
            }
        } else if (unit->getHome() && unit->getWorkplace() != unit->getHome()) {
            residents.push_back(unit);
        }
    }
    std::size_t next = 0;
    for (game::map::Unit* worker : homeless) {
        if (next == residents.size()) {
            return;
        }
        game::map::Unit* resident = residents[next++];
        game::map::Building* service = worker->getWorkplace();
        game::map::UnitClass* serviceJob = worker->getJob();
        resident->assignTo(serviceJob, service);
        worker->assignTo(resident->getJob(), resident->getWorkplace());
    }
    const game::eco::Resource* herbs = game::eco::Resource::findByName("herbs");
    for (game::map::Building* building : game.getMap()->getBuildings()) {
        if (!isService(building)) {
            continue;
        }
        for (game::map::ResourceSlot* slot : building->getResourceSlots()) {
            if (slot->ownsStock() && slot->getStock()->getResource() == herbs) {
                slot->getStock()->setClamped(slot->getCapacity());
            }
        }
        const std::vector<game::map::UnitClass*>& jobs = building->getBuildingClass()->getJobs();
        int places =
            building->getBuildingClass()->getMaxWorkers() - static_cast<int>(building->getWorkers().size());
        while (places-- > 0 && next < residents.size() && !jobs.empty() && building->getDurability() > 0.0f) {
            residents[next++]->assignTo(jobs.front(), building);
        }
    }
}

// The generated town houses all its townsfolk; those whose house burned down or collapsed move
// into the standing town house with the fewest residents. The run does so every game second: a
// homeless townie leaves the town at its next choice of task, and once a minute came too late for
// the residents of a block that burned down.
void houseTheHomeless(game::GameInstance& game)
{
    game::map::TileMap& map = *game.getMap();
    std::vector<std::pair<game::map::Building*, int>> houses;
    for (game::map::Building* building : map.getBuildings()) {
        if (building->getBuildingClass()->getId() == "town_house" && building->getDurability() > 0.0f &&
            building->getState() != game::map::Building::StateDestroyed) {
            houses.emplace_back(building, 0);
        }
    }
    if (houses.empty()) {
        return;
    }
    std::vector<game::map::Unit*> homeless;
    for (game::map::Unit* unit : map.getUnits()) {
        if (!unit->getController() || !unit->getController()->isInhabitant()) {
            continue;
        }
        if (!unit->getHome()) {
            homeless.push_back(unit);
            continue;
        }
        for (auto& [house, residents] : houses) {
            residents += house == unit->getHome() ? 1 : 0;
        }
    }
    for (game::map::Unit* unit : homeless) {
        auto fewest = std::min_element(houses.begin(), houses.end(),
                                       [](const auto& a, const auto& b) { return a.second < b.second; });
        unit->setHome(fewest->first);
        ++fewest->second;
    }
}

TownEventOptions everyEvent()
{
    TownEventOptions options;
    parseTownEvents("all", options);
    return options;
}

// The path finder makes the step-cost table of a combination of path flags (one of the map's size
// each, at most 32) on its first search with that combination. A reloaded game may meet a rare
// one (a bandit that lost its camp) hours later, and the memory taken after the first hour would
// miss a table the game was always going to make: the run makes them all, under the map mutex,
// as the game starts and as the reload carries on.
void makeStepCostTables(game::GameInstance& game)
{
    game::map::TileMap* map = game.getMap();
    if (!map) {
        return;
    }
    std::lock_guard<glimmerix::Mutex> lock(*map->getMutex());
    game::map::pathfinding::StepCostCache& cache = map->getStepCostCache();
    for (int key = 0; key < 32; ++key) {
        // The five flags of StepCostCache::FlagMask: 0x01, 0x02, 0x04, 0x20 and 0x40.
        cache.tableFor((key & 0x07) | ((key & 0x18) << 2));
    }
}

// In play the path finder searches while the frames are shown, a whole frame's time at a time;
// the run's frames follow each other at once. Between two of them the worker gets the time to
// answer the units that wait for a path, up to 3 ms.
void letPathFinderCatchUp(game::GameInstance& game)
{
    game::map::TileMap* map = game.getMap();
    if (!map) {
        return;
    }
    std::vector<std::shared_ptr<game::map::PathFinderRequest>> waiting;
    for (game::map::Unit* unit : map->getUnits()) {
        if (unit->getState() == game::map::Unit::StateWaitingForPath && !unit->getPathRequest().empty()) {
            waiting.push_back(unit->getPathRequest().getRequest());
        }
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(3);
    for (const auto& request : waiting) {
        while (request->state.load() == game::map::PathFinderRequest::Waiting &&
               std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::microseconds(20));
        }
    }
}

} // namespace

#if defined(__SANITIZE_ADDRESS__)
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

long residentKb()
{
#if defined(__SANITIZE_ADDRESS__)
    // Under AddressSanitizer the resident memory holds the sanitizer's quarantine, shadow and
    // allocator caches, which grow on their own: the heap in use stands in for it.
    return static_cast<long>(__sanitizer_get_current_allocated_bytes() / 1024);
#else
    // The allocator keeps freed pages of its arenas (the path finder's thread has its own) until
    // it needs them again: they go back first, so that what is left is what the game holds.
    malloc_trim(0);
    std::ifstream statm("/proc/self/statm");
    long size = 0;
    long resident = 0;
    if (!(statm >> size >> resident)) {
        return 0;
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
#endif
}

double soakSecondsFromEnvironment(double fallback)
{
    const char* text = std::getenv("VH_SOAK_SECONDS");
    if (!text || !*text) {
        return fallback;
    }
    char* end = nullptr;
    const double seconds = std::strtod(text, &end);
    return end != text && *end == '\0' && std::isfinite(seconds) && seconds > 0.0 ? seconds : fallback;
}

std::uint32_t soakSeedFromEnvironment(std::uint32_t fallback)
{
    const char* text = std::getenv("VH_SOAK_SEED");
    if (!text || !*text) {
        return fallback;
    }
    char* end = nullptr;
    const unsigned long seed = std::strtoul(text, &end, 10);
    return end != text && *end == '\0' && seed <= 0xFFFFFFFFul ? static_cast<std::uint32_t>(seed) : fallback;
}

SoakRun::SoakRun(const SoakOptions& options) : m_options(options)
{
    if (m_options.reloadAt < 0.0) {
        m_options.reloadAt = std::min(m_options.gameSeconds / 4.0, 1800.0);
    }
    seedTownRandom(m_options.seed);
    std::srand(m_options.seed);
    useBuiltResources();
    // The catalogue's classes and the type-name factories that a load recreates objects by.
    varnholt::getStaticBuildings();
    varnholt::MapPopulator::getInstance();
    m_townOptions.size = m_options.size;
    m_townOptions.units = m_options.units;
    m_townOptions.production = true;
    m_townOptions.townEvents = true;
    m_townOptions.everyKind = m_options.everyKind;
    m_game = std::make_unique<HeadlessGame>();
    m_town = generateTown(*m_game, m_townOptions);
    m_game->setProperty("mode", "bandits");
    m_game->setSeasonById("summer");
    varnholt::MapPopulator::getInstance().populate(m_game->getMap());
    m_game->start(true);
    staffServicesWithResidents(*m_game);
    varnholt::loadThemeTileFrames(m_game.get());
    m_events = std::make_unique<TownEventRun>(*m_game, everyEvent());
    slowDownFireAndPlague(*m_game);
    makeStepCostTables(*m_game);
    m_nextCheck = m_options.checkInterval;
    m_population.emplace_back(0.0, m_game->getMap()->countInhabitants());
}

SoakRun::~SoakRun()
{
    m_events.reset();
    if (m_game) {
        m_game->destroySubsystems();
    }
}

void SoakRun::frame()
{
    const float dt = m_options.frameSeconds;
    m_game->update(dt, dt);
    m_game->realtimeUpdate(dt);
    letPathFinderCatchUp(*m_game);
    m_events->afterFrame();
    m_time += dt;
    m_invariants.afterFrame(*m_game, m_time);
    if (m_time + 1e-6 >= m_nextCheck) {
        m_nextCheck += m_options.checkInterval;
        m_invariants.check(*m_game, m_time);
        m_population.emplace_back(m_time, m_game->getMap()->countInhabitants());
        staffServicesWithResidents(*m_game);
    }
    // Townsfolk whose house burned down move into another before they give up on the town.
    if (std::floor(m_time + 1e-6) != std::floor(m_time - dt + 1e-6)) {
        houseTheHomeless(*m_game);
    }
    if (!m_reloaded && m_options.reloadAt > 0.0 && m_time + 1e-6 >= m_options.reloadAt) {
        m_reloaded = true;
        reload();
    }
    if (m_baselineKb == 0 && m_options.memoryBaselineAt < m_options.gameSeconds &&
        m_time + 1e-6 >= m_options.memoryBaselineAt) {
        m_baselineKb = residentKb();
    }
}

void SoakRun::advance(double seconds)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point begin = Clock::now();
    const long frames = std::lround(seconds / m_options.frameSeconds);
    for (long i = 0; i < frames; ++i) {
        frame();
    }
    m_wallSeconds += std::chrono::duration<double>(Clock::now() - begin).count();
}

SoakResult SoakRun::run()
{
    advance(m_options.gameSeconds - m_time);
    return summary();
}

SoakResult SoakRun::summary() const
{
    SoakResult result;
    result.counts = m_events->getCounts();
    result.faults = m_runFaults;
    result.faults.insert(result.faults.end(), m_invariants.getFaults().begin(),
                         m_invariants.getFaults().end());
    result.checks = m_invariants.getChecks();
    result.gameSeconds = m_time;
    result.wallSeconds = m_wallSeconds;
    result.reloaded = m_reloaded;
    result.baselineKb = m_baselineKb;
    result.endKb = residentKb();
    result.mostTickets = m_invariants.getMostTickets();
    result.buildings = static_cast<int>(m_game->getMap()->getBuildings().size());
    result.units = static_cast<int>(m_game->getMap()->getUnits().size());
    result.population = m_population;
    return result;
}

void SoakRun::reload()
{
    const TownEventCounts counts = m_events->getCounts();
    const qvutil::Directory folder(m_options.saveFolder, qvutil::SaveData);
    try {
        std::shared_ptr<game::SaveGame> save = game::createSaveGame(*m_game, folder);
        if (!save || !folder.create()) {
            throw std::runtime_error("cannot create the save folder " + folder.getNativePath());
        }
        save->save();
    } catch (const std::exception& error) {
        m_runFaults.push_back(std::string("the save failed: ") + error.what());
        return;
    }
    m_events.reset();
    m_game->destroySubsystems();
    m_game.reset();
    m_invariants.forgetGame();

    // The new game knows the town's classes from a town generated the same way; the load then
    // replaces its map. Its events are there before the load, which hands them their saved state.
    m_game = std::make_unique<HeadlessGame>();
    generateTown(*m_game, m_townOptions);
    TownEventRun::addEvents(*m_game, everyEvent());
    std::shared_ptr<game::SaveGame> stored = game::SaveGame::create(folder);
    const bool loaded = stored->readHeader() && stored->loadData() && m_game->loadScenario(*stored) &&
                        m_game->loadMap(*stored);
    if (!loaded) {
        m_runFaults.push_back("the reload failed: " + (m_game->getLoadError().empty()
                                                           ? stored->getInvalidReason()
                                                           : m_game->getLoadError()));
    }
    m_game->start(false);
    varnholt::loadThemeTileFrames(m_game.get());
    m_events = std::make_unique<TownEventRun>(*m_game, everyEvent(), counts, true);
    makeStepCostTables(*m_game);
}

} // namespace vhtown

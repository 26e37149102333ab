/*
 * Advances one running game in nested ticks and looks after the services it owns. Each frame,
 * update does the map's work under the map lock and adds up game time; a full second calls
 * secondTick, which steps the services, the events and the season and calls the ten-second and
 * minute ticks. createSubsystems has to run before start, and destroySubsystems takes the tickets
 * back before their senders go. The season, theme, persistent tooltip and marker filter are also
 * written to the property store, from which a UI attached later gets its tooltip and markers back.
 */
#include "game/instance/GameInstance.h"

#include "game/eco/AutoTrade.h"
#include "game/eco/Economy.h"
#include "game/eco/GlobalStock.h"
#include "game/eco/Merchant.h"
#include "game/eco/PriceList.h"
#include "game/eco/Stock.h"
#include "game/eco/Trader.h"
#include "game/instance/FrameProfile.h"
#include "game/instance/GameEvent.h"
#include "game/instance/IGameUi.h"
#include "game/instance/ModifierSet.h"
#include "game/instance/ResearchHandler.h"
#include "game/instance/Season.h"
#include "game/instance/Theme.h"
#include "game/instance/TownLevel.h"
#include "game/instance/TypeFactories.h"
#include "game/quests/BuildingSelector.h"
#include "game/quests/QuestHandler.h"
#include "game/world/Building.h"
#include "game/world/BuildingClass.h"
#include "game/world/BuildingTickets.h"
#include "game/world/PathFinderQueueThreaded.h"
#include "game/world/RandomSource.h"
#include "game/world/ResourceSlot.h"
#include "game/world/TileMap.h"
#include "game/world/TransportManager.h"
#include "game/world/TypesList.h"
#include "game/world/Unit.h"
#include "game/world/UnitClass.h"
#include "game/world/UnitController.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <mutex>

namespace game {

namespace {

// showTooltip and showMapMarkers write these keys, the hide methods remove them and setGameUi
// reads them. They are saved with the other properties, so a renamed key would no longer match
// older saves.
constexpr const char* TooltipTarget = "active_tooltip.target";
constexpr const char* TooltipTitle = "active_tooltip.title";
constexpr const char* TooltipText = "active_tooltip.text";
constexpr const char* MarkerFilter = "active_map_markers.filter";

bool hasBlank(const std::string& text)
{
    return text.find_first_of(" \t\n") != std::string::npos;
}

std::string toLower(std::string text)
{
    // tolower is undefined for negative values other than EOF, and a plain char may be negative
    // for non-ASCII bytes, hence the unsigned char parameter.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

} // namespace

// The mutex exists from construction on, because createSubsystems hands it to the transport
// manager.
GameInstance::GameInstance()
    : m_mutex(std::make_shared<glimmerix::Mutex>()), m_frameProfile(FrameProfile::fromEnvironment())
{
    m_types = std::make_unique<TypesList>();
    // Saved tasks, controllers and actions are made again by their type names.
    varnholt::registerTypeFactories();
}

// Also works after destroySubsystems: the services released there are null by now, and resetting
// them again does nothing.
GameInstance::~GameInstance()
{
    m_mapUuid.clear();
    m_questFlags.clear();
    m_properties.clear();
    // The events are held as raw pointers, so clearing the vector alone would leak them.
    deleteGameEvents();
    m_mapName.clear();
    m_allowedKeys.clear();
    m_unlockedKeys.clear();
    // The map goes first: deleting its objects withdraws their tickets from the centre.
    m_map.reset();
    map::GlobalStockFullTicket::forgetGame(this);
    m_modifiers.reset();
    m_tickets.reset();
    m_stock.reset();
    m_transport.reset();
    m_quests.reset();
    m_mutex.reset();
    m_research.reset();
    // The automatic trade listens to the merchant.
    m_trader.reset();
    m_autoTrade.reset();
    m_priceList.reset();
    m_merchant.reset();
    m_economy.reset();
    m_types.reset();
}

void GameInstance::setMap(std::unique_ptr<map::TileMap> map)
{
    // A replaced map is deleted inside this assignment, when getMap already returns the new one.
    // Null is allowed and just drops the map.
    m_map = std::move(map);
    if (m_map) {
        m_map->setGame(this);
    }
}

void GameInstance::deleteGameEvents()
{
    // The list is emptied before the first delete, so an event's destructor that asks the game for
    // its events finds none instead of pointers to deleted ones.
    std::vector<GameEvent*> events = std::move(m_gameEvents);
    m_gameEvents.clear();
    for (GameEvent* event : events) {
        delete event;
    }
}

void GameInstance::withdrawTickets()
{
    if (!m_tickets) {
        return;
    }
    // The list is read afresh on every pass and the entry is copied, since removeEntry changes the
    // very list a reference would point into. The loop ends because each pass takes one entry out.
    while (!m_tickets->getEntries().empty()) {
        TicketEntry first = m_tickets->getEntries().front();
        m_tickets->removeEntry(first);
    }
}

// ---- Life cycle ----

void GameInstance::createSubsystems()
{
    m_transport = std::make_unique<map::TransportManager>(m_mutex, this);
    m_stock = std::make_unique<eco::GlobalStock>(this);
    m_quests = std::make_unique<QuestHandler>(this);
    m_tickets = std::make_unique<TicketCenter>(this);
    m_modifiers = std::make_unique<ModifierSet>(this);
    m_textFormatter.addResolver(&glimmerix::TextFormatter::textTableResolver);
    m_experience = 0;
    m_townLevel = 1;
    m_townLevelInfo = getTownLevelInfo(1);
    m_modifiers->recompute();
    // Runs last so that the product's setup finds the services above in place; setupEconomy, for
    // one, needs the global stock.
    setupGame();
}

// Releases just part of the services: the transport manager, global stock, ticket centre,
// modifiers and trade services stay until the destructor.
void GameInstance::destroySubsystems()
{
    // Every entry goes while its sender and the centre's listeners still live; the centre would
    // otherwise announce the removals from its destructor, after the map and the economy are gone.
    withdrawTickets();
    deleteGameEvents();
    // Clearing comes before the reset because getQuestHandler still returns the handler during
    // clear, but null while reset runs its destructor. The map below is taken down in the same two
    // steps.
    if (m_quests) {
        m_quests->clear();
        m_quests.reset();
    }
    m_economy.reset();
    if (m_map) {
        m_map->clear();
        m_map.reset();
    }
    m_types.reset();
}

bool GameInstance::isTutorial() const
{
    // getScenarioId returns a stored "scenario_id" in its original case, so it is lowered here:
    // "Tutorial_1" counts as well.
    return toLower(getScenarioId()).find("tutorial") != std::string::npos;
}

void GameInstance::start(bool newGame)
{
    // The UUID names the map's save folder: a stored value that is no UUID is replaced.
    const std::string stored = m_properties.getString("map.uuid");
    if (isVersion4Uuid(stored)) {
        m_mapUuid = stored;
    } else {
        m_mapUuid = makeUuid();
        m_properties.set("map.uuid", m_mapUuid);
    }
    if (m_quests) {
        m_quests->startInstantQuests();
    }
    if (m_economy) {
        m_economy->update();
    }
    if (m_map) {
        // Walks a copy, so that a callback which adds or removes map objects does not invalidate
        // the loop.
        const std::vector<map::MapObject*> objects = m_map->getObjects();
        for (map::MapObject* object : objects) {
            if (newGame) {
                object->onGameStarted();
            } else {
                object->onGameResumed();
            }
        }
    }
    // Only a new game hands out first workers, whereas trimWorkers below runs for loaded games
    // too.
    if (newGame) {
        assignInitialWorkers();
    }
    if (m_research) {
        m_research->restore();
    }
    trimWorkers();
    // Goes by index and reads the size on each pass: an event that adds another from onStart may
    // reallocate the vector, and the new one is then started as well.
    for (size_t i = 0; i < m_gameEvents.size(); ++i) {
        m_gameEvents[i]->onStart();
    }
}

// Gives each building that takes workers at most one, as long as a free unit for the job can be
// found; further places stay open.
void GameInstance::assignInitialWorkers()
{
    if (!m_map) {
        return;
    }
    const std::vector<map::Building*> buildings = m_map->getBuildings();
    for (map::Building* building : buildings) {
        const map::BuildingClass* buildingClass = building->getBuildingClass();
        if (!buildingClass || buildingClass->getMaxWorkers() <= 0) {
            continue;
        }
        // The first job in the class's order that accepts this building wins. Without one, no unit
        // is looked for and the building is skipped.
        map::UnitClass* job = nullptr;
        for (map::UnitClass* candidate : buildingClass->getJobs()) {
            if (candidate->acceptsWorkplace(building)) {
                job = candidate;
                break;
            }
        }
        map::Unit* unit = job ? m_map->findFreeWorker(job) : nullptr;
        if (!unit) {
            continue;
        }
        unit->setJob(job, building);
        // A unit that setJob left in the job-change state is made idle, so a first worker does not
        // begin the game in the middle of a change.
        if (unit->getState() == map::Unit::StateJobChange) {
            unit->setState(map::Unit::StateIdle);
        }
        // Half of the first workers start beside their workplace rather than where they stood.
        map::Coordinate tile;
        // The random step is drawn for every worker placed, but a tile is searched only when the
        // low bit is set. Swapping the two tests would change how many random numbers are used.
        if ((map::nextRandomRawStep() & 1u) != 0 && building->findSpawnTile(tile)) {
            unit->setPosition(static_cast<float>(tile.x), static_cast<float>(tile.y));
        }
    }
}

void GameInstance::trimWorkers()
{
    if (!m_map) {
        return;
    }
    const std::vector<map::Building*> buildings = m_map->getBuildings();
    for (map::Building* building : buildings) {
        const map::BuildingClass* buildingClass = building->getBuildingClass();
        if (!buildingClass) {
            continue;
        }
        // Only workers that stay in this job count: one already on its way to another job is
        // leaving anyway.
        const std::vector<map::Unit*> workers = building->getWorkers();
        std::int32_t counted = 0;
        for (map::Unit* worker : workers) {
            map::UnitController* controller = worker->getController();
            if (!controller || !controller->canWork() || worker->getJob() != worker->getPendingJob()) {
                continue;
            }
            // With a maximum of 2 and four workers, one of them changing jobs, the others count 1,
            // 2, 3 and the third loses its place. A maximum of 0 releases every counted worker.
            if (++counted > buildingClass->getMaxWorkers()) {
                worker->assignTo(nullptr, nullptr);
            }
        }
    }
}

// ---- Ticks ----

void GameInstance::update(float gameDt, float realDt)
{
    // Every path from here must reach endFrame below, which is why the method has no early return.
    if (m_frameProfile) {
        m_frameProfile->beginFrame();
    }
    // The frame and its second's work run under one map lock: the path-finder worker searches
    // between frames and never sees a change half done (a building's durability included).
    std::unique_lock<glimmerix::Mutex> lock;
    if (m_map) {
        // Moved into the variable outside this block so that the lock lasts until update returns,
        // secondTick included.
        lock = m_map->lock();
        markFramePhase("lock");
        // ---- Units: the path results first ----
        if (map::PathFinderQueueThreaded* queue = m_map->peekPathFinderQueue()) {
            // Delivered before the frame list so that units can act on a finished path in this
            // same frame.
            queue->deliverResults();
            markFramePhase("paths");
        }
        // ---- end of units ----
        m_map->updateFrameList(gameDt);
        markFramePhase("frameList");
        m_map->getDeferredActions().runPending();
        markFramePhase("deferred");
        m_map->deleteReleased();
        markFramePhase("deleteReleased");
    }
    m_tickAccumulator += gameDt;
    // At most one game second runs per frame and the rest is kept. A step of 2.5 from zero ticks
    // once and leaves 1.5, so the next frame ticks again even if it adds little.
    if (m_tickAccumulator >= 1.0f) {
        m_tickAccumulator -= 1.0f;
        secondTick();
    }
    if (m_frameProfile) {
        m_frameProfile->endFrame();
    }
}

void GameInstance::markFramePhase(const char* phase)
{
    if (m_frameProfile) {
        m_frameProfile->mark(phase);
    }
}

void GameInstance::realtimeUpdate(float realDt)
{
    m_realtimeAccumulator += realDt;
    if (m_realtimeAccumulator >= 1.0f) {
        m_realtimeAccumulator -= 1.0f;
        m_properties.set("map.realtime", m_properties.get<int>("map.realtime", 0) + 1);
    }
}

// Always steps by exactly one second, whatever the frame rate. update calls it with the map lock
// held when there is a map. Services are tested for null because not every game has all of them.
void GameInstance::secondTick()
{
    if (m_quests) {
        m_quests->update(1.0f);
        markFramePhase("quests");
    }
    if (m_merchant) {
        m_merchant->update(1.0f);
        markFramePhase("merchant");
    }
    if (m_tickets) {
        m_tickets->update(1.0f);
        markFramePhase("tickets");
    }
    if (m_map) {
        m_map->updateSecondList(1.0f);
        markFramePhase("secondList");
    }
    // ---- Research countdown ----
    if (m_research) {
        m_research->countDown();
        markFramePhase("research");
    }
    // By index, as in start: an event added by another's update may move the vector, and is itself
    // ticked in this same second.
    for (size_t i = 0; i < m_gameEvents.size(); ++i) {
        m_gameEvents[i]->update(1.0f);
    }
    markFramePhase("events");
    m_tenSecondCounter += 1.0f;
    // The counter grows by whole seconds, so this fires on every tenth call. On the sixtieth, the
    // ten-second tick runs before the minute tick.
    if (m_tenSecondCounter >= 10.0f) {
        m_tenSecondCounter -= 10.0f;
        tenSecondTick();
        markFramePhase("tenSeconds");
    }
    m_minuteCounter += 1.0f;
    if (m_minuteCounter >= 60.0f) {
        m_minuteCounter -= 60.0f;
        minuteTick();
        markFramePhase("minute");
    }
    if (m_season) {
        // The multiplier is the speed at which the season passes: with 2, a duration of 600 is
        // over after 300 ticks; with 0 the season stands still.
        const float multiplier =
            m_modifiers ? m_modifiers->getValue("season." + m_season->id + ".multiplier") : 1.0f;
        // Clamped at zero, so a last step that overshoots is not taken off the next season.
        m_seasonTimer = std::max(0.0f, m_seasonTimer - multiplier);
        if (m_seasonTimer <= 0.0f) {
            setSeason(m_season->next);
        }
    }
    // Counts game seconds, unlike "map.realtime".
    m_properties.set("map.playtime", m_properties.get<int>("map.playtime", 0) + 1);
    markFramePhase("season");
}

void GameInstance::tenSecondTick()
{
    if (m_map) {
        m_map->tickTenSeconds(10.0f);
    }
}

// Empty here, but secondTick calls it every 60 game seconds for the classes that override it.
void GameInstance::minuteTick() {}

void GameInstance::prepareSave()
{
    // The countdown changes just the member, so the store would hold an old value unless this runs
    // before the properties are written. Season and theme ids are stored when they change.
    m_properties.set("season.timeout", m_seasonTimer);
}

// ---- Scenario ----

std::string GameInstance::getScenarioId() const
{
    std::string id = m_properties.getString("scenario_id");
    if (!id.empty()) {
        return id;
    }
    id = toLower(getMapFileName());
    const std::string extension = ".vhm";
    // The length test comes first because the subtraction is unsigned and would wrap for names
    // under four characters. "Harbour.VHM" becomes "harbour"; other extensions stay.
    if (id.size() >= extension.size() &&
        id.compare(id.size() - extension.size(), extension.size(), extension) == 0) {
        id.erase(id.size() - extension.size());
    }
    return id;
}

std::string GameInstance::getMapFileName() const
{
    return m_properties.getString("map");
}

// ---- Seasons and themes ----

void GameInstance::setSeason(const Season* season)
{
    // Setting the running season again does not restart its timer.
    if (season == m_season) {
        return;
    }
    const Season* previous = m_season;
    // Assigned before the theme changes and the listeners hear of it, so getSeason already gives
    // the new season in their callbacks. When the theme changes too, onThemeChanged comes before
    // onSeasonChanged.
    m_season = season;
    if (season) {
        m_properties.set("season", season->id);
        m_seasonTimer = season->duration;
        // A theme chosen apart from the season (a reward, the scenario) stays.
        if (!previous || previous->theme == m_theme) {
            setTheme(season->theme);
        }
    } else {
        // Without a season secondTick skips the countdown; the theme stays as it was.
        m_properties.remove("season");
        m_seasonTimer = 0.0f;
    }
    tell<GameListener>([&](GameListener* listener) { listener->onSeasonChanged(previous, season); });
}

// An unknown id changes nothing; stopping the cycle takes setSeason with null.
void GameInstance::setSeasonById(const std::string& id)
{
    if (const Season* season = Season::getById(id)) {
        setSeason(season);
    }
}

void GameInstance::setTheme(const Theme* theme)
{
    if (theme == m_theme) {
        return;
    }
    const Theme* previous = m_theme;
    m_theme = theme;
    if (theme) {
        m_properties.set("theme", theme->id);
    }
    // Objects are attached again before the listeners are told, so a listener finds them already
    // refreshed for the new theme.
    refreshAll();
    tell<GameListener>([&](GameListener* listener) { listener->onThemeChanged(previous, theme); });
}

void GameInstance::setThemeById(const std::string& id)
{
    if (const Theme* theme = Theme::getById(id)) {
        setTheme(theme);
    }
}

void GameInstance::refreshAll()
{
    // The economy is brought up to date first, so that objects attached below can read its new
    // state.
    if (m_economy) {
        m_economy->markAllDirty();
        m_economy->update();
    }
    if (m_map) {
        const std::vector<map::MapObject*> objects = m_map->getObjects();
        for (map::MapObject* object : objects) {
            object->attachGame(this);
        }
    }
}

// ---- Tooltips and map markers ----

bool GameInstance::showTooltip(const std::string& target, const std::string& title, const std::string& text,
                               const std::string& options)
{
    // The title may be empty, the text may not. The target is not tested for blanks because it can
    // be a building selector.
    if (target.empty() || text.empty() || hasBlank(text) || hasBlank(title)) {
        return false;
    }
    if (m_gameUi) {
        // The target is tried as a building selector first. If buildings match, the first gets the
        // tooltip; otherwise the UI receives the target string itself.
        const std::vector<map::Building*> found = BuildingSelector::selectMatching(target, m_map.get());
        if (found.empty()) {
            m_gameUi->showTooltip(target, title, text, options);
        } else {
            m_gameUi->showMapObjectTooltip(found.front(), title, text, options);
        }
    }
    // Stored even when no UI is attached, so that setGameUi can show it later. A tooltip with
    // other options leaves an earlier stored one in place.
    if (options == "persistent") {
        m_properties.set(TooltipTarget, target);
        m_properties.set(TooltipTitle, title);
        m_properties.set(TooltipText, text);
    }
    return true;
}

void GameInstance::hideTooltip()
{
    if (m_gameUi) {
        m_gameUi->closeTooltips();
    }
    // Removed with or without a UI, or the next setGameUi would bring the tooltip back.
    m_properties.remove(TooltipTarget);
    m_properties.remove(TooltipTitle);
    m_properties.remove(TooltipText);
}

bool GameInstance::showMapMarkers(const std::string& filter)
{
    if (hasBlank(filter)) {
        return false;
    }
    if (m_gameUi) {
        for (map::Building* building : BuildingSelector::selectMatching(filter, m_map.get())) {
            m_gameUi->addMapMarker(building);
        }
    }
    // There is room for one filter: a later call replaces it, and just the last one is shown again
    // on a new UI.
    m_properties.set(MarkerFilter, filter);
    return true;
}

void GameInstance::hideMapMarkers()
{
    if (m_gameUi) {
        m_gameUi->clearMapMarkers();
    }
    m_properties.remove(MarkerFilter);
}

void GameInstance::setGameUi(IGameUi* ui)
{
    if (ui == m_gameUi) {
        return;
    }
    // The UI is not owned. Null detaches it: the calls below then show nothing and write the same
    // values back, so the next UI can still restore them.
    m_gameUi = ui;
    // Stored texts are read whole: a stored key has no blanks, but the target may.
    if (m_properties.contains(TooltipTarget)) {
        showTooltip(m_properties.getString(TooltipTarget), m_properties.getString(TooltipTitle),
                    m_properties.getString(TooltipText), "persistent");
    }
    if (m_properties.contains(MarkerFilter)) {
        showMapMarkers(m_properties.getString(MarkerFilter));
    }
}

// ---- Goods ----

namespace {

// The stock's amount on its way in: the reservations listed in it that take nothing out of it.
float incomingAmount(const eco::Stock* stock)
{
    float amount = 0.0f;
    for (const eco::StockReservation* reservation : stock->getReservations()) {
        if (!reservation->isOutgoingFrom(stock)) {
            amount += reservation->getReservedAmount();
        }
    }
    return amount;
}

} // namespace

// With 40 unreserved, 5 on the way in and 12 in the buildings the result is 57. A resource without
// a town stock gives the buildings' share alone.
float GameInstance::getResourceAmountInTown(const eco::Resource* resource) const
{
    float amount = 0.0f;
    if (const eco::Stock* stock = m_stock ? m_stock->getStock(resource) : nullptr) {
        amount = stock->getUnreservedAmount() + incomingAmount(stock);
    }
    return amount + getResourceAmountInBuildings(resource);
}

float GameInstance::getResourceAmountInBuildings(const eco::Resource* resource) const
{
    // Output slots and slots with the flag 0x8000; the town stock is counted by the caller.
    constexpr std::uint32_t CountedFlags = 0x8002;
    if (!m_map) {
        return 0.0f;
    }
    // A slot can refer to the town stock itself. Such slots are skipped by comparing pointers, or
    // getResourceAmountInTown would count that stock twice.
    const eco::Stock* townStock = m_stock ? m_stock->getStock(resource) : nullptr;
    float amount = 0.0f;
    for (const map::Building* building : m_map->getBuildings()) {
        for (const map::ResourceSlot* slot : building->getResourceSlots()) {
            const map::ResourceSlotInfo* definition = slot->getDefinition();
            const eco::Stock* stock = slot->getStock();
            // Either of the two flag bits is enough. Stocks with an infinite amount are left out
            // because a single one would make the whole sum infinite.
            if (!definition || !stock || definition->resource != resource || stock == townStock ||
                (definition->flags & CountedFlags) == 0 || !std::isfinite(stock->getAmount())) {
                continue;
            }
            // Takes the full amount, not the unreserved one used for the town stock, so goods
            // reserved to leave the building still count.
            amount += stock->getAmount() + incomingAmount(stock);
        }
    }
    return amount;
}

bool GameInstance::isBanditMode() const
{
    return m_properties.getString("mode") == "bandits";
}

void GameInstance::setFastForward(float value)
{
    m_properties.set("fastforward", value);
}

} // namespace game

/*
 * Keeps numbers and icons on the HUD in step with the running game in three ways. The event-driven
 * displays join listener lists when a game is set; their callbacks only raise a flag, and the next
 * update calls computeValue and hands a changed result on as an attribute. The function-fed
 * displays have no listeners and compare a freshly read value with the last one in update. The
 * stockyard and happiness displays receive their value as an argument and set the attribute within
 * the callback. Joins and leaves must stay paired, since the lists take bare pointers to the
 * widgets.
 */
#include "ui/hud/values/HudValueDisplays.h"

#include "content/townsfolk/BasicTownieController.h"
#include "content/townsfolk/ServiceUnits.h"
#include "game/eco/Stock.h"
#include "game/instance/GameInstance.h"
#include "game/instance/VarnholtGameInstance.h"
#include "game/world/TileMap.h"
#include "game/world/Unit.h"
#include "game/world/UnitController.h"

#include <algorithm>
#include <cmath>

namespace game::widgets {

namespace {

// A repeated join changes nothing, as a listener already in the list is not entered again. Callers
// name the listener type so that `this` is converted to the base class that the list holds.
template <typename Listener> void joinOnce(glimmerix::ListenerSupport<Listener>& list, Listener* listener)
{
    const auto& all = list.getListeners();
    if (std::find(all.begin(), all.end(), listener) == all.end()) {
        list.addListener(listener);
    }
}

map::TileMap* mapOf(GameInstance* game)
{
    return game ? game->getMap() : nullptr;
}

} // namespace

// ---- EventValueDisplayWidget ----

EventValueDisplayWidget::~EventValueDisplayWidget() = default;

// The concrete widgets also get here from their own destructors through setGameInstance(nullptr),
// while their leave can still be reached; from the base destructor the call would meet a pure
// virtual. The flag gets the new game counted even if no listener fires.
void EventValueDisplayWidget::onGameInstanceChanged(GameInstance* previous)
{
    if (previous) {
        leave(previous);
    }
    if (GameInstance* game = getGameInstance()) {
        join(game);
    }
    dirty = true;
}

void EventValueDisplayWidget::update(float delta)
{
    // Five callbacks in one frame still cost one count. Without a game the flag stays up and the
    // last number stays on screen.
    if (dirty && getGameInstance()) {
        ++recounts;
        const int value = computeValue();
        // lastValue starts at -1, so a first count of 0 is passed on too.
        if (value != lastValue) {
            lastValue = value;
            setAttribute(attributeName, value, isImmediate());
        }
        dirty = false;
    }
    DisplayValueWidget::update(delta);
}

// ---- PopulationDisplayWidget ----

void PopulationDisplayWidget::build()
{
    EventValueDisplayWidget::build();
    setId("population");
}

void PopulationDisplayWidget::onObjectAdded(map::MapObject* object)
{
    if (dynamic_cast<map::Unit*>(object)) {
        markDirty();
    }
}

void PopulationDisplayWidget::onObjectRemoved(map::MapObject* object)
{
    // The cast reads the object's runtime type, so a removed object must still be whole when it is
    // reported.
    onObjectAdded(object);
}

int PopulationDisplayWidget::computeValue()
{
    map::TileMap* tiles = mapOf(getGameInstance());
    return tiles ? tiles->countPopulation() : 0;
}

void PopulationDisplayWidget::leave(GameInstance* game)
{
    if (map::TileMap* tiles = mapOf(game)) {
        tiles->removeListener(this);
    }
}

void PopulationDisplayWidget::join(GameInstance* game)
{
    if (map::TileMap* tiles = mapOf(game)) {
        joinOnce<map::TileMapListener>(*tiles, this);
    }
}

// ---- IllTownieDisplayWidget ----

void IllTownieDisplayWidget::build()
{
    EventValueDisplayWidget::build();
    setId("ill_townies");
}

// Walks the units anew instead of adding and subtracting per event, so the number cannot drift
// from the map.
int IllTownieDisplayWidget::computeValue()
{
    map::TileMap* tiles = mapOf(getGameInstance());
    if (!tiles) {
        return 0;
    }
    int count = 0;
    for (map::Unit* unit : tiles->getUnits()) {
        const auto* townie = dynamic_cast<const varnholt::BasicTownieController*>(unit->getController());
        // Adds 0 or 1; a unit with no controller, or one of another type, casts to null and adds
        // 0.
        count += townie && townie->isIll();
    }
    return count;
}

void IllTownieDisplayWidget::leave(GameInstance* game)
{
    if (auto* product = dynamic_cast<varnholt::VarnholtGameInstance*>(game)) {
        product->removeListener(static_cast<varnholt::VarnholtGameEventListener*>(this));
    }
}

void IllTownieDisplayWidget::join(GameInstance* game)
{
    // A game of another type has no such list, so nothing is joined and the count made after
    // setting the game stands until the display is flagged again.
    if (auto* product = dynamic_cast<varnholt::VarnholtGameInstance*>(game)) {
        joinOnce<varnholt::VarnholtGameEventListener>(*product, this);
    }
}

// ---- TaxmanDisplayWidget ----

void TaxmanDisplayWidget::build()
{
    EventValueDisplayWidget::build();
    setId("taxman");
}

int TaxmanDisplayWidget::computeValue()
{
    map::TileMap* tiles = mapOf(getGameInstance());
    if (!tiles) {
        return 0;
    }
    int count = 0;
    for (map::Unit* unit : tiles->getUnits()) {
        // A unit without a job casts to null and adds 0.
        count += dynamic_cast<varnholt::CollectorUnit*>(unit->getJob()) != nullptr;
    }
    return count;
}

void TaxmanDisplayWidget::leave(GameInstance* game)
{
    game->removeListener(static_cast<BuildingAssignListener*>(this));
}

void TaxmanDisplayWidget::join(GameInstance* game)
{
    // This list belongs to the game itself, so joining needs no map.
    joinOnce<BuildingAssignListener>(*game, this);
}

// ---- FreeWorkerDisplayWidget ----

void FreeWorkerDisplayWidget::build()
{
    EventValueDisplayWidget::build();
    setId("free_worker");
}

void FreeWorkerDisplayWidget::setWorkerType(std::string type)
{
    workerType = std::move(type);
    markDirty();
}

void FreeWorkerDisplayWidget::flagIfWorker(map::MapObject* object)
{
    flagUnit(dynamic_cast<map::Unit*>(object));
}

void FreeWorkerDisplayWidget::flagUnit(map::Unit* unit)
{
    // Other controller types are dropped here, so their comings and goings cause no recount.
    if (unit && unit->getController() && unit->getController()->getSerialTypeName() == workerType) {
        markDirty();
    }
}

int FreeWorkerDisplayWidget::computeValue()
{
    map::TileMap* tiles = mapOf(getGameInstance());
    return tiles ? tiles->countJoblessUnits(workerType) : 0;
}

// Mirrors join: the map reports units that come and go, the game reports job changes. Staying in
// either list would leave it with a pointer to a destroyed widget.
void FreeWorkerDisplayWidget::leave(GameInstance* game)
{
    if (map::TileMap* tiles = mapOf(game)) {
        tiles->removeListener(this);
    }
    game->removeListener(static_cast<BuildingAssignListener*>(this));
}

void FreeWorkerDisplayWidget::join(GameInstance* game)
{
    if (map::TileMap* tiles = mapOf(game)) {
        joinOnce<map::TileMapListener>(*tiles, this);
    }
    joinOnce<BuildingAssignListener>(*game, this);
}

// ---- Value-function displays ----

void CostumValueDisplayWidget::build()
{
    DisplayValueWidget::build();
    setId("needs");
    setMinimumTextWidth(35.0f);
}

void CostumValueDisplayWidget::update(float delta)
{
    // Without a function the value reads as 0. The comparison uses the full float but the
    // attribute drops the fraction, so 3.7 is shown as 3.
    const float value = valueFunction ? valueFunction() : 0.0f;
    if (value != lastValue) {
        lastValue = value;
        setAttribute("value", std::int32_t(value), isImmediate());
    }
    DisplayValueWidget::update(delta);
}

void StockCapacityDisplayWidget::build()
{
    DisplayValueWidget::build();
    setId("stockcapacitydisplay");
    setFormat("{stock} / {capacity}");
}

void StockCapacityDisplayWidget::update(float delta)
{
    const float stock = stockFunction ? stockFunction() : 0.0f;
    if (stock != lastStock) {
        lastStock = stock;
        setAttribute("stock", std::int32_t(stock), isImmediate());
    }
    // Compared apart from the stock, so a change of one leaves the other's attribute alone.
    const float capacity = capacityFunction ? capacityFunction() : 0.0f;
    if (capacity != lastCapacity) {
        lastCapacity = capacity;
        setAttribute("capacity", std::int32_t(capacity), isImmediate());
    }
    DisplayValueWidget::update(delta);
}

// ---- StockyardDisplayWidget ----

void StockyardDisplayWidget::build()
{
    DisplayValueWidget::build();
    setId("stockyard");
    setFormat("{fill_level}%");
    // Shown until the stockyard first reports (an empty stockyard without room never does), so
    // that the template's placeholder never reaches the screen.
    setAttribute("fill_level", 0, true);
    // No percentage of a real fill is -1, so the first report gets through even when it is 0.
    lastFill = -1;
}

int StockyardDisplayWidget::fillPercent(float amount, float capacity)
{
    // 30 of 40 gives 75. The zero test keeps a division by zero away from lround, which has no
    // defined result for infinity or NaN.
    return capacity == 0.0f ? 0 : int(std::lround(amount / capacity * 100.0f));
}

void StockyardDisplayWidget::onFillChanged(float amount, float capacity)
{
    const int fill = fillPercent(amount, capacity);
    // Compares whole percents: going from 500 to 502 of 1000 stays at 50 and sets nothing.
    if (fill != lastFill) {
        setAttribute("fill_level", fill, isImmediate());
        lastFill = fill;
    }
}

// ---- HappinessDisplayWidget ----

HappinessDisplayWidget::~HappinessDisplayWidget()
{
    if (economy) {
        economy->removeListener(this);
    }
}

int HappinessDisplayWidget::iconIndex(float happiness)
{
    // The cast drops the fraction: 2 gives 0, 1 gives 2.5 and so 2, and 0 gives 5, which the clamp
    // cuts to 4.9 and so 4. Without that upper bound the index would reach 5.
    return int(std::clamp((2.0f - happiness) * 2.5f, 0.0f, 4.9f));
}

std::string HappinessDisplayWidget::iconName(float happiness)
{
    return "satisfaction_icon_happiness_overview_0" + std::to_string(iconIndex(happiness)) + ".png";
}

void HappinessDisplayWidget::build()
{
    DisplayValueWidget::build();
    setId("happiness");
    setFormat("{happiness_level}%");
}

void HappinessDisplayWidget::happinessChanged(float value)
{
    // A happiness of 0.5 shows 50% with icon 3.
    setAttribute("happiness_level", std::int32_t(std::round(value * 100.0f)), isImmediate());
    setIcon(iconName(value));
}

void HappinessDisplayWidget::onGameInstanceChanged(GameInstance*)
{
    // Leaves the economy it remembers having joined, so the previous game is not needed.
    if (economy) {
        economy->removeListener(this);
        economy = nullptr;
    }
    GameInstance* game = getGameInstance();
    if (!game || !game->getEconomy()) {
        return;
    }
    economy = game->getEconomy();
    joinOnce<eco::HappynessListener>(*economy, this);
    // Shows the present value at once instead of waiting for the next report.
    happinessChanged(economy->getHappiness());
}

} // namespace game::widgets

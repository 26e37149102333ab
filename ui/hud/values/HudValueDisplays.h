// The displays bound to one value of the running game: inhabitants, ill townies, tax collectors,
// jobless workers, two displays fed by value functions, the stockyard's fill level and the town's
// happiness. Model listeners only flag the display; it counts again at most once per frame, before
// the counting of its base, and passes the value on only when it changed.
#pragma once

#include "game/eco/Economy.h"
#include "game/eco/StockyardProperty.h"
#include "game/instance/GameListeners.h"
#include "game/instance/VarnholtGameEventListener.h"
#include "game/world/TileMapListener.h"
#include "ui/hud/values/DisplayValueWidget.h"
#include "ui/hud/values/GameInstanceProperty.h"

#include <functional>

namespace game::widgets {

// Recounts its value in the frame after a listener flagged it.
class EventValueDisplayWidget : public DisplayValueWidget, public IGameInstanceProperty {
public:
    void update(float delta) override;
    bool isDirty() const { return dirty; }
    void markDirty() { dirty = true; }
    // Number of recounts so far.
    int getRecounts() const { return recounts; }

protected:
    EventValueDisplayWidget(const char* attributeName) : attributeName(attributeName) {}
    ~EventValueDisplayWidget() override;
    // The value now; only called with a game instance.
    virtual int computeValue() = 0;
    // Leaves the previous game's lists and joins the current one's.
    virtual void leave(GameInstance* game) = 0;
    virtual void join(GameInstance* game) = 0;
    void onGameInstanceChanged(GameInstance* previous) override;

private:
    const char* attributeName;
    bool dirty = true;
    int lastValue = -1;
    int recounts = 0;
};

// Half the map's inhabitant count (two per household).
class PopulationDisplayWidget : public EventValueDisplayWidget, public map::TileMapListener {
public:
    void build() override;
    void onObjectAdded(map::MapObject* object) override;
    void onObjectRemoved(map::MapObject* object) override;

protected:
    friend class glimmerix::ui::Widget;
    PopulationDisplayWidget() : EventValueDisplayWidget("value") {}
    ~PopulationDisplayWidget() override { setGameInstance(nullptr); }
    int computeValue() override;
    void leave(GameInstance* game) override;
    void join(GameInstance* game) override;
};

class IllTownieDisplayWidget : public EventValueDisplayWidget, public varnholt::VarnholtGameEventListener {
public:
    void build() override;
    void onTownieInfected(map::Unit*) override { markDirty(); }
    void onTownieCured(map::Unit*) override { markDirty(); }

protected:
    friend class glimmerix::ui::Widget;
    IllTownieDisplayWidget() : EventValueDisplayWidget("value") {}
    ~IllTownieDisplayWidget() override { setGameInstance(nullptr); }
    int computeValue() override;
    void leave(GameInstance* game) override;
    void join(GameInstance* game) override;
};

class TaxmanDisplayWidget : public EventValueDisplayWidget, public BuildingAssignListener {
public:
    void build() override;
    void onUnitAssigning(map::Unit*, map::Building*, map::UnitClass*) override { markDirty(); }
    void onUnitLeaving(map::Unit*, map::Building*) override { markDirty(); }
    void onUnitAssigned(map::Unit*, map::Building*, map::UnitClass*) override { markDirty(); }
    void onUnitDeassigned(map::Unit*, map::Building*) override { markDirty(); }

protected:
    friend class glimmerix::ui::Widget;
    TaxmanDisplayWidget() : EventValueDisplayWidget("value") {}
    ~TaxmanDisplayWidget() override { setGameInstance(nullptr); }
    int computeValue() override;
    void leave(GameInstance* game) override;
    void join(GameInstance* game) override;
};

// Jobless units of one controller type.
class FreeWorkerDisplayWidget : public EventValueDisplayWidget,
                                public map::TileMapListener,
                                public BuildingAssignListener {
public:
    void build() override;
    void setWorkerType(std::string type);
    const std::string& getWorkerType() const { return workerType; }
    void onObjectAdded(map::MapObject* object) override { flagIfWorker(object); }
    void onObjectRemoved(map::MapObject* object) override { flagIfWorker(object); }
    void onUnitAssigning(map::Unit* unit, map::Building*, map::UnitClass*) override { flagUnit(unit); }
    void onUnitLeaving(map::Unit* unit, map::Building*) override { flagUnit(unit); }
    void onUnitAssigned(map::Unit* unit, map::Building*, map::UnitClass*) override { flagUnit(unit); }
    void onUnitDeassigned(map::Unit* unit, map::Building*) override { flagUnit(unit); }

protected:
    friend class glimmerix::ui::Widget;
    FreeWorkerDisplayWidget() : EventValueDisplayWidget("workless") {}
    ~FreeWorkerDisplayWidget() override { setGameInstance(nullptr); }
    int computeValue() override;
    void leave(GameInstance* game) override;
    void join(GameInstance* game) override;

private:
    void flagIfWorker(map::MapObject* object);
    void flagUnit(map::Unit* unit);
    std::string workerType;
};

using ValueFunction = std::function<float()>;

// A value read from a function every frame.
class CostumValueDisplayWidget : public DisplayValueWidget, public IGameInstanceProperty {
public:
    void build() override;
    void update(float delta) override;
    void setValueFunction(ValueFunction function) { valueFunction = std::move(function); }

protected:
    friend class glimmerix::ui::Widget;
    CostumValueDisplayWidget() = default;

private:
    ValueFunction valueFunction;
    float lastValue = -1.0f;
};

class StockCapacityDisplayWidget : public DisplayValueWidget, public IGameInstanceProperty {
public:
    void build() override;
    void update(float delta) override;
    void setStockFunction(ValueFunction function) { stockFunction = std::move(function); }
    void setCapacityFunction(ValueFunction function) { capacityFunction = std::move(function); }

protected:
    friend class glimmerix::ui::Widget;
    StockCapacityDisplayWidget() = default;

private:
    ValueFunction stockFunction;
    ValueFunction capacityFunction;
    float lastStock = -1.0f;
    float lastCapacity = -1.0f;
};

// The stockyard's fill level in percent (0 for a stockyard without room).
class StockyardDisplayWidget : public DisplayValueWidget, public StockyardProperty {
public:
    using DisplayValueWidget::update;
    void build() override;
    static int fillPercent(float amount, float capacity);

protected:
    friend class glimmerix::ui::Widget;
    StockyardDisplayWidget() = default;
    void onFillChanged(float amount, float capacity) override;

private:
    int lastFill = -1;
};

class HappinessDisplayWidget : public DisplayValueWidget,
                               public IGameInstanceProperty,
                               public eco::HappynessListener {
public:
    // 0 (happy) to 4 (angry) for a happiness of 0..2.
    static int iconIndex(float happiness);
    static std::string iconName(float happiness);

    void build() override;
    void happinessChanged(float value) override;

protected:
    friend class glimmerix::ui::Widget;
    HappinessDisplayWidget() = default;
    ~HappinessDisplayWidget() override;
    void onGameInstanceChanged(GameInstance* previous) override;

private:
    eco::Economy* economy = nullptr;
};

} // namespace game::widgets

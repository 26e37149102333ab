// One placed building at run time: a map object of a building class with its own state,
// orientation, durability, display name and properties. The class decides most of its
// behaviour; the building holds the per-instance data and runs the mechanics common to all
// buildings: the vetoable state change, the map hooks, demolition and the per-second update.
#pragma once

#include "framework/core/ListenerSupport.h"
#include "framework/core/Properties.h"
#include "game/world/Coordinate.h"
#include "game/world/MapObject.h"

#include <cstdint>
#include <string>
#include <vector>

namespace game::map {

class BuildingClass;
class ResourceSlot;
class Unit;
class VisitorSlot;
struct Tile;

// Listener of one building; every operation has a default. Listeners hear first to last, except
// onRemovedFromMap (last to first).
class BuildingListener {
public:
    virtual ~BuildingListener() = default;
    // Any listener may refuse a state change.
    virtual bool canChangeState(int oldState, int newState) { return true; }
    virtual void onStateChanged(int newState, int oldState) {}
    virtual void onResourceSlotChanged(ResourceSlot* slot, float oldAmount, float newAmount) {}
    virtual void onVisitorSlotChanged(VisitorSlot* slot, int status, Unit* unit) {}
    virtual void onDurabilityLevelChanged(int oldLevel, int newLevel) {}
    virtual void onBuildingChanged() {}
    virtual void onRemovedFromMap() {}
    virtual void onDemolished() {}
    virtual void onWorkerAdded() {}
    virtual void onWorkerRemoved() {}
};

class Building : public MapObject, public glimmerix::ListenerSupport<BuildingListener> {
public:
    enum State {
        StateIdle = 0,
        StateConstruction = 1,
        StateConstructed = 2,
        StateDestroyed = 3,
        StateWorking = 4,
        StateRegrow = 5,
        StatePreview = 6,
        StateDisabled = 7,
    };
    // The state names the building drawables use.
    static const char* getStateName(int state);
    // Flag bit 0: the map file locked the building.
    static constexpr std::int32_t FlagLocked = 0x1;

    Building(GameInstance* game, const std::string& objectName, BuildingClass* buildingClass);
    ~Building() override;

    // Replaces the class; false when it is the current one.
    bool setBuildingClass(GameInstance* game, BuildingClass* newClass);
    BuildingClass* getBuildingClass() const { return m_class; }

    // True when the state is newState afterwards. Any listener may refuse the change.
    bool setState(int newState);
    int getState() const { return m_state; }
    void setOrientation(int direction);
    int getOrientation() const { return m_orientation; }
    void notifyChanged();

    // The display name, separate from the map object's name.
    std::string getName() const { return m_displayName; }
    void setName(std::string name) { m_displayName = std::move(name); }
    glimmerix::Properties& getProperties() { return m_properties; }
    void setProperties(glimmerix::Properties&& properties) { m_properties = std::move(properties); }
    std::int32_t getFlags() const { return m_flags; }
    void setFlags(std::int32_t flags) { m_flags = flags; }
    float getClassTimer() const { return m_classTimer; }
    void setClassTimer(float timer) { m_classTimer = timer; }
    float getDurability() const { return m_durability; }
    void setDurability(float durability) { m_durability = durability; }
    // The largest k with durability above the class's k-th threshold; 0 when none.
    int getDurabilityLevel() const;
    // Loses durability (never below 0); nothing for a class that does not decay.
    void decay(float amount);

    // Workers: the units whose workplace is this building. Listeners hear additions and
    // removals, first to last.
    void addWorker(Unit* unit);
    void removeWorker(Unit* unit);
    const std::vector<Unit*>& getWorkers() const { return m_workers; }

    // Removal.
    void demolish(const std::string& cause);
    bool isErasable() const;
    // The tile map calls it while removing the building: everyone occupying it lets go.
    void dismissOccupants();

    // Reachability.
    std::vector<Coordinate> getAccessTiles() const;
    bool findAccessTile(Coordinate& out) const;
    bool isEntranceStep(int x, int y, int fromX, int fromY) const;
    bool isPassable(const Tile* tile, int pathFlags) const;
    std::vector<Building*> getConnectedBuildings();

    // The tiles this building occupies and the tiles whose border owners it joined, as placed.
    // The tile map fills and empties them; a class change or a turn while placed cannot make
    // the map forget a tile.
    std::vector<Tile*>& getOccupiedTiles() { return m_occupiedTiles; }
    std::vector<Tile*>& getBorderTiles() { return m_borderTiles; }

    // Map object operations.
    void onTicketPosted(GameInstance* owner, const TicketEntry& entry) override;
    void onTicketRemoved(GameInstance* owner, const TicketEntry& entry) override;
    int getUpdateCategory() override;
    drawables::IDrawable* createDrawable() override;
    const std::vector<std::string>& getTypeList() override;
    void onGameStarted() override;
    void onGameResumed() override;
    void onObjectReleased(MapObject* other) override;
    void update(float dt) override;
    void tick(float interval) override;
    DataChunk* save(TileMapSerializingContext& context) override;
    bool load(DataChunk& chunk, TileMapDeSerializingContext& context) override;

private:
    template <typename Call> void tellListeners(Call call);

    BuildingClass* m_class = nullptr;
    int m_state = StateIdle;
    int m_orientation = 7;
    float m_durability = 1.0f;
    float m_classTimer = 0.0f;
    std::string m_displayName;
    glimmerix::Properties m_properties;
    std::int32_t m_flags = 0;
    std::vector<Unit*> m_workers;
    std::vector<Tile*> m_occupiedTiles;
    std::vector<Tile*> m_borderTiles;
};

} // namespace game::map

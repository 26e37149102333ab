// One placed building at run time: a map object of a building class with its own state,
// orientation, durability, display name and properties. The class decides most of its
// behaviour; the building holds the per-instance data and runs the mechanics common to all
// buildings: the vetoable state change, the map hooks, demolition and the per-second update.
#pragma once

#include "framework/core/ListenerSupport.h"
#include "framework/core/Properties.h"
#include "game/eco/ResourceList.h"
#include "game/eco/StockListener.h"
#include "game/world/Coordinate.h"
#include "game/world/MapObject.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace game::eco {
class Satisfaction;
}

namespace game::map {

class BuildingAction;
class BuildingClass;
class LocalRandom;
class ResourceSlot;
class ResourceSlotInfo;
class Unit;
class UnitClass;
class VisitorSlot;
class VisitorSlotInfo;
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
    // The economy served a unit's need at this building with the value.
    virtual void onNeedSatisfied(eco::Satisfaction* satisfaction, float value) {}
    virtual void onBuildingChanged() {}
    virtual void onRemovedFromMap() {}
    virtual void onDemolished() {}
    virtual void onWorkerAdded() {}
    virtual void onWorkerRemoved() {}
};

class Building : public eco::IStockyardProvider,
                 public MapObject,
                 public glimmerix::ListenerSupport<BuildingListener> {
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
    // Stops and deletes the actions, then the visitor and resource slots.
    ~Building() override;

    // Replaces the class; false when it is the current one. Slots are kept by index and take
    // the new definitions; missing ones are created.
    bool setBuildingClass(GameInstance* game, BuildingClass* newClass);
    BuildingClass* getBuildingClass() const { return m_class; }

    // True when the state is newState afterwards. Any listener may refuse the change.
    bool setState(int newState);
    int getState() const { return m_state; }
    // A new building faces this way until it is turned.
    static constexpr int DefaultOrientation = 7;
    void setOrientation(int direction);
    // A building off the map may take another footprint (a site takes its target's); false on a
    // map.
    bool setFootprint(std::int32_t width, std::int32_t height);
    int getOrientation() const { return m_orientation; }
    void notifyChanged();
    void notifyNeedSatisfied(eco::Satisfaction* satisfaction, float value);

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

    // Durability and influence.
    // The largest k with durability above the class's k-th threshold; 0 when none.
    int getDurabilityLevel() const;
    // Loses durability (never below 0); nothing for a class that does not decay.
    void decay(float amount);
    // Gains durability (never above 1); a full repair withdraws the decay tickets and is
    // reported to the game with the reason.
    void repair(float amount, const std::string& reason);
    // Posts and withdraws the decay tickets of a level (on a map only).
    void applyDurabilityLevel(int level);
    // Per repair cost: max(1, trunc((1 - durability) * amount)); empty off the map.
    eco::ResourceList getMissingRepairCosts() const;
    bool isTileInRadius(const Coordinate& tile, int radius) const;
    bool isAreaInRadius(const Coordinate& origin, int width, int height, int radius) const;
    // The building and every building of its class joined to it through tiles next to the
    // footprints' edges (not their corners), found by flood fill; this building first. The second
    // form fills a list the caller keeps (and allocates nothing once it is large enough).
    std::vector<Building*> collectComplex();
    void collectComplex(std::vector<Building*>& complex);
    // Whether the other object's footprint lies in this building's influence range.
    bool isInInfluenceRange(const MapObject* other) const;
    // The candidates in range of at least one source, in candidate order.
    static std::vector<Building*> filterInInfluenceRange(const std::vector<Building*>& sources,
                                                         const std::vector<Building*>& candidates);
    // Posts or withdraws the missing-influence ticket of every required influence.
    void updateMissingInfluence();

    // Resource slots.
    const std::vector<ResourceSlot*>& getResourceSlots() const { return m_resourceSlots; }
    // Appends a slot over a definition the caller keeps alive (another class's, such as the
    // construction slots of a site's target), empty, and tells the listeners of it.
    ResourceSlot* appendResourceSlot(GameInstance* game, const ResourceSlotInfo* definition);
    // The same as the first slot: a mine site takes over the deposit of the vein it replaces.
    // The listeners hear of it once the caller has filled it (notifyResourceSlotAdded).
    ResourceSlot* insertResourceSlot(GameInstance* game, const ResourceSlotInfo* definition);
    void notifyResourceSlotAdded(ResourceSlot* slot);
    // The first slot of the resource (by index) whose definition shares a flag with the mask.
    ResourceSlot* findResourceSlot(const eco::Resource* resource, std::uint32_t flagMask) const;
    ResourceSlot* findResourceSlotByName(const std::string& name) const;
    // The mean fill level of the slots; 0 without slots.
    float getAverageFill() const;
    // The mean fill level of the construction-material slots; 1 without any.
    float getConstructionProgress() const;
    bool hasUnfilledRegrowSlot() const;
    // The depletion rule of harvest resources; harvest classes call it from their update.
    void updateHarvestResource(float dt);
    // As a stockyard provider: the class's stockyard capacity while on a map.
    float getCapacity() override;

    // Visitor slots.
    const std::vector<VisitorSlot*>& getVisitorSlots() const { return m_visitorSlots; }
    // In the random assignment the draw comes from the given generator, else from the calling
    // thread's (nextRandomUInt32: the worker's own on the path-finder worker); a lone candidate is
    // taken without a draw.
    VisitorSlot* chooseVisitorSlot(const UnitClass* unitClass, LocalRandom* random = nullptr);
    VisitorSlot* chooseVisitorSlot(const std::string& slotName, LocalRandom* random = nullptr);
    VisitorSlot* chooseVisitorSlot(const std::function<bool(const VisitorSlotInfo*)>& predicate,
                                   LocalRandom* random = nullptr);
    VisitorSlot* findVisitorSlot(const VisitorSlotInfo* definition, LocalRandom* random = nullptr);
    // False only when the unit's slot belongs here and another unit occupies it.
    bool canUnitEnter(Unit* unit) const;
    // Seats the unit in its slot of this building; answers true.
    bool admitVisitor(Unit* unit);
    void removeFromVisitorQueues(Unit* unit);

    // Actions: the building owns them from here on.
    void addAction(BuildingAction* action);
    const std::vector<BuildingAction*>& getActions() const { return m_actions; }

    // Workers: the units whose workplace is this building. Listeners hear additions and
    // removals, first to last.
    void addWorker(Unit* unit);
    void removeWorker(Unit* unit);
    const std::vector<Unit*>& getWorkers() const { return m_workers; }
    // Offers the unit the first job of the class that takes this workplace; false when the
    // building is full or no job takes it.
    bool tryAssignWorker(Unit* unit);
    // The unit changes its job: withdraws the tickets of this building that only it answered
    // for.
    void releaseWorkerTickets(Unit* unit, UnitClass* newJob);

    // Removal.
    void demolish(const std::string& cause);
    bool isErasable() const;
    // The tile map calls it while removing the building: everyone occupying it lets go.
    void dismissOccupants();

    // Reachability.
    std::vector<Coordinate> getAccessTiles() const;
    bool findAccessTile(Coordinate& out) const;
    // The first access tile that no building stands on: where a unit may appear beside the
    // building. False when there is none.
    bool findSpawnTile(Coordinate& out) const;
    bool isEntranceStep(int x, int y, int fromX, int fromY) const;
    bool isPassable(const Tile* tile, int pathFlags) const;
    std::vector<Building*> getConnectedBuildings();

    // The tiles this building occupies and the tiles whose border owners it joined, as placed.
    // The tile map fills and empties them; a class change or a turn while placed cannot make
    // the map forget a tile.
    std::vector<Tile*>& getOccupiedTiles() { return m_occupiedTiles; }
    const std::vector<Tile*>& getOccupiedTiles() const { return m_occupiedTiles; }
    std::vector<Tile*>& getBorderTiles() { return m_borderTiles; }

    // Map object operations.
    void onTicketPosted(GameInstance* owner, const TicketEntry& entry) override;
    void onTicketRemoved(GameInstance* owner, const TicketEntry& entry) override;
    int getUpdateCategory() override;
    drawables::IDrawable* createDrawable() override;
    const std::vector<std::string>& getTypeList() override;
    // The class's first sound list.
    const std::vector<std::string>& getAmbientSounds() const override;
    void onGameStarted() override;
    void onGameResumed() override;
    void onAddedToMap(TileMap* map) override;
    void onRemovedFromMap(TileMap* map) override;
    void attachGame(GameInstance* game) override;
    // Additions and removals when the class needs the influence of others; releases when an
    // action, a worker or a visitor slot could keep a trace of the released object.
    int getHearing() const override;
    void onObjectAdded(MapObject* other) override;
    void onObjectRemoved(MapObject* other) override;
    void onObjectReleased(MapObject* other) override;
    void update(float dt) override;
    void tick(float interval) override;
    // The building's save chunk; null (left out) for a building with more than 255 slots or
    // workers, which the one-byte counts cannot describe.
    DataChunk* save(TileMapSerializingContext& context) override;
    // Restores what save wrote, for chunk versions 0 to 4. False when the chunk is damaged
    // (short, a durability or timer that is not finite, a state out of range, an action no
    // creator knows): what was read before the damage stays, and the map loader drops the
    // building.
    bool load(DataChunk& chunk, TileMapDeSerializingContext& context) override;
    // Reads the object name and class id and makes a building of that class, unreadied. An id
    // that names an ambient object (the form of older saves) places that object on the map
    // and answers null, as does an id that names neither.
    static Building* createFromChunk(DataChunk& chunk, TileMap* map);

    static constexpr std::uint16_t ChunkTag = 5;
    static constexpr std::uint8_t ChunkVersion = 4;

private:
    // First to last, over a copy of the list.
    template <typename Call> void tellListeners(Call call)
    {
        const std::vector<BuildingListener*> listeners = m_listeners;
        for (BuildingListener* listener : listeners) {
            call(listener);
        }
    }
    ResourceSlot* createResourceSlot(GameInstance* game, const ResourceSlotInfo* definition);
    VisitorSlot* chooseAmong(const std::vector<VisitorSlot*>& candidates, LocalRandom* random) const;
    // Whether the building is a required influence of this one's class.
    bool isInfluenceProvider(const MapObject* other) const;
    void regrow(float dt);
    // Every slot is a harvest slot and their mean fill level is 0.
    bool isEmptiedHarvest() const;

    BuildingClass* m_class = nullptr;
    int m_state = StateIdle;
    int m_orientation = DefaultOrientation;
    float m_durability = 1.0f;
    float m_classTimer = 0.0f;
    std::string m_displayName;
    glimmerix::Properties m_properties;
    std::int32_t m_flags = 0;
    std::vector<Unit*> m_workers;
    std::vector<ResourceSlot*> m_resourceSlots;
    std::vector<VisitorSlot*> m_visitorSlots;
    std::vector<BuildingAction*> m_actions;
    std::vector<Tile*> m_occupiedTiles;
    std::vector<Tile*> m_borderTiles;
};

} // namespace game::map

// A building action is a temporary process that runs on one building: a fire, a plague, a bandit
// raid, a duel. The building owns its running actions, updates them every building update, asks
// them whether units and tasks may enter, saves them and restores them by their serial type name
// through the registry of action creators:
//     TypeFactory<std::string, BuildingAction>::registerType<FireAction>("fire");
#pragma once

#include "game/world/TypeFactory.h"

#include <string>

namespace game {
class DataChunk;
}

namespace game::map {

class Building;
class MapObject;
class TileMap;
class TileMapSerializingContext;
class TileMapDeSerializingContext;
class UnitClass;
class UnitTask;

class BuildingAction : public SerializableTypeFactory<std::string, BuildingAction> {
public:
    explicit BuildingAction(std::string serialTypeName)
        : SerializableTypeFactory<std::string, BuildingAction>(std::move(serialTypeName))
    {
    }
    ~BuildingAction() override = default;

    // The building-action registry: serial type name to creator, filled once per process by the
    // type-name table.
    static Creators& getFactoryRegistry() { return getCreators(); }

    // Whether the action still counts as running for the building's presentation.
    virtual bool isActive() = 0;
    // The alert icon ("alert_plague.png").
    virtual std::string getIconName() = 0;
    // Every action of a building must admit a job before a unit of it may work there.
    virtual bool admitsUnitClass(UnitClass* unitClass) { return true; }
    // Every action must admit a task before the task may visit the building.
    virtual bool admitsTask(UnitTask* task) { return true; }
    // Once when added to a building, and after a restore.
    virtual void start() = 0;
    // The building is on that map now; null when it leaves it or the action ends.
    virtual void attachToMap(TileMap* map) = 0;
    // The action ends; called before it is deleted.
    virtual void stop() = 0;
    // Advances by dt game seconds; true when finished.
    virtual bool update(float dt) = 0;
    // Writes the serial type name (u16 length and bytes), then the action's own fields.
    virtual void write(DataChunk& chunk, TileMapSerializingContext& context) = 0;
    // Reads what write wrote after the serial type name.
    virtual void read(DataChunk& chunk, TileMapDeSerializingContext& context) = 0;
    // An object is about to be deleted (also one dropped while the map is read, before the
    // building is placed): an action that keeps pointers to objects lets go of it.
    virtual void onObjectReleased(MapObject* object) {}

    Building* getBuilding() const { return m_building; }
    void setBuilding(Building* building) { m_building = building; }

    // Reads the serial type name and makes the action through its registered creator, then lets
    // it read its fields. Null (nothing more read) for an empty or unregistered name: the fields
    // of an unknown action carry no length, so the caller cannot read past them.
    static BuildingAction* loadAction(DataChunk& chunk, Building* building,
                                      TileMapDeSerializingContext& context);

protected:
    // The start of every write: the serial type name.
    void writeTypeName(DataChunk& chunk) const;

private:
    Building* m_building = nullptr;
};

} // namespace game::map

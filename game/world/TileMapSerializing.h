// The numbering of map objects while a map is written or read: a saved reference to an object is
// a u16 that is 0 for none, else the object's number plus 1. The writer numbers the objects in
// the order it writes them; the reader lists them in the order it reads them.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace game {
class DataChunk;
class GameInstance;
} // namespace game

namespace game::map {

class Building;
class BuildingClass;
class MapObject;
class Unit;

class TileMapSerializingContext {
public:
    explicit TileMapSerializingContext(GameInstance* game = nullptr) : m_game(game) {}
    // Numbers the objects by their position in the list, 0 for the first.
    TileMapSerializingContext(GameInstance* game, const std::vector<MapObject*>& objects);
    virtual ~TileMapSerializingContext() = default;

    // Gives the object the next number (once).
    void addObject(MapObject* object);
    // 0 for null and for an object without a number.
    std::uint16_t getReference(const MapObject* object) const;
    // The object's number; NoNumber for null and for an object without one.
    std::uint16_t getNumber(const MapObject* object) const;
    static constexpr std::uint16_t NoNumber = 0xFFFF;
    GameInstance* getGame() const { return m_game; }

private:
    GameInstance* m_game;
    std::map<const MapObject*, std::uint16_t> m_numbers;
};

class TileMapDeSerializingContext {
public:
    explicit TileMapDeSerializingContext(GameInstance* game = nullptr, std::uint8_t version = 0)
        : m_game(game), m_version(version)
    {
    }
    virtual ~TileMapDeSerializingContext() = default;

    void addObject(MapObject* object) { m_objects.push_back(object); }
    // Null for 0 and for a number that names no object.
    MapObject* getObject(std::uint16_t reference) const;
    // The object of that number (not plus 1); null when none has it.
    MapObject* getObjectByNumber(std::uint16_t number) const;
    // As getObject, and null unless the object is a building.
    Building* getBuilding(std::uint16_t reference) const;
    // The building class of the type id from the game's type list; null when it has none.
    BuildingClass* findBuildingClass(const std::string& id) const;
    GameInstance* getGame() const { return m_game; }
    // The version of the chunk being read.
    std::uint8_t getVersion() const { return m_version; }
    void setVersion(std::uint8_t version) { m_version = version; }

private:
    GameInstance* m_game;
    std::uint8_t m_version;
    std::vector<MapObject*> m_objects;
};

// Reads a u16 object reference; null for 0, for a number that names no object, and for an
// object that is not a building (readBuildingRef) or not a unit (readUnitRef).
Building* readBuildingRef(DataChunk& chunk, const TileMapDeSerializingContext& context);
Unit* readUnitRef(DataChunk& chunk, const TileMapDeSerializingContext& context);

// Loads a map object from its chunk as the map loader does: false when it does not load. A
// reader that throws on a record it cannot read (game::SerializationException, or any other
// standard exception) makes it damage, and the loader leaves the object out of the map.
bool loadMapObject(MapObject& object, DataChunk& chunk, TileMapDeSerializingContext& context);

} // namespace game::map

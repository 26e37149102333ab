/*
 * Turns map objects into u16 references while a map is written and back into pointers while it is
 * read. The writing context maps each object to a number, and the reading context keeps a list
 * indexed by that number. References resolve only to objects already added, so the reader has to
 * add them in the written order before it loads those that refer to them.
 */
#include "game/world/TileMapSerializing.h"

#include "game/instance/GameInstance.h"
#include "game/world/Building.h"
#include "game/world/TypesList.h"
#include "game/world/Unit.h"
#include "platform/chunks/DataChunk.h"

#include <exception>

namespace game::map {

TileMapSerializingContext::TileMapSerializingContext(GameInstance* game,
                                                     const std::vector<MapObject*>& objects)
    : m_game(game)
{
    for (MapObject* object : objects) {
        addObject(object);
    }
}

std::uint16_t TileMapSerializingContext::getNumber(const MapObject* object) const
{
    auto it = object ? m_numbers.find(object) : m_numbers.end();
    return it == m_numbers.end() ? NoNumber : it->second;
}

void TileMapSerializingContext::addObject(MapObject* object)
{
    // The size before the insertion is the new number, so null and repeated objects use none up.
    // The limit makes 0xFFFE the highest number: its reference, 0xFFFF, still fits a u16, and
    // NoNumber is never given out.
    if (object && m_numbers.count(object) == 0 && m_numbers.size() < 0xFFFF) {
        m_numbers.emplace(object, static_cast<std::uint16_t>(m_numbers.size()));
    }
}

std::uint16_t TileMapSerializingContext::getReference(const MapObject* object) const
{
    auto it = object ? m_numbers.find(object) : m_numbers.end();
    return it == m_numbers.end() ? 0 : static_cast<std::uint16_t>(it->second + 1);
}

MapObject* TileMapDeSerializingContext::getObject(std::uint16_t reference) const
{
    // Reference 3 gives entry 2 of the list. That entry may itself be null, since the list also
    // takes null objects to keep the later numbers right.
    if (reference == 0 || reference > m_objects.size()) {
        return nullptr;
    }
    return m_objects[reference - 1u];
}

MapObject* TileMapDeSerializingContext::getObjectByNumber(std::uint16_t number) const
{
    return number < m_objects.size() ? m_objects[number] : nullptr;
}

Building* TileMapDeSerializingContext::getBuilding(std::uint16_t reference) const
{
    return dynamic_cast<Building*>(getObject(reference));
}

BuildingClass* TileMapDeSerializingContext::findBuildingClass(const std::string& id) const
{
    if (id.empty() || !m_game || !m_game->getTypes()) {
        return nullptr;
    }
    return m_game->getTypes()->findBuildingClass(id);
}

Building* readBuildingRef(DataChunk& chunk, const TileMapDeSerializingContext& context)
{
    std::uint16_t reference = 0;
    chunk.read16(reference);
    return context.getBuilding(reference);
}

Unit* readUnitRef(DataChunk& chunk, const TileMapDeSerializingContext& context)
{
    std::uint16_t reference = 0;
    chunk.read16(reference);
    return dynamic_cast<Unit*>(context.getObject(reference));
}

bool loadMapObject(MapObject& object, DataChunk& chunk, TileMapDeSerializingContext& context)
{
    // A false result from load and a standard exception look the same to the caller, who still
    // owns the object, perhaps half loaded.
    try {
        return object.load(chunk, context);
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace game::map

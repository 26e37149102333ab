// The chunks of a tile map: the map chunk the game saves (tag 2: ground, ambient objects and the
// objects' chunks) and the map files prepared outside the game (tag 100), which may also carry a
// list of buildings to make (tag 102). Integers are little-endian, strings a u16 byte count and
// the bytes.
//
// Every reader checks a stored count against the bytes left before it loops, and stops at a short
// read: a damaged chunk never makes the loader allocate beyond what its bytes can describe, and
// an object whose chunk is damaged does not reach the map.
#include "game/eco/Resource.h"
#include "game/eco/ResourceList.h"
#include "game/eco/SaveChunkReading.h"
#include "game/eco/Stock.h"
#include "game/instance/GameInstance.h"
#include "game/instance/TicketCenter.h"
#include "game/world/AmbientObject.h"
#include "game/world/Building.h"
#include "game/world/BuildingClass.h"
#include "game/world/GroundType.h"
#include "game/world/ResourceSlot.h"
#include "game/world/TileMap.h"
#include "game/world/TileMapSerializing.h"
#include "game/world/TypesList.h"
#include "game/world/Unit.h"
#include "platform/chunks/DataChunk.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace game::map {

namespace {

namespace Tags {
constexpr std::uint16_t Ground = 1;
constexpr std::uint16_t Map = 2;
constexpr std::uint16_t Objects = 4;
constexpr std::uint16_t Ambient = 14;
constexpr std::uint16_t MapFile = 100;
constexpr std::uint16_t BuildingList = 102;
} // namespace Tags

constexpr std::uint8_t GroundVersion = 1;
constexpr std::uint8_t AmbientVersion = 1;
constexpr std::uint8_t BuildingListVersion = 3;

// Heights are stored in quarter units: trunc(height * 4 + 0.5), kept within the byte.
std::uint8_t heightCode(float height)
{
    const float code = height * 4.0f + 0.5f;
    if (!(code >= 0.0f)) {
        return 0;
    }
    return static_cast<std::uint8_t>(std::min(code, 255.0f));
}

// The ground of a key: every vertex needs one, so a key no ground type has gives grass.
const GroundType* groundOf(char key)
{
    static const GroundType* const grass = GroundType::getBuiltIn('g');
    const GroundType* ground = GroundType::find(key);
    return ground ? ground : grass;
}

// The street type of the maps that store streets as bits.
const StreetType* firstStreetType()
{
    // Links the built-in table, whose first entry is registered first.
    static const StreetType* const linked = StreetType::getBuiltIn('g');
    (void)linked;
    const auto& all = StreetType::getAll();
    return all.empty() ? nullptr : all.front();
}

void appendBytes(DataChunk& chunk, const std::string& bytes)
{
    chunk.getPayload().write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The objects' chunks, numbered as the children they become. An object that writes no chunk
// (a map effect) takes no number, so the numbers are given again without it when one is left
// out; otherwise every reference behind it would name the wrong object.
std::vector<std::shared_ptr<DataChunk>> saveObjects(GameInstance* game,
                                                    const std::vector<MapObject*>& objects)
{
    std::vector<MapObject*> numbered = objects;
    for (;;) {
        TileMapSerializingContext context(game, numbered);
        std::vector<std::shared_ptr<DataChunk>> chunks;
        std::vector<MapObject*> saved;
        for (MapObject* object : numbered) {
            if (DataChunk* chunk = object->save(context)) {
                chunks.emplace_back(chunk);
                saved.push_back(object);
            }
        }
        if (saved.size() == numbered.size()) {
            return chunks;
        }
        numbered = std::move(saved);
    }
}

// Reads start at the first byte, also for a chunk read before (a save game loaded again).
void rewind(DataChunk& chunk)
{
    chunk.getPayload().clear();
    chunk.getPayload().seekg(0);
}

} // namespace

std::shared_ptr<DataChunk> TileMap::saveTileMap()
{
    auto root =
        std::make_shared<DataChunk>(DataChunk::KindContainer, DataChunk::FlagCompressed, Tags::Map, 0);

    auto ground = std::make_shared<DataChunk>(DataChunk::KindData, DataChunk::FlagCompressed, Tags::Ground,
                                              GroundVersion);
    ground->write32(m_width);
    ground->write32(m_height);
    std::string bytes;
    bytes.reserve(m_vertices.size() * 3 + m_tiles.size());
    for (const TileVertex& vertex : m_vertices) {
        bytes.push_back(vertex.ground ? vertex.ground->getKey() : 'g');
        bytes.push_back(static_cast<char>(vertex.level & 0xFF));
        bytes.push_back(static_cast<char>(heightCode(vertex.height)));
    }
    for (const Tile& tile : m_tiles) {
        bytes.push_back(tile.street ? tile.street->getKey() : '\0');
    }
    appendBytes(*ground, bytes);
    root->addChild(ground);

    auto ambient = std::make_shared<DataChunk>(DataChunk::KindData, DataChunk::FlagCompressed, Tags::Ambient,
                                               AmbientVersion);
    std::vector<const Tile*> decorated;
    for (int x = 0; x < m_width; ++x) {
        for (int y = 0; y < m_height; ++y) {
            const Tile* tile = getTile(x, y);
            if (tile->ambient) {
                decorated.push_back(tile);
            }
        }
    }
    ambient->write32(static_cast<std::uint32_t>(decorated.size()));
    for (const Tile* tile : decorated) {
        ambient->write16(static_cast<std::uint16_t>(tile->x));
        ambient->write16(static_cast<std::uint16_t>(tile->y));
        ambient->writeString(tile->ambient->getId());
    }
    root->addChild(ambient);

    auto objects = std::make_shared<DataChunk>(DataChunk::KindContainer, 0, Tags::Objects, 0);
    for (auto& chunk : saveObjects(m_game, m_objects)) {
        objects->addChild(std::move(chunk));
    }
    root->addChild(objects);
    return root;
}

// Reads the chunks of one map into it.
class TileMapChunkReader {
public:
    TileMapChunkReader(TileMap& map, GameInstance* game) : m_map(map), m_game(game) {}

    // False when the map cannot be used: not a map chunk, no ground, or a damaged one.
    bool readMap(DataChunk& chunk);
    // Whether anything was left out.
    bool isDamaged() const { return m_damaged; }

private:
    bool readChild(DataChunk& chunk);
    bool readGround(DataChunk& chunk);
    void readAmbient(DataChunk& chunk);
    void readObjects(DataChunk& chunk);
    void readBuildingList(DataChunk& chunk);

    struct ListEntry {
        int x = 0;
        int y = 0;
        std::string id;
        std::uint16_t flags = 0;
        std::uint8_t condition = 100;
        std::string name;
        std::uint8_t level = 1;
        bool locked = false;
        std::array<std::uint16_t, 4> values{5, 5, 5, 5};
        std::vector<eco::ResourceAmount> resources;
    };
    void placeListEntry(const ListEntry& entry);
    // Tells the other objects that the object goes, withdraws its tickets and deletes it.
    void drop(MapObject* object, const std::vector<MapObject*>& others);
    TypesList* types() const { return m_game ? m_game->getTypes() : nullptr; }

    TileMap& m_map;
    GameInstance* m_game;
    bool m_hasGround = false;
    bool m_damaged = false;
};

bool TileMapChunkReader::readMap(DataChunk& chunk)
{
    if (chunk.getTag() != Tags::Map && chunk.getTag() != Tags::MapFile) {
        return false;
    }
    for (const auto& child : chunk.getChildren()) {
        if (!readChild(*child)) {
            return false;
        }
    }
    return m_hasGround;
}

bool TileMapChunkReader::readChild(DataChunk& chunk)
{
    const bool data = chunk.getKind() == DataChunk::KindData;
    if (data) {
        rewind(chunk);
    }
    switch (chunk.getTag()) {
    case Tags::Ground:
        if (data && chunk.getVersion() <= GroundVersion) {
            return readGround(chunk);
        }
        break;
    case Tags::Objects:
        if (!data && chunk.getVersion() == 0) {
            readObjects(chunk);
        }
        break;
    case Tags::Ambient:
        if (data) {
            readAmbient(chunk);
        }
        break;
    case Tags::BuildingList:
        if (data) {
            readBuildingList(chunk);
        }
        break;
    default:
        break;
    }
    return true;
}

bool TileMapChunkReader::readGround(DataChunk& chunk)
{
    // The grid is built once, before anything stands on it.
    if (m_hasGround || !m_map.m_objects.empty()) {
        return false;
    }
    std::int32_t width = 0;
    std::int32_t height = 0;
    chunk.read32(width);
    chunk.read32(height);
    if (eco::payloadReadFailed(chunk) || width <= 0 || height <= 0 || width > TileMap::MaxLoadedSize ||
        height > TileMap::MaxLoadedSize) {
        return false;
    }
    const bool bitStreets = chunk.getVersion() == 0;
    const std::size_t vertexCount =
        static_cast<std::size_t>(width + 1) * static_cast<std::size_t>(height + 1);
    const std::size_t tileCount = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    const std::size_t streetBytes = bitStreets ? (tileCount + 31) / 32 * 4 : tileCount;
    const std::size_t size = vertexCount * 3 + streetBytes;
    if (!eco::payloadHolds(chunk, size, 1)) {
        return false;
    }
    std::string bytes(size, '\0');
    if (chunk.read(bytes.data(), bytes.size()) != bytes.size()) {
        return false;
    }

    m_map.m_width = width;
    m_map.m_height = height;
    m_map.buildGrid();
    m_hasGround = true;
    const auto* vertexBytes = reinterpret_cast<const unsigned char*>(bytes.data());
    for (std::size_t i = 0; i < vertexCount; ++i) {
        TileVertex& vertex = m_map.m_vertices[i];
        vertex.ground = groundOf(static_cast<char>(vertexBytes[i * 3]));
        vertex.level = vertexBytes[i * 3 + 1];
        vertex.height = static_cast<float>(vertexBytes[i * 3 + 2]) * 0.25f;
    }
    const unsigned char* streets = vertexBytes + vertexCount * 3;
    for (std::size_t i = 0; i < tileCount; ++i) {
        const StreetType* street = nullptr;
        if (bitStreets) {
            const unsigned char* word = streets + i / 32 * 4;
            const std::uint32_t bits =
                static_cast<std::uint32_t>(word[0]) | static_cast<std::uint32_t>(word[1]) << 8 |
                static_cast<std::uint32_t>(word[2]) << 16 | static_cast<std::uint32_t>(word[3]) << 24;
            street = (bits >> (i % 32)) & 1u ? firstStreetType() : nullptr;
        } else if (streets[i] != 0) {
            street = StreetType::find(static_cast<char>(streets[i]));
        }
        if (street) {
            Tile& tile = m_map.m_tiles[i];
            tile.street = street;
            m_map.m_streetTiles.insert(&tile);
        }
    }
    m_map.updateStreetConnections(true);
    return true;
}

void TileMapChunkReader::readAmbient(DataChunk& chunk)
{
    const std::uint8_t version = chunk.getVersion();
    if (version > AmbientVersion) {
        return;
    }
    std::uint32_t count = 0;
    chunk.read32(count);
    // An entry is at least two coordinates and a string length.
    if (eco::payloadReadFailed(chunk) || !eco::payloadHolds(chunk, count, 6)) {
        m_damaged = true;
        return;
    }
    TypesList* list = types();
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint16_t x = 0;
        std::uint16_t y = 0;
        chunk.read16(x);
        chunk.read16(y);
        const std::string id = chunk.readString();
        if (eco::payloadReadFailed(chunk)) {
            m_damaged = true;
            return;
        }
        if (!list) {
            continue;
        }
        const auto& byId = list->getAmbientObjectCache().byId;
        auto found = byId.find(id);
        if (found == byId.end()) {
            continue;
        }
        const AmbientObject* ambient = found->second;
        int originX = x;
        int originY = y;
        if (version == 0) {
            originX = x - ambient->getWidth() + 1;
            originY = y - ambient->getHeight() + 1;
        }
        Tile* tile = m_map.getTile(originX, originY);
        if (tile && m_map.isInPlayArea(originX, originY)) {
            tile->ambient = ambient;
        }
    }
}

void TileMapChunkReader::drop(MapObject* object, const std::vector<MapObject*>& others)
{
    for (MapObject* other : others) {
        if (other && other != object) {
            other->onObjectReleased(object);
        }
    }
    if (m_game && m_game->getTicketCenter()) {
        m_game->getTicketCenter()->removeTicketsOf(object);
    }
    delete object;
    m_damaged = true;
}

void TileMapChunkReader::readObjects(DataChunk& chunk)
{
    auto lock = m_map.lock();
    TileMapDeSerializingContext context(m_game);
    // The created objects in child order, with their chunks. A child that makes nothing keeps
    // its number all the same.
    std::vector<MapObject*> created;
    std::vector<DataChunk*> sources;
    for (const auto& child : chunk.getChildren()) {
        MapObject* object = nullptr;
        if (child->getKind() == DataChunk::KindData) {
            rewind(*child);
            if (child->getTag() == Building::ChunkTag) {
                object = Building::createFromChunk(*child, &m_map);
                // A class the game does not know makes nothing; a cut chunk is damage.
                m_damaged = m_damaged || eco::payloadReadFailed(*child);
            } else if (child->getTag() == Unit::ChunkTag) {
                object = new Unit();
            }
        }
        context.addObject(object);
        if (object) {
            created.push_back(object);
            sources.push_back(child.get());
        }
    }

    // Buildings first, so that the others find them whole.
    std::vector<bool> loaded(created.size(), false);
    for (bool buildings : {true, false}) {
        for (std::size_t i = 0; i < created.size(); ++i) {
            if ((dynamic_cast<Building*>(created[i]) != nullptr) == buildings) {
                loaded[i] = loadMapObject(*created[i], *sources[i], context);
            }
        }
    }
    for (std::size_t i = 0; i < created.size(); ++i) {
        if (!loaded[i]) {
            MapObject* object = created[i];
            created[i] = nullptr;
            drop(object, created);
        }
    }

    for (std::size_t i = 0; i < created.size(); ++i) {
        MapObject* object = created[i];
        if (!object) {
            continue;
        }
        if (auto* building = dynamic_cast<Building*>(object)) {
            if (!m_map.placeBuilding(building->getTileX(), building->getTileY(), building)) {
                created[i] = nullptr;
                drop(building, created);
            }
        } else {
            m_map.addObject(object);
        }
    }
}

void TileMapChunkReader::readBuildingList(DataChunk& chunk)
{
    const std::uint8_t version = chunk.getVersion();
    if (version > BuildingListVersion) {
        return;
    }
    std::uint32_t count = 0;
    chunk.read32(count);
    // The shortest entry: position, an empty id, flags, condition and the resource count.
    const std::size_t shortest = 9 + (version >= 1 ? 3 : 0) + (version >= 2 ? 1 : 0) + (version >= 3 ? 8 : 0);
    if (eco::payloadReadFailed(chunk) || !eco::payloadHolds(chunk, count, shortest)) {
        m_damaged = true;
        return;
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        ListEntry entry;
        std::uint16_t x = 0;
        std::uint16_t y = 0;
        chunk.read16(x);
        chunk.read16(y);
        entry.x = x;
        entry.y = y;
        entry.id = chunk.readString();
        chunk.read16(entry.flags);
        chunk.read8(entry.condition);
        if (version >= 1) {
            entry.name = chunk.readString();
            chunk.read8(entry.level);
        }
        if (version >= 2) {
            std::uint8_t locked = 0;
            chunk.read8(locked);
            entry.locked = locked != 0;
        }
        if (version >= 3) {
            for (std::uint16_t& value : entry.values) {
                chunk.read16(value);
            }
        }
        std::int8_t resourceCount = 0;
        chunk.read8(resourceCount);
        // A resource is at least a string length and an amount.
        if (eco::payloadReadFailed(chunk) || !eco::payloadHolds(chunk, std::max<int>(resourceCount, 0), 4)) {
            m_damaged = true;
            return;
        }
        for (int r = 0; r < resourceCount; ++r) {
            const std::string resourceId = chunk.readString();
            std::int16_t amount = 0;
            chunk.read16(amount);
            if (const eco::Resource* resource = eco::Resource::findByName(resourceId)) {
                entry.resources.emplace_back(resource, static_cast<float>(amount));
            }
        }
        if (eco::payloadReadFailed(chunk)) {
            m_damaged = true;
            return;
        }
        placeListEntry(entry);
    }
}

void TileMapChunkReader::placeListEntry(const ListEntry& entry)
{
    TypesList* list = types();
    if (!list) {
        return;
    }
    BuildingClass* buildingClass = list->findBuildingClass(entry.id);
    if (!buildingClass) {
        auto& placeables = list->getPlaceableCache().byId;
        auto found = placeables.find(entry.id);
        if (found != placeables.end()) {
            found->second->place(&m_map, entry.x, entry.y);
        }
        return;
    }
    // Each level above the first is the first member class of the one below; a level beyond
    // the chain names no class, and the entry makes nothing.
    for (int i = 1; i < entry.level && buildingClass; ++i) {
        auto& members = buildingClass->getMemberClasses();
        buildingClass = members.empty() ? nullptr : members.front();
    }
    if (!buildingClass) {
        return;
    }

    Building* building = nullptr;
    if (entry.flags & 0x1) {
        building = buildingClass->createConstructionSite2(m_game, entry.id);
    } else if (entry.flags & 0x2) {
        std::unique_ptr<Building> intact(buildingClass->createBuilding(m_game));
        building = intact ? buildingClass->createRemains(intact.get(), &m_map, "other") : nullptr;
    } else {
        building = buildingClass->createBuilding(m_game, "");
    }
    if (!building) {
        return;
    }
    if (!entry.name.empty()) {
        building->setName(entry.name);
    }
    if (entry.locked) {
        building->setFlags(building->getFlags() | Building::FlagLocked);
    }
    const auto& values = entry.values;
    const bool keepsValues = std::any_of(values.begin(), values.end(), [](std::uint16_t v) { return v < 5; });
    if (keepsValues && m_game) {
        m_game->getBuildingValues()[building] = {values[0], values[1], values[2], values[3]};
    }
    if (!m_map.placeBuilding(entry.x, entry.y, building)) {
        if (m_game) {
            m_game->getBuildingValues().erase(building);
        }
        delete building;
        return;
    }
    // A condition above 100 leaves the building intact.
    building->decay(static_cast<float>(100 - std::min<int>(entry.condition, 100)) / 100.0f);
    for (const eco::ResourceAmount& goods : entry.resources) {
        ResourceSlot* chosen = nullptr;
        for (std::uint32_t kind :
             {ResourceSlotInfo::Harvest, ResourceSlotInfo::Output, ResourceSlotInfo::Input}) {
            for (ResourceSlot* slot : building->getResourceSlots()) {
                const eco::Stock* stock = slot->getStock();
                if (stock && stock->getResource() == goods.resource &&
                    (slot->getDefinition()->flags & kind)) {
                    chosen = slot;
                    break;
                }
            }
            if (chosen) {
                break;
            }
        }
        if (chosen) {
            chosen->getStock()->setClamped(goods.amount);
        }
    }
}

std::unique_ptr<TileMap> TileMap::loadTileMap(GameInstance* game, DataChunk& mapChunk, bool* damaged)
{
    auto map = std::make_unique<TileMap>(0, 0, game ? game->getMutex() : nullptr);
    map->setGame(game);
    TileMapChunkReader reader(*map, game);
    const bool read = reader.readMap(mapChunk);
    if (damaged) {
        *damaged = !read || reader.isDamaged();
    }
    if (!read) {
        return nullptr;
    }
    return map;
}

} // namespace game::map

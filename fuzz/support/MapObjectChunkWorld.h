// A small map for the map-object chunk targets: a game with a 40 × 40 map, one building class
// "store" with two slots and a job, and one placed building and one unit for the chunks' object
// numbers to name. The first input byte is the chunk version, the rest its payload.
#pragma once

#include "game/eco/Resource.h"
#include "game/world/Building.h"
#include "game/world/BuildingClass.h"
#include "game/world/ResourceSlot.h"
#include "game/world/TileMap.h"
#include "game/world/TileMapSerializing.h"
#include "game/world/TypesList.h"
#include "game/world/Unit.h"
#include "game/world/UnitClass.h"
#include "platform/chunks/DataChunk.h"
#include "tests/support/game/TestGame.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace fuzzworld {

class FuzzJob : public game::map::UnitClass {
public:
    bool accepts(game::map::Unit* unit) override { return true; }
    game::map::UnitTask* makeTask(game::map::Unit* unit) override { return nullptr; }
};

struct MapObjectChunkWorld {
    MapObjectChunkWorld()
    {
        using namespace game::map;
        auto owned = std::make_unique<TileMap>(40, 40, game.getMutex());
        owned->resetGroundArea(40, 40);
        game.setMap(std::move(owned));
        map = game.getMap();
        store.addResourceSlot(ResourceSlotInfo(10.0f, &game::eco::Resources::wood, ResourceSlotInfo::Input));
        store.addResourceSlot(
            ResourceSlotInfo(10.0f, &game::eco::Resources::planks, ResourceSlotInfo::Output));
        store.addJob(new FuzzJob());
        game.getTypes()->addPackage("fuzz", game::TypesList::makeUnownedPackage("fuzz", {&store}));
        map->placeBuilding(20, 20, store.createBuilding(&game));
        auto* unit = new Unit();
        unit->setPosition(15.0f, 15.0f);
        map->addObject(unit);
    }

    // A chunk of the tag with the input's first byte as version and the rest as payload.
    static std::unique_ptr<game::DataChunk> chunkOf(std::uint16_t tag, const std::uint8_t* data,
                                                    std::size_t size)
    {
        auto chunk =
            std::make_unique<game::DataChunk>(game::DataChunk::KindData, 0, tag, size > 0 ? data[0] : 0);
        if (size > 1) {
            chunk->getPayload().write(reinterpret_cast<const char*>(data + 1),
                                      static_cast<std::streamsize>(size - 1));
        }
        return chunk;
    }

    game::map::TileMapDeSerializingContext context(std::uint8_t version)
    {
        game::map::TileMapDeSerializingContext result(&game, version);
        for (game::map::MapObject* object : map->getObjects()) {
            result.addObject(object);
        }
        return result;
    }

    game::map::BuildingClass store{"store", 2, 2, 0};
    gametest::TestGameInstance game;
    game::map::TileMap* map = nullptr;
};

} // namespace fuzzworld

// Building chunks of a saved map: makes the building its class id names and loads the rest through
// the map loader's own load, which leaves out a building whose reader refuses its record by
// throwing.
#include "fuzz/support/MapObjectChunkWorld.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static fuzzworld::MapObjectChunkWorld world;
    auto chunk = fuzzworld::MapObjectChunkWorld::chunkOf(game::map::Building::ChunkTag, data, size);
    std::unique_ptr<game::map::Building> building(game::map::Building::createFromChunk(*chunk, world.map));
    if (building) {
        auto context = world.context(chunk->getVersion());
        game::map::loadMapObject(*building, *chunk, context);
    }
    return 0;
}

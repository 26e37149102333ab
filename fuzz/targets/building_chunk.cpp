// Building chunks of a saved map: makes the building its class id names and loads the rest.
#include "fuzz/support/MapObjectChunkWorld.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static fuzzworld::MapObjectChunkWorld world;
    auto chunk = fuzzworld::MapObjectChunkWorld::chunkOf(game::map::Building::ChunkTag, data, size);
    std::unique_ptr<game::map::Building> building(game::map::Building::createFromChunk(*chunk, world.map));
    if (building) {
        auto context = world.context(chunk->getVersion());
        building->load(*chunk, context);
    }
    return 0;
}

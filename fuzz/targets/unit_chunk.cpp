// Unit chunks of a saved map: loads a fresh unit with its controller and tasks through the map
// loader's own load, which leaves out a unit whose reader refuses its record by throwing.
#include "fuzz/support/MapObjectChunkWorld.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static fuzzworld::MapObjectChunkWorld world;
    auto chunk = fuzzworld::MapObjectChunkWorld::chunkOf(game::map::Unit::ChunkTag, data, size);
    auto unit = std::make_unique<game::map::Unit>();
    auto context = world.context(chunk->getVersion());
    game::map::loadMapObject(*unit, *chunk, context);
    return 0;
}

// Map chunks of saves and prepared map files: the encoded chunk tree (read leniently), then the
// whole map loaded from it against a game with one building class.
#include "fuzz/support/MapObjectChunkWorld.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static fuzzworld::MapObjectChunkWorld world;
    // A few megabytes describe any map the loader accepts.
    static const std::size_t limit = game::detail::setInflateLimit(std::size_t(8) << 20);
    (void)limit;
    auto chunk = game::DataChunk::decode(reinterpret_cast<const char*>(data), size);
    if (chunk) {
        game::map::TileMap::loadTileMap(&world.game, *chunk);
    }
    return 0;
}

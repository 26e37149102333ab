// The product instance's unlocks chunk (tag 11): the first byte is the chunk's version, the rest
// its payload, read into a fresh game instance.
#include "game/instance/VarnholtGameInstance.h"
#include "platform/chunks/DataChunk.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) {
        return 0;
    }
    game::DataChunk chunk(game::DataChunk::KindData, 0, 11, data[0]);
    chunk.getPayload().write(reinterpret_cast<const char*>(data + 1), std::streamsize(size - 1));
    varnholt::VarnholtGameInstance game;
    game.loadUnlocks(chunk);
    return 0;
}

// The modifier set's save chunk (tag 15): the first byte is the chunk's version, the rest its
// payload, read into a fresh set.
#include "game/instance/ModifierSet.h"
#include "platform/chunks/DataChunk.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) {
        return 0;
    }
    game::DataChunk chunk(game::DataChunk::KindData, 0, game::ModifierSet::ChunkTag, data[0]);
    chunk.getPayload().write(reinterpret_cast<const char*>(data + 1), std::streamsize(size - 1));
    game::ModifierSet modifiers;
    modifiers.loadChunk(chunk);
    return 0;
}

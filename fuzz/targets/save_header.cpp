// Save-game headers ("save" files): decodes the chunk from the bytes and reads it as a header.
#include "game/instance/SaveGame.h"
#include "platform/chunks/DataChunk.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto chunk = game::DataChunk::decode(reinterpret_cast<const char*>(data), size);
    if (chunk) {
        game::SaveGameHeader header;
        std::string reason;
        game::SaveGame::parseHeader(*chunk, header, &reason);
    }
    return 0;
}

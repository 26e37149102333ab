// Chunk files (save games and the profile): decodes one chunk tree from the bytes and reads every
// payload.
#include "platform/chunks/DataChunk.h"

#include <cstddef>
#include <cstdint>

namespace {

void visit(const game::DataChunk& chunk, int depth)
{
    (void)chunk.getData();
    if (depth > 64) {
        return;
    }
    for (const auto& child : chunk.getChildren()) {
        visit(*child, depth + 1);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto root = game::DataChunk::decode(reinterpret_cast<const char*>(data), size);
    if (root) {
        visit(*root, 0);
        std::string text = root->readString();
        std::uint32_t value = 0;
        root->read32(value);
    }
    return 0;
}

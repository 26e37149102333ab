// Helpers for the economy's save readers, which never trust a count read from a chunk: before a
// loop over stored records they check that the bytes left in the payload can hold them, and
// after reading they check that no read ran past the end. A reader that fails either test applies
// nothing.
#pragma once

#include <cstddef>

namespace game {
class DataChunk;
}

namespace game::eco {

// The payload bytes not read yet; 0 after a read ran past the end.
std::size_t payloadBytesLeft(DataChunk& chunk);
// True once a read of the chunk has run past the end of its payload (the flag stays set).
bool payloadReadFailed(DataChunk& chunk);
// Whether `count` records of `recordSize` bytes each fit in the bytes left.
bool payloadHolds(DataChunk& chunk, std::size_t count, std::size_t recordSize);

} // namespace game::eco

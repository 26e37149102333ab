/*
 * Checks save data against the payload stream, using the stream's fail flag as the one error
 * state: short reads and refused numbers both set it, so a reader can test once after several
 * reads.
 */
#include "game/eco/SaveChunkReading.h"

#include "platform/chunks/DataChunk.h"

namespace game::eco {

std::size_t payloadBytesLeft(DataChunk& chunk)
{
    std::stringstream& payload = chunk.getPayload();
    if (payload.fail()) {
        return 0;
    }
    const std::streampos position = payload.tellg();
    payload.seekg(0, std::ios::end);
    const std::streampos end = payload.tellg();
    payload.seekg(position);
    if (position < 0 || end < position) {
        return 0;
    }
    return static_cast<std::size_t>(end - position);
}

bool payloadReadFailed(DataChunk& chunk)
{
    return chunk.getPayload().fail();
}

bool payloadHolds(DataChunk& chunk, std::size_t count, std::size_t recordSize)
{
    if (payloadReadFailed(chunk)) {
        return false;
    }
    // Dividing avoids the overflow that count times size could cause. With 12 bytes left, 5-byte
    // records fit twice.
    return recordSize == 0 || count <= payloadBytesLeft(chunk) / recordSize;
}

void readSavedFloat(DataChunk& chunk, float& value, float low, float high)
{
    float read = value;
    chunk.read32(read);
    if (payloadReadFailed(chunk)) {
        return;
    }
    if (!savedFloatIn(read, low, high)) {
        chunk.getPayload().setstate(std::ios::failbit);
        return;
    }
    value = read;
}

} // namespace game::eco

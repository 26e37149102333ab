// Helpers for the save readers, which never trust a count or a number read from a chunk: before a
// loop over stored records they check that the bytes left in the payload can hold them, after
// reading they check that no read ran past the end, and every float they read is checked to be
// finite and within the range its meaning allows. A reader that fails a test applies nothing (or
// the documented fallback of the value).
#pragma once

#include <cmath>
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

// Reads a float that must be a number within [low, high]. One that is not fails the payload's
// reading as a read past its end does (payloadReadFailed turns true), so the reader refuses its
// record; the variable is then left unchanged.
void readSavedFloat(DataChunk& chunk, float& value, float low, float high);

// Whether a float read from a save is a number within [low, high] (NaN and the infinities never
// are).
inline bool savedFloatIn(float value, float low, float high)
{
    return std::isfinite(value) && value >= low && value <= high;
}

// The largest amount of goods, coins or units a save may hold in one number: far beyond any game,
// and small enough that amounts turn into ints without overflow.
constexpr float MaxSavedAmount = 1.0e9f;
// The largest magnitude of any other number a save holds (priorities, need values, progress).
constexpr float MaxSavedValue = 1.0e9f;
// The largest factor (a price factor, a modifier's value) a save may hold.
constexpr float MaxSavedFactor = 1000.0f;
// The longest timer or duration a save may hold, in game seconds (about 31 years).
constexpr float MaxSavedSeconds = 1.0e9f;

} // namespace game::eco

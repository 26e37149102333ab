/*
 * Draws random numbers from a linear congruential state, two bits per step, and scales the
 * assembled 32-bit words into ranges. The free functions share globalRandom, so each call moves on
 * the sequence the next one sees.
 */
#include "platform/util/Random.h"

#include <cmath>
#include <ctime>

namespace qvutil {

Random globalRandom(static_cast<uint32_t>(static_cast<uint64_t>(std::time(nullptr)) & 0xffffffffu));

uint32_t Random::step()
{
    // The low bits of such a generator repeat with short periods, so the top two are taken.
    return rawStep() >> 30;
}

uint32_t Random::nextUInt32()
{
    uint32_t result = 0;
    for (int i = 0; i < 16; ++i) {
        result = (result << 2) | step();
    }
    return result;
}

uint16_t Random::nextUInt16()
{
    uint32_t result = 0;
    for (int i = 0; i < 8; ++i) {
        result = (result << 2) | step();
    }
    return static_cast<uint16_t>(result);
}

float Random::nextFloat()
{
    return static_cast<float>(nextUInt32()) * (1.0f / 4294967296.0f);
}

int Random::nextInt(int a, int b)
{
    const int64_t lo = a < b ? a : b;
    const int64_t hi = a < b ? b : a;
    const uint64_t span = static_cast<uint64_t>(hi - lo + 1);
    // With bounds 3 and 1, span is 3; a draw of 0x80000000 gives 1.5, cut to 1, so the result is
    // 2.
    const uint64_t u = nextUInt32();
    return static_cast<int>(lo + static_cast<int64_t>((u * span) >> 32));
}

uint16_t randomUInt16()
{
    return globalRandom.nextUInt16();
}

int randomInt(int n)
{
    const int64_t product = static_cast<int64_t>(globalRandom.nextUInt32()) * n;
    // floor(product / 2^32), also for a negative n.
    const int64_t scaled =
        product >= 0 ? product / 4294967296LL : -((-product + 4294967295LL) / 4294967296LL);
    return static_cast<int>(scaled);
}

float randomGaussian()
{
    double x = 0.0;
    double s = 0.0;
    do {
        x = 2.0 * globalRandom.nextUInt32() / 4294967295.0 - 1.0;
        const double y = 2.0 * globalRandom.nextUInt32() / 4294967295.0 - 1.0;
        // Pairs outside the unit circle are drawn again, and so is s = 0, whose logarithm is
        // infinite.
        s = x * x + y * y;
    } while (s <= 0.0 || s >= 1.0);
    const float factor = static_cast<float>(std::sqrt(-2.0 * std::log(s) / s));
    return static_cast<float>(x * factor);
}

} // namespace qvutil

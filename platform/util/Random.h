// The game's pseudo-random generator: a 32-bit linear congruential generator of which each step
// yields only the top two bits. The process-wide globalRandom serves the main thread; other
// threads keep their own Random.
#pragma once

#include <cstdint>

namespace qvutil {

class Random {
public:
    explicit Random(uint32_t seed = 0) : m_state(seed) {}

    void setSeed(uint32_t seed) { m_state = seed; }
    uint32_t getState() const { return m_state; }

    // Sixteen steps, the first step's two bits most significant.
    uint32_t nextUInt32();
    // Eight steps packed the same way.
    uint16_t nextUInt16();
    // nextUInt32 scaled into [0, 1]; values near 2^32 round up to exactly 1.0.
    float nextFloat();
    // An int between the two bounds, both included, in either order.
    int nextInt(int a, int b);
    // One raw step: the state s becomes s * 3039177861 + 1 (mod 2^32); returns the new state.
    uint32_t rawStep()
    {
        m_state = m_state * 3039177861u + 1u;
        return m_state;
    }

private:
    uint32_t step();

    uint32_t m_state;
};

// Seeded with the time in seconds during static initialisation.
extern Random globalRandom;

// 16 bits from globalRandom.
uint16_t randomUInt16();
// An int in [0, n - 1] from globalRandom.
int randomInt(int n);
// A standard normal value from globalRandom (polar method).
float randomGaussian();

} // namespace qvutil

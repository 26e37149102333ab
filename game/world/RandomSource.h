// The random numbers of the world model. The game installs its shared generator at start-up
// (the platform's globalRandom lives in a library that links the engine, which the model must
// not); tests install a seeded one. Without an installed source a fixed-seed generator serves.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

namespace game::map {

using RandomSource = std::uint32_t (*)();

void setRandomSource(RandomSource source);
// The next 32-bit value of the installed source.
std::uint32_t nextRandomUInt32();

// One raw step of the generator behind the source (qvutil::Random::rawStep of the global
// generator in the game): the new 32-bit state. Installed together with the source; without one
// a fixed-seed generator of the same recurrence serves.
void setRandomRawStep(RandomSource rawStep);
std::uint32_t nextRandomRawStep();

// A generator of its own for code that may run on the path-finder worker, which must not draw
// the shared generator while the game thread uses it. It is seeded from the installed source on
// the thread that makes it (or with a given seed) and steps like the shared generator from then
// on.
class LocalRandom {
public:
    // Seeded with the next value of the calling thread's source.
    LocalRandom();
    explicit LocalRandom(std::uint32_t seed) : m_state(seed) {}

    void setSeed(std::uint32_t seed) { m_state = seed; }
    // Sixteen raw steps, each giving the top two bits of the new state, the first most
    // significant.
    std::uint32_t nextUInt32();
    // One raw step: the new state.
    std::uint32_t rawStep()
    {
        m_state = m_state * 3039177861u + 1u;
        return m_state;
    }

private:
    std::uint32_t m_state;
};

// While it lives, the generator given is the calling thread's own: nextRandomUInt32 and
// nextRandomRawStep (and so every draw of the world model, slot choices and randomElement among
// them) draw from it on that thread instead of the installed source. The path-finder worker keeps
// one for the whole of its life, so that no search it runs draws the game thread's generator.
// Scopes nest; each gives back the one before it.
class ThreadRandomScope {
public:
    explicit ThreadRandomScope(LocalRandom& random);
    ~ThreadRandomScope();
    ThreadRandomScope(const ThreadRandomScope&) = delete;
    ThreadRandomScope& operator=(const ThreadRandomScope&) = delete;

private:
    LocalRandom* m_previous;
};

} // namespace game::map

namespace game {

// One element of a non-empty list, drawn uniformly with the calling thread's generator: the only one of a
// list of one without a draw, else the element at trunc(u / (2^32 - 1) x size), kept below the
// size.
template <typename T> T* randomElement(const std::vector<T*>& elements)
{
    if (elements.size() == 1) {
        return elements.front();
    }
    const double u = static_cast<double>(map::nextRandomUInt32());
    const auto index = static_cast<std::size_t>(u / 4294967295.0 * static_cast<double>(elements.size()));
    return elements[std::min(index, elements.size() - 1)];
}

} // namespace game

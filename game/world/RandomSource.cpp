/*
 * Serves random numbers from the first generator available: the calling thread's own, then the
 * installed function, then a generator seeded with 0. The installed functions are atomic pointers
 * shared by all threads, while threadRandom exists once per thread and needs no synchronisation.
 */
#include "game/world/RandomSource.h"

#include <atomic>
#include <random>

namespace game::map {

namespace {

std::atomic<RandomSource> installedSource{nullptr};
std::atomic<RandomSource> installedRawStep{nullptr};
// The calling thread's own generator (ThreadRandomScope), when it has one.
thread_local LocalRandom* threadRandom = nullptr;

std::uint32_t fallbackSource()
{
    static std::mt19937 generator(0);
    return static_cast<std::uint32_t>(generator());
}

std::uint32_t fallbackRawStep()
{
    static std::uint32_t state = 0;
    state = state * 3039177861u + 1u;
    return state;
}

} // namespace

void setRandomSource(RandomSource source)
{
    installedSource.store(source);
}

std::uint32_t nextRandomUInt32()
{
    if (threadRandom) {
        return threadRandom->nextUInt32();
    }
    // Loaded once, so the test and the call use the same function even when another thread
    // installs a new one in between.
    RandomSource source = installedSource.load();
    return source ? source() : fallbackSource();
}

void setRandomRawStep(RandomSource rawStep)
{
    installedRawStep.store(rawStep);
}

std::uint32_t nextRandomRawStep()
{
    if (threadRandom) {
        return threadRandom->rawStep();
    }
    RandomSource rawStep = installedRawStep.load();
    return rawStep ? rawStep() : fallbackRawStep();
}

LocalRandom::LocalRandom() : m_state(nextRandomUInt32()) {}

std::uint32_t LocalRandom::nextUInt32()
{
    std::uint32_t value = 0;
    for (int i = 0; i < 16; ++i) {
        value = (value << 2) | (rawStep() >> 30);
    }
    return value;
}

// The old pointer is saved before the body replaces it, so nested scopes must end in reverse
// order, and the generator must outlive its scope.
ThreadRandomScope::ThreadRandomScope(LocalRandom& random) : m_previous(threadRandom)
{
    threadRandom = &random;
}

ThreadRandomScope::~ThreadRandomScope()
{
    threadRandom = m_previous;
}

} // namespace game::map

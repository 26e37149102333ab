#include "game/world/RandomSource.h"

#include <atomic>
#include <random>

namespace game::map {

namespace {

std::atomic<RandomSource> installedSource{nullptr};

std::uint32_t fallbackSource()
{
    static std::mt19937 generator(0);
    return static_cast<std::uint32_t>(generator());
}

} // namespace

void setRandomSource(RandomSource source)
{
    installedSource.store(source);
}

std::uint32_t nextRandomUInt32()
{
    RandomSource source = installedSource.load();
    return source ? source() : fallbackSource();
}

} // namespace game::map

// The random numbers of the world model. The game installs its shared generator at start-up
// (the platform's globalRandom lives in a library that links the engine, which the model must
// not); tests install a seeded one. Without an installed source a fixed-seed generator serves.
#pragma once

#include <cstdint>

namespace game::map {

using RandomSource = std::uint32_t (*)();

void setRandomSource(RandomSource source);
// The next 32-bit value of the installed source.
std::uint32_t nextRandomUInt32();

} // namespace game::map

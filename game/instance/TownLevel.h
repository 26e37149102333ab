// The town levels: a static table of 40 records, each with the experience at which the level is
// reached. Town level and experience belong to the player; the game instance counts them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace game {

struct TownLevel {
    std::uint16_t level = 0;
    std::string icon;
    std::string text;
    std::uint64_t experience = 0;
};

// The 40 levels in order, built on first use.
const std::vector<TownLevel>& getTownLevelTable();
// The record of the level, or null.
const TownLevel* findTownLevel(std::uint16_t level);

} // namespace game

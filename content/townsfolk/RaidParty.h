// One side of a raid or duel as its listeners see it: the side's name ("townies" or "bandits")
// and how many of its members reached the raided building.
#pragma once

#include <string>

namespace varnholt {

struct RaidParty {
    std::string side;
    int arrivals = 0;
};

} // namespace varnholt

// The environment list ("data/sounds/environmentlist.csv"): reads the bytes as the list and picks
// each region's sounds of both kinds for every season, as the ambience does, without playing them.
#include "audio/EnvironmentRegion.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::vector<audio::EnvironmentRegion> regions =
        audio::parseEnvironmentList(std::string(reinterpret_cast<const char*>(data), size));
    for (const audio::EnvironmentRegion& region : regions) {
        for (int season = 0; season <= 5; ++season) {
            region.pickSound(audio::EnvironmentSound::Loop, season);
            region.pickSound(audio::EnvironmentSound::OneShot, season);
        }
    }
    return 0;
}

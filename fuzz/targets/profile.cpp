// The user profile: the bytes become the profile file in the save root, then the profile is
// loaded and migrated as at start-up.
#include "fuzz/support/FuzzScratch.h"
#include "platform/profile/UserProfile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    vhfuzz::writeScratchFile("savegames/profile", data, size);
    game::UserProfile profile;
    profile.init();
    if (profile.load()) {
        profile.migrate();
        (void)profile.getVolumeMusic();
        (void)profile.getWindowMode();
    }
    return 0;
}

// Save groups on disk: the "last" files and the slot headers that a group listing reads. The first
// byte picks the file that gets the rest of the bytes: the save folder's "last" (the last group's
// id), a group's "last" (its last slot's name), or the header file of the group's only slot, which
// the group then opens by reading every slot header.
#include "fuzz/support/FuzzScratch.h"
#include "game/instance/ProductServices.h"
#include "game/instance/SaveGameGroup.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace {

const char* const kGroup = vhfuzz::SaveGroupFolder;

void resetScratch()
{
    std::error_code ignored;
    std::filesystem::remove_all(std::filesystem::path(vhfuzz::scratchRoot()) / "savegames", ignored);
    const std::string slot = std::string(kGroup) + "/autosave00/";
    vhfuzz::writeScratchFile(slot + "map", nullptr, 0);
    vhfuzz::writeScratchFile(slot + "data", nullptr, 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) {
        return 0;
    }
    resetScratch();
    const std::string group = kGroup;
    switch (data[0] % 3) {
    case 0:
        vhfuzz::writeScratchFile("savegames/last", data + 1, size - 1);
        varnholt::SaveGameGroup::readLastGroupId();
        break;
    case 1:
        vhfuzz::writeScratchFile(group + "/last", data + 1, size - 1);
        vhfuzz::writeScratchFile(group + "/autosave00/save", nullptr, 0);
        varnholt::SaveGameGroup::listAll(false);
        break;
    case 2: {
        static const std::uint8_t last[] = {'s', 'a', 'v', 'e', '0', '0'};
        vhfuzz::writeScratchFile(group + "/last", last, sizeof(last));
        vhfuzz::writeScratchFile(group + "/autosave00/save", data + 1, size - 1);
        varnholt::SaveGameGroup::listAll(false);
        break;
    }
    }
    return 0;
}

// The build-menu definition ("data/buildings/<name>.xml"): the bytes become the file, read by the
// definition's parser into a category list.
#include "fuzz/support/FuzzScratch.h"
#include "game/buildmenu/BuildMenuXmlParser.h"
#include "platform/files/FilePath.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (!vhfuzz::writeScratchFile("data/buildings/fuzz_buildmenu.xml", data, size)) {
        return 0;
    }
    std::vector<game::BuildMenuCategory> categories;
    game::BuildMenuXmlParser().load(qvutil::FilePath("data/buildings/fuzz_buildmenu.xml", qvutil::Resources),
                                    categories);
    return 0;
}

// Control schemes ("data/controls/<name>.xml"): the bytes become the scheme's file, read through
// ControlScheme::load.
#include "framework/controller/ControlScheme.h"
#include "fuzz/support/FuzzScratch.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (!vhfuzz::writeScratchFile("data/controls/fuzz.xml", data, size)) {
        return 0;
    }
    glimmerix::ui::ControlScheme::load("fuzz");
    return 0;
}

// Ogg Vorbis sounds: the header probe, the whole-file decoding of a preloaded sound and a few
// blocks of the streaming decoder, all through the sound resource as the audio thread uses it.
#include "fuzz/support/FuzzScratch.h"
#include "platform/audio/SoundResource.h"
#include "platform/files/FilePath.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    vhfuzz::writeScratchFile("input.ogg", data, size);
    const qvutil::FilePath path("input.ogg", qvutil::Resources);

    auto preloaded = std::make_shared<qvinternal::SoundResource>(1, 0, path, false);
    preloaded->prepare();

    auto streamed = std::make_shared<qvinternal::SoundResource>(2, 0, path, true);
    if (streamed->prepare()) {
        auto handle = streamed->openHandle();
        std::vector<char> block(std::size_t(streamed->getBufferSize()));
        for (int i = 0; i < 4; ++i) {
            if (streamed->read(handle.get(), i == 1, block.data(), int(block.size())).frames <= 0) {
                break;
            }
        }
    }
    return 0;
}

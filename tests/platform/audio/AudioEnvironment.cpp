/*
 * Prepares what the audio tests share and takes it down at the end of the program. Static
 * initialization registers the environment with GoogleTest, which calls SetUp before the first
 * test and TearDown after the last. SetUp creates the scratch directories, points the resource
 * root at one of them, fills it with generated sounds and starts the engine last.
 */
#include "tests/platform/audio/AudioEnvironment.h"

#include "platform/audio/AudioEngine.h"
#include "platform/files/FileRoots.h"
#include "tests/platform/audio/AudioTestSupport.h"
#include "tests/support/TempSaveRoot.h"

#include <gtest/gtest.h>

#include <memory>

namespace audiotest {

const char* const kShortMono = "sounds/short_mono.ogg";
const char* const kStereo = "sounds/stereo.ogg";
const char* const kThreeChannel = "sounds/three.ogg";
const char* const kLongStream = "sounds/long_stream.ogg";
const char* const kBig = "sounds/big.ogg";
const char* const kNotOgg = "sounds/not_ogg.ogg";
const char* const kEmpty = "sounds/empty.ogg";
const char* const kMissing = "sounds/missing.ogg";
const char* const kGranuleUnset = "sounds/granule_unset.ogg";
const char* const kGranuleWide = "sounds/granule_wide.ogg";

namespace {

std::unique_ptr<vhtest::TempSaveRoot> s_saveRoot;
std::unique_ptr<vhtest::TempDir> s_resources;

// The same file with the granule position of its last page replaced.
std::vector<uint8_t> withLastGranule(std::vector<uint8_t> bytes, uint64_t granule)
{
    // An Ogg page header takes at least 27 bytes, so the last one can start no later than here;
    // the input must be at least that long. Searching backwards finds the last page first, and
    // input without a page comes back unchanged.
    for (size_t i = bytes.size() - 27;; --i) {
        if (bytes[i] == 'O' && bytes[i + 1] == 'g' && bytes[i + 2] == 'g' && bytes[i + 3] == 'S') {
            for (int b = 0; b < 8; ++b) {
                // The granule position is stored at offset 6 of the page header, lowest byte
                // first.
                bytes[i + 6 + size_t(b)] = uint8_t(granule >> (8 * b));
            }
            break;
        }
        if (i == 0) {
            break;
        }
    }
    return bytes;
}

class AudioEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        s_saveRoot = std::make_unique<vhtest::TempSaveRoot>();
        s_resources = std::make_unique<vhtest::TempDir>();
        qvutil::initPlatformDirectories();
        qvutil::setLocationRoot(qvutil::Resources, s_resources->path());
        qvutil::clearResourceSearchPaths();

        // No file is written for kMissing, so its path leads nowhere.
        const std::string root = s_resources->path();
        std::vector<uint8_t> shortMono = makeOgg(1, 0.1f, 22050);
        writeFile(root, kShortMono, shortMono);
        writeFile(root, kStereo, makeOgg(2, 1.0f, 22050));
        writeFile(root, kThreeChannel, makeOgg(3, 0.2f, 22050));
        writeFile(root, kLongStream, makeOgg(1, 1.0f, 96000));
        writeFile(root, kBig, makeOgg(2, 6.0f, 96000, 1500.0f));
        writeFile(root, kNotOgg, std::vector<uint8_t>(2000, 'x'));
        writeFile(root, kEmpty, {});
        writeFile(root, kGranuleUnset, withLastGranule(shortMono, ~uint64_t(0)));
        // The low 32 bits alone would read as 5, so a reader that cuts the position short gets a
        // plausible but wrong length.
        writeFile(root, kGranuleWide, withLastGranule(shortMono, uint64_t(1) << 32 | 5));

        qvutil::AudioEngine::getInstance()->init();
    }

    void TearDown() override
    {
        // The engine stops before the directories go, so that its thread is not still reading
        // sounds from them.
        qvutil::AudioEngine::getInstance()->shutdown();
        s_resources.reset();
        s_saveRoot.reset();
    }
};

// The variable exists to make the call run before main; GoogleTest owns and deletes the
// environment.
const ::testing::Environment* const s_environment =
    ::testing::AddGlobalTestEnvironment(new AudioEnvironment());

} // namespace

// Empty before SetUp and after TearDown, when there is no resource directory.
std::string resourceRoot()
{
    return s_resources ? s_resources->path() : std::string();
}

} // namespace audiotest

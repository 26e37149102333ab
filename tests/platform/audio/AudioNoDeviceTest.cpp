// The audio engine before it is started and on a machine where no sound device opens. OpenAL Soft
// is pointed at a back end that does not exist before anything opens a device.
#include "platform/audio/AudioEngine.h"
#include "platform/audio/AudioPause.h"
#include "platform/audio/AudioPlayer.h"
#include "platform/files/FileRoots.h"
#include "platform/mainthread/MainThreadQueue.h"
#include "tests/platform/audio/AudioTestSupport.h"
#include "tests/support/TempSaveRoot.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

using qvutil::AudioEngine;
using qvutil::AudioPlayer;
using qvutil::PlaybackError;

namespace {

TEST(AudioWithoutDevice, NothingRunsBeforeInitAndEveryPlayFailsToStartAfterIt)
{
    vhtest::TempSaveRoot saveRoot;
    vhtest::TempDir resources;
    qvutil::initPlatformDirectories();
    qvutil::setLocationRoot(qvutil::Resources, resources.path());
    audiotest::writeFile(resources.path(), "sounds/tone.ogg", audiotest::makeOgg(1, 0.1f, 22050));
    ::setenv("ALSOFT_DRIVERS", "no-such-backend", 1);
    // OpenAL Soft as talkative as it gets: the game still says one line only.
    ::setenv("ALSOFT_LOGLEVEL", "3", 1);

    AudioEngine* engine = AudioEngine::getInstance();
    engine->createPool(1, 2, 1);
    engine->registerSound(1, 1, qvutil::FilePath("sounds/tone.ogg", qvutil::Resources), false, false);

    // Before init: commands are dropped, a played player never reports.
    bool ran = false;
    engine->runOnAudioThread([&ran]() { ran = true; });
    std::vector<PlaybackError> errors;
    AudioPlayer* early = engine->createPlayer(1, 1);
    early->retain();
    early->setErrorCallback([&](AudioPlayer*, PlaybackError e) { errors.push_back(e); });
    early->play();
    qvutil::addAudioPauseReason(1);
    qvutil::removeAudioPauseReason(1);

    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(engine->init());
    EXPECT_TRUE(engine->init());
    EXPECT_TRUE(audiotest::runOnAudioThreadAndWait([]() {}));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "No sound device could be opened: the game runs without sound.\n");
    qvutil::processMainThreadQueue();
    EXPECT_FALSE(ran);
    EXPECT_TRUE(errors.empty());
    early->stop();
    early->release();

    // After init without a device: the loop runs, every start fails and is reported.
    AudioPlayer* player = engine->createPlayer(1, 1);
    player->setErrorCallback([&](AudioPlayer*, PlaybackError e) { errors.push_back(e); });
    player->play();
    ASSERT_TRUE(audiotest::pumpUntil([&]() { return !errors.empty(); }));
    EXPECT_EQ(std::vector<PlaybackError>{PlaybackError::StartFailed}, errors);
    EXPECT_EQ(0u, engine->getLivePlayerCount());

    audiotest::drainAutoreleasePool();
    engine->shutdown();
}

} // namespace

/*
 * Plays real sounds through the engine and checks what comes back: player state, OpenAL source
 * values, voice counts and callbacks. Commands go from the test thread to the audio thread, while
 * completions and errors return through the main-thread queue, so a test must pump that queue
 * before it can see them. State owned by the audio thread is read there by the fixture's helpers.
 * Players, counters and the pool live in the fixture and are taken down after each test.
 */
#include "platform/audio/AudioPlayer.h"
#include "platform/audio/AudioEngine.h"
#include "platform/audio/NativeAudioPlayer.h"
#include "platform/audio/SoundPool.h"
#include "platform/audio/SoundResource.h"
#include "tests/platform/audio/AudioEnvironment.h"
#include "tests/platform/audio/AudioTestSupport.h"

#include <AL/al.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace audiotest;
using qvinternal::AbstractNativeAudioPlayer;
using qvutil::AudioEngine;
using qvutil::AudioPlayer;
using qvutil::PlaybackError;

namespace {

// Each test plays in a pool and category of its own, so that voices and volumes of one test
// never reach another.
class AudioPlayerTest : public ::testing::Test {
protected:
    // One id names both the pool and its category, so a test can change the category volume
    // through poolId. The limit of 2 voices is what PoolLimitsTheVoices counts on.
    void SetUp() override
    {
        engine = AudioEngine::getInstance();
        poolId = uniqueId();
        engine->createPool(poolId, 2, poolId);
        pool = engine->getPool(poolId);
    }

    // The callbacks go first because they capture the fixture. The release pairs with the retain
    // in makePlayer, draining drops the references still held by the autorelease pool, and the
    // last pass lets the audio thread work off the commands this caused.
    void TearDown() override
    {
        for (AudioPlayer* player : players) {
            player->setCompletionCallback(nullptr);
            player->setErrorCallback(nullptr);
            player->stop();
            player->release();
        }
        drainAutoreleasePool();
        pumpPasses(1);
    }

    int addSound(const char* path, bool stream)
    {
        int id = uniqueId();
        engine->registerSound(id, poolId, qvutil::FilePath(path, qvutil::Resources), stream, stream);
        return id;
    }

    // A player the test keeps until its end, counting its callbacks.
    AudioPlayer* makePlayer(int soundId)
    {
        AudioPlayer* player = engine->createPlayer(poolId, soundId);
        EXPECT_NE(nullptr, player);
        // The reference from createPlayer belongs to the autorelease pool. Without this retain,
        // the pointer in players could dangle once that pool is drained.
        player->retain();
        players.push_back(player);
        player->setCompletionCallback([this](AudioPlayer*) { ++completions; });
        player->setErrorCallback([this](AudioPlayer*, PlaybackError error) { errors.push_back(error); });
        return player;
    }

    // The read is itself a command for the audio thread, so it sees the effect of a play, pause or
    // stop sent before it. The lambda holds the native player, not the AudioPlayer.
    int stateOf(AudioPlayer* player)
    {
        auto native = player->getNativePlayer();
        return readOnAudioThread<int>([native]() { return native->getState(); });
    }

    int activeVoices()
    {
        auto p = pool;
        return readOnAudioThread<int>([p]() { return p->activeVoices; });
    }

    // Returns 0 when the player has no source. No OpenAL source state has that value, so it can't
    // be mistaken for AL_PLAYING or AL_PAUSED.
    ALint sourceState(AudioPlayer* player)
    {
        auto native = player->getNativePlayer();
        return readOnAudioThread<ALint>([native]() {
            ALint state = 0;
            if (native->getSource() != 0) {
                alGetSourcei(native->getSource(), AL_SOURCE_STATE, &state);
            }
            return state;
        });
    }

    AudioEngine* engine = nullptr;
    int poolId = 0;
    std::shared_ptr<qvinternal::SoundPool> pool;
    std::vector<AudioPlayer*> players;
    int completions = 0;
    std::vector<PlaybackError> errors;
};

TEST_F(AudioPlayerTest, PlaysThroughTheAudioThreadToItsEnd)
{
    struct Case {
        const char* path;
        bool stream;
        float seconds;
    };
    const Case cases[] = {
        {kShortMono, false, 0.1f},
        {kShortMono, true, 0.1f},
        {kStereo, true, 1.0f},
        {kLongStream, true, 1.0f}, // more than four buffers: refilled by the passes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + (c.stream ? " streamed" : " decoded"));
        completions = 0;
        errors.clear();
        AudioPlayer* player = makePlayer(addSound(c.path, c.stream));
        if (c.stream) {
            EXPECT_EQ(0.0f, player->getDuration()); // a streamed sound is probed at its first play
        }
        player->play();
        EXPECT_TRUE(engine->isLivePlayer(player));
        EXPECT_EQ(1, activeVoices());
        // The audio thread plays in real time: on a busy machine a tenth of a second can pass
        // before this thread reads the state, and the short sound has already played to its end.
        const int state = stateOf(player);
        if (c.seconds >= 1.0f) {
            EXPECT_EQ(AbstractNativeAudioPlayer::Playing, state);
        } else {
            EXPECT_TRUE(state == AbstractNativeAudioPlayer::Playing ||
                        state == AbstractNativeAudioPlayer::Stopped)
                << state;
        }

        // Waiting for an error as well ends the wait at once when playback fails, instead of
        // running into the timeout. The checks below then tell the two outcomes apart.
        ASSERT_TRUE(pumpUntil([&]() { return completions > 0 || !errors.empty(); }));
        EXPECT_EQ(1, completions);
        EXPECT_TRUE(errors.empty());
        EXPECT_FALSE(engine->isLivePlayer(player));
        EXPECT_EQ(0, activeVoices());
        EXPECT_EQ(AbstractNativeAudioPlayer::Stopped, stateOf(player));
        // The short sound has 2205 frames at 22050 Hz, which is 0.1 s. For a streamed sound this
        // also shows that the duration, 0 before play, was filled in by playing.
        EXPECT_NEAR(c.seconds, player->getDuration(), 0.001f);

        if (c.seconds < 0.5f) {
            // A finished sound plays again.
            player->play();
            // The counter still stands at 1 from the first round, so the second completion is the
            // one that takes it past 1.
            ASSERT_TRUE(pumpUntil([&]() { return completions > 1; }));
        }
    }
}

TEST_F(AudioPlayerTest, EngineKeepsAPlayerAliveUntilItsCompletion)
{
    // Created without makePlayer on purpose: with no retain by the test, only the autorelease pool
    // and, during playback, the engine hold the player.
    AudioPlayer* player = engine->createPlayer(poolId, addSound(kShortMono, false));
    ASSERT_NE(nullptr, player);
    bool finished = false;
    player->setCompletionCallback([&](AudioPlayer*) { finished = true; });
    // The native player outlives its AudioPlayer through this pointer. Its owner turns null when
    // the player is destroyed, which lets the test observe the destruction without touching the
    // freed object.
    auto native = player->getNativePlayer();
    player->play();
    drainAutoreleasePool(); // the owner lets go while the sound plays

    EXPECT_EQ(player, native->getOwner());
    ASSERT_TRUE(pumpUntil([&]() { return finished; }));
    EXPECT_EQ(nullptr, native->getOwner()); // the engine's reference went after the callback
}

TEST_F(AudioPlayerTest, LoopingSoundPlaysOnUntilTheLoopIsCleared)
{
    for (bool stream : {false, true}) {
        SCOPED_TRACE(stream ? "streamed" : "decoded");
        completions = 0;
        AudioPlayer* player = makePlayer(addSound(kShortMono, stream));
        player->setLoop(true);
        player->play();
        pumpPasses(5); // well past the 0.1 s of the sound
        EXPECT_EQ(0, completions);
        EXPECT_EQ(AbstractNativeAudioPlayer::Playing, stateOf(player));
        EXPECT_EQ(AL_PLAYING, sourceState(player));

        // Clearing the flag does not cut the sound off: the player runs on to the end of the sound
        // and then completes like one that never looped.
        player->setLoop(false);
        ASSERT_TRUE(pumpUntil([&]() { return completions > 0; }));
        EXPECT_TRUE(errors.empty());
    }
}

TEST_F(AudioPlayerTest, PoolLimitsTheVoices)
{
    int sound = addSound(kShortMono, false);
    AudioPlayer* a = makePlayer(sound);
    AudioPlayer* b = makePlayer(sound);
    AudioPlayer* c = makePlayer(sound);
    // Looping keeps a and b from finishing and handing back a voice, so both of the pool's 2
    // voices are surely taken when c plays.
    a->setLoop(true);
    b->setLoop(true);
    a->play();
    b->play();
    c->play();
    ASSERT_TRUE(pumpUntil([&]() { return !errors.empty(); }));
    EXPECT_EQ(std::vector<PlaybackError>{PlaybackError::PoolExhausted}, errors);
    EXPECT_FALSE(engine->isLivePlayer(c));
    EXPECT_EQ(2, activeVoices());

    // Stopping a frees one voice, which c then takes: the error count stays at 1 and the voice
    // count is 2 again.
    a->stop();
    c->setLoop(true);
    c->play();
    pumpPasses(1);
    EXPECT_EQ(1u, errors.size());
    EXPECT_EQ(AbstractNativeAudioPlayer::Playing, stateOf(c));
    EXPECT_EQ(2, activeVoices());
}

TEST_F(AudioPlayerTest, PauseResumeAndStopKeepTheVoiceCount)
{
    AudioPlayer* player = makePlayer(addSound(kShortMono, true));
    player->setLoop(true);
    player->play();
    player->pause();
    EXPECT_EQ(AbstractNativeAudioPlayer::Paused, stateOf(player));
    EXPECT_EQ(AL_PAUSED, sourceState(player));
    // A paused player keeps its voice and its place in the live list. Only the stop further down
    // gives both back, even though it comes while the player is paused.
    EXPECT_EQ(1, activeVoices());
    EXPECT_TRUE(engine->isLivePlayer(player));

    player->play(); // resumes
    EXPECT_EQ(AbstractNativeAudioPlayer::Playing, stateOf(player));
    EXPECT_EQ(1, activeVoices());

    player->pause();
    player->resume();
    EXPECT_EQ(AL_PLAYING, sourceState(player));

    player->pause();
    player->stop();
    EXPECT_EQ(AbstractNativeAudioPlayer::Stopped, stateOf(player));
    EXPECT_EQ(0, activeVoices());
    EXPECT_FALSE(engine->isLivePlayer(player));
    EXPECT_EQ(0, completions);
}

TEST_F(AudioPlayerTest, PlayEntersTheLiveListOnceAndStopReleasesOnlyWhatPlayTook)
{
    AudioPlayer* idle = makePlayer(addSound(kShortMono, false));
    // This player was never played, so the engine holds no reference to it. If stop released one
    // anyway, it would use up the test's own reference and the release in TearDown would be one
    // too many.
    unsigned int before = idle->getReferenceCount();
    idle->stop();
    EXPECT_EQ(before, idle->getReferenceCount());

    AudioPlayer* player = makePlayer(addSound(kShortMono, false));
    size_t live = engine->getLivePlayerCount();
    player->setLoop(true);
    player->play();
    // Playing a sound that already plays must add neither a second live entry nor a second voice,
    // because the single stop below has to undo both calls.
    player->play();
    EXPECT_EQ(live + 1, engine->getLivePlayerCount());
    pumpPasses(1);
    EXPECT_EQ(1, activeVoices());
    player->stop();
    EXPECT_EQ(live, engine->getLivePlayerCount());
}

TEST_F(AudioPlayerTest, VolumePanAndCategoryReachTheSource)
{
    AudioPlayer* player = makePlayer(addSound(kShortMono, false));
    player->setVolume(2.0f);
    // Values out of range are clamped, not refused: volume 2 becomes 1 and pan -3 becomes -1.
    EXPECT_EQ(1.0f, player->getVolume());
    player->setPan(-3.0f);
    EXPECT_EQ(-1.0f, player->getPan());

    player->setLoop(true);
    player->setVolume(0.5f);
    player->setPan(1.0f);
    player->play();
    // Set after play, so the new category volume has to reach a source that is already sounding.
    engine->setCategoryVolume(poolId, 0.5f);
    auto native = player->getNativePlayer();
    auto readSource = [native]() {
        // The filler -9 is neither a gain nor a coordinate expected below, so a read that did not
        // happen fails the checks. Element 0 takes the gain and elements 1 to 3 the position.
        std::vector<float> v(4, -9.0f);
        runOnAudioThreadAndWait([&]() {
            alGetSourcef(native->getSource(), AL_GAIN, &v[0]);
            alGetSourcefv(native->getSource(), AL_POSITION, &v[1]);
        });
        return v;
    };
    std::vector<float> v = readSource();
    // Player volume 0.5 times category volume 0.5 gives 0.25. Full right pan puts the source at
    // (1, 0, 0).
    EXPECT_NEAR(0.25f, v[0], 1e-6f);
    EXPECT_NEAR(1.0f, v[1], 1e-6f);
    EXPECT_NEAR(0.0f, v[2], 1e-6f);
    EXPECT_NEAR(0.0f, v[3], 1e-6f);

    // Muting silences the source but keeps the category volume, so unmuting brings back 0.25
    // without setting it again.
    engine->setCategoryMuted(poolId, true);
    EXPECT_EQ(0.0f, readSource()[0]);
    engine->setCategoryMuted(poolId, false);
    EXPECT_NEAR(0.25f, readSource()[0], 1e-6f);
}

TEST(AudioPan, PlacesTheSourceOnTheUnitHalfCircle)
{
    // Each row holds a pan and the expected x, y and z. All three points lie at distance 1 from
    // the origin, so panning from side to side does not move the source further away.
    const float cases[][4] = {
        {-1.0f, -1.0f, 0.0f, 0.0f},
        {0.0f, 0.0f, 0.0f, 1.0f},
        {1.0f, 1.0f, 0.0f, 0.0f},
    };
    for (const auto& c : cases) {
        float position[3];
        qvinternal::panPosition(c[0], position);
        EXPECT_NEAR(c[1], position[0], 1e-6f) << c[0];
        EXPECT_EQ(c[2], position[1]) << c[0];
        EXPECT_NEAR(c[3], position[2], 1e-6f) << c[0];
    }
}

TEST_F(AudioPlayerTest, FailuresReachTheErrorCallbackAndLeaveTheLiveList)
{
    struct Case {
        const char* path;
        bool stream;
        bool disable;
        PlaybackError error;
    };
    const Case cases[] = {
        {kMissing, true, false, PlaybackError::LoadFailed},
        {kNotOgg, true, false, PlaybackError::LoadFailed},
        {kMissing, false, false, PlaybackError::LoadFailed},
        {kThreeChannel, true, false, PlaybackError::LoadFailed},
        {kThreeChannel, false, false, PlaybackError::LoadFailed},
        {kShortMono, false, true, PlaybackError::CategoryDisabled},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        errors.clear();
        // Set for each row, so that only the row with disable set runs in a disabled category. It
        // is the last row, hence the call after the loop that enables the category again.
        engine->setCategoryEnabled(poolId, !c.disable);
        AudioPlayer* player = makePlayer(addSound(c.path, c.stream));
        player->play();
        ASSERT_TRUE(pumpUntil([&]() { return !errors.empty(); }));
        // Comparing the whole vector also catches an error that was reported twice.
        EXPECT_EQ(std::vector<PlaybackError>{c.error}, errors);
        EXPECT_FALSE(engine->isLivePlayer(player));
        // A failed play has to return its voice. With a limit of 2, voices kept by failures would
        // soon turn later errors into PoolExhausted.
        EXPECT_EQ(0, activeVoices());
    }
    engine->setCategoryEnabled(poolId, true);
    EXPECT_EQ(0, completions);
}

TEST_F(AudioPlayerTest, DestroyedPlayerStillRunsItsQueuedCommandsAndReportsNothing)
{
    bool called = false;
    AudioPlayer* player = engine->createPlayer(poolId, addSound(kShortMono, false));
    player->setCompletionCallback([&](AudioPlayer*) { called = true; });
    player->setErrorCallback([&](AudioPlayer*, PlaybackError) { called = true; });
    player->setVolume(0.3f);
    player->setLoop(true);
    auto native = player->getNativePlayer();
    // The pool held the only reference, so this destroys the player while commands such as the
    // volume change may still wait for the audio thread. They can still run because they work on
    // the native player.
    drainAutoreleasePool();
    EXPECT_EQ(nullptr, native->getOwner());

    pumpPasses(2);
    EXPECT_FALSE(called);
    EXPECT_NEAR(0.3f, native->getVolume(), 1e-6f);
    // The player was never started, so it never took a source.
    EXPECT_EQ(0u, native->getSource());
}

} // namespace

/*
 * Drives the shared audio engine from the test thread and checks what arrives on the audio thread.
 * Engine calls post commands, and the tests read native player state through further commands
 * posted behind them, so a read sees the effect of the calls before it. The engine is one instance
 * for the whole program, which is why most tests take fresh ids from uniqueId() and leave pools
 * and sounds of other tests alone. The cases cover category gains, pause reasons, registration,
 * preloading, the game's sound settings and the timing and order of the sound thread.
 */
#include "platform/audio/AudioEngine.h"
#include "platform/audio/AudioCategories.h"
#include "platform/audio/AudioPause.h"
#include "platform/audio/AudioPlayer.h"
#include "platform/audio/NativeAudioPlayer.h"
#include "platform/audio/SoundPool.h"
#include "platform/audio/SoundResource.h"
#include "platform/audio/SoundThread.h"
#include "tests/platform/audio/AudioEnvironment.h"
#include "tests/platform/audio/AudioTestSupport.h"

#include <AL/al.h>
#include <gtest/gtest.h>

#include <thread>

using namespace audiotest;
using qvinternal::AbstractNativeAudioPlayer;
using qvutil::AudioEngine;
using qvutil::AudioPlayer;

namespace {

// A looping player that stays live for the whole test.
class LivePlayerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine = AudioEngine::getInstance();
        category = uniqueId();
        // One fresh id serves as both pool id and category, so a category change made here cannot
        // touch another test's pool. The pool's four voices leave room for the two players that
        // the pause test runs at once.
        engine->createPool(category, 4, category);
        soundId = uniqueId();
        engine->registerSound(soundId, category, qvutil::FilePath(kShortMono, qvutil::Resources), false,
                              false);
    }

    // Gives back the reference taken in startLooping, then drains the autorelease pool and pumps a
    // pass so that the audio thread handles the stops before the next test starts.
    void TearDown() override
    {
        for (AudioPlayer* player : players) {
            player->stop();
            player->release();
        }
        drainAutoreleasePool();
        pumpPasses(1);
    }

    AudioPlayer* startLooping(int poolId)
    {
        AudioPlayer* player = engine->createPlayer(poolId, soundId);
        // The test's own reference keeps the player valid when the autorelease pool is drained;
        // TearDown releases it.
        player->retain();
        players.push_back(player);
        player->setLoop(true);
        player->play();
        return player;
    }

    // Marks the native player's volume on the audio thread; a re-posted gain command overwrites
    // the mark with the player's own volume.
    static void markVolume(AudioPlayer* player)
    {
        auto native = player->getNativePlayer();
        // The mark 0.125 differs from the player's own volume of 1.0, so a later read tells
        // whether a gain command ran in between. Waiting here makes sure the mark is in place
        // before the test changes a category.
        runOnAudioThreadAndWait([native]() { native->setVolume(0.125f); });
    }

    static float nativeVolume(AudioPlayer* player)
    {
        auto native = player->getNativePlayer();
        return readOnAudioThread<float>([native]() { return native->getVolume(); });
    }

    static int stateOf(AudioPlayer* player)
    {
        auto native = player->getNativePlayer();
        return readOnAudioThread<int>([native]() { return native->getState(); });
    }

    AudioEngine* engine = nullptr;
    int category = 0;
    int soundId = 0;
    std::vector<AudioPlayer*> players;
};

TEST_F(LivePlayerTest, CategoryVolumeIsClampedAndOnlyAChangeReappliesGains)
{
    AudioPlayer* player = startLooping(category);
    pumpPasses(1);

    struct Step {
        float set;
        float stored;
        bool reposts;
    };
    // Each step starts from the value the previous one stored. For example, 1.5 is clamped to 1.0,
    // which is already stored, so nothing is posted; -0.5 becomes 0.0, which is a change, and the
    // 0.0 after it is not.
    const Step steps[] = {
        {1.0f, 1.0f, false}, // a first 1.0 equals the default
        {1.5f, 1.0f, false}, {-0.5f, 0.0f, true}, {0.0f, 0.0f, false}, {0.7f, 0.7f, true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.set);
        markVolume(player);
        engine->setCategoryVolume(category, s.set);
        EXPECT_EQ(s.stored, engine->getCategoryVolume(category));
        // A re-posted gain restores 1.0 even when the category is at 0.7: the native volume holds
        // the player's own volume, without the category's share.
        EXPECT_EQ(s.reposts ? 1.0f : 0.125f, nativeVolume(player));
    }

    // A change of any category re-applies the gain of every live player.
    int other = uniqueId();
    markVolume(player);
    engine->setCategoryVolume(other, 0.5f);
    EXPECT_EQ(1.0f, nativeVolume(player));

    markVolume(player);
    engine->setCategoryMuted(other, false); // no entry yet: false is no change
    EXPECT_EQ(0.125f, nativeVolume(player));
    engine->setCategoryMuted(other, true);
    EXPECT_EQ(1.0f, nativeVolume(player));
    EXPECT_TRUE(engine->isCategoryMuted(other));
}

TEST_F(LivePlayerTest, PauseReasonsPauseAndResumeWhatWasPlaying)
{
    AudioPlayer* playing = startLooping(category);
    AudioPlayer* ownerPaused = startLooping(category);
    // Paused by its owner before any reason is set, so that the resume further down has a player
    // it must leave alone.
    ownerPaused->pause();
    pumpPasses(1);
    ASSERT_EQ(AbstractNativeAudioPlayer::Playing, stateOf(playing));
    ASSERT_EQ(AbstractNativeAudioPlayer::Paused, stateOf(ownerPaused));

    qvutil::addAudioPauseReason(1);
    qvutil::addAudioPauseReason(2);
    // Reasons combine as bits: 1 and 2 give 3. Playback resumes when the last bit is gone, so
    // removing 1, even twice, leaves 2 set and the player paused.
    EXPECT_EQ(3, qvutil::getAudioPauseReasons());
    EXPECT_EQ(AbstractNativeAudioPlayer::Paused, stateOf(playing));

    qvutil::removeAudioPauseReason(1);
    qvutil::removeAudioPauseReason(1); // not set: nothing happens
    EXPECT_EQ(AbstractNativeAudioPlayer::Paused, stateOf(playing));

    qvutil::removeAudioPauseReason(2);
    EXPECT_EQ(0, qvutil::getAudioPauseReasons());
    EXPECT_EQ(AbstractNativeAudioPlayer::Playing, stateOf(playing));
    EXPECT_EQ(AbstractNativeAudioPlayer::Paused, stateOf(ownerPaused)); // its owner paused it

    auto native = playing->getNativePlayer();
    // Asks OpenAL itself, since getState() reports the native player's own view and could say
    // Playing while the source stands still.
    ALint state = readOnAudioThread<ALint>([native]() {
        ALint value = 0;
        alGetSourcei(native->getSource(), AL_SOURCE_STATE, &value);
        return value;
    });
    EXPECT_EQ(AL_PLAYING, state);
}

TEST(AudioEngine, FirstPoolAndFirstSoundOfAnIdWin)
{
    AudioEngine* engine = AudioEngine::getInstance();
    int poolId = uniqueId();
    engine->createPool(poolId, 3, 7);
    engine->createPool(poolId, 9, 8);
    ASSERT_NE(nullptr, engine->getPool(poolId));
    // The second createPool call with 9 voices and category 8 changed nothing. The same rule holds
    // for sounds below, where the path and the streaming flag of the first registration stay.
    EXPECT_EQ(3, engine->getPool(poolId)->maxVoices);
    EXPECT_EQ(7, engine->getPool(poolId)->category);

    int soundId = uniqueId();
    engine->registerSound(soundId, poolId, qvutil::FilePath(kShortMono, qvutil::Resources), true, true);
    engine->registerSound(soundId, poolId, qvutil::FilePath(kStereo, qvutil::Resources), false, false);
    ASSERT_NE(nullptr, engine->getSound(soundId));
    EXPECT_EQ(kShortMono, engine->getSound(soundId)->getPath().getPath());
    EXPECT_TRUE(engine->getSound(soundId)->isStreamed());

    EXPECT_EQ(nullptr, engine->getSound(uniqueId()));
    EXPECT_EQ(nullptr, engine->createPlayer(uniqueId(), soundId));
    EXPECT_EQ(nullptr, engine->createPlayer(poolId, uniqueId()));
    AudioPlayer* player = engine->createPlayer(poolId, soundId);
    ASSERT_NE(nullptr, player);
    // The category comes from the pool, which was created with 7, and not from the pool id.
    EXPECT_EQ(7, player->getCategory());
    drainAutoreleasePool();
}

TEST(AudioEngine, PreloadProbesAtOnceAndDecodesOnTheAudioThread)
{
    AudioEngine* engine = AudioEngine::getInstance();
    int poolId = uniqueId();
    engine->createPool(poolId, 1, poolId);
    int soundId = uniqueId();
    engine->registerSound(soundId, poolId, qvutil::FilePath(kStereo, qvutil::Resources), false, false);
    auto sound = engine->getSound(soundId);
    // The length counts frames, not samples of all channels: one second at 22050 Hz gives 22050
    // although the file is stereo. It is read without waiting for the audio thread, so the probe
    // must be done when registerSound returns.
    EXPECT_EQ(22050, sound->getLength());
    EXPECT_EQ(2, sound->getChannels());
    // This read is queued behind the decode, so the sound is decoded by the time it runs.
    EXPECT_TRUE(readOnAudioThread<bool>([sound]() { return sound->isDecoded(); }));

    int lazyId = uniqueId();
    engine->registerSound(lazyId, poolId, qvutil::FilePath(kStereo, qvutil::Resources), true, true);
    // With both flags set, registration does not probe the file, and the length is still 0 here.
    EXPECT_EQ(0, engine->getSound(lazyId)->getLength());
}

TEST(AudioEngine, GameCategoriesFollowTheSoundSettings)
{
    AudioEngine* engine = AudioEngine::getInstance();
    qvutil::createGameSoundPools();
    // The index is both pool id and category: pool 3, for instance, has 10 voices and category 3.
    const int voices[] = {3, 2, 2, 10, 2, 6, 4};
    for (int c = 0; c < 7; ++c) {
        ASSERT_NE(nullptr, engine->getPool(c));
        EXPECT_EQ(voices[c], engine->getPool(c)->maxVoices);
        EXPECT_EQ(c, engine->getPool(c)->category);
    }

    qvutil::AudioVolumeSettings settings;
    settings.music = 0.5f;
    settings.ui = 0.0f;
    settings.objects = 0.25f;
    qvutil::applyAudioVolumes(settings);
    EXPECT_EQ(0.5f, engine->getCategoryVolume(qvutil::MusicCategory));
    EXPECT_FALSE(engine->isCategoryMuted(qvutil::MusicCategory));
    // A volume of 0 shows up as a mute, while the single objects setting feeds two categories,
    // both at 0.25.
    EXPECT_TRUE(engine->isCategoryMuted(qvutil::InterfaceCategory));
    EXPECT_EQ(0.25f, engine->getCategoryVolume(qvutil::MapObjectsCategory));
    EXPECT_EQ(0.25f, engine->getCategoryVolume(qvutil::MapObjectEventsCategory));

    settings.audioEnabled = false;
    qvutil::applyAudioVolumes(settings);
    for (int c = 0; c < 7; ++c) {
        // Switching audio off mutes all seven categories, including music, whose volume is still
        // 0.5.
        EXPECT_TRUE(engine->isCategoryMuted(c)) << c;
    }
    // Default settings lift the mutes again, which also matters for later tests on the same
    // engine.
    qvutil::applyAudioVolumes(qvutil::AudioVolumeSettings());
    EXPECT_FALSE(engine->isCategoryMuted(qvutil::InterfaceCategory));
}

TEST(SoundThread, WaitsWhatIsLeftOfTheHundredMilliseconds)
{
    // Pairs of milliseconds already spent and milliseconds left to wait: 30 leaves 70, and 130
    // gives 0, never a negative wait.
    const long long cases[][2] = {{0, 100}, {30, 70}, {99, 1}, {100, 0}, {130, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(c[1], qvinternal::nextPassWaitMilliseconds(c[0])) << c[0];
    }
}

TEST(SoundThread, RunsCommandsInPostingOrderOnItsOwnThread)
{
    // Written on the audio thread and read here without a lock. The two waits below make that
    // work: they return after the commands holding references to these locals have run.
    std::vector<int> order;
    std::thread::id audioThread;
    for (int i = 0; i < 5; ++i) {
        AudioEngine::getInstance()->runOnAudioThread([&order, i]() { order.push_back(i); });
    }
    // A command may post another one; it runs in a later pass.
    runOnAudioThreadAndWait([&]() {
        audioThread = std::this_thread::get_id();
        AudioEngine::getInstance()->runOnAudioThread([&order]() { order.push_back(99); });
        // Runs before the nested command although it comes after the post, so 5 lands ahead of 99.
        order.push_back(5);
    });
    // Posted after the nested command, so once this wait returns, 99 is in the list.
    runOnAudioThreadAndWait([]() {});
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 4, 5, 99}), order);
    EXPECT_NE(std::this_thread::get_id(), audioThread);
}

} // namespace

/*
 * Checks how the music controller chooses a track from its candidates, crossfades to it and plans
 * its successor. Short generated Ogg files are registered with the real audio engine once for the
 * program, and each test gets a fresh controller on top of that shared engine. Fades and planned
 * successors run as actions that the tests move forward by hand with advance(), so minutes of
 * music pass at once. Only the test of real completions waits for tracks to play to their end.
 */
#include "framework/audio/BackgroundAudioController.h"

#include "engine/actions/ActionManager.h"
#include "engine/core/Node.h"
#include "framework/animation/ChangeValueAction.h"
#include "platform/audio/AudioEngine.h"
#include "platform/audio/AudioPlayer.h"
#include "platform/files/FileRoots.h"
#include "platform/util/Random.h"
#include "tests/platform/audio/AudioTestSupport.h"
#include "tests/support/TempSaveRoot.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

using glimmerix::BackgroundAudioController;
using glimmerix::TrackEntry;
using qvutil::AudioEngine;

namespace {

// The fixture gives the controller this same id, so it works on the pool created here.
constexpr int kMusicPool = 7000;

// Sound ids of the test tracks (registered once for the program).
enum Track : int {
    Long60 = 7001, // 60 s, preloaded: its duration is known at once
    Short4 = 7002, // 4 s, preloaded
    A = 7003,      // 60 s candidates
    B = 7004,
    C = 7005,
    Streamed = 7006, // streamed, never played before: duration 0
    Jingle = 7007,   // 4 s
    Blip = 7008,     // 0.2 s, plays to its end in the tests
};

// Both are released in TearDown of the environment, not left to static destruction, so the
// directories go at a known point after the engine's shutdown.
std::unique_ptr<vhtest::TempSaveRoot> s_saveRoot;
std::unique_ptr<vhtest::TempDir> s_resources;

class MusicEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        s_saveRoot = std::make_unique<vhtest::TempSaveRoot>();
        s_resources = std::make_unique<vhtest::TempDir>();
        qvutil::initPlatformDirectories();
        qvutil::setLocationRoot(qvutil::Resources, s_resources->path());
        // Low sample rates keep the long tracks quick to encode; only their length matters here.
        audiotest::writeFile(s_resources->path(), "music/long.ogg",
                             audiotest::makeOgg(1, 60.0f, 4000, 220.0f));
        audiotest::writeFile(s_resources->path(), "music/short.ogg",
                             audiotest::makeOgg(1, 4.0f, 8000, 330.0f));
        audiotest::writeFile(s_resources->path(), "music/blip.ogg",
                             audiotest::makeOgg(1, 0.2f, 22050, 440.0f));

        AudioEngine* engine = AudioEngine::getInstance();
        engine->init();
        engine->createPool(kMusicPool, 3, kMusicPool);
        const qvutil::FilePath longPath("music/long.ogg", qvutil::Resources);
        const qvutil::FilePath shortPath("music/short.ogg", qvutil::Resources);
        // Long60, A, B and C share one file and differ only by id, so a test that tells them apart
        // sees the controller's choice and nothing of the sound.
        engine->registerSound(Long60, kMusicPool, longPath, false, false);
        engine->registerSound(Short4, kMusicPool, shortPath, false, false);
        engine->registerSound(A, kMusicPool, longPath, false, false);
        engine->registerSound(B, kMusicPool, longPath, false, false);
        engine->registerSound(C, kMusicPool, longPath, false, false);
        // The file is the same 60 s one; only the two true arguments set it apart. Its missing
        // duration thus comes from the way it is registered.
        engine->registerSound(Streamed, kMusicPool, longPath, true, true);
        engine->registerSound(Jingle, kMusicPool, shortPath, false, false);
        engine->registerSound(Blip, kMusicPool, qvutil::FilePath("music/blip.ogg", qvutil::Resources), false,
                              false);
    }

    void TearDown() override
    {
        // The engine goes first, because its sounds are registered with files in the directory
        // removed next.
        AudioEngine::getInstance()->shutdown();
        s_resources.reset();
        s_saveRoot.reset();
    }
};

// Exists only for its initializer, which adds the environment before main runs the tests.
// GoogleTest takes ownership of the pointer, so nothing here may delete it.
const ::testing::Environment* const s_environment =
    ::testing::AddGlobalTestEnvironment(new MusicEnvironment());

class BackgroundAudioControllerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A new controller carries over no candidates and no last track from the test before.
        controller = std::make_unique<BackgroundAudioController>();
        controller->poolId = kMusicPool;
    }

    void TearDown() override
    {
        // The controller is destroyed before the pool is drained, so the references it held are
        // gone by then. The engine outlives the test, hence the pass before the next one starts.
        controller.reset();
        audiotest::drainAutoreleasePool();
        audiotest::pumpPasses(1);
    }

    // Advances the engine's actions by hand. An interval action only starts on its first step,
    // so a fresh action needs one step of 0 first.
    void advance(float seconds)
    {
        // Without an action node there is nothing to move and the call does nothing. Otherwise
        // everything in that node's action manager advances, both halves of a crossfade and the
        // planned successor alike.
        if (cocos2d::Node* node = controller->getActionNode()) {
            node->getActionManager()->update(seconds);
        }
    }

    // Needs a track in the playing list, as front() of an empty one is undefined. Tests check the
    // size first or have just started a track they know.
    const TrackEntry& current() const { return controller->getPlaying().front(); }

    std::unique_ptr<BackgroundAudioController> controller;
};

TEST_F(BackgroundAudioControllerTest, SingleCandidateLoopsWithoutSuccessor)
{
    controller->setActiveStates({A});
    EXPECT_TRUE(controller->getPlaying().empty()); // the caller starts the music with refresh
    controller->refresh();
    ASSERT_EQ(1u, controller->getPlaying().size());
    EXPECT_EQ(A, current().trackId);
    // With a single candidate refresh adds Loop, so the track never ends and no successor has to
    // be planned.
    EXPECT_EQ(glimmerix::FadeIn | glimmerix::FadeOut | glimmerix::Loop, current().flags);
    EXPECT_TRUE(current().player->getLoop());
    EXPECT_EQ(nullptr, controller->getPendingAction());
    EXPECT_EQ(A, controller->getLastTrack());
}

TEST_F(BackgroundAudioControllerTest, RefreshNeverRepeatsTheLastTrack)
{
    // The choice is random, so many seeds are tried. With two candidates only B is left after A;
    // with three, B and C are both right.
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        qvutil::globalRandom.setSeed(seed);
        controller->setActiveStates({A, B});
        controller->play(A, 0);
        controller->refresh();
        EXPECT_EQ(B, controller->getLastTrack());

        controller->setActiveStates({A, B, C});
        controller->play(A, 0);
        controller->refresh();
        EXPECT_NE(A, controller->getLastTrack());
        controller->stop();
    }

    std::set<int> seen;
    // With even odds, the chance that 300 picks miss one of three tracks is about 3 * (2/3)^300,
    // which is practically zero.
    for (int i = 0; i < 300; ++i) {
        seen.insert(controller->pickRandomTrack({A, B, C}));
    }
    EXPECT_EQ((std::set<int>{A, B, C}), seen);
}

TEST_F(BackgroundAudioControllerTest, CandidateChangesSwitchOnlyWhenThePlayingTrackLeaves)
{
    controller->setActiveStates({A, B});
    controller->play(A, glimmerix::defaultPlayFlags);
    qvutil::AudioPlayer* first = current().player;

    // A is in both sets, so the same player must go on without a restart.
    controller->setActiveStates({A, B});
    controller->setActiveStates({A, C});
    ASSERT_EQ(1u, controller->getPlaying().size());
    EXPECT_EQ(first, current().player);

    // Here A is no longer a candidate, and the switch happens inside this call, without refresh.
    controller->setActiveStates({B, C});
    ASSERT_EQ(1u, controller->getPlaying().size());
    EXPECT_NE(A, current().trackId);
    EXPECT_EQ(glimmerix::defaultPlayFlags, current().flags);
    ASSERT_EQ(1u, controller->getFading().size());
    // The old player itself moves to the fading list, so the music fades on from where it was.
    EXPECT_EQ(first, controller->getFading().front().player);
}

TEST_F(BackgroundAudioControllerTest, KeptJingleSurvivesCandidateChangesAndHandsBackAtItsEnd)
{
    controller->setActiveStates({A});
    controller->play(Jingle, glimmerix::Keep);
    // Jingle was never a candidate, so without Keep this change would replace it.
    controller->setActiveStates({B});
    ASSERT_EQ(1u, controller->getPlaying().size());
    EXPECT_EQ(Jingle, current().trackId);

    // Reports the end by hand instead of waiting 4 s. The controller must go on with the
    // candidates of now, B, and not with A from when the jingle began.
    controller->onTrackFinished(current().player);
    ASSERT_EQ(1u, controller->getPlaying().size());
    EXPECT_EQ(B, current().trackId);
}

TEST_F(BackgroundAudioControllerTest, PlayingNothingFadesOrStopsWhatPlays)
{
    controller->play(A, glimmerix::FadeOut);
    // Whether the old track fades depends on the flags it was started with, not on those of this
    // call: A has FadeOut and fades, while B below has none and stops at once.
    controller->play(-1, 0);
    EXPECT_TRUE(controller->getPlaying().empty());
    ASSERT_EQ(1u, controller->getFading().size());

    controller->play(B, 0); // the fading track stops at once
    EXPECT_TRUE(controller->getFading().empty());
    controller->play(-1, 0);
    EXPECT_TRUE(controller->getPlaying().empty());
    EXPECT_TRUE(controller->getFading().empty());

    // An unknown track stops everything and starts nothing.
    controller->play(A, glimmerix::FadeOut);
    // No fade here, although both A and this call carry FadeOut.
    controller->play(9999, glimmerix::FadeOut);
    EXPECT_TRUE(controller->getPlaying().empty());
    EXPECT_TRUE(controller->getFading().empty());
}

TEST_F(BackgroundAudioControllerTest, CrossFadeRunsOnTheActionsDrivenByHand)
{
    // A fade lasts 2 s, and the old track starts its own 1 s late. The new volume is 0.5 at 1 s
    // and 1 at 2 s; the old one is 1 at 1 s, 0.5 at 2 s and 0 at 3 s.
    controller->play(A, glimmerix::FadeOut);
    qvutil::AudioPlayer* oldTrack = current().player;
    // The engine drops the player once it has faded out, but its volume is still read after that.
    oldTrack->retain();
    controller->play(B, glimmerix::defaultPlayFlags);
    qvutil::AudioPlayer* newTrack = current().player;

    advance(0.0f);
    EXPECT_EQ(0.0f, newTrack->getVolume());
    advance(1.0f); // the new track rises while the old one waits half a fade
    EXPECT_NEAR(0.5f, newTrack->getVolume(), 1e-4f);
    EXPECT_NEAR(1.0f, oldTrack->getVolume(), 1e-4f);
    advance(1.0f);
    EXPECT_NEAR(1.0f, newTrack->getVolume(), 1e-4f);
    EXPECT_NEAR(0.5f, oldTrack->getVolume(), 1e-4f);
    EXPECT_TRUE(AudioEngine::getInstance()->isLivePlayer(oldTrack));
    advance(1.0f); // faded out and stopped
    EXPECT_NEAR(0.0f, oldTrack->getVolume(), 1e-4f);
    EXPECT_FALSE(AudioEngine::getInstance()->isLivePlayer(oldTrack));
    EXPECT_EQ(1u, controller->getFading().size()); // until the next play, fadeOut or stop
    oldTrack->release();
}

TEST_F(BackgroundAudioControllerTest, SuccessorIsScheduledFromTheKnownDuration)
{
    // With Long60 as the last track, B is the only successor left, so the result doesn't depend on
    // chance.
    controller->setActiveStates({Long60, B});
    controller->play(Long60, glimmerix::defaultPlayFlags);
    ASSERT_NE(nullptr, controller->getPendingAction());

    // 60 s - (1 s + 2 s + 0.1 s) = 56.9 s
    advance(0.0f);
    // Stops 0.05 s short of the switch; the next 0.1 s reaches 56.95 s and crosses it.
    advance(56.85f);
    EXPECT_EQ(Long60, controller->getLastTrack());
    advance(0.1f);
    EXPECT_EQ(B, controller->getLastTrack());
    EXPECT_EQ(1u, controller->getFading().size());

    struct Case {
        int track;
        const char* why;
    };
    const Case none[] = {
        {Short4, "4 s leaves 0.9 s, less than a fade"},
        {Streamed, "a streamed track never played has no duration yet"},
    };
    for (const Case& c : none) {
        SCOPED_TRACE(c.why);
        // Each play also has to discard any successor planned for the track before it, or the
        // pending action would not be null.
        controller->play(c.track, glimmerix::defaultPlayFlags);
        EXPECT_EQ(nullptr, controller->getPendingAction());
    }
    // The duration would allow a successor, but a looping track gets none.
    controller->play(Long60, glimmerix::defaultPlayFlags | glimmerix::Loop);
    EXPECT_EQ(nullptr, controller->getPendingAction());
}

TEST_F(BackgroundAudioControllerTest, RealCompletionsReachTheController)
{
    // A track that ends hands over to the candidates.
    controller->setActiveStates({A});
    controller->play(Blip, 0);
    // The playing list may be empty between the end of Blip and the start of A, so it is checked
    // before current() reads it.
    ASSERT_TRUE(
        audiotest::pumpUntil([&]() { return !controller->getPlaying().empty() && current().trackId == A; }));

    // A track that reaches its own end while it fades out leaves the fading list.
    controller->play(Blip, glimmerix::FadeOut);
    // The old track waits 1 s before its fade starts, so the 0.2 s of Blip run out first and its
    // own end must remove it from the list.
    controller->play(B, glimmerix::defaultPlayFlags);
    ASSERT_EQ(1u, controller->getFading().size());
    ASSERT_TRUE(audiotest::pumpUntil([&]() { return controller->getFading().empty(); }));
    EXPECT_EQ(B, current().trackId);
}

TEST(ChangeValueAction, HandsTheInterpolatedValueToTheSetter)
{
    std::vector<float> values;
    auto* action = glimmerix::ChangeValueAction<float>::create(2.0f, 10.0f, 20.0f,
                                                               [&](float v) { values.push_back(v); });
    ASSERT_NE(nullptr, action);
    EXPECT_EQ(2.0f, action->getDuration());
    // update() takes the elapsed share from 0 to 1, not seconds: 0.25 gives 10 + 0.25 * (20 - 10)
    // = 12.5. It is called directly, so no target or action manager is needed.
    action->update(0.0f);
    action->update(0.25f);
    action->update(1.0f);
    EXPECT_EQ((std::vector<float>{10.0f, 12.5f, 20.0f}), values);

    // A duration of zero is raised to 2^-23 s, which keeps a division of elapsed time by duration
    // defined. The null setter does no harm here because the action is never updated.
    auto* instant = glimmerix::ChangeValueAction<float>::create(0.0f, 0.0f, 1.0f, nullptr);
    EXPECT_EQ(1.0f / 8388608.0f, instant->getDuration());
    // This test has no fixture to drain the pool. Doing it here also ends the first action while
    // the local vector its setter refers to still exists.
    audiotest::drainAutoreleasePool();
}

} // namespace

/*
 * Checks that sound is paused by a mask of reasons and that the installed actions run only when
 * that mask turns non-empty or empty again. The fixture's actions count into two fields, which the
 * tests compare with the calls made.
 */
#include "platform/audio/AudioPause.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

class AudioPauseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qvutil::setAudioPauseActions([this]() { ++pauses; }, [this]() { ++resumes; });
    }
    void TearDown() override
    {
        // Leave the mask empty for the next test without counting.
        qvutil::resumeAudio();
        // The actions capture the fixture, so they are replaced before it goes away, and only
        // after the resume above has used them.
        qvutil::setAudioPauseActions({}, {});
    }

    int pauses = 0;
    int resumes = 0;
};

struct PauseCase {
    const char* name;
    std::vector<bool> calls; // true: suspendAudio, false: resumeAudio
    int pauses;
    int resumes;
    int mask;
};

TEST_F(AudioPauseTest, PausesAndResumesOnlyOnTransitionsOfTheWholeMask)
{
    const PauseCase cases[] = {
        {"two suspends pause once", {true, true}, 1, 0, 1},
        {"resume without suspend posts nothing", {false}, 0, 0, 0},
        {"suspend then resume", {true, false}, 1, 1, 0},
        {"second resume does nothing", {true, false, false}, 1, 1, 0},
        {"two rounds", {true, false, true, false}, 2, 2, 0},
    };
    for (const PauseCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Also discards the resume that emptying the mask after the previous row may have counted.
        pauses = resumes = 0;
        for (bool suspend : c.calls) {
            suspend ? qvutil::suspendAudio() : qvutil::resumeAudio();
        }
        EXPECT_EQ(pauses, c.pauses);
        EXPECT_EQ(resumes, c.resumes);
        EXPECT_EQ(qvutil::getAudioPauseReasons(), c.mask);
        qvutil::resumeAudio();
    }
}

TEST_F(AudioPauseTest, OtherReasonsKeepSoundPausedAcrossResume)
{
    // Traced: 4 pauses, suspendAudio makes the mask 5, resumeAudio leaves 4, and removing 4
    // empties it.
    qvutil::addAudioPauseReason(4);
    qvutil::suspendAudio();
    qvutil::resumeAudio();
    EXPECT_EQ(pauses, 1);
    EXPECT_EQ(resumes, 0);
    qvutil::removeAudioPauseReason(4);
    EXPECT_EQ(resumes, 1);
}

} // namespace

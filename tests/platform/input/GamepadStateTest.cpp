/*
 * Checks how a change between two controller snapshots becomes axis and button entries. Each test
 * builds a before and a now state, passes both to processPadState or processJoystickState, and
 * reads what a RecordingSink collected. The order and number of entries matter as much as their
 * values, because a control whose raw reading did not change must yield no entry. For buttons and
 * hat directions, the value is 1 for a press and 0 for a release.
 */
#include "platform/input/GamepadState.h"

#include "InputTestSupport.h"

#include <gtest/gtest.h>

namespace {

using qvinternal::JoystickCodes;
using qvinternal::JoystickState;
using qvinternal::PadState;
using vhtest::RecordingSink;

TEST(GamepadStateTest, StickDeadZoneIsRadialAndSharedByBothAxes)
{
    struct Case {
        int16_t x, y;
        float expectedX, expectedY;
    };
    // The length of the pair decides, not either axis alone: 6000 is below 7849, yet (6000, 6000)
    // passes.
    const Case cases[] = {
        {5000, 5000, 0.0f, 0.0f},                        // length 7071: inside 7849
        {6000, 6000, 6000 / 32767.0f, -6000 / 32767.0f}, // length 8485: outside, y inverted
        {7849, 1, 7849 / 32767.0f, -1 / 32767.0f},       // just past the zone
        {7849, 0, 0.0f, 0.0f},                           // on the zone's edge (x only changed)
    };
    for (const Case& c : cases) {
        PadState before;
        PadState now;
        now.thumbLX = c.x;
        now.thumbLY = c.y;
        RecordingSink sink;
        qvinternal::processPadState(before, now, sink);
        std::vector<float> x, y;
        for (const auto& e : sink.entries) {
            // Only the left stick moves here, so a code other than 0 can be taken as its y.
            ASSERT_TRUE(e.axis);
            (e.code == 0 ? x : y).push_back(e.value);
        }
        // One x entry is expected inside the zone too: the raw x changed, so it is handed over
        // with the value 0.
        ASSERT_EQ(x.size(), 1u) << c.x << "," << c.y;
        EXPECT_FLOAT_EQ(x[0], c.expectedX) << c.x << "," << c.y;
        if (c.y != 0) {
            ASSERT_EQ(y.size(), 1u);
            EXPECT_FLOAT_EQ(y[0], c.expectedY) << c.x << "," << c.y;
        } else {
            EXPECT_TRUE(y.empty()) << "an unchanged axis is not handed over";
        }
    }
}

TEST(GamepadStateTest, TriggersShareOneLength)
{
    struct Case {
        uint8_t left, right;
        size_t count;
        float left01, right01;
    };
    // The count is the number of triggers that changed. (20, 20) gives two entries of 0, while
    // (31, 0) gives one, since the right trigger stayed at rest.
    const Case cases[] = {
        {20, 20, 2, 0.0f, 0.0f}, // length 28
        {30, 0, 1, 0.0f, 0.0f},  // length 30 is not above 30
        {31, 0, 1, 31 / 255.0f, 0.0f},
        {200, 100, 2, 200 / 255.0f, 100 / 255.0f},
    };
    for (const Case& c : cases) {
        PadState before;
        PadState now;
        now.leftTrigger = c.left;
        now.rightTrigger = c.right;
        RecordingSink sink;
        qvinternal::processPadState(before, now, sink);
        ASSERT_EQ(sink.entries.size(), c.count) << int(c.left) << "," << int(c.right);
        EXPECT_EQ(sink.entries[0].code, 4);
        EXPECT_FLOAT_EQ(sink.entries[0].value, c.left01);
        if (c.count == 2) {
            EXPECT_EQ(sink.entries[1].code, 5);
            EXPECT_FLOAT_EQ(sink.entries[1].value, c.right01);
        }
    }
}

TEST(GamepadStateTest, OnlyChangedControlsAreHandedOverInOrder)
{
    PadState before;
    before.thumbLY = 9000;
    // Start is held in both states, so it must not show up among the entries.
    before.buttons = qvinternal::PadB | qvinternal::PadStart;
    PadState now = before;
    now.thumbRX = 9000; // equals the left stick's y, but only the right x changed
    now.buttons = qvinternal::PadA | qvinternal::PadStart | qvinternal::PadDpadUp;
    RecordingSink sink;
    qvinternal::processPadState(before, now, sink);
    ASSERT_EQ(sink.entries.size(), 4u);
    EXPECT_TRUE(sink.entries[0].axis);
    EXPECT_EQ(sink.entries[0].code, 2);
    EXPECT_FLOAT_EQ(sink.entries[0].value, 9000 / 32767.0f);
    // Ascending mask order: d-pad up (11) pressed, A (16) pressed, B (18) released.
    EXPECT_EQ(sink.entries[1].code, 11);
    EXPECT_EQ(sink.entries[1].value, 1.0f);
    EXPECT_EQ(sink.entries[2].code, 16);
    EXPECT_EQ(sink.entries[2].value, 1.0f);
    EXPECT_EQ(sink.entries[3].code, 18);
    EXPECT_EQ(sink.entries[3].value, 0.0f);
}

TEST(GamepadStateTest, JoystickAxesHatAndButtons)
{
    const JoystickCodes codes = JoystickCodes::standard();
    JoystickState before;
    // Hat 0 means up is held, so the move to 4500 has a direction to release.
    before.hat = 0;
    JoystickState now = before;
    now.x = 80; // with y at 0 the length 80 is inside the zone of 100
    now.hat = 4500;
    now.buttons[3] = 0x80;
    RecordingSink sink;
    qvinternal::processJoystickState(before, now, codes, sink);
    ASSERT_EQ(sink.entries.size(), 3u);
    EXPECT_TRUE(sink.entries[0].axis);
    EXPECT_EQ(sink.entries[0].value, 0.0f);
    // A diagonal hat releases "up" and presses nothing.
    EXPECT_EQ(sink.entries[1].code, 211);
    EXPECT_EQ(sink.entries[1].value, 0.0f);
    EXPECT_EQ(sink.entries[2].code, 3);
    EXPECT_EQ(sink.entries[2].value, 1.0f);

    JoystickState later = now;
    later.y = 100; // length of (80, 100) is 128: both handed over as values
    later.hat = 9000;
    RecordingSink second;
    qvinternal::processJoystickState(now, later, codes, second);
    // Only y and the hat differ from the previous state. y turns 100 into 0.1 and the hat at 9000
    // presses 214. x stayed at 80, so it yields no entry although the pair is now outside the
    // zone.
    ASSERT_EQ(second.entries.size(), 2u);
    EXPECT_EQ(second.entries[0].code, 1);
    EXPECT_FLOAT_EQ(second.entries[0].value, 0.1f);
    EXPECT_EQ(second.entries[1].code, 214);
}

} // namespace

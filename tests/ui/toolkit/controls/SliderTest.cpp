// Sliders: steps that speed up while held and stop at the ends with the end sound, unclamped
// fraction steps, pointer setting without sound, markers outside the range, the highlight's
// actions, and the change registry's order, duplicates and leaving during a call.
#include "engine-ext/sprites/Scale9Sprite.h"
#include "engine/2d/Sprite.h"
#include "tests/ui/framework/UiTestSupport.h"
#include "ui/toolkit/UiSoundPlayer.h"
#include "ui/toolkit/controls/SliderChangeRegistry.h"
#include "ui/toolkit/controls/SliderWidget.h"

#include <cmath>

namespace {

using vhui::SliderChangeListener;
using vhui::SliderChangeRegistry;
using vhui::SliderWidget;

class SliderTest : public uitest::UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        // The player is shared by all sliders and this lambda holds the fixture's address, so
        // TearDown must clear it before the fixture is gone.
        vhui::UiSoundPlayer::setPlayer([this](const std::string& id) { sounds.push_back(id); });
    }
    void TearDown() override
    {
        vhui::UiSoundPlayer::setPlayer(nullptr);
        UiTest::TearDown();
    }

    // `max` must be greater than `min`, as the progress is a fraction of the range: 15 in 10 to 20
    // gives 5 / 10 = 0.5. The 220 x 20 layout is what the pointer and marker tests calculate with.
    SliderWidget* makeSlider(float min, float max, float step, float value)
    {
        SliderWidget* slider = SliderWidget::create();
        slider->setMinimum(min);
        slider->setMaximum(max);
        slider->setStep(step);
        slider->setProgress((value - min) / (max - min));
        slider->layout(cocos2d::Rect(0.0f, 0.0f, 220.0f, 20.0f));
        return slider;
    }

    std::vector<std::string> sounds;
};

struct Recorder : SliderChangeListener {
    Recorder(std::vector<std::string>* log, std::string name) : log(log), name(std::move(name)) {}
    void onSliderChanged(const std::string& id, SliderWidget*, float, float value) override
    {
        // Rounded to a whole number, so that a float such as 39.99999 is logged as 40.
        log->push_back(name + ":" + id + ":" + std::to_string(int(std::lround(value))));
        // Must stay the last step: the callback may destroy this recorder, so no member may be
        // touched after it.
        if (onCall) {
            onCall();
        }
    }
    std::vector<std::string>* log;
    std::string name;
    std::function<void()> onCall;
};

TEST_F(SliderTest, HeldStepsSpeedUpAndStopAtTheEndWithTheEndSound)
{
    SliderWidget* slider = makeSlider(0.0f, 100.0f, 1.0f, 50.0f);
    std::vector<float> values;
    slider->setChangeCallback([&](SliderWidget*, float, float value) { values.push_back(value); });
    for (int repeat = 0; repeat < 7; ++repeat) {
        slider->increase(repeat);
    }
    // 1 for the first five calls (repeat counts 0 to 4), then 5.
    ASSERT_EQ(values.size(), 7u);
    // Five steps of 1 lead from 50 to 55, and two steps of 5 then lead to 65.
    EXPECT_NEAR(values[4], 55.0f, 1e-3f);
    EXPECT_NEAR(values[6], 65.0f, 1e-3f);

    slider->setProgress(0.98f);
    // Cleared after setProgress, so that only what the steps themselves cause is counted.
    values.clear();
    sounds.clear();
    slider->increase(9);
    ASSERT_EQ(values.size(), 1u);
    // From 98 a step of 5 would give 103, so the value stops at 100. It did change, so this call
    // reports it and plays the move sound.
    EXPECT_NEAR(values[0], 100.0f, 1e-3f);
    // Already at 100: there is no change to report, only the end sound.
    slider->increase(10);
    EXPECT_EQ(values.size(), 1u) << "no change past the end";
    EXPECT_EQ(sounds, (std::vector<std::string>{SliderWidget::MoveSound, SliderWidget::EndSound}));

    slider->setProgress(0.0f);
    sounds.clear();
    slider->decrease(0);
    EXPECT_EQ(sounds, std::vector<std::string>{SliderWidget::EndSound});
}

TEST_F(SliderTest, FractionStepsAreNotClamped)
{
    SliderWidget* slider = makeSlider(0.0f, 1.0f, 0.3f, 0.9f);
    slider->setFractionSteps(true);
    slider->increase(0);
    // 0.9 + 0.3 = 1.2 is kept with fraction steps on. The second slider, with the same numbers but
    // without them, stops at 1. In a range of 0 to 1, value and progress are the same number.
    EXPECT_NEAR(slider->getProgress(), 1.2f, 1e-5f);
    SliderWidget* clamped = makeSlider(0.0f, 1.0f, 0.3f, 0.9f);
    clamped->increase(0);
    EXPECT_NEAR(clamped->getProgress(), 1.0f, 1e-5f);
}

TEST_F(SliderTest, PointerSetsTheValueWithoutSoundAndWithoutSnapping)
{
    SliderWidget* slider = makeSlider(0.0f, 10.0f, 1.0f, 0.0f);
    const float kw = slider->getKnob()->getContentSize().width;
    const float span = 220.0f - kw;
    // The knob's centre can travel from kw / 2 to 220 - kw / 2, a way of `span`. A point 0.37
    // along it must give 0.37; snapping to the step of 1 in 10 would give 0.4.
    slider->setFromPointer(cocos2d::Vec2(kw / 2.0f + 0.37f * span, 5.0f));
    EXPECT_NEAR(slider->getProgress(), 0.37f, 1e-4f);
    slider->setFromPointer(cocos2d::Vec2(500.0f, 5.0f));
    EXPECT_FLOAT_EQ(slider->getProgress(), 1.0f);
    slider->setFromPointer(cocos2d::Vec2(-50.0f, 5.0f));
    EXPECT_FLOAT_EQ(slider->getProgress(), 0.0f);
    // Pointer moves past both ends do not play the end sound either.
    EXPECT_TRUE(sounds.empty());
}

TEST_F(SliderTest, MarkersOutsideTheRangeAreHiddenAndBadFractionsAddNothing)
{
    SliderWidget* slider = makeSlider(10.0f, 20.0f, 1.0f, 15.0f);
    slider->addMarker(15.0f);
    // 25 and 5 lie at fractions 1.5 and -0.5 of the range 10 to 20. Such value markers are kept in
    // the list but hidden, while fractions outside 0 to 1 are not added at all.
    slider->addMarker(25.0f);
    slider->addMarker(5.0f);
    slider->addMarkerAtFraction(1.5f);
    slider->addMarkerAtFraction(-0.1f);
    // The end itself is allowed, so this becomes the fourth marker, at index 3.
    slider->addMarkerAtFraction(1.0f);
    const auto& markers = slider->getMarkers();
    ASSERT_EQ(markers.size(), 4u);
    EXPECT_TRUE(markers[0].sprite->isVisible());
    EXPECT_FALSE(markers[1].sprite->isVisible());
    EXPECT_FALSE(markers[2].sprite->isVisible());
    EXPECT_TRUE(markers[3].sprite->isVisible());
    // The value marker sits halfway along the bar, the fraction marker at its end.
    EXPECT_NEAR(markers[3].sprite->getPositionX() - markers[0].sprite->getPositionX(),
                markers[0].sprite->getPositionX() - slider->getBackground()->getPositionX(), 1e-3f);
}

TEST_F(SliderTest, StepActionsExistOnlyWhileFocused)
{
    SliderWidget* slider = makeSlider(0.0f, 10.0f, 1.0f, 5.0f);
    EXPECT_EQ(slider->getActions().count("cursor.l.right"), 0u);
    slider->onStateChanged(glimmerix::ui::StateFocused);
    ASSERT_EQ(slider->getActions().count("cursor.l.right"), 1u);
    EXPECT_EQ(slider->getActions().at("cursor.l.left").getText(), "T_MENU_ACTIONS_SLIDER_MINUS");
    EXPECT_TRUE(slider->getActions().at("cursor.l.right").isRepeatable());
    EXPECT_TRUE(slider->getHighlightKnob()->isVisible());
    glimmerix::ui::Event event;
    // The repeat count decides the step size; 0 gives the plain step, from 5 to 6.
    event.repeatCount = 0;
    slider->processCommand("cursor.l.right", event);
    EXPECT_NEAR(slider->getValue(), 6.0f, 1e-4f);
    slider->onStateChanged(glimmerix::ui::StateNormal);
    EXPECT_TRUE(slider->getActions().empty());
    EXPECT_TRUE(slider->getKnob()->isVisible());
}

TEST_F(SliderTest, AnActiveSliderTakesTheStepsWithoutTheFocusUntilItIsNoLongerActive)
{
    SliderWidget* slider = makeSlider(0.0f, 10.0f, 1.0f, 5.0f);
    slider->setActive(true);
    // Being active is enough for the highlight and the step actions; no focus has been set.
    EXPECT_TRUE(slider->getHighlightKnob()->isVisible());
    glimmerix::ui::Event event;
    event.repeatCount = 0;
    slider->processCommand("cursor.l.left", event);
    EXPECT_NEAR(slider->getValue(), 4.0f, 1e-4f);
    // Focus and pointer come and go; the actions stay.
    slider->onStateChanged(glimmerix::ui::StateFocused);
    slider->onStateChanged(glimmerix::ui::StateNormal);
    // Losing the focus would normally remove the actions, but they stay as long as the slider is
    // active.
    EXPECT_EQ(slider->getActions().count("cursor.l.right"), 1u);
    slider->setActive(false);
    // The slider is now neither focused nor active, so the actions go.
    EXPECT_TRUE(slider->getActions().empty());
    EXPECT_TRUE(slider->getKnob()->isVisible());
}

TEST_F(SliderTest, RegistryCallsListenersInOrderOnceEachAndByTheSlidersId)
{
    std::vector<std::string> log;
    Recorder first(&log, "a");
    Recorder second(&log, "b");
    first.listenTo("volume");
    second.listenTo("volume");
    // `first` is already registered for this id and the next call passes null. Neither may add an
    // entry, or the log below would show more than one call for each listener.
    SliderChangeRegistry::getInstance()->addListener(&first, "volume");
    SliderChangeRegistry::getInstance()->addListener(nullptr, "volume");
    SliderWidget* slider = makeSlider(0.0f, 100.0f, 1.0f, 0.0f);
    // The id is set after makeSlider has set its first progress, so "volume" hears only the 0.4
    // below, which is 0.4 x 100 = 40.
    slider->setId("volume");
    slider->setProgress(0.4f);
    EXPECT_EQ(log, (std::vector<std::string>{"a:volume:40", "b:volume:40"}));

    // A listener that leaves during its call: the one after it still hears this change.
    log.clear();
    // Held by pointer so that it can be destroyed in the middle of its own call.
    auto leaving = std::make_unique<Recorder>(&log, "c");
    leaving->listenTo("other");
    Recorder after(&log, "d");
    after.listenTo("other");
    leaving->onCall = [&] { leaving.reset(); };
    // Recorder reads only the id and the value, so the slider may be null here.
    SliderChangeRegistry::getInstance()->notify(0.5f, "other", nullptr, 3.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"c:other:3", "d:other:3"}));
    SliderChangeRegistry::getInstance()->notify(0.5f, "other", nullptr, 4.0f);
    // Only "d" is left for this id, so it alone hears the second change.
    EXPECT_EQ(log.back(), "d:other:4");
    // An id without listeners must be accepted and do nothing.
    SliderChangeRegistry::getInstance()->notify(0.5f, "nobody", nullptr, 1.0f);
}

TEST_F(SliderTest, ADestroyedListenerLeavesEveryId)
{
    {
        std::vector<std::string> log;
        Recorder gone(&log, "x");
        gone.listenTo("one");
        gone.listenTo("two");
        // Shows that the registration worked, so the two checks after the block can only turn
        // false through the destructor.
        EXPECT_TRUE(SliderChangeRegistry::getInstance()->hasListeners("two"));
    }
    // Recorder has no destructor of its own, so its listener base class has to take it off every
    // id it joined, not just the last one.
    EXPECT_FALSE(SliderChangeRegistry::getInstance()->hasListeners("one"));
    EXPECT_FALSE(SliderChangeRegistry::getInstance()->hasListeners("two"));
}

} // namespace

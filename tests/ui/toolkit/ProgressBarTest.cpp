// Progress bars: the fill rules of segmented bars, whole-pixel segments whose last one closes the
// bar exactly, a value before the first layout shown at once and later ones gliding, with a large
// frame reaching the target in one step.
#include "engine-ext/sprites/Scale9Sprite.h"
#include "tests/ui/framework/UiTestSupport.h"
#include "ui/toolkit/ProgressBarWidget.h"

#include <cmath>

namespace {

using vhui::ProgressBarWidget;

// Drives the bars without a running game loop. A bar from makeBar is already laid out, so
// setProgress on it would start a glide; the tests that need a fixed fill call applyProgress
// instead, and the glide is stepped by hand through updateDisplayProgress. What a bar shows is
// then read back from its segment sprites: visibility, position, width, opacity, colour and skew.
class ProgressBarTest : public uitest::UiTest {
protected:
    // A bar laid out at (x, 0, width, 12).
    ProgressBarWidget* makeBar(float width, float x = 0.0f)
    {
        // Layout comes before any setSegments call here, so callers also rely on setSegments and
        // applyProgress rearranging a bar that already has its size.
        ProgressBarWidget* bar = glimmerix::ui::Widget::create<vhui::ProgressBarSmallWidget>();
        bar->layout(cocos2d::Rect(x, 0.0f, width, 12.0f));
        return bar;
    }

    // One flag for each segment sprite in the order the bar returns them, so a wrong segment count
    // fails the comparison as well as a wrong visibility.
    static std::vector<bool> shown(ProgressBarWidget* bar)
    {
        std::vector<bool> result;
        for (cocos2d::Scale9Sprite* s : bar->getSegmentSprites()) {
            result.push_back(s->isVisible());
        }
        return result;
    }
};

TEST_F(ProgressBarTest, FillModesShowTheSegmentsTheirRuleAllows)
{
    struct Case {
        int mode;
        float progress;
        std::vector<bool> expected;
    };
    // Four segments at 0.6 make 2.4 filled segments. The third is 0.4 full: too little for
    // FillHalf, enough for FillAny and FillContinuous. At 0.74 the fill is 2.96 segments, and
    // FillWhole still hides the third although it lacks only 0.04.
    const Case cases[] = {
        {ProgressBarWidget::FillHalf, 0.6f, {true, true, false, false}},
        {ProgressBarWidget::FillAny, 0.6f, {true, true, true, false}},
        {ProgressBarWidget::FillWhole, 0.74f, {true, true, false, false}},
        {ProgressBarWidget::FillWhole, 0.0f, {false, false, false, false}},
        {ProgressBarWidget::FillContinuous, 0.6f, {true, true, true, false}},
        {ProgressBarWidget::FillFade, 1.0f, {true, true, true, true}},
    };
    for (const Case& c : cases) {
        ProgressBarWidget* bar = glimmerix::ui::Widget::create<vhui::ProgressBarSmallWidget>();
        bar->setSegments(4, 2.0f, c.mode);
        // The value is set before layout, so it is shown at once. After layout it would glide, and
        // the segments would still show the old fill when they are read.
        bar->setProgress(c.progress);
        bar->layout(cocos2d::Rect(0.0f, 0.0f, 101.0f, 12.0f));
        EXPECT_EQ(shown(bar), c.expected) << c.mode << " at " << c.progress;
    }
}

TEST_F(ProgressBarTest, ContinuousFillShortensThePartlyFilledSegmentAndFadeSetsOpacity)
{
    ProgressBarWidget* bar = makeBar(100.0f);
    bar->setSegments(2, 0.0f, ProgressBarWidget::FillContinuous);
    bar->applyProgress(0.75f);
    const auto& segments = bar->getSegmentSprites();
    // Of 100 points one is lost at each end, leaving 98, or 49 for each of the two segments with
    // no gap. Progress 0.75 is 1.5 segments, so the second is half as wide as a full one: 24.5.
    EXPECT_FLOAT_EQ(segments[1]->getContentSize().width, 0.5f * 49.0f);
    bar->setSegments(2, 0.0f, ProgressBarWidget::FillFade);
    bar->applyProgress(0.75f);
    // The same half fill now becomes opacity: 0.5 * 255 = 127.5, cut down to 127.
    EXPECT_EQ(bar->getSegmentSprites()[1]->getOpacity(), 127);
}

TEST_F(ProgressBarTest, SegmentsSitOnWholePixelsAndTheLastClosesTheBar)
{
    // A single segment has no gap at all, while 3 and 7 do not divide the widths evenly, so
    // rounding errors would show up at the right end.
    for (int count : {1, 3, 7}) {
        for (float width : {100.0f, 101.5f, 137.0f}) {
            // The bar itself starts at the fraction 3.25. Segment positions are relative to the
            // bar, so they must be whole whatever its own offset is.
            ProgressBarWidget* bar = makeBar(width, 3.25f);
            bar->setSegments(count, 2.0f, ProgressBarWidget::FillAny);
            bar->applyProgress(1.0f);
            const auto& segments = bar->getSegmentSprites();
            ASSERT_EQ(int(segments.size()), count);
            for (cocos2d::Scale9Sprite* s : segments) {
                EXPECT_EQ(s->getPositionX(), std::floor(s->getPositionX()));
            }
            const cocos2d::Scale9Sprite* last = segments.back();
            const float end = last->getPositionX() + last->getContentSize().width;
            // The right margin is 1 for a single segment and 2 for several: at width 100 the bar
            // ends at 99 or at 98. At 101.5 with several segments it ends at 99.5, so the last
            // segment starts on a whole pixel but may have a fractional width.
            const float innerRight = width - 1.0f - (count > 1 ? 1.0f : 0.0f);
            EXPECT_FLOAT_EQ(end, innerRight) << count << " segments in " << width;
            // A full continuous bar ends at the same place.
            bar->setSegments(count, 2.0f, ProgressBarWidget::FillContinuous);
            bar->applyProgress(1.0f);
            // The sprites are asked for again after setSegments, instead of using the pointer
            // taken before it.
            const cocos2d::Scale9Sprite* full = bar->getSegmentSprites().back();
            EXPECT_FLOAT_EQ(full->getPositionX() + full->getContentSize().width, innerRight);
        }
    }
}

TEST_F(ProgressBarTest, AValueBeforeTheFirstLayoutShowsAtOnceAndLaterOnesGlide)
{
    ProgressBarWidget* bar = glimmerix::ui::Widget::create<vhui::ProgressBarBigWidget>();
    bar->setProgress(0.4f);
    EXPECT_FLOAT_EQ(bar->getDisplayedProgress(), 0.4f);
    // No glide may be pending before the first layout, or the bar would be seen moving to a value
    // it should start with.
    EXPECT_FALSE(bar->isScheduled(ProgressBarWidget::GlideKey));
    bar->layout(cocos2d::Rect(0.0f, 0.0f, 100.0f, 16.0f));

    bar->setProgress(0.8f);
    EXPECT_TRUE(bar->isScheduled(ProgressBarWidget::GlideKey));
    bar->updateDisplayProgress(0.05f);
    // A step of 0.05 seconds covers half of the remaining distance: from 0.4 towards 0.8 that
    // gives 0.6.
    EXPECT_FLOAT_EQ(bar->getDisplayedProgress(), 0.4f + 0.5f * 0.4f);
    // A long frame closes the whole distance (the factor is capped at 1).
    bar->updateDisplayProgress(5.0f);
    EXPECT_FLOAT_EQ(bar->getDisplayedProgress(), 0.8f);
    // One more step after arrival is what the schedule is checked against: with the target
    // reached, the glide has to take itself off the scheduler.
    bar->updateDisplayProgress(0.016f);
    EXPECT_FALSE(bar->isScheduled(ProgressBarWidget::GlideKey));

    // Within 0.001 the glide snaps to the target and stops.
    bar->setProgress(0.8005f);
    // The distance is 0.0005. A short frame covers just part of a distance, so reaching 0.8005
    // exactly shows the snap and not the normal step.
    bar->updateDisplayProgress(0.016f);
    EXPECT_FLOAT_EQ(bar->getDisplayedProgress(), 0.8005f);
    EXPECT_FALSE(bar->isScheduled(ProgressBarWidget::GlideKey));
    // The same value again schedules nothing.
    bar->setProgress(0.8005f);
    EXPECT_FALSE(bar->isScheduled(ProgressBarWidget::GlideKey));
}

TEST_F(ProgressBarTest, TheForegroundColourTintsEverySegmentAndSkewReachesThem)
{
    ProgressBarWidget* bar = makeBar(100.0f);
    bar->setSegments(3, 1.0f, ProgressBarWidget::FillAny);
    bar->setForegroundColor(cocos2d::Color4B(10, 20, 30, 255));
    bar->setSkewX(12.0f);
    for (cocos2d::Scale9Sprite* s : bar->getSegmentSprites()) {
        // The colour is given with alpha but compared as three channels, since the sprite colour
        // has none.
        EXPECT_EQ(s->getColor(), cocos2d::Color3B(10, 20, 30));
        EXPECT_EQ(s->getSkewX(), 12.0f);
    }
    EXPECT_EQ(bar->getBackground()->getSkewX(), 12.0f);
    EXPECT_EQ(bar->getBarHeight(), 12.0f);
}

} // namespace

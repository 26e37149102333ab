// The countdown badge: its time texts in both formats, the pie's elapsed share and sweep, the
// finished image in place of the text, counting down to a stop, and a click on a badge.
#include "ui/hud/timers/TimerWidget.h"
#include "tests/ui/framework/UiTestSupport.h"
#include "ui/framework/ImageWidget.h"
#include "ui/framework/TextWidget.h"
#include "ui/framework/WidgetBuilder.h"
#include "ui/hud/timers/BaseTimerWidget.h"

#include <cmath>

namespace {

using vhui::TimerWidget;

// Checks the countdown badge from its arithmetic up to its clicks. The static helpers that turn
// seconds into text and a fraction into pie triangles are called without a widget. A TimerWidget
// is then driven by hand through its setters and update, and a BaseTimerWidget subclass counts its
// refreshes. The widget tests set the start and end values before the current one, which decides
// between the text and the finished image.
TEST(TimerTextTest, BothFormatsWriteTheCeilingOfTheSeconds)
{
    struct Case {
        float seconds;
        int format;
        const char* text;
    };
    // Format 1 changes its unit with the size of the value: 59 gives "59s", 60 gives "1:00", 600
    // gives "10m" and 36000 gives "10h". Only the seconds round up, as 0.2 gives "1s"; 35999 s is
    // 599.98 minutes and still reads "599m". Format 0 pads each field to two digits, and its hours
    // grow past 99.
    const Case cases[] = {
        {0.2f, 1, "1s"},      {59.0f, 1, "59s"},        {0.0f, 1, "0s"},       {60.0f, 1, "1:00"},
        {61.0f, 1, "1:01"},   {599.0f, 1, "9:59"},      {600.0f, 1, "10m"},    {35999.0f, 1, "599m"},
        {36000.0f, 1, "10h"}, {3725.0f, 0, "01:02:05"}, {0.0f, 0, "00:00:00"}, {360000.0f, 0, "100:00:00"},
        {61.0f, 7, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TimerWidget::formatTime(c.seconds, c.format), c.text)
            << c.seconds << " s, format " << c.format;
    }
}

// The share of the face drawn in the foreground colour, as the angle the elapsed triangles span.
float elapsedTurns(const std::vector<TimerWidget::PieTriangle>& triangles)
{
    float angle = 0.0f;
    for (const TimerWidget::PieTriangle& t : triangles) {
        if (t.elapsed) {
            // With x passed first, atan2 measures clockwise from twelve o'clock: (0, r) gives 0
            // and (r, 0) gives a quarter turn.
            float a = std::atan2(t.a.x, t.a.y);
            float b = std::atan2(t.b.x, t.b.y);
            float span = b - a;
            // The angle jumps from half a turn to minus half a turn at six o'clock. A triangle
            // from 170 to -170 degrees has a raw span of -340, and adding a full turn gives the
            // true 20.
            while (span < 0.0f) {
                span += 6.2831853f;
            }
            angle += span;
        }
    }
    return angle / 6.2831853f;
}

TEST(TimerPieTest, TheElapsedShareSweepsClockwiseFromTwelve)
{
    // The arguments are start, end and current: (60 - 45) / 60 is 0.25. The next call would give
    // 90 / 60 = 1.5 and is capped at 1.
    EXPECT_FLOAT_EQ(TimerWidget::elapsedFraction(60.0f, 0.0f, 45.0f), 0.25f);
    EXPECT_FLOAT_EQ(TimerWidget::elapsedFraction(60.0f, 0.0f, -30.0f), 1.0f);
    // Equal start and end leave no range to divide by, and the run counts as complete.
    EXPECT_FLOAT_EQ(TimerWidget::elapsedFraction(5.0f, 5.0f, 0.0f), 1.0f);

    // A quarter: twelve to three o'clock in the foreground, the rest in the background.
    const auto quarter = TimerWidget::pieTriangles(0.25f, 48.0f);
    // A triangle is wholly elapsed or wholly not, so the boundary has to lie on an edge between
    // two of them. A quarter takes six triangles where a face of one colour takes five.
    ASSERT_EQ(quarter.size(), 6u);
    EXPECT_TRUE(quarter[0].elapsed);
    EXPECT_TRUE(quarter[1].elapsed);
    EXPECT_FALSE(quarter[2].elapsed);
    EXPECT_NEAR(quarter[1].b.x, 48.0f, 0.1f);
    EXPECT_NEAR(quarter[1].b.y, 0.0f, 0.2f);
    EXPECT_NEAR(elapsedTurns(quarter), 0.25f, 0.002f);

    for (float f : {0.1f, 0.5f, 0.8f, 0.95f}) {
        EXPECT_NEAR(elapsedTurns(TimerWidget::pieTriangles(f, 40.0f)), f, 0.003f) << f;
    }
    // Nothing elapsed: five background triangles; the whole run: five foreground ones.
    for (float f : {0.0f, 1.0f}) {
        const auto pie = TimerWidget::pieTriangles(f, 40.0f);
        ASSERT_EQ(pie.size(), 5u);
        for (const auto& t : pie) {
            EXPECT_EQ(t.elapsed, f == 1.0f);
        }
    }
}

class TimerWidgetTest : public uitest::UiTest {};

TEST_F(TimerWidgetTest, TheFinishedImageStandsInForTheTextAtTheEndValue)
{
    glimmerix::ui::RefPtr<TimerWidget> timer = glimmerix::ui::declarative::WidgetBuilder<TimerWidget>().get();
    timer->setIcon("res_fish.png");
    timer->setStartValue(60.0f);
    timer->setEndValue(0.0f);
    timer->setCurrentValue(0.0f);
    EXPECT_EQ(timer->getTextWidget()->getVisibility(), glimmerix::ui::Hidden);
    EXPECT_EQ(timer->getFinishedImage()->getVisibility(), glimmerix::ui::Visible);
    EXPECT_EQ(timer->getFinishedImage()->getImage(), "gamespeed_paused.png");
    timer->setCurrentValue(12.0f);
    EXPECT_EQ(timer->getTextWidget()->getVisibility(), glimmerix::ui::Visible);
    EXPECT_FALSE(timer->getFinishedImage()->isVisible());
    EXPECT_EQ(timer->getTextWidget()->getText(), "12s");
    // A new format rewrites the text at once, without a new value or an update.
    timer->setTimeFormat(TimerWidget::FormatClock);
    EXPECT_EQ(timer->getTextWidget()->getText(), "00:00:12");
}

TEST_F(TimerWidgetTest, CountingDownStopsExactlyAtTheEnd)
{
    startScene();
    glimmerix::ui::RefPtr<TimerWidget> timer = glimmerix::ui::declarative::WidgetBuilder<TimerWidget>().get();
    timer->setIcon("res_fish.png");
    timer->setStartValue(3.0f);
    timer->setEndValue(0.5f);
    timer->setCurrentValue(3.0f);
    timer->setCountMode(TimerWidget::CountDown);
    timer->update(1.0f);
    EXPECT_FLOAT_EQ(timer->getCurrentValue(), 2.0f);
    EXPECT_EQ(timer->getTextWidget()->getText(), "2s");
    // 2.0 - 1.7 would be 0.3, past the end, so the value is held at 0.5 and the mode turns to
    // Stopped; the update after that has no effect.
    timer->update(1.7f);
    EXPECT_FLOAT_EQ(timer->getCurrentValue(), 0.5f);
    EXPECT_EQ(timer->getCountMode(), TimerWidget::Stopped);
    EXPECT_EQ(timer->getFinishedImage()->getVisibility(), glimmerix::ui::Visible);
    timer->update(1.0f);
    EXPECT_FLOAT_EQ(timer->getCurrentValue(), 0.5f);

    // The mode is set while the value still equals the old end of 0.5, and it stays in force until
    // the next update. By then the end is 2.0, and 0.5 + 5.0 is cut back to it.
    timer->setCountMode(TimerWidget::CountUp);
    timer->setEndValue(2.0f);
    timer->update(5.0f);
    EXPECT_FLOAT_EQ(timer->getCurrentValue(), 2.0f);
    EXPECT_EQ(timer->getCountMode(), TimerWidget::Stopped);
}

class CountingBadge : public vhui::BaseTimerWidget {
public:
    void refresh() override { ++refreshes; }
    int refreshes = 0;
};

TEST_F(TimerWidgetTest, ABadgeRunsItsActionOnClickAndRefreshesWhileBuilt)
{
    glimmerix::ui::RefPtr<CountingBadge> badge =
        glimmerix::ui::declarative::WidgetBuilder<CountingBadge>().get();
    glimmerix::ui::PointerEvent event;
    EXPECT_EQ(badge->onClick(event), glimmerix::ui::PointerEventHandler::NotTaken);
    int clicks = 0;
    badge->setOnAction([&clicks] { ++clicks; });
    EXPECT_EQ(badge->onClick(event), glimmerix::ui::PointerEventHandler::Taken);
    EXPECT_EQ(clicks, 1);

    badge->update(0.1f);
    EXPECT_EQ(badge->refreshes, 1);
    // A badge that is no longer built skips refresh, so the count stays at 1.
    badge->setBuilt(false);
    badge->update(0.1f);
    EXPECT_EQ(badge->refreshes, 1);
    EXPECT_EQ(badge->getTimer()->getCountMode(), vhui::TimerWidget::Stopped);
}

} // namespace

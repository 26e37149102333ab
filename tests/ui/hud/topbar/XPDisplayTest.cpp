// The experience display: the level and progress shown at once, a gain growing the bar for the
// share it grows, a level-up filling, celebrating, emptying and refilling the bar, a gain arriving
// during the fill (no negative duration, the bar still ends at the new progress), the gain text and
// the measure.
#include "engine-ext/sprites/Scale9Sprite.h"
#include "engine/actions/ActionInterval.h"
#include "framework/format/NumberFormatter.h"
#include "framework/l10n/Localization.h"
#include "game/instance/GameInstance.h"
#include "game/instance/TownLevel.h"
#include "tests/ui/hud/topbar/TopBarFixture.h"
#include "ui/hud/topbar/XPDisplayWidget.h"

#include <cfloat>

namespace {

using game::scenes::mapscene::XPDisplayWidget;

// Towns start between levels 2 and 3, and expected widths are computed from the game's own
// thresholds and progress, with 150 points for a full bar. Each test sets the town first, then
// makes the display and binds the game, so that only later gains animate.
class XPDisplayTest : public topbartest::TopBarTest {
protected:
    XPDisplayTest()
    {
        // The sprite frames are registered before any display is made; their sizes feed the
        // measure test below.
        addFrame("hud_xp_bar_bg.png", 20.0f, 25.0f);
        addFrame("hud_xp_bar.png", 20.0f, 25.0f);
        addFrame("hud_xp_window.png", 20.0f, 30.0f);
    }
    XPDisplayWidget* make()
    {
        auto* xp = glimmerix::ui::Widget::create<XPDisplayWidget>();
        scene->addChild(xp);
        return xp;
    }
    std::uint64_t threshold(int level) const { return game.getTownLevelInfo(level)->experience; }
    float barWidth(XPDisplayWidget* xp) const { return xp->getBar()->getContentSize().width; }
    // Puts the town at the share of the way from level 2 to level 3.
    void startAt(float share)
    {
        const std::uint64_t from = threshold(2);
        game.setTownLevel(2, from + std::uint64_t(share * float(threshold(3) - from)));
    }
    // The gain that takes the town from its present experience to the share. The result is
    // unsigned, so the share must not lie behind the present progress, or the subtraction wraps to
    // a huge gain.
    std::uint64_t toShare(float share) const
    {
        const std::uint64_t from = threshold(2);
        return from + std::uint64_t(share * float(threshold(3) - from)) - game.getExperience();
    }
};

TEST_F(XPDisplayTest, SettingTheGameShowsLevelAndProgressAtOnce)
{
    startAt(0.25f);
    XPDisplayWidget* xp = make();
    xp->setGameInstance(&game);
    EXPECT_EQ(xp->getId(), "xp_display");
    EXPECT_EQ(xp->getLevelText(), "2");
    EXPECT_NEAR(barWidth(xp), 150.0f * game.getTownLevelProgress(), 0.01f);
    // No action means the width was set directly. Binding a game is not a gain, so it plays no
    // sound either.
    EXPECT_EQ(xp->getBarAction(), nullptr);
    EXPECT_TRUE(game.sounds.played.empty());
}

TEST_F(XPDisplayTest, TheMeasureSpansTheBarAndBothWindowsWhateverTheirWidth)
{
    // Each window overlaps the bar by 7 points; the generated window is 30 points wide.
    for (const float window : {20.0f, 30.0f}) {
        // Registers the window frame again at the new width before the display is made, so each
        // round measures with its own size.
        addFrame("hud_xp_window.png", window, 30.0f);
        XPDisplayWidget* xp = make();
        // 150 + 2 * 20 - 14 = 176 and 150 + 2 * 30 - 14 = 196, where 14 is the overlap of both
        // windows. The height stays at the bar's 25 although the windows are 30 high.
        EXPECT_EQ(xp->measure(1000.0f, 1000.0f), cocos2d::Size(150.0f + 2.0f * window - 14.0f, 25.0f))
            << window;
        xp->removeFromParent();
    }
}

TEST_F(XPDisplayTest, AGainGrowsTheBarForTheShareItGrows)
{
    startAt(0.2f);
    XPDisplayWidget* xp = make();
    xp->setGameInstance(&game);
    const float from = barWidth(xp);
    game.addExperience(toShare(0.6f), 2, nullptr, "");
    EXPECT_EQ(game.sounds.played, (std::vector<std::string>{"sfx_ui_xp_gain_2"}));
    const float p = game.getTownLevelProgress();
    const auto* action = static_cast<cocos2d::FiniteTimeAction*>(xp->getBarAction());
    ASSERT_NE(action, nullptr);
    // The duration in seconds equals the share grown: from 0.2 to 0.6 takes about 0.4 s.
    EXPECT_NEAR(action->getDuration(), p - from / 150.0f, 0.01f);
    // The first step of a cocos2d interval action only starts its clock, so a step of 0 uses it up
    // and the 0.1 s after it counts in full.
    step(0.0f);
    step(0.1f);
    EXPECT_GT(barWidth(xp), from);
    EXPECT_LT(barWidth(xp), p * 150.0f);
    // With the 0.1 s before, 0.6 s have passed, more than the 0.4 s or so that the growth needs.
    run(0.5f);
    EXPECT_NEAR(barWidth(xp), p * 150.0f, 0.01f);
    EXPECT_EQ(xp->getLevelText(), "2");
}

TEST_F(XPDisplayTest, ALevelUpFillsCelebratesEmptiesAndRefills)
{
    startAt(0.5f);
    XPDisplayWidget* xp = make();
    xp->setGameInstance(&game);
    // The rest of level 2 plus a quarter of level 3, so the bar must fill, empty and end near
    // 0.25.
    const std::uint64_t gain = threshold(3) - game.getExperience() + (threshold(4) - threshold(3)) / 4;
    game.addExperience(gain, 2, nullptr, "");
    ASSERT_EQ(game.getTownLevel(), 3);
    const float p = game.getTownLevelProgress();
    step(0.0f);
    run(0.5f);
    EXPECT_NEAR(barWidth(xp), 150.0f, 0.01f) << "the bar fills over 1 - 0.5 s";
    step(0.05f);
    EXPECT_EQ(xp->getNextLevelText(), "3");
    EXPECT_EQ(xp->getLevelText(), "2") << "the old number shows until the swap";
    // About 2.0 s have now passed since the start: 0.5 s to fill, then 1.4 s until the bar empties
    // at about 1.9 s. The new number is in place and the refill has just begun.
    run(1.45f);
    EXPECT_EQ(xp->getLevelText(), "3");
    step(0.05f);
    EXPECT_LT(barWidth(xp), 150.0f * p) << "emptied after 1.4 s, then filling";
    // Refilling to p takes about p seconds; the extra 0.1 s covers the frames' rounding. The
    // finished action is still held by the display, so isDone can be asked.
    run(p + 0.1f);
    EXPECT_NEAR(barWidth(xp), 150.0f * p, 0.01f);
    EXPECT_TRUE(xp->getBarAction()->isDone());
}

TEST_F(XPDisplayTest, AGainDuringTheLevelUpFillEndsAtTheNewProgressWithoutNegativeDurations)
{
    startAt(0.1f);
    XPDisplayWidget* xp = make();
    xp->setGameInstance(&game);
    // Levels up with a tenth of level 3 to spare. The fill from 0.1 to 1 takes about 0.9 s, so 0.6
    // s leaves the bar near 0.7.
    game.addExperience(threshold(3) - game.getExperience() + (threshold(4) - threshold(3)) / 10, 2, nullptr,
                       "");
    step(0.0f);
    run(0.6f); // the bar is most of the way to full
    ASSERT_GT(barWidth(xp), 150.0f * 0.5f);
    // Computed as above, the duration would be about 0.1 - 0.7 = -0.6 s, which is why it is held
    // at FLT_EPSILON or more.
    game.addExperience(1, 2, nullptr, ""); // p is far below the bar's width now
    const float p = game.getTownLevelProgress();
    ASSERT_LT(p, barWidth(xp) / 150.0f);
    const auto* action = static_cast<cocos2d::FiniteTimeAction*>(xp->getBarAction());
    EXPECT_GE(action->getDuration(), FLT_EPSILON);
    // With so short a duration the bar reaches the new progress almost at once, without finishing
    // the level-up sequence.
    run(0.2f);
    EXPECT_NEAR(barWidth(xp), 150.0f * p, 0.01f);
    // Negative, zero and NaN all give the smallest duration. NaN needs its own case because every
    // ordered comparison with it is false.
    for (float seconds : {-2.0f, 0.0f, NAN}) {
        EXPECT_EQ(XPDisplayWidget::duration(seconds), FLT_EPSILON) << seconds;
    }
    EXPECT_EQ(XPDisplayWidget::duration(0.3f), 0.3f);
}

TEST_F(XPDisplayTest, TheGainTextGroupsTheAmountOrFillsTheKeysNumber)
{
    const std::string number = glimmerix::NumberFormatter::getInstance()->formatInteger(12345);
    // An empty key selects the built-in form, without a space before XP; a key's text sets its own
    // spacing around {NUMBER}.
    EXPECT_EQ(XPDisplayWidget::gainText(12345, ""), "+" + number + "XP");
    qvutil::Localization::addText("T_TEST_XP_GAIN", "Quest done: {NUMBER} XP");
    EXPECT_EQ(XPDisplayWidget::gainText(12345, "T_TEST_XP_GAIN"), "Quest done: " + number + " XP");
    XPDisplayWidget* xp = make();
    // The second argument, 5, is the amount shown, not the 10 before it.
    xp->onExperienceAdded(10, 5, 1.0f, 2, nullptr, "");
    EXPECT_EQ(xp->getShownGainText(), "+5XP") << "shown without a game too";
}

} // namespace

// The season clock: icon positions and squeeze over the season, the ticks, frame changes on a season
// change, the theme mode without seasons, and repositioning at most once a second and at each layout.
#include "engine/2d/Sprite.h"
#include "game/instance/Season.h"
#include "game/instance/Theme.h"
#include "tests/ui/hud/topbar/TopBarFixture.h"
#include "ui/hud/topbar/SeasonClockWidget.h"

#include <cmath>

namespace {

using game::scenes::mapscene::SeasonClockWidget;

class SeasonClockTest : public topbartest::TopBarTest {
protected:
    SeasonClockTest()
    {
        for (const char* name : {"season_summer_s.png", "season_fall_s.png", "season_winter_s.png",
                                 "season_spring_s.png", "season_bg_arrows.png", "season_bg_lines.png"}) {
            addFrame(name, 20.0f, 20.0f);
        }
    }
    SeasonClockWidget* makeClock()
    {
        auto* clock = glimmerix::ui::Widget::create<SeasonClockWidget>();
        clock->setGameInstance(&game);
        clock->layout(cocos2d::Rect(0.0f, 0.0f, 128.0f, 30.0f));
        return clock;
    }
};

TEST_F(SeasonClockTest, IconsSlideAndSqueezeOverTheSeason)
{
    game.setSeasonById("summer");
    const float length = game.getSeason()->duration;
    SeasonClockWidget* clock = makeClock();
    EXPECT_EQ(clock->getId(), "season_clock");
    EXPECT_EQ(clock->measure(500.0f, 500.0f), cocos2d::Size(128.0f, 30.0f));
    // At the start the current icon sits at the centre, the next one half the width to the right.
    EXPECT_FLOAT_EQ(clock->getSeasonIcon(1)->getPositionX(), 0.0f);
    EXPECT_FLOAT_EQ(clock->getSeasonIcon(1)->getScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(clock->getSeasonIcon(2)->getPositionX(), 64.0f);
    EXPECT_NEAR(clock->getSeasonIcon(2)->getScaleX(), 0.438f, 0.001f);
    EXPECT_FLOAT_EQ(clock->getSeasonIcon(0)->getPositionX(), -64.0f);
    EXPECT_EQ(clock->getTickHolder()->getChildrenCount(), 17u);
    // At the end the next icon has reached the centre and the ticks moved half the width.
    game.setSeasonTimer(0.0f);
    clock->reposition();
    EXPECT_FLOAT_EQ(clock->getSeasonIcon(2)->getPositionX(), 0.0f);
    EXPECT_FLOAT_EQ(clock->getTickHolder()->getPositionX(), -64.0f);
    EXPECT_FLOAT_EQ(clock->getSeasonIcon(3)->getPositionX(), 64.0f);
    // A position past twice the half width is squeezed as at twice the half width.
    EXPECT_FLOAT_EQ(SeasonClockWidget::squeeze(500.0f, 64.0f), std::cos(128.0f * 3.1415f / 180.0f));
    game.setSeasonTimer(length / 4.0f);
    clock->reposition();
    EXPECT_FLOAT_EQ(clock->getSeasonIcon(1)->getPositionX(), -48.0f);
}

TEST_F(SeasonClockTest, ASeasonChangeKeepsTheSpritesAndChangesTheirFrames)
{
    game.setSeasonById("summer");
    SeasonClockWidget* clock = makeClock();
    cocos2d::Sprite* icons[4] = {clock->getSeasonIcon(0), clock->getSeasonIcon(1), clock->getSeasonIcon(2),
                                 clock->getSeasonIcon(3)};
    auto* frames = cocos2d::SpriteFrameCache::getInstance();
    EXPECT_EQ(icons[1]->getSpriteFrame(), frames->getSpriteFrameByName("season_summer_s.png"));
    game.setSeason(game.getSeason()->next);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(clock->getSeasonIcon(k), icons[k]);
    }
    EXPECT_EQ(icons[1]->getSpriteFrame(), frames->getSpriteFrameByName("season_fall_s.png"));
    EXPECT_EQ(icons[0]->getSpriteFrame(), frames->getSpriteFrameByName("season_summer_s.png"));
    EXPECT_EQ(clock->getDisplayedSeason(), game.getSeason());
}

TEST_F(SeasonClockTest, WithoutSeasonsTheThemeIconShowsAloneAndSeasonsFadeBackIn)
{
    game.setSeason(nullptr);
    game.setThemeById("winter");
    addFrame(SeasonClockWidget::clockIcon(game.getTheme()->iconName), 20.0f, 20.0f);
    SeasonClockWidget* clock = makeClock();
    ASSERT_NE(clock->getThemeIcon(), nullptr);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(clock->getSeasonIcon(k), nullptr);
    }
    EXPECT_FALSE(clock->getArrow()->isVisible());
    EXPECT_FALSE(clock->getTickHolder()->isVisible());
    EXPECT_EQ(clock->getArrow()->getOpacity(), 255);

    // On screen, a season fades the theme icon out and the arrow and ticks in.
    clock->setAttached(true);
    scene->addChild(clock);
    cocos2d::Sprite* theme = clock->getThemeIcon();
    theme->retain();
    game.setSeasonById("summer");
    EXPECT_EQ(clock->getThemeIcon(), nullptr);
    EXPECT_TRUE(clock->getArrow()->isVisible());
    EXPECT_EQ(clock->getArrow()->getOpacity(), 0);
    run(0.35f);
    EXPECT_EQ(clock->getArrow()->getOpacity(), 255);
    EXPECT_EQ(theme->getParent(), nullptr) << "the theme icon removed itself after its fade";
    theme->release();
    clock->removeFromParent();
}

TEST_F(SeasonClockTest, TheClockRepositionsOnceASecondAndAtEveryLayout)
{
    game.setSeasonById("summer");
    SeasonClockWidget* clock = makeClock();
    scene->addChild(clock);
    const int before = clock->getRepositions();
    run(0.95f);
    EXPECT_EQ(clock->getRepositions(), before);
    run(0.1f);
    EXPECT_EQ(clock->getRepositions(), before + 1);
    clock->layout(cocos2d::Rect(0.0f, 0.0f, 128.0f, 30.0f));
    EXPECT_EQ(clock->getRepositions(), before + 2);
    clock->removeFromParent();
}

TEST_F(SeasonClockTest, ChangingTheGameLeavesTheFirstGamesListeners)
{
    townsfolktest::TownGame other(10);
    SeasonClockWidget* clock = makeClock();
    clock->setGameInstance(&other);
    const auto& listeners = static_cast<glimmerix::ListenerSupport<game::GameListener>&>(game).getListeners();
    EXPECT_EQ(std::count(listeners.begin(), listeners.end(), static_cast<game::GameListener*>(clock)), 0);
    clock->setGameInstance(nullptr);
}

} // namespace

// The top bar's images drawn with the generated sheet: the experience bar filled to the town's
// progress in its tint over the dark background, and the happiness face turning from green to red.
#include "engine/2d/SpriteFrameCache.h"
#include "engine/renderer/Renderer.h"
#include "framework/sprites/SpriteSheet.h"
#include "game/instance/IGameUi.h"
#include "game/instance/Season.h"
#include "game/instance/TownLevel.h"
#include "platform/enginefiles/EngineFileDelegate.h"
#include "platform/files/FileRoots.h"
#include "tests/content/townsfolk/TownsfolkFixtures.h"
#include "tests/engine/render/RenderTestSupport.h"
#include "ui/hud/topbar/SeasonClockWidget.h"
#include "ui/hud/topbar/TopInfoBarWidget.h"
#include "ui/hud/topbar/XPDisplayWidget.h"
#include "ui/toolkit/ToolkitImages.h"

#include "ui/hud/values/HudValueDisplays.h"
#include <functional>

#include "engine-ext/sprites/Scale9Sprite.h"
#include "engine/2d/Sprite.h"

namespace {

using glimmerix::ui::Widget;

// Draws top bar widgets with the real sprite sheet and judges them by pixels read back, by the
// textures of their frames and by the number of draw calls. SetUp points the resource root at the
// test's resources and loads the sheet into the shared frame cache; TearDown undoes both. Each
// test first asserts that the sheet was loaded, then builds a town and the widgets it needs.
class TopBarGlTest : public rendertest::RenderFixture {
protected:
    void SetUp() override
    {
        RenderFixture::SetUp();
        // The resource root is global, so the old value is kept here for TearDown to put back;
        // otherwise later tests would read from this directory.
        previousRoot = qvutil::getLocationRoot(qvutil::Resources);
        qvutil::setLocationRoot(qvutil::Resources, VH_RESOURCE_DIR);
        qvutil::installEngineFileDelegate();
        qvutil::SpriteSheetRequest sheet(qvutil::FilePath("images/hud/hud_topbar", qvutil::Resources),
                                         nullptr);
        // The frames are looked up with their extension, as in "season_bg_arrows.png", so the
        // sheet must register them that way.
        sheet.keepPngExtension = 1;
        loaded = qvutil::loadSpriteSheet(sheet);
    }
    void TearDown() override
    {
        cocos2d::SpriteFrameCache::getInstance()->removeSpriteFrames();
        qvutil::setLocationRoot(qvutil::Resources, previousRoot);
        RenderFixture::TearDown();
    }
    // The gaps between the limits leave room for shading, and a neutral colour passes neither
    // check: (160, 160, 160) has too much green and blue for red, and too much red and blue for
    // green.
    static bool reddish(cocos2d::Color4B c) { return c.r > 150 && c.g < 110 && c.b < 110; }
    static bool greenish(cocos2d::Color4B c) { return c.g > 140 && c.r < 120 && c.b < 120; }

    std::string previousRoot;
    bool loaded = false;
};

TEST_F(TopBarGlTest, TheExperienceBarShowsTheProgressInItsTint)
{
    ASSERT_TRUE(loaded);
    townsfolktest::TownGame game(10);
    const std::uint64_t from = game.getTownLevelInfo(2)->experience;
    const std::uint64_t to = game.getTownLevelInfo(3)->experience;
    // Halfway between the thresholds of levels 2 and 3, so the bar should be half full. The
    // samples at 25% and 75% of its width then lie equally far from the edge of the fill.
    game.setTownLevel(2, from + (to - from) / 2);
    auto* xp = Widget::create<game::scenes::mapscene::XPDisplayWidget>();
    xp->setGameInstance(&game);
    xp->setPosition(cocos2d::Vec2(20.0f, 120.0f));
    drawNode(xp);
    const cocos2d::Scale9Sprite* background = xp->getBackground();
    const int left = 20 + int(background->getPositionX());
    const int y = 120 + int(background->getContentSize().height / 2);
    const cocos2d::Color4B filled = at(left + int(background->getContentSize().width * 0.25f), y);
    EXPECT_TRUE(rendertest::near(filled, cocos2d::Color4B(145, 191, 255, 255), 12));
    const cocos2d::Color4B empty = at(left + int(background->getContentSize().width * 0.75f), y);
    EXPECT_LT(empty.r + empty.g + empty.b, 200) << "the dark background past the progress";
    // The widget is still held elsewhere when the local game is destroyed at the end of the test,
    // so it has to let go of the game first.
    xp->setGameInstance(nullptr);
}

TEST_F(TopBarGlTest, TheHappinessFaceGoesFromGreenToRed)
{
    ASSERT_TRUE(loaded);
    for (const auto& [happiness, green] : {std::pair<float, bool>{2.0f, true}, {0.0f, false}}) {
        auto* display = Widget::create<game::widgets::HappinessDisplayWidget>();
        display->happinessChanged(happiness);
        ASSERT_NE(display->getIconSprite(), nullptr);
        display->measure(200, 100);
        display->layout(cocos2d::Rect(100, 100, 60, 40));
        drawNode(display);
        // The icon's position is relative to the display, so the display converts it to the window
        // coordinates that the pixel is read in.
        const cocos2d::Vec2 centre = display->convertToWorldSpace(display->getIconSprite()->getPosition());
        const cocos2d::Color4B c = at(int(centre.x) + 8, int(centre.y) - 8);
        // The channels are bytes and would print as characters, hence the casts to int in the
        // message.
        EXPECT_TRUE(green ? greenish(c) : reddish(c))
            << happiness << ": " << int(c.r) << "," << int(c.g) << "," << int(c.b);
    }
}

TEST_F(TopBarGlTest, EverySeasonsClockIconIsOnTheBarsSheet)
{
    ASSERT_TRUE(loaded);
    townsfolktest::TownGame game(10);
    game.setSeasonById("summer");
    const game::Season* season = game.getSeason();
    cocos2d::SpriteFrameCache* frames = cocos2d::SpriteFrameCache::getInstance();
    cocos2d::SpriteFrame* arrow = frames->getSpriteFrameByName("season_bg_arrows.png");
    ASSERT_NE(arrow, nullptr);
    // Follows the next links from summer for four seasons. The null check comes before each use,
    // so a chain that is too short fails the test instead of crashing it.
    for (int i = 0; i < 4; ++i, season = season->next) {
        ASSERT_NE(season, nullptr);
        const std::string name = game::scenes::mapscene::SeasonClockWidget::clockIcon(season->iconName);
        cocos2d::SpriteFrame* icon = frames->getSpriteFrameByName(name);
        ASSERT_NE(icon, nullptr) << name;
        // Sprites can share a draw call only if they share a texture, so each icon is compared
        // with the arrow's texture.
        EXPECT_EQ(icon->getTexture(), arrow->getTexture()) << name << " draws with the rest of the bar";
    }
}

TEST_F(TopBarGlTest, TheWholeBarDrawsWithItsTexts)
{
    ASSERT_TRUE(loaded);
    vhui::loadToolkitImages();
    townsfolktest::TownGame game(10);
    struct Ui : game::IGameUi {
        game::GameInstance* running = nullptr;
        game::GameInstance* getGameInstance() override { return running; }
    } ui;
    // Set before the bar is created, so that the game is there from the first time the bar asks
    // the interface for it.
    ui.running = &game;
    game.setSeasonById("summer");
    auto* bar = Widget::create<game::scenes::mapscene::TopInfoBarWidget>(&ui, nullptr, nullptr);
    bar->measure(1280.0f, 720.0f);
    bar->layout(cocos2d::Rect(0.0f, 0.0f, 1280.0f, 80.0f));
    // At this scale the 1280 by 80 bar takes up 256 by 16.
    bar->setScale(0.2f); // the whole bar inside the small window
    // One counting tick of every display, so that their texts are set as in a running scene.
    std::function<void(cocos2d::Node*)> tick = [&](cocos2d::Node* node) {
        if (auto* display = dynamic_cast<game::widgets::DisplayValueWidget*>(node)) {
            display->update(0.05f);
        }
        // Visits the whole tree, parents before children; the lambda is held in a std::function so
        // that it can call itself by name.
        for (cocos2d::Node* child : node->getChildren()) {
            tick(child);
        }
    };
    tick(bar);
    // The tick may have changed the texts and with them the widths, so the bar is measured and
    // laid out again before it is drawn.
    bar->measure(1280.0f, 720.0f);
    bar->layout(cocos2d::Rect(0.0f, 0.0f, 1280.0f, 80.0f));
    drawNode(bar);
    const auto calls = renderer()->getDrawnBatches();
    RecordProperty("draw_calls", int(calls));
    // The bar's images go first, batched by sheet, then its texts, each a call of its own.
    EXPECT_GT(calls, 0);
    EXPECT_LE(calls, 15);
    EXPECT_EQ(bar->getStockyardDisplay()->getShownText(), "0%");
    drainPool(); // the bar leaves the game's lists before the game goes
}

} // namespace

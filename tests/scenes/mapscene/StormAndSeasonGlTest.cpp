// The "starter" map run by the director's frames, as the game runs it, at the top speed in a
// thunderstorm: lightning flashes while the HUD lays itself out again within a frame (which sets
// the map's view anew and drops the flash after the flash queued its drawing), and the season's end
// through the theme-switch loading scene back to the map, whose black cover fades out and goes.
// Whatever a frame's render queue still points to must outlive the render, also when the map is
// drawn into the save thumbnail outside the director's frame: under AddressSanitizer
// (tools/asan.sh) a read of a freed node fails the run.
#include "engine/2d/LayerColor.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/renderer/CustomCommand.h"
#include "engine/renderer/Renderer.h"
#include "game/instance/GameInstance.h"
#include "game/instance/Season.h"
#include "game/instance/Theme.h"
#include "platform/mainthread/MainThreadQueue.h"
#include "scenes/mapscene/GameController.h"
#include "scenes/mapscene/TileMapLayer.h"
#include "scenes/mapscene/render/WeatherLayer.h"
#include "tests/scenes/mapscene/StarterMapGlTest.h"
#include "ui/hud/TileMapWidget.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

namespace {

using game::scenes::mapscene::TileMapWidget;
using game::scenes::mapscene::WeatherLayer;

// What became of a node that queued its drawing: whether the command ran, and whether the node
// still lived then.
struct DrawRecord {
    bool deleted = false;
    bool ran = false;
    bool aliveAtRender = false;
};

// Queues a command of its own in its draw.
class QueuingNode : public cocos2d::Node {
public:
    static QueuingNode* create(DrawRecord* record)
    {
        auto* node = new QueuingNode();
        node->init();
        node->record = record;
        node->autorelease();
        return node;
    }

    void draw(cocos2d::Renderer* renderer, const cocos2d::Mat4& transform, uint32_t flags) override
    {
        command.init(0.0f, transform, flags);
        DrawRecord* shared = record;
        command.func = [shared] {
            shared->ran = true;
            shared->aliveAtRender = !shared->deleted;
        };
        renderer->addCommand(&command);
    }

protected:
    ~QueuingNode() override { record->deleted = true; }

private:
    DrawRecord* record = nullptr;
    cocos2d::CustomCommand command;
};

// Takes another node out of the tree in its own visit, as a layout that drops a node does.
class TakingOutNode : public cocos2d::Node {
public:
    static TakingOutNode* create(cocos2d::Node* victim)
    {
        auto* node = new TakingOutNode();
        node->init();
        node->victim = victim;
        node->autorelease();
        return node;
    }

    void visit(cocos2d::Renderer* renderer, const cocos2d::Mat4& parentTransform,
               uint32_t parentFlags) override
    {
        if (victim && victim->getParent()) {
            victim->removeFromParent();
        }
        cocos2d::Node::visit(renderer, parentTransform, parentFlags);
    }

private:
    cocos2d::Node* victim = nullptr;
};

class StormAndSeasonGlTest : public vhtest::StarterMapGlTest {
protected:
    void SetUp() override
    {
        StarterMapGlTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        director = cocos2d::Director::getInstance();
        // From here on the director runs the map, as in the game: it enters the scene itself.
        scene->onExit();
        director->runWithScene(scene);
        frame();
        game = scene->getGameInstance();
        game->setProperty("weather_cloudyness_intensity", "heavy");
        game->setProperty("weather_rain_intensity", "heavy");
        game->setProperty("weather_thunderstorm_intensity", "heavy");
        // The welcome conversation that the fixture cleared away had paused the game.
        scene->getGameController()->resume();
        scene->getGameController()->setGameSpeed(TileMapWidget::FastSpeed);
        // The HUD shows the new speed.
        for (int i = 0; i < 3; ++i) {
            frame();
        }
    }

    void TearDown() override
    {
        if (director && scene) {
            // The director lets the map go, as when the player leaves it.
            director->replaceScene(cocos2d::Scene::create());
            frame();
        }
        StarterMapGlTest::TearDown();
    }

    // One frame of the game's loop: the main thread's queue, then the director's frame.
    void frame()
    {
        qvutil::processMainThreadQueue();
        director->mainLoop(1.0f / 30.0f);
    }

    // Frames until `done` holds, for at most `seconds` of wall time; whether it held.
    bool framesUntil(const std::function<bool()>& done, int seconds = 120)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            frame();
        }
        return true;
    }

    WeatherLayer* weather() const { return scene->getTileMapLayer()->getWeatherLayer(); }

    bool flashLit() const
    {
        const cocos2d::LayerColor* flash = weather()->getFlash();
        return flash && flash->isVisible() && flash->getDisplayedOpacity() > 0;
    }

    game::scenes::mapscene::WeatherEffect* storm() const { return weather()->findEffect("thunderstorm"); }

    // The storm's next update flashes.
    void strike() const { storm()->lightningTimer = 0.0f; }

    // A flash in a frame in which the HUD lays itself out again, as any change of its content makes
    // it do: the layout comes in the UI's visit, after the map queued the lit flash, and sets the
    // map's view anew, which drops the flash. The flash node is the one an earlier flash made.
    void flashDroppedWithinAFrame()
    {
        if (!weather()->getFlash()) {
            weather()->flashLightning(*storm()->preset);
            // The frame that made it has ended: only the weather layer holds it now.
            cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
        }
        strike();
        scene->getMapWidget()->invalidateLayout();
        frame();
        EXPECT_GT(storm()->lightningTimer, 0.0f) << "it flashed";
        EXPECT_EQ(weather()->getFlash(), nullptr) << "the new view drops the flash";
    }

    cocos2d::Director* director = nullptr;
    game::GameInstance* game = nullptr;
};

TEST_F(StormAndSeasonGlTest, LightningFlashesWhileTheHudLaysItselfOutAgain)
{
    ASSERT_NE(storm(), nullptr);
    ASSERT_NE(storm()->preset, nullptr);
    ASSERT_TRUE(storm()->preset->lightning) << "the heavy storm flashes";
    // A flash every few frames for a while, the HUD laying itself out as it changes; some flashes
    // fade out, some go with a new view.
    int lit = 0;
    for (int i = 0; i < 90; ++i) {
        if (i % 10 == 0) {
            strike();
        }
        frame();
        lit += flashLit() ? 1 : 0;
    }
    EXPECT_GT(lit, 0);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        flashDroppedWithinAFrame();
    }
}

// The save thumbnail draws the map outside the director's frame (from a key, the save timer, the
// window's close): a node that a later visit takes out of the map after it queued its drawing
// lives until the thumbnail has been rendered.
TEST_F(StormAndSeasonGlTest, ANodeDroppedWhileTheThumbnailDrawsLivesUntilItIsRendered)
{
    game::scenes::mapscene::TileMapLayer* layer = scene->getTileMapLayer();
    DrawRecord record;
    cocos2d::Node* holder = cocos2d::Node::create();
    holder->addChild(QueuingNode::create(&record));
    layer->addChild(holder, 1000);
    TakingOutNode* taker = TakingOutNode::create(holder);
    layer->addChild(taker, 1001);
    // Only the map holds the nodes now, as it does a frame after they were made.
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();

    ASSERT_NE(scene->renderToTexture(game::scenes::mapscene::MapScene::ThumbnailScale), nullptr);
    EXPECT_TRUE(record.ran);
    EXPECT_TRUE(record.aliveAtRender) << "the queued command of a node taken out ran on freed memory";
    EXPECT_TRUE(record.deleted) << "gone once the thumbnail was rendered";
    taker->removeFromParent();
}

TEST_F(StormAndSeasonGlTest, TheSeasonEndsBehindTheLoadingSceneAndTheMapComesBackUncovered)
{
    const game::Season* season = game->getSeason();
    ASSERT_NE(season, nullptr);
    ASSERT_NE(season->next, nullptr);
    ASSERT_NE(storm(), nullptr);
    flashDroppedWithinAFrame();
    game->setSeasonTimer(1.0f);
    ASSERT_TRUE(framesUntil([this]() { return director->getRunningScene() != scene; }, 60))
        << "no switch scene at the season's end";
    EXPECT_EQ(game->getSeason(), season->next);
    ASSERT_TRUE(framesUntil([this]() { return director->getRunningScene() == scene; }))
        << "the map did not come back";
    EXPECT_EQ(game->getTheme(), season->next->theme);
    // The map fades in from black; the storm goes on over it meanwhile.
    EXPECT_NE(scene->getTileMapLayer()->getThemeSwitchCover(), nullptr);
    flashDroppedWithinAFrame();
    EXPECT_TRUE(
        framesUntil([this]() { return scene->getTileMapLayer()->getThemeSwitchCover() == nullptr; }, 60))
        << "the cover stayed";
    flashDroppedWithinAFrame();
}

} // namespace

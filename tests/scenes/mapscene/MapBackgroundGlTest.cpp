// The town behind the windows on a hidden window with the shipped "starter" scenario: a window
// shows the map blurred and dimmed around it, drawn only into the window's background once that
// has faded in, while a save's thumbnail still shows the map; closing the window brings the sharp
// map back.
#include "engine/2d/RenderTexture.h"
#include "engine/renderer/Renderer.h"
#include "engine/textures/Image.h"
#include "scenes/mapscene/MapScene.h"
#include "scenes/mapscene/TileMapLayer.h"
#include "tests/scenes/mapscene/StarterMapGlTest.h"
#include "ui/hud/VarnholtGameUi.h"
#include "ui/menus/IngameMenu.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

// The brightness of a part of a picture and its detail: the mean difference between neighbouring
// pixels, which a blur takes away.
struct Area {
    double brightness = 0.0;
    double detail = 0.0;
};

class MapBackgroundGlTest : public vhtest::StarterMapGlTest {
protected:
    // The whole scene drawn, as the window shows it; RGBA rows from the bottom.
    std::vector<uint8_t> frame()
    {
        cocos2d::Renderer* renderer = cocos2d::Director::getInstance()->getRenderer();
        renderer->clear();
        scene->visit();
        renderer->render();
        glFinish();
        return context.readPixels();
    }

    // Frames for `seconds`, the UI's actions running between them.
    void play(float seconds)
    {
        for (float t = 0.0f; t < seconds; t += 1.0f / 60.0f) {
            advance(1.0f / 60.0f);
            frame();
        }
    }

    // A strip of the map between the HUD's top bar and the in-game window, right of the quest
    // button and left of the bar's drop-down (rows count from the bottom). The window reaches
    // nearly down to the screen's bottom edge, so a strip there would measure the window.
    static Area measure(const std::vector<uint8_t>& rgba, int width = Width, int x0 = 80, int y0 = 622,
                        int x1 = 640, int y1 = 660)
    {
        Area area;
        long count = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                const uint8_t* p = &rgba[(std::size_t(y) * width + x) * 4];
                const uint8_t* q = p + 4;
                area.brightness += (p[0] + p[1] + p[2]) / 3.0;
                area.detail += std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]);
                ++count;
            }
        }
        area.brightness /= double(count);
        area.detail /= double(count);
        return area;
    }
};

TEST_F(MapBackgroundGlTest, AWindowShowsTheTownBlurredAndDimmedAroundIt)
{
    game::scenes::mapscene::TileMapLayer* layer = scene->getTileMapLayer();
    const Area sharp = measure(frame());
    ASSERT_GT(sharp.brightness, 40.0) << "no map to begin with";

    send("menu.ingame");
    ASSERT_NE(ui->getIngameMenu(), nullptr);
    play(glimmerix::ui::UiStack::DimmerFadeSeconds + 0.2f);
    const Area behind = measure(frame());
    EXPECT_GT(behind.brightness, sharp.brightness * 0.4) << "black behind the window";
    EXPECT_LT(behind.brightness, sharp.brightness * 0.8) << "not dimmed";
    EXPECT_LT(behind.detail, sharp.detail * 0.5) << "not blurred";
    EXPECT_FALSE(layer->isShownOnScreen()) << "drawn on the screen as well, under an opaque background";

    // A save meanwhile still pictures the map.
    cocos2d::RenderTexture* thumbnail = scene->renderToTexture(0.25f);
    ASSERT_NE(thumbnail, nullptr);
    cocos2d::Image* image = thumbnail->newImage(true);
    ASSERT_NE(image, nullptr);
    const std::vector<uint8_t> pixels(image->getData(), image->getData() + image->getDataLen());
    EXPECT_GT(measure(pixels, image->getWidth(), 0, 0, image->getWidth() - 1, image->getHeight()).brightness,
              40.0)
        << "an empty thumbnail";
    image->release();

    send("menu.ingame");
    ASSERT_EQ(ui->getIngameMenu(), nullptr);
    play(glimmerix::ui::UiStack::DimmerFadeSeconds + 0.2f);
    EXPECT_TRUE(layer->isShownOnScreen());
    const Area again = measure(frame());
    EXPECT_NEAR(again.brightness, sharp.brightness, sharp.brightness * 0.05);
    EXPECT_GT(again.detail, sharp.detail * 0.8);
}

} // namespace

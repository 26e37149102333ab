// The main menu's background with the shipped landscape at 1280 x 720: drawn the quick way (the
// sky only above the hills, the hills' flat-coloured parts without their texture) it gives the
// picture it gives drawn layer by layer, at several moments of its animations.
#include "audio/AudioController.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "framework/skeleton/CCSpine.h"
#include "scenes/mainmenu/MainMenuBackground.h"
#include "tests/engine/render/RenderTestSupport.h"
#include "tests/scenes/mapscene/MapGlFixture.h"
#include "tests/support/TempSaveRoot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

class MainMenuBackgroundGlTest : public mapgl::MapGlFixture {
protected:
    void SetUp() override
    {
        MapGlFixture::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        auto* view = new rendertest::TestView(float(mapgl::kWidth), float(mapgl::kHeight));
        cocos2d::Director::getInstance()->setOpenGLView(view);
        view->release();
    }

    void TearDown() override
    {
        cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
        audio::AudioController::destroyInstance();
        MapGlFixture::TearDown();
    }

    vhtest::TempSaveRoot saveRoot;
};

TEST_F(MainMenuBackgroundGlTest, TheQuickDrawingGivesThePictureOfTheLayers)
{
    varnholt::MainMenuBackground* background = varnholt::MainMenuBackground::create(false);
    ASSERT_NE(background, nullptr);
    background->onEnter();
    background->layout(0.0f, 0.0f, float(mapgl::kWidth), float(mapgl::kHeight));
    ASSERT_NE(background->getLandscape(), nullptr);

    for (int moment = 0; moment < 3; ++moment) {
        SCOPED_TRACE(moment);
        background->update(0.37f);
        background->setFastDrawing(true);
        // The hills cover the window's width: the sky stops at them.
        EXPECT_GT(background->getLandscapeFloor(), 50.0f);
        const std::vector<std::uint8_t> quick = draw(background);
        background->setFastDrawing(false);
        EXPECT_EQ(background->getLandscapeFloor(), 0.0f);
        const std::vector<std::uint8_t> layers = draw(background);
        ASSERT_EQ(quick.size(), layers.size());

        // A multiplication rounded the other way may move a channel by one step.
        int differing = 0;
        int largest = 0;
        for (std::size_t i = 0; i < quick.size(); i += 4) {
            int worst = 0;
            for (std::size_t c = 0; c < 3; ++c) {
                worst = std::max(worst, std::abs(int(quick[i + c]) - int(layers[i + c])));
            }
            largest = std::max(largest, worst);
            differing += worst > 1 ? 1 : 0;
        }
        EXPECT_EQ(differing, 0) << "largest difference " << largest;
        if (differing != 0) {
            writeScreenshot(quick, "menu-background-quick.png");
            writeScreenshot(layers, "menu-background-layers.png");
        }
    }
    background->onExit();
}

} // namespace

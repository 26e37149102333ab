// The selection outline and the coverage overlay drawn on the generated test town in a hidden
// 1280 x 720 window (pictures are written beside the test for a look), and the three programs
// they use; at three zooms the outline draws the outlined building's part of the window at the
// window's pixels, and the building's opaque pixels are those it draws unselected.
#include "content/buildings/StaticBuildings.h"
#include "content/buildings/drawables/InstallBuildingDrawables.h"
#include "content/townsfolk/drawables/TownieDrawable.h"
#include "engine/2d/RenderTexture.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"
#include "engine/gl/GLProgram.h"
#include "engine/gl/GLProgramState.h"
#include "engine/gl/GLStateCache.h"
#include "engine/renderer/Renderer.h"
#include "engine/textures/Image.h"
#include "engine/textures/Texture2D.h"
#include "framework/resources/ResourceManager.h"
#include "framework/sprites/SpriteSheet.h"
#include "game/drawables/DrawableHooksImpl.h"
#include "game/drawables/tiles/TileFrameList.h"
#include "game/instance/Theme.h"
#include "game/instance/ThemeTileFrames.h"
#include "game/world/Building.h"
#include "game/world/BuildingClass.h"
#include "game/world/TileMap.h"
#include "game/world/TypesList.h"
#include "platform/enginefiles/EngineFileDelegate.h"
#include "platform/files/FilePath.h"
#include "platform/files/FileRoots.h"
#include "scenes/mapscene/MapObjectSelectionRenderer.h"
#include "scenes/mapscene/MapObjectWrapper.h"
#include "scenes/mapscene/TileMapLayer.h"
#include "tests/engine/render/RenderTestSupport.h"
#include "tests/scenes/mapscene/MapGlFixture.h"
#include "tests/support/GlTestContext.h"
#include "tools/headless/town/HeadlessGame.h"
#include "tools/headless/town/TownGenerator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using game::scenes::mapscene::MapObjectSelectionRenderer;
using game::scenes::mapscene::MapObjectWrapper;
using game::scenes::mapscene::TileFrameList;
using game::scenes::mapscene::TileMapLayer;

using mapgl::kHeight;
using mapgl::kWidth;

// Draws the generated town through the real map layer and reads the window's pixels back,
// comparing pictures with and without an outlined building. The first test tries the shader
// programs alone on a tiny texture. The second builds the town, centres the headquarters and steps
// the scheduler by hand, so that fades and animations stand at known times. Its later parts reuse
// the layer, the building and the plain picture of the earlier ones, so their order matters.
// Objects held only by the autorelease pool go before the base fixture is torn down.
class MapOutlineGlTest : public mapgl::MapGlFixture {
protected:
    void TearDown() override
    {
        // The pool is emptied first, so that nodes and textures only it still holds are destroyed
        // while everything the base fixture takes down is there.
        cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
        MapGlFixture::TearDown();
    }
};

TEST_F(MapOutlineGlTest, TheProgramsBuildAndFullyTransparentTexelsAreDiscarded)
{
    util::ResourceManager* resources = util::ResourceManager::getInstance();
    // The assertions end the test at the first program that is missing, because the lines after
    // the loop dereference these states without a check of their own.
    for (const char* name : {"coverage", "outline_out", "discard_alpha"}) {
        cocos2d::GLProgramState* state = resources->getGLProgramState(name, 1);
        ASSERT_NE(state, nullptr) << name;
        ASSERT_NE(state->getGLProgram(), nullptr) << name;
    }
    // OpenGL gives location -1 for a name that is no active uniform of the linked program, so 0 or
    // more shows that the program was linked with this uniform in use.
    EXPECT_GE(
        resources->getGLProgramState("outline_out", 1)->getGLProgram()->getUniformLocation("u_texture_steps"),
        0);
    EXPECT_GE(resources->getGLProgramState("coverage", 1)->getGLProgram()->getUniformLocation("u_time"), 0);

    // Red texels of alpha 0 add their colour under the sprites' premultiplied blending unless the
    // program drops them.
    const unsigned char texels[] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0};
    // Made with new, so the test holds one reference of its own for both sprites below and gives
    // it back with release at the end.
    auto* texture = new cocos2d::Texture2D();
    texture->initWithData(texels, sizeof(texels), cocos2d::Texture2D::PixelFormat::RGBA8888, 2, 2,
                          cocos2d::Size(2, 2));
    // Draws the texture with the given program, or with the sprite's default one for null, and
    // returns the red value at the sprite's middle. Scaled by 100, the 2 x 2 texture covers 100 to
    // 300 on both axes, so the pixel at (200, 200) lies far from any edge.
    auto redAt = [&](cocos2d::GLProgramState* program) {
        cocos2d::Sprite* sprite = cocos2d::Sprite::createWithTexture(texture);
        // The result is source + destination * (1 - source alpha). With alpha 0 the destination
        // stays whole and the texel's red 255 is added on top, which is why transparent texels can
        // show at all.
        sprite->setBlendFunc(cocos2d::BlendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA});
        if (program) {
            sprite->setGLProgramState(program);
        }
        sprite->setScale(100.0f);
        sprite->setPosition(200, 200);
        const std::vector<uint8_t> rows = draw(sprite);
        // Four bytes a pixel, red first: (200 * 1280 + 200) * 4 = 1024800 is the byte read.
        return int(rows[(static_cast<std::size_t>(200) * kWidth + 200) * 4]);
    };
    // The default program must show the red first. Without this check the zero expected from
    // discard_alpha would also pass if the sprite were not drawn at all.
    EXPECT_GT(redAt(nullptr), 200);
    EXPECT_EQ(redAt(resources->getGLProgramState("discard_alpha", 1)), 0);
    texture->release();
}

TEST_F(MapOutlineGlTest, TheHeadquartersOutlineAndTheCoverageTintShowOnTheTown)
{
    varnholt::getStaticBuildings();
    vhtown::HeadlessGame game;
    game.setThemeById("summer");
    // The order counts here: the sheets are chosen by the game's theme, so the theme is set before
    // them, and the map is asked for only after the town has been generated.
    loadSheets(*game.getTheme());
    vhtown::TownOptions options;
    options.production = true;
    vhtown::generateTown(game, options);
    varnholt::loadThemeTileFrames(&game);
    game::map::TileMap& map = *game.getMap();
    game::map::Building* hq = nullptr;
    // The loop does not stop at a match, so the last building with this base id is taken; the
    // assertion below ends the test if the town has none.
    for (game::map::Building* building : map.getBuildings()) {
        if (building->getBuildingClass()->getBaseId() == "building_hq") {
            hq = building;
        }
    }
    ASSERT_NE(hq, nullptr);

    cocos2d::Node* root = cocos2d::Node::create();
    // The retain keeps the root through the whole test and is paired with the release at its end.
    // The root belongs to no running scene, so onEnter and onExit are called by hand; until
    // onEnter the nodes' actions and scheduled updates stay paused.
    root->retain();
    TileMapLayer* layer =
        TileMapLayer::create(nullptr, &map, TileFrameList::getInstance().createTileLayout(map, false, 5));
    ASSERT_NE(layer, nullptr);
    root->addChild(layer);
    root->onEnter();
    layer->setViewport(cocos2d::Rect(0, 0, kWidth, kHeight));
    layer->setZoom(0.6f);
    layer->centerOnMapObject(0.6f, hq, false);
    cocos2d::Scheduler* scheduler = cocos2d::Director::getInstance()->getScheduler();
    // No main loop runs, so time passes only in these calls: 60 steps of 0.05 s let the town run
    // for 3 s before anything is measured.
    for (int i = 0; i < 60; ++i) {
        scheduler->update(0.05f);
    }

    // The pointer over the headquarters finds it.
    const int cx = static_cast<int>(hq->getX() + 0.5f) + hq->getWidth() / 2;
    const int cy = static_cast<int>(hq->getY() + 0.5f) + hq->getHeight() / 2;
    const cocos2d::Vec2 over = layer->layerToView(layer->getTilePosition(cx, cy) + cocos2d::Vec2(0, 20));
    EXPECT_EQ(layer->objectAt(over, 0), hq);

    // The outline fades in over 0.3 s; the plain picture is taken after the same time, so that
    // the town's animations stand alike in both.
    layer->setOutlinedObject(hq);
    // Ten steps of 0.05 s make 0.5 s, longer than the fade, so the outline stands at full strength
    // in the picture.
    for (int i = 0; i < 10; ++i) {
        scheduler->update(0.05f);
    }
    const std::vector<uint8_t> outlined = draw(root);
    // The scheduler is not stepped between the two pictures, so what differs between them comes
    // from the outline and not from a moving townsman or a changed frame.
    layer->setOutlinedObject(nullptr);
    const std::vector<uint8_t> plain = draw(root);
    writeScreenshot(plain, "map_outline_none.png");
    layer->setOutlinedObject(hq);
    for (int i = 0; i < 10; ++i) {
        scheduler->update(0.0f);
    }
    writeScreenshot(outlined, "map_outline_headquarters.png");
    // The outline changes pixels around the building, and little elsewhere.
    const cocos2d::Rect box = hq->getDrawable()->getVisualBounds();
    // The drawable's bounds are measured from the building's last tile on both axes, (x + width -
    // 1, y + height - 1). The window position of that tile is the origin from which pixels are
    // compared with the bounds.
    const cocos2d::Vec2 anchor =
        layer->layerToView(layer->getTilePosition(static_cast<int>(hq->getX() + 0.5f) + hq->getWidth() - 1,
                                                  static_cast<int>(hq->getY() + 0.5f) + hq->getHeight() - 1));
    int changedNear = 0;
    int changedFar = 0;
    // Every second pixel of every second row is looked at, so both counts are of samples, a
    // quarter of the window's pixels.
    for (int y = 0; y < kHeight; y += 2) {
        for (int x = 0; x < kWidth; x += 2) {
            const std::size_t i = (static_cast<std::size_t>(y) * kWidth + x) * 4;
            // The three channel differences are added up: 11 in each channel makes 33 and counts
            // as a change, 10 in each makes 30 and does not.
            const bool changed = std::abs(int(plain[i]) - int(outlined[i])) +
                                     std::abs(int(plain[i + 1]) - int(outlined[i + 1])) +
                                     std::abs(int(plain[i + 2]) - int(outlined[i + 2])) >
                                 30;
            // Dividing by the layer's scale turns window pixels into the units of the bounds. At
            // zoom 0.6 a distance of 60 pixels is 100 units, and the border of 40 units is 24
            // pixels wide.
            const float lx = (static_cast<float>(x) - anchor.x) / layer->getScaleX();
            const float ly = (static_cast<float>(y) - anchor.y) / layer->getScaleX();
            const bool near = lx >= box.getMinX() - 40 && lx <= box.getMaxX() + 40 &&
                              ly >= box.getMinY() - 40 && ly <= box.getMaxY() + 40;
            (near ? changedNear : changedFar) += changed ? 1 : 0;
        }
    }
    std::printf("outline: %d pixels changed near the headquarters, %d elsewhere\n", changedNear, changedFar);
    EXPECT_GT(changedNear, 50);
    // The limit grows with the outline itself: 400 changed samples near the building allow fewer
    // than 400 / 4 + 20 = 120 elsewhere.
    EXPECT_LT(changedFar, changedNear / 4 + 20);
    layer->setOutlinedObject(nullptr);

    // The coverage of the headquarters' class tints the ground around it.
    std::vector<game::map::Building*> shown{hq};
    // The range belongs to the building class and not to this one building, so the old value is
    // kept and put back once the coverage has been drawn.
    const std::uint32_t range = hq->getBuildingClass()->getBaseInfluenceRange();
    hq->getBuildingClass()->setInfluenceRange(6);
    layer->showCoverage(shown, nullptr);
    EXPECT_FALSE(layer->getOverlayQuads().empty());
    const std::vector<uint8_t> tinted = draw(root);
    writeScreenshot(tinted, "map_coverage_headquarters.png");
    long brighter = 0;
    // A step of 28 bytes looks at every seventh pixel. The plain picture from above can be
    // compared because the camera has not moved since; the zoom loop below must therefore come
    // later.
    for (std::size_t i = 0; i < tinted.size(); i += 4 * 7) {
        brighter += int(tinted[i]) + int(tinted[i + 1]) + int(tinted[i + 2]) >
                            int(plain[i]) + int(plain[i + 1]) + int(plain[i + 2]) + 20
                        ? 1
                        : 0;
    }
    EXPECT_GT(brighter, 200);
    hq->getBuildingClass()->setInfluenceRange(range);
    layer->clearCoverage();

    // At every zoom the outline draws the headquarters' part of the window at its size there, and
    // the pixels the headquarters covers opaquely are the very ones it draws unselected.
    cocos2d::RenderTexture* largest = nullptr;
    // Zoom 1 comes first because its box is the largest: the texture made for it has to serve the
    // smaller boxes too, which the pointer comparison below checks.
    for (const float zoom : {1.0f, 0.25f, 0.6f}) {
        layer->setZoom(zoom);
        layer->centerOnMapObject(zoom, hq, false);
        for (int i = 0; i < 40; ++i) {
            scheduler->update(0.05f);
        }
        layer->setOutlinedObject(hq);
        for (int i = 0; i < 10; ++i) {
            scheduler->update(0.05f);
        }
        const std::vector<uint8_t> selected = draw(root);
        writeScreenshot(selected,
                        "map_outline_headquarters_zoom_" + std::to_string(int(zoom * 100)) + ".png");
        MapObjectSelectionRenderer* selection = layer->getSelectionRenderer();
        ASSERT_NE(selection, nullptr);
        // Copied, because the box is still needed after the outline has been cleared.
        const MapObjectSelectionRenderer::PixelBox box = selection->getPixelBox();
        // The building's rectangle in the window (the headquarters stands in a corner of the map:
        // the window may cut it).
        const auto* wrapper = dynamic_cast<MapObjectWrapper*>(hq->getDrawable()->getWrapperNode());
        ASSERT_NE(wrapper, nullptr);
        const cocos2d::Rect& rect = wrapper->getRect();
        // Two opposite corners of the wrapper's rectangle, taken to window coordinates, give the
        // building's extent at this zoom and camera position.
        const cocos2d::Vec2 low = wrapper->convertToWorldSpace(rect.origin);
        const cocos2d::Vec2 high =
            wrapper->convertToWorldSpace(rect.origin + cocos2d::Vec2(rect.size.width, rect.size.height));
        const float margin = MapObjectSelectionRenderer::EdgeMargin;
        // The expected box is rounded outwards to whole pixels and cut to the window widened by
        // the margin on each side. A building from 99.4 to 300.2 gives left 99 and width 301 - 99
        // = 202; one starting far left of the window starts at -margin.
        const float left = std::max(std::floor(low.x), -margin);
        const float bottom = std::max(std::floor(low.y), -margin);
        EXPECT_NEAR(box.x, left, 1.0f) << zoom;
        EXPECT_NEAR(box.y, bottom, 1.0f) << zoom;
        EXPECT_NEAR(box.width, std::min(std::ceil(high.x), kWidth + margin) - left, 1.0f) << zoom;
        EXPECT_NEAR(box.height, std::min(std::ceil(high.y), kHeight + margin) - bottom, 1.0f) << zoom;
        // The texture holds the box; it grows with the largest box met (the first here), never
        // beyond the window.
        if (!largest) {
            largest = selection->getRenderTexture();
        }
        EXPECT_EQ(selection->getRenderTexture(), largest) << zoom;
        EXPECT_GE(selection->getTextureWidth(), box.width) << zoom;
        EXPECT_GE(selection->getTextureHeight(), box.height) << zoom;
        EXPECT_LE(selection->getTextureWidth(),
                  MapObjectSelectionRenderer::textureSide(kWidth + 2 * int(margin)));
        EXPECT_LE(selection->getTextureHeight(),
                  MapObjectSelectionRenderer::textureSide(kHeight + 2 * int(margin)));
        // Without flipping, row 0 is the bottom row, so row j of the image belongs to window row
        // box.y + j. The texels are read before the outline is cleared, and the image is the
        // test's to release.
        cocos2d::Image* texels = selection->getRenderTexture()->newImage(false);
        ASSERT_NE(texels, nullptr);
        layer->setOutlinedObject(nullptr);
        const std::vector<uint8_t> unselected = draw(root);
        writeScreenshot(unselected, "map_outline_none_zoom_" + std::to_string(int(zoom * 100)) + ".png");
        int opaque = 0;
        int differing = 0;
        for (int j = 0; j < box.height; ++j) {
            for (int i = 0; i < box.width; ++i) {
                const int x = box.x + i;
                const int y = box.y + j;
                // The row length is the image's width and not the box's, since the texture may be
                // wider: with 512 texels a row, row 2 starts at texel 1024 even for a box of 300.
                const unsigned char* texel =
                    texels->getData() + (static_cast<std::size_t>(j) * texels->getWidth() + i) * 4;
                // The box may reach into the margin beyond the window, where there is no pixel to
                // compare. Texels that are not fully opaque let the ground or the outline show
                // through and may differ.
                if (x < 0 || y < 0 || x >= kWidth || y >= kHeight || texel[3] != 255) {
                    continue;
                }
                ++opaque;
                const std::size_t p = (static_cast<std::size_t>(y) * kWidth + x) * 4;
                for (int c = 0; c < 3; ++c) {
                    // Up to 2 steps a channel are taken as rounding. The break counts a pixel
                    // once, however many of its channels differ.
                    if (std::abs(int(selected[p + c]) - int(unselected[p + c])) > 2) {
                        ++differing;
                        break;
                    }
                }
            }
        }
        texels->release();
        // More than an eighth of the box has to be opaque, or finding no differing pixel would
        // prove little: a box of 800 x 400 needs over 40000.
        EXPECT_GT(opaque, box.width * box.height / 8) << zoom;
        EXPECT_EQ(differing, 0) << zoom << ": of " << opaque << " opaque pixels";
    }

    root->onExit();
    root->release();
    // The layer listens to the game: it goes with the pool, before the game.
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
    game.destroySubsystems();
}

} // namespace

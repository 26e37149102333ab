/*
 * Brings the engine up around a GL context, fills the sprite frame cache from the resource tree
 * and turns drawn frames into pixel rows or PNG files. Much of what SetUp installs is
 * process-wide, so TearDown has to undo it or the next test would inherit it. loadSheets reads
 * through the resource root that SetUp redirects, so it has to run after it. Pixels go from
 * drawScene through the context's read-back to writeScreenshot, which turns them upside down
 * because GL's rows start at the bottom.
 */
#include "tests/scenes/mapscene/MapGlFixture.h"

#include "content/buildings/drawables/InstallBuildingDrawables.h"
#include "content/townsfolk/drawables/TownieDrawable.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/core/Director.h"
#include "engine/gl/GLStateCache.h"
#include "engine/renderer/Renderer.h"
#include "engine/textures/FileDelegate.h"
#include "framework/resources/ResourceManager.h"
#include "framework/sprites/SpriteSheet.h"
#include "game/drawables/DrawableHooksImpl.h"
#include "game/drawables/tiles/TileFrameList.h"
#include "game/instance/Theme.h"
#include "platform/enginefiles/EngineFileDelegate.h"
#include "platform/files/FilePath.h"
#include "platform/files/FileRoots.h"
#include "scenes/SceneSwitcher.h"
#include "tests/engine/render/RenderTestSupport.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace mapgl {

void MapGlFixture::SetUp()
{
    ASSERT_TRUE(context.ok());
    // The state cache outlives a context. What it remembers from an earlier test would make it
    // skip binds that this new context still needs.
    cocos2d::GL::invalidateStateCache();
    auto* view = new rendertest::TestView(float(kWidth), float(kHeight));
    cocos2d::Director::getInstance()->setOpenGLView(view);
    view->release();
    qvutil::initPlatformDirectories();
    // Read before the next line replaces it, as TearDown puts this value back.
    resourceRoot = qvutil::getLocationRoot(qvutil::Resources);
    qvutil::setLocationRoot(qvutil::Resources, VH_RESOURCE_DIR);
    qvutil::installEngineFileDelegate();
    game::drawables::installDrawableHooks();
    varnholt::installBuildingDrawables();
    game::scenes::installSceneSwitcher();
    varnholt::installTownsfolkPresentation();
    game::scenes::mapscene::installTileFrameListLoader();
}

void MapGlFixture::TearDown()
{
    game::scenes::mapscene::clearTileFrameLists();
    // The context is a member of the fixture, so it still exists here and textures freed with the
    // frames can be deleted in it.
    cocos2d::SpriteFrameCache::getInstance()->removeSpriteFrames();
    util::ResourceManager::destroyInstance();
    cocos2d::Director::destroyInstance();
    cocos2d::FileDelegate::setInstance(nullptr);
    qvutil::setLocationRoot(qvutil::Resources, resourceRoot);
}

void MapGlFixture::loadSheets(const game::Theme& theme)
{
    for (const std::string& sheet : theme.tilesets) {
        qvutil::SpriteSheetRequest request(qvutil::FilePath(sheet, qvutil::Resources), nullptr);
        request.keepPngExtension = 1;
        request.scale = 4.0f;
        qvutil::loadSpriteSheet(request);
    }
    const std::filesystem::path images = std::filesystem::path(VH_RESOURCE_DIR) / "images";
    for (const auto& file : std::filesystem::recursive_directory_iterator(images)) {
        std::filesystem::path png = file.path();
        png.replace_extension(".png");
        // An .xml counts as a sheet when a .png of the same name lies beside it; other files, and
        // .xml files without a picture, are passed over.
        if (file.path().extension() != ".xml" || !std::filesystem::exists(png)) {
            continue;
        }
        // Requests name a sheet relative to the resource root and without extension, so
        // images/ui/a.xml is asked for as images/ui/a.
        std::filesystem::path base = std::filesystem::relative(file.path(), VH_RESOURCE_DIR);
        base.replace_extension();
        if (base.generic_string().find("images/tilesets/") != 0) {
            qvutil::SpriteSheetRequest request(qvutil::FilePath(base.generic_string(), qvutil::Resources),
                                               nullptr);
            request.keepPngExtension = 1;
            qvutil::loadSpriteSheet(request);
        }
    }
}

void MapGlFixture::drawScene(cocos2d::Node* root)
{
    cocos2d::Renderer* renderer = cocos2d::Director::getInstance()->getRenderer();
    renderer->setClearColor(cocos2d::Color4F(0, 0, 0, 1));
    renderer->clear();
    root->visit(renderer, cocos2d::Mat4::IDENTITY, 0);
    renderer->render();
    glFinish();
}

std::vector<std::uint8_t> MapGlFixture::draw(cocos2d::Node* root)
{
    drawScene(root);
    return context.readPixels();
}

void MapGlFixture::writeScreenshot(const std::vector<std::uint8_t>& rows, const std::string& name) const
{
    rendertest::Pixels pixels(kWidth, kHeight, cocos2d::Color4B(0, 0, 0, 255));
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            // Picture row 0 is the top one and comes from GL row 719, which starts at byte 719 *
            // 1280 * 4 = 3681280.
            const std::uint8_t* p = &rows[(static_cast<std::size_t>(kHeight - 1 - y) * kWidth + x) * 4];
            // Alpha is forced to 255, since blending can leave lower values in the window that
            // would make the picture see-through.
            pixels.set(x, y, cocos2d::Color4B(p[0], p[1], p[2], 255));
        }
    }
    const std::vector<unsigned char> png = pixels.png();
    std::ofstream(name, std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    std::printf("screenshot: %s\n", std::filesystem::absolute(name).c_str());
}

void MapGlFixture::writeScreenshot(const std::string& name) const
{
    writeScreenshot(context.readPixels(), name);
}

} // namespace mapgl

/*
 * Drives texture preloading through ListLoadingScene and checks what ends up in the texture and
 * sprite frame caches. A test builds a scene from a list of image names without suffix, calls
 * startPreloading(), then runs updatePreload() or preloadAll() and reads the scene's counters. The
 * loaded count takes in entries that fail or repeat, while the buffered and direct upload counts
 * rise only when a texture is really made, so the two are compared throughout. Several tests
 * create a second or third scene on the caches the first one filled, which makes the order of the
 * scenes part of the test.
 */
#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrame.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/textures/Image.h"
#include "framework/core/ReadFile.h"
#include "game/drawables/NodeUtils.h"
#include "game/drawables/tiles/TileFrameList.h"
#include "tests/scenes/ScenesTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

namespace {

using scenestest::ListLoadingScene;

class LoadingSceneGlTest : public scenestest::ScenesGlTest {};

// Looks in the shared frame cache. A hit shows that the sheet's frames were read, which the
// texture alone does not prove: a texture can outlive its frames.
bool hasFrame(const std::string& name)
{
    return cocos2d::SpriteFrameCache::getInstance()->getSpriteFrameByName(name) != nullptr;
}

TEST_F(LoadingSceneGlTest, AnEmptyListIsDoneAtOnce)
{
    ListLoadingScene* scene = ListLoadingScene::create({});
    ASSERT_NE(scene, nullptr);
    scene->startPreloading();
    // With nothing to load the very first update reports completion, so a caller that loops until
    // it returns true stops after one call.
    EXPECT_TRUE(scene->updatePreload());
    EXPECT_EQ(scene->getLoadedImageCount(), 0);
}

TEST_F(LoadingSceneGlTest, UploadsOneTextureAFrameReadsTheSheetsAndCountsMissingAndRepeatedEntries)
{
    // The list mixes three distinct pictures, one name without a picture and a second hud-1. All
    // five entries count as loaded, but only three uploads are expected: missing_atlas gives none,
    // and the repeated hud-1 uses the texture that is already there.
    ListLoadingScene* scene = ListLoadingScene::create({{"images/hud/hud-1", 1.0f},
                                                        {"images/hud/missing_atlas", 1.0f},
                                                        {"images/hud/icons", 1.0f},
                                                        {"images/hud/hud-1", 1.0f},
                                                        {"images/menu/menu_particles", 1.0f}});
    ASSERT_NE(scene, nullptr);
    scene->startPreloading();
    ASSERT_TRUE(scene->preloadAll());
    EXPECT_EQ(scene->getLoadedImageCount(), 5);
    EXPECT_EQ(scene->mostPerFrame, 1) << "one texture per frame";
    // Three textures at one per frame need three frames or more. There is no upper bound, because
    // frames may pass while the worker is still decoding.
    EXPECT_GE(scene->frames, 3);
    for (const char* name : {"images/hud/hud-1", "images/hud/icons", "images/menu/menu_particles"}) {
        EXPECT_NE(util::loadTextureAnySuffix(name), nullptr) << name;
    }
    EXPECT_EQ(util::loadTextureAnySuffix("images/hud/missing_atlas"), nullptr);
    EXPECT_TRUE(hasFrame("loadingscreen_ornament_01.png"));
    EXPECT_TRUE(hasFrame("save_indicator.7.png"));
    EXPECT_TRUE(hasFrame("icon_coins.png"));
    EXPECT_EQ(scene->getBufferedUploadCount(), 3);
    EXPECT_EQ(scene->getDirectUploadCount(), 0);

    // A second scene finds every texture in the cache: counted at submission, no job runs.
    ListLoadingScene* again =
        ListLoadingScene::create({{"images/hud/hud-1", 1.0f}, {"images/hud/icons", 1.0f}});
    again->startPreloading();
    // Read before the first updatePreload(), so an entry counted only during an update would leave
    // this below 2.
    EXPECT_EQ(again->getLoadedImageCount(), 2);
    EXPECT_TRUE(again->updatePreload());
    EXPECT_EQ(again->getBufferedUploadCount() + again->getDirectUploadCount(), 0);
}

TEST_F(LoadingSceneGlTest, AnEntryRepeatedRightAwayIsUploadedOnce)
{
    // The worker decodes one image ahead, so the second entry is decoded before the first one's
    // texture exists; it finds that texture when its turn to upload comes.
    ListLoadingScene* scene = ListLoadingScene::create(
        {{"images/hud/icons", 1.0f}, {"images/hud/icons", 1.0f}, {"images/hud/hud-1", 1.0f}});
    scene->startPreloading();
    ASSERT_TRUE(scene->preloadAll());
    EXPECT_EQ(scene->getLoadedImageCount(), 3);
    // Three entries but two different pictures: the repeated icons raise the loaded count to 3 and
    // leave the uploads at 2.
    EXPECT_EQ(scene->getBufferedUploadCount(), 2);
    EXPECT_EQ(scene->mostPerFrame, 1);
    EXPECT_TRUE(hasFrame("icon_coins.png"));
}

TEST_F(LoadingSceneGlTest, ASceneThatGoesWhileTheWorkerWaitsForTheBufferEndsAtOnce)
{
    ListLoadingScene* scene = ListLoadingScene::create(
        {{"images/hud/hud-1", 1.0f}, {"images/hud/icons", 1.0f}, {"images/menu/menu_particles", 1.0f}});
    // The scene belongs to the autorelease pool and its pointer is dead once the pool is cleared.
    // The flag lives in the test instead and can still be read afterwards.
    bool destroyed = false;
    scene->destroyed = &destroyed;
    scene->startPreloading();
    // No frame uploads the first image: the worker holds the second one until the scene goes.
    ASSERT_TRUE(scene->waitUntilWorkerWaitsForBuffer(std::chrono::seconds(60)));
    // The destructor wakes the waiting worker before it joins it (else this would never return).
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
    EXPECT_TRUE(destroyed);
}

TEST_F(LoadingSceneGlTest, AnImageLargerThanTheBufferIsUploadedFromItsOwnMemory)
{
    // The decoded size of the HUD sheet; the buffer is one byte short of it and holds the icons.
    cocos2d::Image image;
    const glimmerix::ByteBuffer data =
        glimmerix::readFile(qvutil::FilePath("images/hud/hud-1.png", qvutil::Resources));
    ASSERT_TRUE(image.initWithImageData(data.data, data.size));
    // Taken after decoding, so this is the length of the raw pixels and not that of the PNG file.
    // It is the pixels that have to fit into the buffer.
    const std::size_t size = std::size_t(image.getDataLen());
    cocos2d::Image icons;
    const glimmerix::ByteBuffer iconData =
        glimmerix::readFile(qvutil::FilePath("images/hud/icons.png", qvutil::Resources));
    ASSERT_TRUE(icons.initWithImageData(iconData.data, iconData.size));
    // The counts below depend on this: if the icons did not fit into size - 1 bytes either, both
    // pictures would be uploaded directly and the expected one and one could not come out.
    ASSERT_LT(std::size_t(icons.getDataLen()), size - 1);

    ListLoadingScene* scene =
        ListLoadingScene::create({{"images/hud/hud-1", 1.0f}, {"images/hud/icons", 1.0f}});
    // Set before preloading starts, so the first picture already meets the small buffer. One byte
    // short is the tightest case: a picture of 1000 bytes against a buffer of 999 must take the
    // direct path, which a comparison off by one would miss.
    scene->setPixelBufferSize(size - 1);
    scene->startPreloading();
    ASSERT_TRUE(scene->preloadAll());
    EXPECT_EQ(scene->getDirectUploadCount(), 1);
    EXPECT_EQ(scene->getBufferedUploadCount(), 1);
    // A direct upload counts towards the limit of one texture per frame just as a buffered one
    // does.
    EXPECT_EQ(scene->mostPerFrame, 1);
    cocos2d::Texture2D* texture = util::loadTextureAnySuffix("images/hud/hud-1");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getPixelsWide(), image.getWidth());
    EXPECT_TRUE(hasFrame("menu_vh_logo.png"));
}

TEST_F(LoadingSceneGlTest, ATruncatedPictureCountsAsDoneWithoutATexture)
{
    vhtest::TempDir dir;
    namespace fs = std::filesystem;
    fs::create_directories(fs::path(dir.path()) / "images");
    const std::string source = std::string(VH_RESOURCE_DIR) + "/images/hud/icons.png";
    const auto bytes = fs::file_size(source);
    std::ifstream in(source, std::ios::binary);
    // The first half keeps the genuine start of the PNG while its data end early. The division
    // rounds down: 1001 bytes would give 500.
    std::string content(bytes / 2, '\0');
    in.read(content.data(), std::streamsize(content.size()));
    // The stream is a temporary that is destroyed at the end of this statement, which flushes and
    // closes the file before the scene reads it.
    std::ofstream(dir.path() + "/images/broken.png", std::ios::binary) << content;
    // The intact copy stands behind the broken one in the list, so its texture shows that a failed
    // entry does not stop those after it.
    fs::copy_file(source, dir.path() + "/images/good.png");
    fs::copy_file(std::string(VH_RESOURCE_DIR) + "/images/hud/icons.xml", dir.path() + "/images/good.xml");
    // From here on names such as images/good are looked up in the temporary folder, so it has to
    // be filled before this and the scene created after it.
    qvutil::setLocationRoot(qvutil::Resources, dir.path());

    ListLoadingScene* scene = ListLoadingScene::create({{"images/broken", 1.0f}, {"images/good", 1.0f}});
    scene->startPreloading();
    ASSERT_TRUE(scene->preloadAll());
    EXPECT_EQ(scene->getLoadedImageCount(), 2);
    EXPECT_EQ(util::loadTextureAnySuffix("images/broken"), nullptr);
    EXPECT_NE(util::loadTextureAnySuffix("images/good"), nullptr);
}

TEST_F(LoadingSceneGlTest, PurgingDropsOtherListsFramesFirstAndTheirTexturesOnTheNextCall)
{
    ListLoadingScene* menu =
        ListLoadingScene::create({{"images/menu/menu_particles", 1.0f}, {"images/hud/icons", 1.0f}});
    menu->startPreloading();
    ASSERT_TRUE(menu->preloadAll());
    ASSERT_TRUE(hasFrame("menu_particle_0.png"));

    // The next scene keeps the icons only.
    ListLoadingScene* next = ListLoadingScene::create({{"images/hud/icons", 1.0f}});
    // Frames go before textures because a sprite frame holds a reference to its texture. Once the
    // particle frames are gone, the later call with 8 finds that texture unused and can drop it;
    // the icons stay through both calls because this scene lists them.
    next->purgeCaches(247);
    EXPECT_TRUE(game::scenes::mapscene::TileFrameList::getInstance().getTiles().empty());
    EXPECT_FALSE(hasFrame("menu_particle_0.png"));
    EXPECT_TRUE(hasFrame("icon_coins.png"));
    EXPECT_NE(util::loadTextureAnySuffix("images/menu/menu_particles"), nullptr)
        << "no texture goes with 247";
    next->purgeCaches(8);
    // The picture file still exists, so a null result relies on the helper answering from the
    // cache and not loading the file again.
    EXPECT_EQ(util::loadTextureAnySuffix("images/menu/menu_particles"), nullptr);
    EXPECT_NE(util::loadTextureAnySuffix("images/hud/icons"), nullptr);
}

// A node of the scene that leaves still shows an icon when the next scene purges the icons' frames:
// their texture stays in the cache. A later scene that lists the icons reads their sheet again onto
// that texture rather than counting the cached texture as loaded.
TEST_F(LoadingSceneGlTest, ASheetWhoseTextureOutlivedItsFramesIsReadAgainOntoThatTexture)
{
    const util::TexturePreloadList list = {{"images/hud/icons", 1.0f}, {"images/hud/hud-1", 1.0f}};
    ListLoadingScene* first = ListLoadingScene::create(list);
    first->startPreloading();
    ASSERT_TRUE(first->preloadAll());
    cocos2d::Sprite* shown = cocos2d::Sprite::createWithSpriteFrameName("icon_coins.png");
    ASSERT_NE(shown, nullptr);
    // Keeps the sprite, and through it the icons' texture, alive however often the autorelease
    // pool is cleared. The release at the end of the test balances it.
    shown->retain();
    cocos2d::Texture2D* icons = util::loadTextureAnySuffix("images/hud/icons");

    ListLoadingScene* other = ListLoadingScene::create({{"images/hud/hud-1", 1.0f}});
    other->purgeCaches(247);
    other->purgeCaches(8);
    ASSERT_FALSE(hasFrame("icon_coins.png"));
    ASSERT_EQ(util::loadTextureAnySuffix("images/hud/icons"), icons) << "the shown texture stays";

    ListLoadingScene* again = ListLoadingScene::create(list);
    again->startPreloading();
    ASSERT_TRUE(again->preloadAll());
    EXPECT_EQ(again->getLoadedImageCount(), 2);
    // Both entries count as loaded without an upload. The icons have their texture but lost their
    // frames, so only the sheet is read; hud-1 was listed by the scene that purged and kept both.
    EXPECT_EQ(again->getBufferedUploadCount() + again->getDirectUploadCount(), 0) << "no texture made twice";
    const cocos2d::SpriteFrame* coins =
        cocos2d::SpriteFrameCache::getInstance()->findSpriteFrame("icon_coins.png");
    ASSERT_NE(coins, nullptr);
    // Compares with the pointer taken before the purge. A second texture of the same picture would
    // look alike but leave the shown sprite and the new frames on different copies.
    EXPECT_EQ(coins->getTexture(), icons);
    EXPECT_TRUE(hasFrame("loadingscreen_ornament_01.png")) << "the sheet that kept its frames too";
    shown->release();
}

} // namespace

// A hidden 1280 x 720 window with a plain 40 x 40 map of a test game and box buildings whose
// drawables are rectangles of known size standing on their far corner tile, for the tile map
// layer's pointer, picking, outline and coverage tests.
#pragma once

#include "engine/2d/SpriteFrame.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/gl/GLStateCache.h"
#include "engine/textures/Image.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/TextureCache.h"
#include "framework/resources/ResourceManager.h"
#include "game/drawables/IDrawable.h"
#include "game/drawables/SelectionShape.h"
#include "game/drawables/tiles/TileFrameList.h"
#include "game/world/Building.h"
#include "game/world/BuildingClass.h"
#include "game/world/TileMap.h"
#include "platform/enginefiles/EngineFileDelegate.h"
#include "platform/files/FilePath.h"
#include "platform/files/FileRoots.h"
#include "scenes/mapscene/TileMapLayer.h"
#include "tests/engine/render/RenderTestSupport.h"
#include "tests/game/world/WorldFixtures.h"
#include "tests/support/GlTestContext.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace mapinput {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

// A drawable whose shape is a box of the given size centred above the anchor (its far corner).
class BoxDrawable : public game::drawables::IDrawable {
public:
    // A height of 0 leaves the drawable without a selectable shape.
    BoxDrawable(game::map::MapObject* owner, float width, float height)
        : IDrawable(owner), box(0.0f, 0.0f, width, height)
    {
        if (height > 0.0f) {
            selectionShape = &box;
        }
    }
    cocos2d::Node* createNode() override { return cocos2d::Node::create(); }

private:
    game::drawables::RectangleShape box;
};

class BoxClass : public worldtest::TestClass {
public:
    BoxClass(const std::string& id, int size, std::uint32_t flags, float boxHeight = 40.0f,
             float boxWidth = 24.0f)
        : TestClass(id, size, size, flags), boxHeight(boxHeight), boxWidth(boxWidth)
    {
        for (int d = 0; d < 8; ++d) {
            setSideFlag(d, 0);
        }
    }
    game::drawables::IDrawable* createDrawable(game::map::Building* building) override
    {
        return new BoxDrawable(building, boxWidth, boxHeight);
    }
    float boxHeight;
    float boxWidth;
};

class MapInputFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(context.ok());
        cocos2d::GL::invalidateStateCache();
        auto* view = new rendertest::TestView(float(kWidth), float(kHeight));
        cocos2d::Director::getInstance()->setOpenGLView(view);
        view->release();
        qvutil::initPlatformDirectories();
        resourceRoot = qvutil::getLocationRoot(qvutil::Resources);
        qvutil::setLocationRoot(qvutil::Resources, VH_RESOURCE_DIR);
        qvutil::installEngineFileDelegate();
        world = std::make_unique<worldtest::GameMap>(40, 40);
        for (int y = 0; y < 40; ++y) {
            for (int x = 0; x < 40; ++x) {
                world->setTileGround(x, y, game::map::GroundType::getBuiltIn('g'));
            }
        }
    }

    void TearDown() override
    {
        if (layer) {
            layer->onExit();
            layer->release();
            layer = nullptr;
        }
        // What the test made goes before the map it points into.
        cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
        world.reset();
        game::scenes::mapscene::TileFrameList::getInstance().clear();
        cocos2d::SpriteFrameCache::getInstance()->removeSpriteFrames();
        util::ResourceManager::destroyInstance();
        cocos2d::Director::destroyInstance();
        cocos2d::FileDelegate::setInstance(nullptr);
        qvutil::setLocationRoot(qvutil::Resources, resourceRoot);
    }

    // The layer over the map, entered, its viewport the window, at zoom 1.
    game::scenes::mapscene::TileMapLayer* makeLayer()
    {
        layer = game::scenes::mapscene::TileMapLayer::create(nullptr, world->map, {});
        EXPECT_NE(layer, nullptr);
        layer->retain();
        layer->onEnter();
        layer->setViewport(cocos2d::Rect(0, 0, kWidth, kHeight));
        layer->setZoom(1.0f);
        return layer;
    }

    game::map::Building* place(game::map::BuildingClass& type, int x, int y)
    {
        game::map::Building* building = type.createBuilding(&world->game);
        EXPECT_TRUE(world->map->placeBuilding(x, y, building)) << x << "," << y;
        return building;
    }

    void remove(game::map::Building* building)
    {
        world->map->removeObject(building);
        world->map->releaseLater(building);
        world->map->deleteReleased();
    }

    // The view point at an offset from a building's far corner tile.
    cocos2d::Vec2 viewAt(const game::map::Building* building, const cocos2d::Vec2& offset) const
    {
        const int fx = static_cast<int>(building->getX() + 0.5f) + building->getWidth() - 1;
        const int fy = static_cast<int>(building->getY() + 0.5f) + building->getHeight() - 1;
        return layer->layerToView(layer->getTilePosition(fx, fy) + offset);
    }

    // Puts the layer at scale 1 and position (0, 0), so view points are layer points.
    void unitView() const
    {
        layer->cocos2d::Node::setScale(1.0f);
        layer->cocos2d::Node::setPosition(0.0f, 0.0f);
    }

    // A white frame of the size under the name, in the sprite frame cache.
    static void addFrame(const std::string& name, int width, int height)
    {
        auto* image = new cocos2d::Image();
        std::vector<unsigned char> pixels(static_cast<std::size_t>(width * height * 4), 255);
        image->initWithRawData(pixels.data(), static_cast<ssize_t>(pixels.size()), width, height, 8);
        cocos2d::Texture2D* texture =
            cocos2d::Director::getInstance()->getTextureCache()->addImage(image, name);
        image->release();
        cocos2d::SpriteFrameCache::getInstance()->addSpriteFrame(
            cocos2d::SpriteFrame::createWithTexture(texture,
                                                    cocos2d::Rect(0, 0, float(width), float(height))),
            name);
    }

    vhtest::GlTestContext context{kWidth, kHeight};
    std::string resourceRoot;
    std::unique_ptr<worldtest::GameMap> world;
    game::scenes::mapscene::TileMapLayer* layer = nullptr;
};

} // namespace mapinput

// Picking a building where it is drawn: every building class of the game at each of its levels
// (the generated town's every-kind bands; not the scattered decorations), each drawable drawn alone
// over black and over white in a hidden window; wherever the two pictures agree (the building's own
// opaque pixels, not its soft shadows) the drawable's hit test answers yes.
#include "content/buildings/StaticBuildings.h"
#include "content/buildings/drawables/InstallBuildingDrawables.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/gl/GLStateCache.h"
#include "engine/math/Mat4.h"
#include "engine/renderer/Renderer.h"
#include "game/drawables/BuildingDrawable.h"
#include "game/instance/ThemeTileFrames.h"
#include "game/world/Building.h"
#include "game/world/BuildingClass.h"
#include "game/world/TileMap.h"
#include "tests/scenes/mapscene/MapGlFixture.h"
#include "tools/headless/town/HeadlessGame.h"
#include "tools/headless/town/TownGenerator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace {

using mapgl::kHeight;
using mapgl::kWidth;

class BuildingPickingGlTest : public mapgl::MapGlFixture {
protected:
    void TearDown() override
    {
        cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
        MapGlFixture::TearDown();
    }

    // The node drawn alone with `place` as its parent's transform, over a clear colour.
    std::vector<std::uint8_t> drawOver(cocos2d::Node* node, const cocos2d::Mat4& place, float clear)
    {
        cocos2d::Renderer* renderer = cocos2d::Director::getInstance()->getRenderer();
        renderer->setClearColor(cocos2d::Color4F(clear, clear, clear, 1));
        renderer->clear();
        node->visit(renderer, place, 0);
        renderer->render();
        glFinish();
        return context.readPixels();
    }
};

TEST_F(BuildingPickingGlTest, EveryBuildingClassIsPickedWhereverItIsDrawn)
{
    varnholt::getStaticBuildings();
    vhtown::HeadlessGame game;
    game.setThemeById("summer");
    loadSheets(*game.getTheme());
    vhtown::TownOptions options;
    options.everyKind = true;
    vhtown::generateTown(game, options);
    varnholt::loadThemeTileFrames(&game);

    std::set<std::string> seen;
    int classes = 0;
    for (game::map::Building* building : game.getMap()->getBuildings()) {
        const std::string id = building->getBuildingClass()->getId();
        if (!seen.insert(id).second) {
            continue;
        }
        // The scattered decorations (ruins, loot, signs) are drawn by plain drawables that nobody
        // selects.
        auto* drawable = dynamic_cast<game::drawables::BuildingDrawable*>(building->getDrawable());
        cocos2d::Node* node = drawable ? drawable->getNode() : nullptr;
        if (!node) {
            continue;
        }
        // The node's origin at the lower middle of the window.
        cocos2d::Mat4 place;
        cocos2d::Mat4::createTranslation(kWidth / 2.0f - node->getPosition().x,
                                         kHeight / 4.0f - node->getPosition().y, 0.0f, &place);
        const std::vector<std::uint8_t> black = drawOver(node, place, 0.0f);
        const std::vector<std::uint8_t> white = drawOver(node, place, 1.0f);
        const cocos2d::Mat4 toNode = (place * node->getNodeToParentTransform()).getInversed();
        auto picked = [&](float x, float y) {
            const cocos2d::Vec2 point = toNode.transformPoint2(cocos2d::Vec2(x, y));
            return drawable->hitTest(point) || drawable->drawsAt(point);
        };
        int drawn = 0;
        int missed = 0;
        cocos2d::Vec2 firstMiss;
        for (int y = 0; y < kHeight; y += 2) {
            for (int x = 0; x < kWidth; x += 2) {
                const std::size_t at = (std::size_t(y) * kWidth + std::size_t(x)) * 4;
                int spread = 0;
                for (int c = 0; c < 3; ++c) {
                    spread = std::max(spread, std::abs(int(white[at + c]) - int(black[at + c])));
                }
                // Over both backgrounds alike: a pixel of (nearly) full opacity.
                if (spread > 24) {
                    continue;
                }
                ++drawn;
                // Rows run from the bottom; a sprite drawn on the screen may land half a pixel off.
                const float px = float(x) + 0.5f;
                const float py = float(y) + 0.5f;
                if (!picked(px, py) && !picked(px - 1, py) && !picked(px + 1, py) && !picked(px, py - 1) &&
                    !picked(px, py + 1)) {
                    if (missed++ == 0) {
                        firstMiss = toNode.transformPoint2(cocos2d::Vec2(px, py));
                    }
                }
            }
        }
        if (drawn == 0) {
            continue;
        }
        ++classes;
        EXPECT_EQ(missed, 0) << id << ": " << missed << " of " << drawn
                             << " drawn pixels pick nothing, the first at (" << firstMiss.x << ", "
                             << firstMiss.y << ") of the node";
    }
    EXPECT_GT(classes, 60) << "the town's every-kind bands hold every class";
}

} // namespace

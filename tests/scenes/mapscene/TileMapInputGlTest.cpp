// The tile map layer's pointer half on a plain map with box buildings: picking front to back and
// the tax coin, the brushes' edges, clicks, the long press, the pinch and the wheel, the outline,
// the coverage overlay's colours, slopes and highlight, tile signs, shakes and goose flocks.
#include "engine/2d/Sprite.h"
#include "engine/core/Scheduler.h"
#include "game/drawables/DecoGoose.h"
#include "game/world/GroundType.h"
#include "game/world/Tile.h"
#include "scenes/mapscene/MapObjectSelectionRenderer.h"
#include "scenes/mapscene/MapObjectWrapper.h"
#include "scenes/mapscene/modes/MapSelector.h"
#include "tests/scenes/mapscene/MapInputFixture.h"
#include "ui/framework/PointerEvent.h"

#include <cmath>

namespace {

using game::scenes::mapscene::MapObjectSelectionRenderer;
using game::scenes::mapscene::MapObjectWrapper;
using game::scenes::mapscene::TileMapLayer;
using mapinput::BoxClass;

constexpr std::uint32_t kMenu = TileMapLayer::ContextMenuClassFlag;

glimmerix::ui::PointerEvent eventAt(const cocos2d::Vec2& point)
{
    glimmerix::ui::PointerEvent event;
    event.location = point;
    event.startLocation = point;
    event.previousLocation = point;
    return event;
}

class TileMapInputTest : public mapinput::MapInputFixture {};

TEST_F(TileMapInputTest, PicksTheFrontMostBuildingAndTheTaxCoinOnlyWhenAsked)
{
    BoxClass tall("tall", 1, kMenu, 60.0f, 48.0f);
    game::map::Building* back = place(tall, 16, 16);
    game::map::Building* front = place(tall, 17, 17); // the next diagonal but one, straight below
    game::map::Building* right = place(tall, 21, 17); // one diagonal, right of ...
    game::map::Building* left = place(tall, 20, 18);  // ... this one
    makeLayer();

    // Both boxes of the first pair cover a point just above the front one's anchor.
    EXPECT_EQ(layer->objectAt(viewAt(front, {0, 30}), 0), front);
    EXPECT_EQ(layer->objectAt(viewAt(back, {0, 50}), 0), back); // above the front box's top
    // On one diagonal the box further right on screen wins where the two overlap.
    const cocos2d::Vec2 middle = (viewAt(right, {0, 60}) + viewAt(left, {0, 60})) / 2.0f;
    EXPECT_EQ(layer->objectAt(middle, 0), right);
    EXPECT_EQ(layer->objectAt(viewAt(left, {-20, 60}), 0), left);
    // Empty ground.
    EXPECT_EQ(layer->objectAt(layer->layerToView(layer->getTilePosition(30, 30) + cocos2d::Vec2(0, 5)), 0),
              nullptr);

    // The tax coin above a building that shows it answers only with flag bit 0.
    addFrame("coin_tax.0.png", 20, 20);
    BoxClass home("home", 1, kMenu, 40.0f);
    game::map::Building* house = place(home, 28, 20);
    const cocos2d::Vec2 coin = viewAt(house, {0, 40 + 25});
    EXPECT_EQ(layer->objectAt(coin, TileMapLayer::PickTaxCoin), nullptr);
    house->getDrawable()->showIcon("Tax", 0, cocos2d::Node::create(), 0);
    EXPECT_EQ(layer->objectAt(coin, 0), nullptr);
    EXPECT_EQ(layer->objectAt(coin, TileMapLayer::PickTaxCoin), house);
}

TEST_F(TileMapInputTest, BrushesTakeBuildingsOnTheEdgeAndStreetsOnlyInside)
{
    BoxClass flat("flat", 2, 0, 0.0f); // no selectable shape: only the footprint's tiles count
    game::map::Building* building = place(flat, 20, 20);
    world->map->buildStreet({{5, 5}, {6, 5}}, game::map::StreetType::getBuiltIn('g'));
    makeLayer();
    unitView();

    // The footprint's tile (20, 20) exactly on the ellipse: taken (<=).
    const cocos2d::Vec2 tile = layer->getTilePosition(20, 20);
    EXPECT_EQ(layer->objectsInBrush(tile + cocos2d::Vec2(64, 0), 64, 32).count(building), 1u);
    EXPECT_EQ(layer->objectsInBrush(tile + cocos2d::Vec2(0, 33), 64, 32).count(building), 0u);
    EXPECT_TRUE(layer->objectsInBrush(tile, 0, 0).empty());

    // A street tile's point exactly on the ellipse: left out (<); radii below half a tile height
    // grow to it.
    game::map::Tile* street = world->map->getTile(5, 5);
    const cocos2d::Vec2 point = layer->getTilePosition(5, 5) + cocos2d::Vec2(0, 16);
    EXPECT_EQ(layer->streetTilesInBrush(point + cocos2d::Vec2(64, 0), 64, 32).count(street), 0u);
    EXPECT_EQ(layer->streetTilesInBrush(point + cocos2d::Vec2(63, 0), 64, 32).count(street), 1u);
    EXPECT_EQ(layer->streetTilesInBrush(point + cocos2d::Vec2(15, 0), 1, 1).count(street), 1u);
    EXPECT_EQ(layer->streetTilesInBrush(point + cocos2d::Vec2(16, 0), 1, 1).count(street), 0u);
}

TEST_F(TileMapInputTest, ClicksOpenTheContextMenuOfSelectableBuildingsOnly)
{
    BoxClass shop("shop", 1, kMenu);
    BoxClass wall("wall", 1, 0);
    game::map::Building* selectable = place(shop, 18, 18);
    game::map::Building* plain = place(wall, 24, 18);
    makeLayer();
    std::vector<game::map::Building*> opened;
    std::vector<game::map::Building*> quick;
    layer->setContextMenuHook([&](game::map::Building* b, const cocos2d::Vec2&) { opened.push_back(b); });
    layer->setQuickMenuHook([&](game::map::Building* b, const cocos2d::Vec2&) { quick.push_back(b); });

    auto empty = eventAt(layer->layerToView(layer->getTilePosition(30, 30) + cocos2d::Vec2(0, 4)));
    EXPECT_FALSE(layer->handleTap(empty.location));
    auto onPlain = eventAt(viewAt(plain, {0, 20}));
    EXPECT_EQ(layer->onClick(onPlain), TileMapLayer::Taken);
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(
        layer->getMapSelector()->getPosition().fuzzyEquals(layer->viewToLayer(onPlain.location), 0.01f));
    auto onShop = eventAt(viewAt(selectable, {0, 20}));
    layer->onClick(onShop);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], selectable);
    // Without a click (the gamepad's action not held) a tap only moves the cursor.
    layer->setClicked(false);
    EXPECT_TRUE(layer->handleTap(onShop.location));
    EXPECT_EQ(opened.size(), 1u);
    // A secondary click opens the quick menu, on selectable buildings only.
    layer->onSecondaryClick(onPlain);
    layer->onSecondaryClick(onShop);
    EXPECT_EQ(quick, std::vector<game::map::Building*>{selectable});
}

TEST_F(TileMapInputTest, ALongPressShrinksItsSpriteAndOpensTheQuickMenuAfterFourTenths)
{
    BoxClass shop("shop", 1, kMenu);
    BoxClass wall("wall", 1, 0);
    game::map::Building* selectable = place(shop, 18, 18);
    game::map::Building* plain = place(wall, 24, 18);
    makeLayer();
    std::vector<game::map::Building*> quick;
    layer->setQuickMenuHook([&](game::map::Building* b, const cocos2d::Vec2&) { quick.push_back(b); });

    auto onPlain = eventAt(viewAt(plain, {0, 20}));
    EXPECT_EQ(layer->onHoldBegin(onPlain), TileMapLayer::NotTaken);
    auto press = eventAt(viewAt(selectable, {0, 20}));
    ASSERT_EQ(layer->onHoldBegin(press), TileMapLayer::Taken);
    cocos2d::Sprite* sprite = layer->getLongPressSprite();
    EXPECT_TRUE(sprite->isVisible());
    EXPECT_FLOAT_EQ(sprite->getScale(), 2.5f);
    EXPECT_EQ(sprite->getOpacity(), 0);
    EXPECT_TRUE(layer->onHold(press, 0.2f));
    const float b = 1.0f - std::cos(0.5f * float(M_PI) / 2.0f);
    EXPECT_NEAR(sprite->getScale(), (1.0f - b) * 2.0f + 0.5f, 1e-5f);
    EXPECT_EQ(sprite->getOpacity(), int(b * 255.0f));
    EXPECT_TRUE(quick.empty());
    EXPECT_FALSE(press.holdActed) << "let go now, the press is a click that opens the building";
    EXPECT_FALSE(layer->onHold(press, 0.4f));
    EXPECT_EQ(quick, std::vector<game::map::Building*>{selectable});
    EXPECT_TRUE(press.holdActed) << "the quick menu took the press";
    EXPECT_FLOAT_EQ(sprite->getScale(), 0.5f);
    EXPECT_EQ(layer->getLongPressObject(), nullptr);
    layer->onHoldEnd(press);
    for (int i = 0; i < 3; ++i) {
        cocos2d::Director::getInstance()->getScheduler()->update(0.15f);
    }
    EXPECT_FALSE(sprite->isVisible());

    // A building that leaves the map during the press ends it.
    ASSERT_EQ(layer->onHoldBegin(press), TileMapLayer::Taken);
    remove(selectable);
    EXPECT_EQ(layer->getLongPressObject(), nullptr);
    EXPECT_FALSE(layer->onHold(press, 0.5f));
    EXPECT_EQ(quick.size(), 1u);
}

TEST_F(TileMapInputTest, PinchStepsAboveAQuarterAndEmptyWheelTurnsAreIgnored)
{
    makeLayer();
    layer->setZoom(0.5f);
    const float start = layer->getZoom();
    layer->pinch({{100, 100}}); // one point: nothing
    EXPECT_EQ(layer->getPinchDistance(), 0.0);
    layer->pinch({{100, 100}, {200, 100}});
    EXPECT_FLOAT_EQ(layer->getZoom(), start); // the first step only measures
    EXPECT_EQ(layer->getPinchDistance(), 100.0);
    layer->pinch({{100, 100}, {220, 100}});
    EXPECT_NEAR(layer->getZoom(), start * 1.2f, 1e-5f);
    const float before = layer->getZoom();
    layer->pinch({{100, 100}, {460, 100}}); // three times the distance: too large a step
    EXPECT_FLOAT_EQ(layer->getZoom(), before);
    EXPECT_EQ(layer->getPinchDistance(), 360.0);

    layer->wheel({10, 10}, 0.0f);
    EXPECT_EQ(layer->getZoomVelocity(), 0.0f);
    EXPECT_EQ(layer->getZoomTimer(), 0.0f);
    auto wheel = eventAt({300, 200});
    EXPECT_EQ(layer->onScroll(wheel, 1.0f), TileMapLayer::Taken);
    EXPECT_FLOAT_EQ(layer->getZoomVelocity(), -0.6f);
    EXPECT_FLOAT_EQ(layer->getZoomTimer(), 0.1f);
    const float zoomed = layer->getZoom();
    layer->update(1.0f / 60.0f);
    EXPECT_LT(layer->getZoom(), zoomed); // a turn towards the player zooms out
}

TEST_F(TileMapInputTest, ADragMovesTheMapWithThePointerAndItsEndLetsTheMapGlideOn)
{
    makeLayer();
    auto press = eventAt({100, 100});
    EXPECT_EQ(layer->onTouchDown(press), TileMapLayer::NotTaken);
    EXPECT_EQ(layer->onDragBegin(press), TileMapLayer::Taken);
    EXPECT_TRUE(layer->getScrollState().stopScrolling);
    // Without a scaled parent the layer's world scale is its own: a pointer step of 10 becomes
    // 10 x scale of pending drag, which moves the map by 10 view points.
    layer->onDrag(press, cocos2d::Vec2(10.0f, 0.0f));
    EXPECT_NEAR(layer->getScrollState().pendingDrag.x, 10.0f * layer->getScaleX(), 1e-4f);
    layer->onDragEnd(press);
    EXPECT_FALSE(layer->getScrollState().stopScrolling);
}

TEST_F(TileMapInputTest, TheOutlineFollowsTheObjectAndStaysOnAFollowedOne)
{
    BoxClass shop("shop", 2, kMenu);
    game::map::Building* a = place(shop, 18, 18);
    game::map::Building* b = place(shop, 24, 18);
    makeLayer();
    auto wrapperOf = [](game::map::Building* building) {
        return dynamic_cast<MapObjectWrapper*>(building->getDrawable()->getWrapperNode());
    };
    ASSERT_NE(wrapperOf(a), nullptr);
    layer->setOutlinedObject(a);
    MapObjectSelectionRenderer* renderer = layer->getSelectionRenderer();
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(wrapperOf(a)->getSelectionRenderer(), renderer);
    EXPECT_EQ(renderer->getOutlineSprite()->getOpacity(), 0); // fades in
    layer->setOutlinedObject(b);
    EXPECT_EQ(wrapperOf(a)->getSelectionRenderer(), nullptr);
    EXPECT_EQ(wrapperOf(b)->getSelectionRenderer(), renderer);

    // A followed object keeps its outline when the pointer leaves.
    layer->setFollowedObject(b);
    auto leave = eventAt({0, 0});
    layer->onPointerLeave(leave);
    EXPECT_EQ(layer->getOutlinedObject(), b);
    layer->setFollowedObject(nullptr);
    layer->onPointerLeave(leave);
    EXPECT_EQ(layer->getOutlinedObject(), nullptr);
    EXPECT_EQ(wrapperOf(b)->getSelectionRenderer(), nullptr);

    layer->setOutlinedObject(a);
    remove(a);
    EXPECT_EQ(layer->getOutlinedObject(), nullptr);
}

TEST_F(TileMapInputTest, CoverageTintsTheRangeWithTheHighlightAndWinterColours)
{
    addFrame("tile_overlay_white.png", 64, 32);
    BoxClass tower("tower", 1, kMenu);
    tower.setInfluenceRange(3);
    game::map::Building* a = place(tower, 14, 20);
    game::map::Building* b = place(tower, 26, 20);
    makeLayer();

    layer->showCoverage({}, nullptr);
    EXPECT_TRUE(layer->getOverlayQuads().empty()); // no first building, no range
    layer->showCoverage({a, b}, nullptr);
    // 29 tiles lie within 3 of each centre.
    ASSERT_EQ(layer->getOverlayQuads().size(), 58u);
    EXPECT_NE(layer->getOverlayProgramState(), nullptr);
    auto alphas = [&]() {
        std::map<int, int> byAlpha;
        for (const auto& quad : layer->getOverlayQuads()) {
            ++byAlpha[quad.bl.colors.a];
        }
        return byAlpha;
    };
    // Centre tiles faint (0.2), the rim strongest.
    EXPECT_EQ(alphas().begin()->first, 51);
    EXPECT_EQ(alphas().rbegin()->first, 255);
    EXPECT_EQ(layer->getOverlayQuads().front().bl.colors.r, 255);

    // With b highlighted its tiles turn cyan; a's lose 35 % of their alpha.
    layer->clearCoverage();
    layer->showCoverage({a, b}, b);
    int cyan = 0;
    int dimmedRim = 0;
    for (const auto& quad : layer->getOverlayQuads()) {
        cyan += quad.bl.colors.r == 127 ? 1 : 0;
        dimmedRim += quad.bl.colors.a == int(1.0f * 1.0f * 255 * 0.65f) ? 1 : 0;
    }
    EXPECT_EQ(cyan, 29);
    EXPECT_GT(dimmedRim, 0);

    // Winter: by the season, or by the theme when no season is set.
    EXPECT_EQ(TileMapLayer::getCoverageColour(nullptr, false), cocos2d::Color4B(255, 255, 255, 255));
    world->game.setSeasonById("winter");
    EXPECT_EQ(TileMapLayer::getCoverageColour(&world->game, false), cocos2d::Color4B(255, 255, 127, 255));
    EXPECT_EQ(TileMapLayer::getCoverageColour(&world->game, true), cocos2d::Color4B(255, 191, 95, 255));
    world->game.setSeason(nullptr);
    world->game.setThemeById("winter");
    EXPECT_EQ(TileMapLayer::getCoverageColour(&world->game, false), cocos2d::Color4B(255, 255, 127, 255));
    world->game.setThemeById("summer");
    EXPECT_EQ(TileMapLayer::getCoverageColour(&world->game, true), cocos2d::Color4B(127, 255, 255, 255));
}

TEST_F(TileMapInputTest, ARaisedTileAlsoTintsTheSlopesBelowIt)
{
    addFrame("tile_overlay_white.png", 64, 32);
    BoxClass tower("tower", 1, kMenu);
    tower.setInfluenceRange(1);
    game::map::Building* a = place(tower, 20, 20);
    makeLayer();
    layer->showCoverage({a}, nullptr);
    EXPECT_EQ(layer->getOverlayQuads().size(), 5u);
    for (auto [x, y] : {std::pair{20, 20}, {21, 20}, {20, 21}, {21, 21}}) {
        world->map->getVertex(x, y)->height = 1.0f;
    }
    ASSERT_EQ(world->map->getMinHeight(20, 20, 1, 1), 1.0f);
    layer->clearCoverage();
    layer->showCoverage({a}, nullptr);
    // The raised centre moves to (19, 19) and covers the three tiles towards the front; (20, 19)
    // and (19, 20) were tinted already.
    EXPECT_EQ(layer->getOverlayQuads().size(), 6u);
}

TEST_F(TileMapInputTest, SignsShakesAndGeese)
{
    makeLayer();
    cocos2d::Sprite* sign = cocos2d::Sprite::create();
    layer->setTileSign(3, 4, sign);
    EXPECT_EQ(sign->getTag(), 4 * 40 + 3);
    EXPECT_EQ(sign->getOpacity(), 0);
    EXPECT_EQ(layer->getTileSigns().size(), 1u);
    cocos2d::Scheduler* scheduler = cocos2d::Director::getInstance()->getScheduler();
    for (int i = 0; i < 3; ++i) {
        scheduler->update(0.15f);
    }
    EXPECT_EQ(sign->getOpacity(), 255);
    sign->retain();
    layer->removeTileSign(3, 4);
    EXPECT_EQ(sign->getTag(), -1);
    EXPECT_TRUE(layer->getTileSigns().empty());
    for (int i = 0; i < 3; ++i) {
        scheduler->update(0.15f);
    }
    EXPECT_EQ(sign->getParent(), nullptr);
    sign->release();
    layer->setTileSign(1, 1, cocos2d::Sprite::create());
    layer->setTileSign(2, 1, cocos2d::Sprite::create());
    layer->clearTileSigns();
    EXPECT_TRUE(layer->getTileSigns().empty());

    // Shakes overlap by the strongest component.
    layer->addShake(3.5f, 30.0f, 1.0f);
    const cocos2d::Vec2 strong = layer->getShakeOffset();
    layer->addShake(0.4f, 10.0f, 0.1f);
    EXPECT_EQ(layer->getShakeOffset(), strong);
    EXPECT_NEAR(strong.x, std::sin(299.0f * 3.5f) * 30.0f, 1e-3f);

    // The first update sends a flock and waits 15 to 45 s for the next.
    world->game.setThemeById("summer");
    layer->setGooseTimer(0.0f);
    const std::size_t children = layer->getChildrenCount();
    layer->update(0.05f);
    EXPECT_GE(layer->getGooseTimer(), 15.0f);
    EXPECT_LE(layer->getGooseTimer(), 45.0f);
    EXPECT_EQ(layer->getGooseTimer(), std::trunc(layer->getGooseTimer()));
    EXPECT_EQ(layer->getChildrenCount(), children + 1);
}

TEST(MapObjectSelectionRendererMath, PixelBoxesTextureSidesAndOutlineSteps)
{
    using Box = MapObjectSelectionRenderer::PixelBox;
    const cocos2d::Size window(1280, 720);
    cocos2d::Mat4 quarter;
    cocos2d::Mat4::createTranslation(100.0f, 50.0f, 0.0f, &quarter);
    cocos2d::Mat4 scale;
    cocos2d::Mat4::createScale(0.25f, 0.25f, 1.0f, &scale);
    quarter = quarter * scale;
    struct Case {
        const char* what;
        cocos2d::Mat4 transform;
        cocos2d::Rect rect;
        cocos2d::Vec2 pixelScale;
        Box box;
    };
    const Case cases[] = {
        {"fractions grow to whole pixels",
         cocos2d::Mat4::IDENTITY,
         {10.2f, 20.7f, 30.0f, 10.0f},
         {1, 1},
         {10, 20, 31, 11}},
        {"the zoom and the camera", quarter, {0, 0, 400, 200}, {1, 1}, {100, 50, 100, 50}},
        {"two pixels a point", cocos2d::Mat4::IDENTITY, {0, 0, 10, 10}, {2, 2}, {0, 0, 20, 20}},
        {"clipped to the window and its margin",
         cocos2d::Mat4::IDENTITY,
         {-100, -100, 200, 200},
         {1, 1},
         {-4, -4, 104, 104}},
        {"over the upper right corner",
         cocos2d::Mat4::IDENTITY,
         {1200, 700, 200, 100},
         {1, 1},
         {1200, 700, 84, 24}},
        {"outside the window", cocos2d::Mat4::IDENTITY, {2000, 0, 10, 10}, {1, 1}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const Box box = MapObjectSelectionRenderer::pixelBoxOf(c.transform, c.rect, c.pixelScale, window);
        EXPECT_EQ(box.empty(), c.box.empty()) << c.what;
        if (!c.box.empty()) {
            EXPECT_EQ(box.x, c.box.x) << c.what;
            EXPECT_EQ(box.y, c.box.y) << c.what;
            EXPECT_EQ(box.width, c.box.width) << c.what;
            EXPECT_EQ(box.height, c.box.height) << c.what;
        }
    }

    EXPECT_EQ(MapObjectSelectionRenderer::textureSide(0), 64);
    EXPECT_EQ(MapObjectSelectionRenderer::textureSide(64), 64);
    EXPECT_EQ(MapObjectSelectionRenderer::textureSide(65), 128);

    // A step of one wrapper point at zoom 1 and 720p, in texture coordinates.
    const cocos2d::Size hd(1280, 720);
    const cocos2d::Size texture(512, 256);
    const cocos2d::Vec2 base = MapObjectSelectionRenderer::computeTextureSteps(cocos2d::Mat4::IDENTITY, 0.0f,
                                                                               {1, 1}, texture, hd, 1.0f);
    EXPECT_FLOAT_EQ(base.x, 1.0f / 512.0f);
    EXPECT_FLOAT_EQ(base.y, 1.0f / 256.0f);
    // Twice the resolution doubles the step; so do twice the texels a point; a zoom of 2 (two
    // texels a point at the window's pixels) widens it by 2 / 1.5; the pulse widens it.
    EXPECT_FLOAT_EQ(MapObjectSelectionRenderer::computeTextureSteps(cocos2d::Mat4::IDENTITY, 0.0f, {1, 1},
                                                                    texture, cocos2d::Size(2560, 1440), 1.0f)
                        .x,
                    base.x * 2.0f);
    EXPECT_FLOAT_EQ(MapObjectSelectionRenderer::computeTextureSteps(cocos2d::Mat4::IDENTITY, 0.0f, {2, 2},
                                                                    texture, hd, 1.0f)
                        .y,
                    base.y * 2.0f);
    cocos2d::Mat4 zoom;
    cocos2d::Mat4::createScale(2.0f, 2.0f, 1.0f, &zoom);
    EXPECT_FLOAT_EQ(MapObjectSelectionRenderer::computeTextureSteps(zoom, 0.0f, {2, 2}, texture, hd, 1.0f).x,
                    base.x * 2.0f / 1.5f);
    EXPECT_FLOAT_EQ(MapObjectSelectionRenderer::computeTextureSteps(cocos2d::Mat4::IDENTITY, 0.25f, {1, 1},
                                                                    texture, hd, 1.0f)
                        .y,
                    base.y * 1.25f);
}

} // namespace

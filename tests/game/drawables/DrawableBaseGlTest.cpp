/*
 * Exercises the common drawable behaviour on a small map with a real renderer: placement, draw
 * order, icons, tints, animations, anchors, shaders and bounds. A test typically creates a
 * building through the fixture, hangs its drawable or a wrapper under `root()`, moves time on with
 * `advance` and then compares node state or pixels. Pixels are read back after `drawNode` and
 * compared with the sprite sheet. Map listeners and the global render mask outlive a single check,
 * so the tests that change them put them back themselves.
 */
#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/actions/ActionInterval.h"
#include "framework/animation/AnimationScript.h"
#include "game/drawables/DrawableFrames.h"
#include "game/drawables/RenderSwitchMask.h"
#include "game/drawables/SpriteDrawable.h"
#include "game/drawables/ViewNodes.h"
#include "scenes/mapscene/MapObjectWrapper.h"
#include "tests/game/drawables/DrawableGlSupport.h"

using namespace game::drawables;
using namespace game::map;
using cocos2d::Vec2;
using rendertest::near;

namespace {

// The colour expected wherever nothing has been drawn.
const cocos2d::Color4B kBlack(0, 0, 0, 255);

// A class whose buildings show one named frame.
class FrameClass : public BuildingClass {
public:
    FrameClass(const std::string& id, int w, int h, std::string frame)
        : BuildingClass(id, w, h, 0), frame(std::move(frame))
    {
    }
    // Handing over a fixed frame name avoids the name derived from the class, so the tests can
    // rely on a frame that is in the sheet.
    IDrawable* createDrawable(Building* building) override { return new SpriteDrawable(building, frame); }
    std::string frame;
};

// Keeps the orders in the sequence they are heard, so a test can see a missing or repeated notice
// as well as a wrong value. It lives on the test's stack and must be taken off the map before it
// goes out of scope.
struct OrderRecorder : TileMapListener {
    void onDrawOrderChanged(MapObject* object, int order) override { orders.push_back(order); }
    std::vector<int> orders;
};

class DrawableBaseTest : public drawabletest::DrawableGlTest {
protected:
    // Corner heights of tile (x, y) in the tile's own order.
    void setTileHeights(int x, int y, float h0, float h1, float h2, float h3)
    {
        // The corners run around the tile, from (x, y) over (x + 1, y) to (x, y + 1). Neighbouring
        // tiles share these vertices, so their slopes change too.
        world->map->getVertex(x, y)->height = h0;
        world->map->getVertex(x + 1, y)->height = h1;
        world->map->getVertex(x + 1, y + 1)->height = h2;
        world->map->getVertex(x, y + 1)->height = h3;
    }

    cocos2d::Sprite* frameSprite(const std::string& name)
    {
        cocos2d::Sprite* sprite = createSpriteOfFrame(name);
        // A fatal ASSERT needs a function that returns void, so this one only records the failure
        // and still returns the null sprite.
        EXPECT_NE(sprite, nullptr) << name;
        return sprite;
    }
};

} // namespace

TEST_F(DrawableBaseTest, BuildingOnASlopeIsPlacedAndOrderedFromItsTile)
{
    FrameClass house("house", 1, 1, "house_summer.png");
    // The slope has to exist before the building is placed, because its position and height are
    // worked out at that moment.
    setTileHeights(3, 4, 1, 2, 3, 0);
    OrderRecorder recorder;
    world->map->addListener(&recorder);
    Building* building = addBuilding(house, 3.3f, 4.4f);
    IDrawable* drawable = building->getDrawable();
    ASSERT_NE(drawable, nullptr);

    // Bilinear height at (0.8, 0.9) of tile (3, 4): 0.1 * (0.2 + 1.6) + 0.9 * (0 + 2.4) = 2.34.
    const float e = 1.0f - 2.34f;
    // Expected x is -1.1 * 16 + 160 = 142.4. Expected y is 2.3 * 8 + 1.34 * 16 + 80 + 16 = 135.84,
    // where the second term is the lift from the terrain.
    const float px = (3.3f - 4.4f) * 64 * 0.25f + 20 * 64 * 0.125f;
    const float py = (10 - 3.3f - 4.4f) * 32 * 0.25f - e * 32 * 0.5f + 20 * 32 * 0.125f + 16;
    EXPECT_NEAR(drawable->getNode()->getPositionX(), px, 1e-3);
    EXPECT_NEAR(drawable->getNode()->getPositionY(), py, 1e-3);
    // int(31.3) + 4 + 400.
    EXPECT_EQ(drawable->getDrawOrder(), 435);
    // `addBuilding` first adds the building and then moves it, yet the listener hears a single
    // order, that of the final position.
    EXPECT_EQ(recorder.orders, std::vector<int>{435});
    EXPECT_TRUE(world->map->objectsAdded);

    // Under a wrapper in the map view the wrapper is placed and sorted by the draw order.
    auto* wrapper = game::scenes::mapscene::MapObjectWrapper::create();
    root()->addChild(wrapper);
    drawable->setWrapperNode(wrapper);
    // The wrapper takes over the map position and the drawable's node drops to the wrapper's
    // origin. If both kept the position, the offset would be applied twice.
    EXPECT_EQ(wrapper->getContentNode(), drawable->getNode());
    EXPECT_EQ(drawable->getNode()->getPosition(), Vec2(0, 0));
    EXPECT_NEAR(wrapper->getPositionX(), px, 1e-3);
    EXPECT_EQ(wrapper->getLocalZOrder(), 435);

    drawNode(root());
    // The frame (48 x 40) stands centred on the point.
    EXPECT_TRUE(drawabletest::nearFrame(at(int(px), int(py) + 20), "house_summer.png", 24, 20));
    // Ten units left of the middle is frame column 24 - 10 = 14, and 22 above the point is row 22
    // from the bottom.
    EXPECT_TRUE(drawabletest::nearFrame(at(int(px) - 10, int(py) + 22), "house_summer.png", 14, 22));
    // The frame starts at the point and reaches 24 units to either side, so 4 below and 28 to the
    // right are both outside it.
    EXPECT_TRUE(near(at(int(px), int(py) - 4), kBlack));
    EXPECT_TRUE(near(at(int(px) + 28, int(py) + 20), kBlack));

    // Moving along a flat stretch: the footprint minimum, and a new order heard once.
    setTileHeights(5, 6, 2, 2, 2, 2);
    building->setPosition(5.0f, 6.0f);
    // On level ground at height 2 this is -8 + 16 + 80 + 16 = 104.
    EXPECT_NEAR(wrapper->getPositionY(), (10 - 11.0f) * 8 - (1 - 2.0f) * 16 + 80 + 16, 1e-3);
    // (5 + 6) * 4 = 44, plus 4 for the footprint and 400 as before.
    EXPECT_EQ(drawable->getDrawOrder(), 448);
    EXPECT_EQ(recorder.orders, (std::vector<int>{435, 448}));
    EXPECT_EQ(wrapper->getLocalZOrder(), 448);
    // 11.01 * 4 is 44.04, which still ends in the same whole order, so listeners are not told
    // again.
    building->setPosition(5.01f, 6.0f);
    EXPECT_EQ(recorder.orders.size(), 2u);

    drawable->setWrapperNode(nullptr);
    // Clearing the wrapper also takes the old one out of the scene.
    EXPECT_EQ(wrapper->getParent(), nullptr);
    world->map->removeListener(&recorder);
}

TEST_F(DrawableBaseTest, DrawOrderOfLargeFlatObjectsAndItsWrap)
{
    FrameClass farm("farm", 2, 3, "house_summer.png");
    Building* building = addBuilding(farm, 5.25f, 7.5f);
    IDrawable* drawable = building->getDrawable();
    // 12.75 * 4 = 51, plus 12 for the 2 by 3 footprint and 400 for a standing object.
    EXPECT_EQ(drawable->computeDrawOrder(), 463);
    drawable->setFlat(true);
    // Flat objects get 200 instead of 400, which puts them below standing ones nearby.
    EXPECT_EQ(drawable->computeDrawOrder(), 263);

    // Registered after the building was placed, so that only the next move is recorded.
    OrderRecorder recorder;
    world->map->addListener(&recorder);
    // (8190 + 8190) * 4 + 12 + 200 = 65732, stored as 196.
    building->setPosition(8190.0f, 8190.0f);
    // The order is kept in 16 bits: 65732 - 65536 = 196. Objects this far out therefore sort among
    // those near the map's origin.
    EXPECT_EQ(drawable->getDrawOrder(), 196);
    // Listeners hear the stored, wrapped value and not the full sum.
    EXPECT_EQ(recorder.orders, std::vector<int>{196});
    world->map->removeListener(&recorder);
}

TEST_F(DrawableBaseTest, IconsStackInRowsAndMove)
{
    FrameClass house("house", 1, 1, "house_summer.png");
    IDrawable* drawable = addBuilding(house, 2, 2)->getDrawable();
    auto* wrapper = game::scenes::mapscene::MapObjectWrapper::create();
    root()->addChild(wrapper);
    drawable->setWrapperNode(wrapper);
    EXPECT_FALSE(drawable->hasIconRows());

    cocos2d::Sprite* a = frameSprite("mill_sack.png");                   // 12 x 12
    cocos2d::Sprite* b = frameSprite("notification_building_alert.png"); // 16 x 16
    cocos2d::Sprite* c = frameSprite("mill_sack.png");
    // "b" is shown first, yet "a" ends up to its left below, so the place in a row does not follow
    // the order of these calls.
    drawable->showIcon("b", 0, b, 0);
    drawable->showIcon("a", 0, a, IDrawable::IconBob);
    drawable->showIcon("c", 1, c, IDrawable::IconAlert);
    EXPECT_EQ(wrapper->getIconNode(), drawable->getIconLayer());
    EXPECT_TRUE(drawable->hasIcon("a"));
    // A new icon is placed at once; the others slide to their new places within 0.2 s.
    EXPECT_EQ(a->getParent()->getPosition(), Vec2(-9, 8));
    // "b" was alone in the row when it was shown and was centred on 0. Its slide has not run yet,
    // because no time has passed.
    EXPECT_EQ(b->getParent()->getPosition(), Vec2(0, 8));
    advance(0.25f);
    // Row 0: width 12 + 2 + 16 = 30 from -15, height 16; row 1 above it at 18.
    EXPECT_EQ(a->getParent()->getPosition(), Vec2(-9, 8));
    // From the row's left edge, -15 + 12 + 2 + 8 = 7 is the middle of "b".
    EXPECT_EQ(b->getParent()->getPosition(), Vec2(7, 8));
    // Row 1 starts at 16 + 2 = 18, and half the icon's 12 gives 24.
    EXPECT_EQ(c->getParent()->getPosition(), Vec2(0, 24));
    // The bobbing runs on the sprite itself while the slide moves its parent, so the two do not
    // fight over one position.
    EXPECT_GT(a->getNumberOfRunningActions(), 0);
    // The alert flag adds a child to the icon.
    ASSERT_EQ(c->getChildrenCount(), 1);
    EXPECT_FLOAT_EQ(drawable->getWidestRowWidth(), 30.0f);

    // Taking "a" out moves "b" to the middle of its row within 0.2 s.
    cocos2d::Node* taken = drawable->detachIcon("a");
    EXPECT_EQ(taken, a);
    // The sprite leaves its holder and hangs directly in the icon layer at the holder's place, so
    // it does not jump when the caller takes it over.
    EXPECT_EQ(a->getParent(), drawable->getIconLayer());
    EXPECT_EQ(a->getPosition(), Vec2(-9, 8));
    EXPECT_EQ(b->getParent()->getPosition(), Vec2(7, 8));
    advance(0.25f);
    EXPECT_EQ(b->getParent()->getPosition(), Vec2(0, 8));

    // A second icon under a name replaces the first.
    cocos2d::Sprite* b2 = frameSprite("mill_sack.png");
    drawable->showIcon("b", 0, b2, 0);
    // The replaced sprite is taken out at once, without waiting for any animation.
    EXPECT_EQ(b->getParent(), nullptr);
    drawable->removeIcon("b");
    drawable->removeIcon("c");
    EXPECT_FALSE(drawable->hasIcon("b"));
    // The rows stay after their icons are gone, so this being true does not mean that an icon is
    // showing.
    EXPECT_TRUE(drawable->hasIconRows());

    drawable->setPreviewMode(true);
    EXPECT_FALSE(drawable->getIconLayer()->isVisible());
    drawable->showIcon("d", 0, frameSprite("mill_sack.png"), 0);
    // In preview mode a new icon is refused, not merely hidden with the layer.
    EXPECT_FALSE(drawable->hasIcon("d"));
}

TEST_F(DrawableBaseTest, VolatileIconsShowOneEverySixTenthsAlternatingSides)
{
    FrameClass house("house", 1, 1, "house_summer.png");
    IDrawable* drawable = addBuilding(house, 2, 2)->getDrawable();
    root()->addChild(drawable->getNode());
    drawable->showIcon("row", 0, frameSprite("notification_building_alert.png"), 0); // row width 16
    cocos2d::Sprite* first = frameSprite("mill_sack.png");
    cocos2d::Sprite* second = frameSprite("mill_sack.png");
    // The first call gives no name and the second does; both go into the same queue.
    drawable->queueVolatileIcon(first);
    drawable->queueVolatileIcon("second", second);
    cocos2d::Scheduler* scheduler = cocos2d::Director::getInstance()->getScheduler();
    // The callback exists only while there is something to process, as the end of this sequence
    // shows.
    EXPECT_TRUE(scheduler->isScheduled("process_icon_node", drawable));

    advance(0.55f);
    // The sprite already sits in a holder, but the holder is not in the layer until the 0.6 s
    // interval has passed.
    EXPECT_EQ(first->getParent()->getParent(), nullptr);
    advance(0.1f);
    ASSERT_EQ(first->getParent()->getParent(), drawable->getIconLayer());
    // The icon stands beside the row, half of both widths from the middle: (16 + 12) / 2 = 14 to
    // the right. The next one takes the left side.
    EXPECT_EQ(first->getParent()->getPosition(), Vec2((16 + 12) * 0.5f, 0));
    EXPECT_EQ(second->getParent()->getParent(), nullptr);
    advance(0.6f);
    ASSERT_EQ(second->getParent()->getParent(), drawable->getIconLayer());
    EXPECT_EQ(second->getParent()->getPosition(), Vec2(-(16 + 12) * 0.5f, 0));
    advance(0.6f);
    // The third interval finds the queue empty and ends the callback.
    EXPECT_FALSE(scheduler->isScheduled("process_icon_node", drawable));

    // A volatile icon that removes itself takes its wrapper along.
    cocos2d::Node* wrapper = first->getParent();
    const auto before = drawable->getIconLayer()->getChildrenCount();
    first->removeFromParentAndCleanup(true);
    EXPECT_EQ(drawable->getIconLayer()->getChildrenCount(), before - 1);
    EXPECT_EQ(wrapper->getParent(), nullptr);
}

TEST_F(DrawableBaseTest, TintAndUntint)
{
    FrameClass house("house", 1, 1, "house_summer.png");
    IDrawable* drawable = addBuilding(house, 2, 2)->getDrawable();
    cocos2d::Node* node = drawable->getNode();
    root()->addChild(node);
    // No wrapper is used here, so the node is moved by hand to a place inside the picture. Its
    // middle is then 20 higher, at (128, 120).
    node->setPosition(128, 100);
    auto* sprite = static_cast<cocos2d::Sprite*>(node->getChildren().at(0));

    tintRecursively(node, drawable, 128, 128, 128, 0.5f);
    // Tracking is per sprite, keyed by the child that runs the tint and not by the drawable's own
    // node.
    EXPECT_EQ(drawable->getTrackedActions().count(sprite), 1u);
    advance(0.6f);
    // A finished tint takes itself out of the tracked actions.
    EXPECT_TRUE(drawable->getTrackedActions().empty());
    EXPECT_EQ(sprite->getColor(), cocos2d::Color3B(128, 128, 128));
    drawNode(root());
    EXPECT_TRUE(drawabletest::nearFrame(at(128, 120), "house_summer.png", 24, 20, 128.0f / 255.0f));

    // Back to white over a duration: not tracked.
    tintRecursively(node, drawable, 255, 255, 255, 0.5f);
    EXPECT_TRUE(drawable->getTrackedActions().empty());
    advance(0.6f);
    drawNode(root());
    EXPECT_TRUE(drawabletest::nearFrame(at(128, 120), "house_summer.png", 24, 20));

    // Stopping the tracked tints halts them where they are.
    tintRecursively(node, drawable, 0, 0, 0, 1.0f);
    // A tenth of the way to black, so the colour is between the two ends when the tint is stopped.
    advance(0.1f);
    drawable->stopTrackedActions(&drawable->getTrackedActions());
    EXPECT_TRUE(drawable->getTrackedActions().empty());
    const cocos2d::Color3B halted = sprite->getColor();
    advance(1.0f);
    EXPECT_EQ(sprite->getColor(), halted);
    // Above zero proves that the tint was halted and not jumped to its end.
    EXPECT_GT(halted.r, 0);

    // With no drawable there is nothing to track with, and a zero duration sets the colour at
    // once, without time having to advance.
    tintRecursively(node, nullptr, 10, 20, 30, 0.0f);
    EXPECT_EQ(sprite->getColor(), cocos2d::Color3B(10, 20, 30));
}

TEST_F(DrawableBaseTest, FrameNamesAndOneShotAnimations)
{
    auto* cache = cocos2d::SpriteFrameCache::getInstance();
    cocos2d::SpriteFrame* frame = cache->getSpriteFrameByName("mill_sack.png");
    for (const char* name : {"smoke.0.png", "smoke.01.png", "smoke.3.png", "puff.00.png", "puff.0.png",
                             "puff.png", "plain.png"}) {
        // Each name gets its own clone, so the pointer checks below can tell the names apart
        // although the pictures are the same.
        cache->addSpriteFrame(frame->clone(), name);
    }
    std::vector<cocos2d::SpriteFrame*> frames;
    getAnimationFrames("smoke", frames);
    // Frames 0 and 01 are found in either spelling. The search stops at the missing frame 2, so
    // frame 3 is not reached.
    EXPECT_EQ(frames.size(), 2u);
    frames.clear();
    getAnimationFrames("puff", frames);
    ASSERT_EQ(frames.size(), 1u);
    // For an animation the one-digit name wins over the two-digit one, while `createSprite` below
    // prefers the two digits. Both depend on which spellings a sheet holds.
    EXPECT_EQ(frames[0], cache->getSpriteFrameByName("puff.0.png"));
    EXPECT_EQ(createSprite("puff")->getSpriteFrame(), cache->getSpriteFrameByName("puff.00.png"));
    EXPECT_NE(createSprite("plain"), nullptr);
    EXPECT_EQ(createSprite("nothing"), nullptr);
    EXPECT_EQ(createFrameAnimation("nothing", true, 0.1f), nullptr);

    // "plain" has no numbered frames, so nothing is played and nothing is added to the parent.
    EXPECT_EQ(playAnimationOnce(root(), Vec2(5, 5), "plain", 0, 0.1f), nullptr);
    EXPECT_EQ(root()->getChildrenCount(), 0);
    cocos2d::Sprite* once = playAnimationOnce(root(), Vec2(5, 5), "smoke", 3, 0.1f);
    ASSERT_NE(once, nullptr);
    EXPECT_EQ(once->getParent(), root());
    EXPECT_EQ(once->getLocalZOrder(), 3);
    // Two frames at 0.1 s last 0.2 s, after which the sprite removes itself from its parent.
    advance(0.3f);
    EXPECT_EQ(root()->getChildrenCount(), 0);
}

TEST_F(DrawableBaseTest, TileAnchors)
{
    summer->tileHeight = 32;
    // Half of the fixture's value. The themes are made anew for each test, so the change does not
    // carry over.
    summer->heightStep = 16;
    summer->su = 8;
    FrameClass house("house", 1, 1, "house_summer.png");
    IDrawable* drawable = addBuilding(house, 2, 2)->getDrawable();
    EXPECT_EQ(drawable->getTileAnchor(Vec2(0, 0), 0), Vec2(0, 12));
    EXPECT_EQ(drawable->getTileAnchor(Vec2(0, 0), 1), Vec2(-8, 16));
    // Written as a sum, this is (-8, 16), the same point that anchor 1 of tile (0, 0) gives above.
    EXPECT_EQ(drawable->getTileAnchor(Vec2(1, 0), 5), Vec2(-16 + 8, 20 - 4));
    world->game.setTheme(nullptr);
    // Without a theme there are no metrics to measure with, so an anchor falls back to the origin
    // instead of failing.
    EXPECT_EQ(drawable->getTileAnchor(Vec2(1, 1), 7), Vec2(0, 0));
    EXPECT_FALSE(drawable->getThemeMetrics().has_value());
}

TEST_F(DrawableBaseTest, RenderSwitchAndReverseScaleNodes)
{
    cocos2d::Sprite* sprite = frameSprite("house_summer.png");
    sprite->setPosition(128, 128);
    game::RenderSwitchNode* node = game::RenderSwitchNode::create(sprite);
    // New nodes start with bit 0, the bit set for normal drawing.
    EXPECT_EQ(node->getRenderMask(), 1u);
    drawNode(node);
    EXPECT_TRUE(drawabletest::nearFrame(at(128, 128), "house_summer.png", 24, 20));
    // A snapshot clears bit 0 and sets bit 1: the node and its children are left out.
    game::scenes::mapscene::renderSwitchMask = 2;
    drawNode(node);
    EXPECT_TRUE(near(at(128, 128), kBlack));
    // One bit in common with the current mask is enough: 3 & 2 is not zero, while 1 & 2 was.
    node->setRenderMask(3);
    drawNode(node);
    EXPECT_TRUE(drawabletest::nearFrame(at(128, 128), "house_summer.png", 24, 20));
    // The mask is a global that later drawing reads too; left at 2, the default nodes would stay
    // invisible.
    game::scenes::mapscene::renderSwitchMask = 1;

    // Under a parent scaled by 2 the content keeps its size on screen.
    cocos2d::Node* zoom = cocos2d::Node::create();
    zoom->setScale(2.0f);
    game::ReverseScaleNode* keep = game::ReverseScaleNode::create();
    ASSERT_NE(keep, nullptr);
    // Doubled by the parent, this lands at (128, 128) on screen.
    keep->setPosition(64, 64);
    zoom->addChild(keep);
    keep->addChild(frameSprite("mill_sack.png")); // 12 x 12 around the node
    drawNode(zoom);
    EXPECT_FLOAT_EQ(keep->getScaleX(), 0.5f);
    // One pixel right of the middle (6, 6) is frame column 7 at the unscaled size.
    EXPECT_TRUE(drawabletest::nearFrame(at(128 + 1, 128), "mill_sack.png", 7, 6));
    // Drawn twice as large, the sack would reach this point.
    EXPECT_TRUE(near(at(128 + 7, 128), kBlack));
}

TEST_F(DrawableBaseTest, DefaultClassDrawableVisualBoundsAndShaderName)
{
    // The world's plain building class shows the class's first frame through the hooks.
    BuildingClass plain("house", 1, 1, 0);
    auto* sprite = dynamic_cast<SpriteDrawable*>(addBuilding(plain, 2, 2)->getDrawable());
    ASSERT_NE(sprite, nullptr);
    // The default drawable builds its frame name from the class name.
    EXPECT_EQ(sprite->getFrameName(), "house_00.0.png");
    // The node exists but has no sprite, because the sheet holds no frame of that name.
    EXPECT_EQ(sprite->getNode()->getChildrenCount(), 0);

    FrameClass house("house", 1, 1, "house_summer.png");
    IDrawable* drawable = addBuilding(house, 2, 2)->getDrawable();
    // The sprite (48 x 40 standing on the origin) and an effect 30 units to the right.
    cocos2d::Sprite* effect = frameSprite("mill_sack.png");
    effect->setPosition(30, 10);
    drawable->addEffectNode(effect);
    auto* wrapper = game::scenes::mapscene::MapObjectWrapper::create();
    root()->addChild(wrapper);
    drawable->setWrapperNode(wrapper);
    EXPECT_EQ(wrapper->getEffectNode(), drawable->getEffectNode());
    const cocos2d::Rect bounds = drawable->getVisualBounds();
    // The effect spans x from 24 to 36 and y from 4 to 16. So it widens the bounds to the right,
    // while the other three edges come from the house.
    EXPECT_FLOAT_EQ(bounds.getMinX(), -24.0f);
    EXPECT_FLOAT_EQ(bounds.getMaxX(), 36.0f);
    EXPECT_FLOAT_EQ(bounds.getMinY(), 0.0f);
    EXPECT_FLOAT_EQ(bounds.getMaxY(), 40.0f);

    EXPECT_EQ(drawable->getShaderName(), "map/default");
    drawable->setPreviewMode(true);
    // Preview mode drops the default shader name, but a name set explicitly, as below, still
    // counts.
    EXPECT_EQ(drawable->getShaderName(), "");
    drawable->setShaderName("grayscale");
    EXPECT_EQ(drawable->getShaderName(), "grayscale");
    // The sprite takes the named shader; the effect keeps its own.
    auto* houseSprite = drawable->getNode()->getChildren().at(0);
    EXPECT_NE(houseSprite->getGLProgramState(), nullptr);
    // Asking again for the same node and name returns the same state object, so the pointers can
    // be compared.
    EXPECT_EQ(houseSprite->getGLProgramState(), drawable->getShaderStateFor(houseSprite, "grayscale"));
    EXPECT_NE(effect->getGLProgramState(), houseSprite->getGLProgramState());
}

TEST_F(DrawableBaseTest, ScriptedAnimationsAreBoundToTheOwner)
{
    FrameClass house("house", 1, 1, "house_summer.png");
    Building* building = addBuilding(house, 2, 2);
    IDrawable* drawable = building->getDrawable();
    // A script of the name wins over frames; the delay is the script's own.
    cocos2d::Action* action = createFrameAnimation("ani_chicken", true, 0.5f);
    auto* runner = dynamic_cast<util::AnimationScriptDelegateAction*>(action);
    ASSERT_NE(runner, nullptr);
    cocos2d::Sprite* sprite = frameSprite("mill_sack.png");
    root()->addChild(sprite);
    prepareNode(action, sprite, drawable);
    // Binding stores the building in the script's variables under "object", and the check after it
    // shows that the action is already running on the sprite.
    EXPECT_EQ(runner->getVariable("object"), static_cast<MapObject*>(building));
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 1);
    // Other actions pass unchanged.
    cocos2d::Action* plain = cocos2d::DelayTime::create(1.0f);
    // Returning the same action lets a caller use the result without asking which kind it passed
    // in.
    EXPECT_EQ(bindActionToOwner(drawable, plain, 7), plain);
}

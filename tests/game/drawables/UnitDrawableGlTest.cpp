/*
 * Drives a real unit through states, turns, walks and carried goods and checks which frames its
 * sprite drawable shows. The fixture builds a small map with one skinned unit and a blank texture
 * from which named frames are cut. A typical test registers frames under the names the skin makes,
 * fetches the drawable through the unit, changes the unit and compares the displayed frames. The
 * order matters: a frame has to be in the cache before the drawable or a check looks it up by
 * name.
 */
#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrame.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/textures/Texture2D.h"
#include "game/drawables/SpriteUnitDrawable.h"
#include "game/drawables/UnitSkin.h"
#include "game/eco/Resource.h"
#include "game/world/GroundType.h"
#include "game/world/Path.h"
#include "game/world/UnitAttributes.h"
#include "tests/game/drawables/DrawableGlSupport.h"
#include "tests/game/world/UnitFixtures.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace game::drawables;
using game::map::Unit;

namespace {

// Two layers and the default directions: codes 5, 6 and 7 mirror the frames of 3, 2 and 1.
const char* kSkin = R"({
  "path": "tester",
  "member-separator": "_",
  "frame-suffix": ".png",
  "layers": {
    "body": {"default-values": "man"},
    "hat": {"prefix": "hat", "default-values": "cap"}
  }
})";

// Has one layer where kSkin has two, so a switch to it leaves the drawable with one sprite too
// many.
const char* kBareSkin = R"({
  "path": "bare",
  "member-separator": "_",
  "frame-suffix": ".png",
  "layers": {"body": {"default-values": "man"}}
})";

// Lets a test choose the skin. The controller gets a bare pointer, so the skin's owner, here the
// fixture, has to keep it alive while it is in use.
class SkinnedController : public unittest::TestController {
public:
    void useSkin(const UnitSkin* skin, game::map::UnitAttributes attributes)
    {
        setSkinAndAttributes(skin, std::move(attributes));
    }
};

// Sets up one unit at (20, 20) with the attributes "man" and "cap". The names of the frames come
// from entries, which is made from the same skin and attributes as the drawable's, so both sides
// ask the cache for the same names.
class UnitDrawableGlTest : public drawabletest::DrawableGlTest {
protected:
    void SetUp() override
    {
        DrawableGlTest::SetUp();
        skin = UnitSkin::parse(kSkin);
        bareSkin = UnitSkin::parse(kBareSkin);
        // A failed ASSERT in here skips the test body, but TearDown still runs.
        ASSERT_NE(skin, nullptr);
        // 64 x 64 pixels of 4 bytes each, 16384 zero bytes. The pixels' content does not matter,
        // because the checks tell frames apart by their rectangles.
        static const unsigned char blank[64 * 64 * 4] = {};
        // Starts with one reference, which belongs to the fixture and is given back in TearDown.
        texture = new cocos2d::Texture2D();
        ASSERT_TRUE(texture->initWithData(blank, sizeof(blank), cocos2d::Texture2D::PixelFormat::RGBA8888, 64,
                                          64, cocos2d::Size(64, 64)));

        // Room to walk inside the play area.
        world = std::make_unique<worldtest::GameMap>(40, 40);
        world->game.setTheme(summer.get());
        // Covers x 18 to 29 and y 18 to 21, which leaves a margin around the walk along row 20
        // from x = 20 to 26.
        for (int x = 18; x < 30; ++x) {
            for (int y = 18; y < 22; ++y) {
                world->setTileGround(x, y, &grass);
            }
        }
        // The fixture keeps bare pointers to the unit and its controller and does not delete them:
        // the controller is handed to the unit and the unit to the map.
        unit = new Unit();
        controller = new SkinnedController();
        controller->useSkin(skin.get(), attributes());
        unit->setController(controller);
        unit->addAttributes(attributes());
        unit->setPosition(20, 20);
        world->map->addObject(unit);
        // Has to come after addAttributes, since the entries are built from what the unit holds by
        // then.
        entries = skin->createAppearance(unit->getAttributes());
        ASSERT_EQ(entries.getEntries().size(), 2u);
    }

    void TearDown() override
    {
        DrawableGlTest::TearDown();
        // Still null when SetUp stopped before the texture was made.
        if (texture) {
            texture->release();
        }
    }

    static game::map::UnitAttributes attributes()
    {
        game::map::UnitAttributes a;
        a.set("body", "man");
        a.set("hat", "cap");
        return a;
    }

    // Frames animation + "." + n + ".png" of every layer.
    void addLayerFrames(const std::string& animation, int count)
    {
        // With "walk_sw" and a count of 8 this adds 16 frames, eight for each of the two layers,
        // from tester_man_walk_sw.0.png to tester_hat_cap_walk_sw.7.png.
        for (const game::map::UnitAppearanceEntry& entry : entries.getEntries()) {
            for (int n = 0; n < count; ++n) {
                addFrame(entry.frameName(animation, static_cast<unsigned>(n)));
            }
        }
    }
    void addFrame(const std::string& name)
    {
        // Each frame its own pixel, so a sprite shows which one it displays.
        const float x = static_cast<float>(frameCount % 64);
        // Frame 70 gets pixel (6, 1), as 70 % 64 = 6 and 70 / 64 = 1. The texture has room for
        // 4096 distinct frames this way.
        const float y = static_cast<float>(frameCount / 64);
        ++frameCount;
        cocos2d::SpriteFrameCache::getInstance()->addSpriteFrame(
            cocos2d::SpriteFrame::createWithTexture(texture, cocos2d::Rect(x, y, 1, 1)), name);
    }
    // Gives null for a name that was not added, so a test must register a frame before it compares
    // with it.
    static cocos2d::SpriteFrame* frame(const std::string& name)
    {
        return cocos2d::SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    }
    std::string layerFrame(int layer, const std::string& animation, int n) const
    {
        return entries.getEntries()[static_cast<std::size_t>(layer)].frameName(animation,
                                                                               static_cast<unsigned>(n));
    }

    // Null if the unit's drawable is of another type, which is why the tests assert on it first.
    // The node is added to the root on the first call only; later calls find its parent set.
    SpriteUnitDrawable* drawable()
    {
        auto* d = dynamic_cast<SpriteUnitDrawable*>(unit->getDrawable());
        if (d && !d->getNode()->getParent()) {
            // Under the running root, so the animations run.
            root()->addChild(d->getNode());
        }
        return d;
    }

    // Walks east along row 20 until the unit has walked the distance in total (at most 5).
    void walk(float distance)
    {
        // At speed 1 on this ground, an update of 0.25 moves the unit a quarter of a tile.
        unit->setSpeed(1.0f);
        game::map::Path path;
        // The path is six tiles long, so a unit that has walked up to five is still on its way and
        // in the walking state.
        for (int x = 20; x <= 26; ++x) {
            path.append(static_cast<float>(x), 20.0f);
        }
        unit->followPath(path);
        // A distance of 2.3 takes nine steps of 0.25 and a last one of about 0.05. The small limit
        // keeps a rounding rest from adding another step.
        while (distance > 1e-6f) {
            const float step = std::min(distance, 0.25f);
            unit->update(step);
            distance -= step;
        }
    }

    std::unique_ptr<UnitSkin> skin;
    std::unique_ptr<UnitSkin> bareSkin;
    cocos2d::Texture2D* texture = nullptr;
    int frameCount = 0;
    game::map::UnitAppearance entries;
    SkinnedController* controller = nullptr;
    Unit* unit = nullptr;
    // The unit's goods point at this object, so it is a member and not a local of a test.
    game::eco::Resource wood{"wood", 1};
    game::map::GroundType grass{'g', "grass", game::map::GroundType::Walkable, 1.0f, 1.0f};
};

TEST_F(UnitDrawableGlTest, TheControllerMakesASpriteDrawableThroughTheHooks)
{
    SpriteUnitDrawable* d = drawable();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->getUnit(), unit);
    EXPECT_TRUE(unit->hasListener(d));
    EXPECT_EQ(d->getLayerSprites().size(), 2u);
    // Half a tile's height (32) plus the lift (16).
    EXPECT_EQ(d->getTopCenter(), cocos2d::Vec2(0, 32));
}

// Needs no drawable, map or graphics, since the name follows from the unit's state, action name
// and goods alone.
TEST(UnitAnimationNameTest, NamesTheAnimationOfEveryState)
{
    Unit unit;
    game::eco::Resource stone("stone", 1);
    // State numbers with the names expected of a unit that carries nothing and has no action name.
    // The direction suffix is not part of the name yet.
    const std::vector<std::pair<int, std::string>> plain = {
        {0, "stand"},     {2, "stand"},  {5, "stand"},   {6, "walk"},   {7, "walk"},      {8, "work"},
        {9, "work"},      {10, "work"},  {11, "pickup"}, {12, "stand"}, {13, "complain"}, {14, "complain"},
        {15, "complain"}, {16, "stand"}, {17, "ko_3"},   {18, "walk"},
    };
    for (const auto& [state, name] : plain) {
        EXPECT_EQ(animationNameForState(&unit, state), name) << state;
    }
    // The changes add up from here on. A set action name takes the place of "work" in state 8.
    unit.setActionName("chop");
    EXPECT_EQ(animationNameForState(&unit, 8), "chop");
    // An amount of 0 counts as empty hands even though a resource is set, so the unit still walks
    // with "walk".
    unit.setCarried({&stone, 0.0f});
    EXPECT_EQ(animationNameForState(&unit, 6), "walk");
    unit.setCarried({&stone, 2.0f});
    EXPECT_EQ(animationNameForState(&unit, 6), "carry");
    EXPECT_EQ(animationNameForState(&unit, 18), "carry");
}

TEST_F(UnitDrawableGlTest, WalkingPicksTheFrameFromTheWalkedDistanceAndMirrorsEasternDirections)
{
    addLayerFrames("idle", 2);
    // Only south-western frames are added: direction 3 uses them as they are and direction 5
    // mirrors them.
    addLayerFrames("walk_sw", 8);
    addLayerFrames("carry_sw", 8);
    for (int n = 0; n < 3; ++n) {
        addFrame("wood_carried_sw." + std::to_string(n) + ".png");
    }
    SpriteUnitDrawable* d = drawable();
    ASSERT_NE(d, nullptr);
    // The part of the distance beyond the last whole tile picks the frame: 0.3 of a tile times 8
    // frames is 2.4, so frame 2 is shown.
    walk(2.3f);
    ASSERT_EQ(unit->getState(), Unit::StateWalking);

    struct Case {
        int direction;
        bool flipped;
    };
    // The turn to 5 comes first and the flip has to be taken back for 3, so a flip that stuck
    // would be noticed.
    for (const Case& c : {Case{5, true}, Case{3, false}}) {
        SCOPED_TRACE(c.direction);
        unit->setDirection(c.direction);
        for (int layer = 0; layer < 2; ++layer) {
            cocos2d::Sprite* sprite = d->getLayerSprites()[layer]->sprite;
            EXPECT_EQ(d->getLayerSprites()[layer]->walkFrames.size(), 8u);
            EXPECT_TRUE(sprite->isFrameDisplayed(frame(layerFrame(layer, "walk_sw", 2))));
            EXPECT_EQ(sprite->isFlippedX(), c.flipped);
            EXPECT_TRUE(sprite->isVisible());
        }
    }

    // With goods the unit walks with the "carry" frames; the first layer's index picks the goods'
    // frame.
    unit->setCarried({&wood, 1.0f});
    // New goods do not reach the sprites by themselves. The loop has left the unit at 3, so the
    // turn to 5 is a real change that makes the drawable pick its frames again.
    unit->setDirection(3);
    unit->setDirection(5);
    ASSERT_NE(d->getCarriedSprite(), nullptr);
    EXPECT_TRUE(d->getLayerSprites()[0]->sprite->isFrameDisplayed(frame(layerFrame(0, "carry_sw", 2))));
    EXPECT_EQ(d->getCarriedFrames().size(), 3u);
    // Index 2 is the last of the three goods frames and matches the body's frame 2, so the load
    // moves in step with the legs.
    EXPECT_TRUE(d->getCarriedSprite()->isFrameDisplayed(frame("wood_carried_sw.2.png")));
    EXPECT_TRUE(d->getCarriedSprite()->isFlippedX());

    unit->setCarried({});
    // Empty hands, too, show only after a refresh; then the goods' sprite is gone.
    d->refreshSprites();
    EXPECT_EQ(d->getCarriedSprite(), nullptr);
}

TEST_F(UnitDrawableGlTest, TheLastWalkFrameIsReachedJustBeforeTheNextTile)
{
    addLayerFrames("walk_s", 8);
    SpriteUnitDrawable* d = drawable();
    ASSERT_NE(d, nullptr);
    // Comes to 2.99 tiles. The rest of 0.99 times 8 is 7.92, which cuts down to frame 7, the last
    // one.
    walk(12.99f - 12.0f + 2.0f);
    ASSERT_EQ(unit->getState(), Unit::StateWalking);
    // The walk itself heads east; the unit is turned by hand because only "walk_s" frames were
    // added.
    unit->setDirection(4);
    EXPECT_TRUE(d->getLayerSprites()[0]->sprite->isFrameDisplayed(frame(layerFrame(0, "walk_s", 7))));
}

TEST_F(UnitDrawableGlTest, CarriedGoodsAreBehindAUnitFacingAwayAndInFrontOtherwise)
{
    addLayerFrames("carry_n", 1);
    addLayerFrames("carry_s", 1);
    addFrame("wood_carried_n.0.png");
    addFrame("wood_carried_s.0.png");
    SpriteUnitDrawable* d = drawable();
    ASSERT_NE(d, nullptr);
    unit->setCarried({&wood, 3.0f});

    // Facing north, the unit's back is to the viewer, so its goods get a negative z order and are
    // drawn behind it. Facing south turns the sign around.
    unit->setDirection(0);
    ASSERT_NE(d->getCarriedSprite(), nullptr);
    EXPECT_EQ(d->getCarriedSprite()->getLocalZOrder(), -5);
    // Standing with goods shows "carry_" + suffix.
    EXPECT_TRUE(d->getLayerSprites()[0]->sprite->isFrameDisplayed(frame(layerFrame(0, "carry_n", 0))));

    unit->setDirection(4);
    advance(0.05f);
    EXPECT_EQ(d->getCarriedSprite()->getLocalZOrder(), 5);
    EXPECT_TRUE(d->getCarriedSprite()->isFrameDisplayed(frame("wood_carried_s.0.png")));
    EXPECT_TRUE(d->getLayerSprites()[1]->sprite->isFrameDisplayed(frame(layerFrame(1, "carry_s", 0))));
}

TEST_F(UnitDrawableGlTest, AUnitInsideABuildingIsHidden)
{
    addLayerFrames("idle", 2);
    addFrame("wood_carried_s.0.png");
    SpriteUnitDrawable* d = drawable();
    ASSERT_NE(d, nullptr);
    unit->setCarried({&wood, 1.0f});
    // Goods changes show at the next refresh.
    EXPECT_EQ(d->getCarriedSprite(), nullptr);
    d->refreshSprites();
    // Puts something into the icon layer, whose visibility is checked below along with the
    // sprites.
    d->showIcon("status", 0, cocos2d::Node::create(), 0);
    ASSERT_NE(d->getCarriedSprite(), nullptr);
    // These three states hide the layers, the goods and the icons together. Going back to idle
    // inside the loop makes each state start from a visible unit.
    for (int state : {5, 9, 10}) {
        SCOPED_TRACE(state);
        unit->setState(state);
        for (const auto& layer : d->getLayerSprites()) {
            EXPECT_FALSE(layer->sprite->isVisible());
        }
        EXPECT_FALSE(d->getCarriedSprite()->isVisible());
        EXPECT_FALSE(d->getIconLayer()->isVisible());
        unit->setState(Unit::StateIdle);
        EXPECT_TRUE(d->getCarriedSprite()->isVisible());
        EXPECT_TRUE(d->getIconLayer()->isVisible());
    }
}

TEST_F(UnitDrawableGlTest, UndirectedStatesUseTheBareAnimationName)
{
    addLayerFrames("idle", 2);
    addLayerFrames("complain", 2);
    addLayerFrames("ko_3", 2);
    addLayerFrames("stand_s", 2);
    SpriteUnitDrawable* d = drawable();
    ASSERT_NE(d, nullptr);
    unit->setDirection(4);
    struct Case {
        int state;
        std::string animation;
    };
    // States 13 and 17 use their names as they are, while 16 takes the suffix of direction 4 and
    // becomes "stand_s".
    for (const Case& c : {Case{13, "complain"}, Case{17, "ko_3"}, Case{16, "stand_s"}}) {
        SCOPED_TRACE(c.state);
        unit->setState(c.state);
        advance(0.25f);
        cocos2d::Sprite* sprite = d->getLayerSprites()[0]->sprite;
        EXPECT_TRUE(sprite->isVisible());
        // Either frame of the two is accepted, as the test does not depend on how long one frame
        // is shown.
        EXPECT_TRUE(sprite->isFrameDisplayed(frame(layerFrame(0, c.animation, 0))) ||
                    sprite->isFrameDisplayed(frame(layerFrame(0, c.animation, 1))));
        unit->setState(Unit::StateIdle);
    }
    // A state without frames hides its layers.
    unit->setState(Unit::StateGoodsHandling);
    EXPECT_FALSE(d->getLayerSprites()[0]->sprite->isVisible());
}

TEST_F(UnitDrawableGlTest, ARunningIdleAnimationIsNotRestarted)
{
    addLayerFrames("idle", 4);
    SpriteUnitDrawable* d = drawable();
    ASSERT_NE(d, nullptr);
    // The action's address stands for the running animation: if a turn started a new one, the
    // comparison below would see a different pointer. "idle" has no direction suffix, so a turn
    // gives no reason to change it.
    cocos2d::Action* idle = d->getLayerSprites()[0]->idleAction;
    ASSERT_NE(idle, nullptr);
    unit->setDirection(2);
    EXPECT_EQ(d->getLayerSprites()[0]->idleAction, idle);
    // The unit walks east, and east uses the mirrored western frames.
    addLayerFrames("walk_w", 2);
    walk(0.5f);
    EXPECT_EQ(d->getLayerSprites()[0]->idleAction, nullptr);
}

TEST_F(UnitDrawableGlTest, FewerAppearanceEntriesRemoveTheSurplusLayersFromTheEnd)
{
    addLayerFrames("idle", 1);
    SpriteUnitDrawable* d = drawable();
    ASSERT_NE(d, nullptr);
    cocos2d::Sprite* first = d->getLayerSprites()[0]->sprite;
    cocos2d::Sprite* second = d->getLayerSprites()[1]->sprite;
    // The drawable is about to drop this sprite. The extra reference keeps it alive so that its
    // parent can still be read, and the last line gives it back.
    second->retain();
    controller->useSkin(bareSkin.get(), attributes());
    // Calls the listener method directly, after the controller has its new skin, so that the
    // drawable compares its sprites with the shorter list.
    d->onAppearanceChanged(unit, "", "");
    ASSERT_EQ(d->getLayerSprites().size(), 1u);
    // The first sprite is kept and reused, not built anew.
    EXPECT_EQ(d->getLayerSprites()[0]->sprite, first);
    EXPECT_EQ(second->getParent(), nullptr);
    second->release();
}

TEST_F(UnitDrawableGlTest, DetachingLeavesTheUnitsListeners)
{
    SpriteUnitDrawable* d = drawable();
    ASSERT_NE(d, nullptr);
    // Keeps the drawable valid for the checks after detach, whatever references detach lets go.
    d->retain();
    d->detach();
    EXPECT_FALSE(unit->hasListener(d));
    EXPECT_EQ(d->getUnit(), nullptr);
    // Without a unit there is nothing to measure, so the result is zero and not the (0, 32) of an
    // attached drawable.
    EXPECT_EQ(d->getTopCenter(), cocos2d::Vec2(0, 0));
    d->release();
}

} // namespace

// The goose flock on a stand-in map view: its rows, the winter, the flight and the one call.
#include "engine/2d/SpriteFrame.h"
#include "engine/2d/SpriteFrameCache.h"
#include "game/drawables/DecoGoose.h"
#include "platform/util/Random.h"
#include "tests/game/drawables/DrawableGlSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Answers the flock's questions about the map. Theme and visible area are public, so a test can
// change them between two flocks, and requested sounds are collected in order instead of being
// played.
class StandInView : public game::GooseMapView {
public:
    std::string getThemeId() const override { return theme; }
    float getTileWidth() const override { return 64.0f; }
    float getTileHeight() const override { return 32.0f; }
    int getMapWidth() const override { return 100; }
    int getMapHeight() const override { return 100; }
    // Tile (99, 0), where the flight begins, lands at x = 99 * 16 + 1600 = 3184 and y = 1 * 8 +
    // 800 = 808.
    cocos2d::Vec2 getTilePosition(int x, int y) const override
    {
        // The map layer's projection for a flat 100 x 100 map (S = 200).
        return cocos2d::Vec2((x - y) * 16.0f + 200 * 8.0f, (100 - x - y) * 8.0f + 200 * 4.0f);
    }
    cocos2d::Rect getVisibleRect() const override { return visible; }
    void playEnvironmentSound(const std::string& soundId) override { sounds.push_back(soundId); }

    std::string theme = "summer";
    // Reaches from -100000 to 100000 on both axes, so the whole map lies inside it unless a test
    // narrows it.
    cocos2d::Rect visible{-100000.0f, -100000.0f, 200000.0f, 200000.0f};
    std::vector<std::string> sounds;
};

class DecoGooseTest : public drawabletest::DrawableGlTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first, since the frame cloned below is expected to be in the cache
        // already.
        DrawableGlTest::SetUp();
        auto* cache = cocos2d::SpriteFrameCache::getInstance();
        cocos2d::SpriteFrame* frame = cache->getSpriteFrameByName("mill_sack.png");
        ASSERT_TRUE(frame);
        for (const char* name : {"birds_2.0.png", "birds_2.1.png", "birds_2.2.png"}) {
            cache->addSpriteFrame(frame->clone(), name);
        }
    }
    void TearDown() override
    {
        // The cache is a shared instance, so the added names are taken out again and do not carry
        // over into later tests.
        for (const char* name : {"birds_2.0.png", "birds_2.1.png", "birds_2.2.png"}) {
            cocos2d::SpriteFrameCache::getInstance()->removeSpriteFrameByName(name);
        }
        DrawableGlTest::TearDown();
    }

    StandInView view;
};

TEST_F(DecoGooseTest, RowsGiveOneThreeOrFiveGeeseAndWinterGivesNoFlock)
{
    std::vector<int> seen(4, 0);
    for (std::uint32_t seed = 1; seed <= 30; ++seed) {
        qvutil::globalRandom.setSeed(seed);
        game::DecoGoose* flock = game::DecoGoose::create(&view);
        ASSERT_TRUE(flock);
        ASSERT_GE(flock->getRowCount(), 1);
        ASSERT_LE(flock->getRowCount(), 3);
        // The first row has one goose and each further row adds two, which makes 1, 3 or 5.
        EXPECT_EQ(flock->getChildrenCount(), 2 * flock->getRowCount() - 1);
        EXPECT_GE(flock->getSpacing(), -10);
        EXPECT_LE(flock->getSpacing(), 15);
        ++seen[static_cast<std::size_t>(flock->getRowCount())];
    }
    // The product is above zero just when each row count from 1 to 3 has come up at least once in
    // the 30 seeds.
    EXPECT_GT(seen[1] * seen[2] * seen[3], 0);

    view.theme = "winter";
    EXPECT_EQ(game::DecoGoose::create(&view), nullptr);
}

TEST_F(DecoGooseTest, FliesFromTheRightCornerForHalfASecondPerTileThenLeaves)
{
    game::DecoGoose* flock = game::DecoGoose::create(&view);
    ASSERT_TRUE(flock);
    root()->addChild(flock, 40000);
    EXPECT_FLOAT_EQ(flock->getPosition().x, view.getTilePosition(99, 0).x);
    // 100 tiles at half a second each take 50 s, so the flock is still there at 49.9 s and gone at
    // 50.1 s.
    advance(49.9f);
    EXPECT_EQ(flock->getParent(), root());
    advance(0.2f);
    EXPECT_EQ(root()->getChildrenCount(), 0);
}

TEST_F(DecoGooseTest, CallsOnceAndOnlyInsideTheVisibleRectangle)
{
    game::DecoGoose* flock = game::DecoGoose::create(&view);
    ASSERT_TRUE(flock);
    for (int frame = 0; frame < 2000; ++frame) {
        // 2000 steps of 1/60 s are about 33 s of updates, which leaves ample time for a second
        // call to show up.
        flock->update(1.0f / 60.0f);
    }
    ASSERT_EQ(view.sounds.size(), 1u);
    EXPECT_EQ(view.sounds[0], flock->getRowCount() == 1 ? "sfx_global_goose" : "sfx_global_goose_multiple");
    EXPECT_TRUE(flock->hasCalledOut());

    view.sounds.clear();
    // This rectangle spans -5000 to -4990, far from the tile positions, whose smallest x and y are
    // 16, so the flock stays silent.
    view.visible = cocos2d::Rect(-5000.0f, -5000.0f, 10.0f, 10.0f);
    game::DecoGoose* far = game::DecoGoose::create(&view);
    ASSERT_TRUE(far);
    for (int frame = 0; frame < 2000; ++frame) {
        far->update(1.0f / 60.0f);
    }
    EXPECT_TRUE(view.sounds.empty());
    EXPECT_FALSE(far->hasCalledOut());
}

TEST_F(DecoGooseTest, WithoutFramesTheFlockHasNoGeeseButStillFlies)
{
    // The names are removed before create(), which then adds no geese. The flight still takes its
    // 50 s and ends with the flock leaving the root.
    for (const char* name : {"birds_2.0.png", "birds_2.1.png", "birds_2.2.png"}) {
        cocos2d::SpriteFrameCache::getInstance()->removeSpriteFrameByName(name);
    }
    game::DecoGoose* flock = game::DecoGoose::create(&view);
    ASSERT_TRUE(flock);
    EXPECT_EQ(flock->getChildrenCount(), 0);
    root()->addChild(flock);
    advance(50.1f);
    EXPECT_EQ(root()->getChildrenCount(), 0);
}

} // namespace

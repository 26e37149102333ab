/*
 * Checks a bullet's flight by stepping update() by hand, and the arc its drawable makes of that
 * flight. On arrival the bullet leaves its map and tells its listeners, the last added first. The
 * drawable registers itself as a listener of its bullet and turns the share of the flight already
 * covered into a height, while detach() takes it off the list again.
 */
#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrame.h"
#include "engine/2d/SpriteFrameCache.h"
#include "game/drawables/Bullet.h"
#include "game/world/TileMap.h"
#include "tests/game/drawables/DrawableGlSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using game::drawables::BulletDrawable;
using game::map::Bullet;

namespace {

// Recorders can share one log, so the order of the names in it is the order in which the bullet
// told them. The log is not owned and must outlive the recorder.
struct HitRecorder : game::map::BulletListener {
    HitRecorder(std::vector<std::string>* log, std::string name) : log(log), name(std::move(name)) {}
    void onBulletHit(Bullet* bullet) override { log->push_back(name); }
    std::vector<std::string>* log;
    std::string name;
};

using BulletGlTest = drawabletest::DrawableGlTest;

TEST_F(BulletGlTest, FliesItsDistanceAndTellsItsListenersLastFirstOnArrival)
{
    auto* bullet = new Bullet("hunter_arrow", 0, 0, 3, 4);
    EXPECT_FLOAT_EQ(bullet->getDistance(), 5.0f);
    // The bullet starts half a tile along its path: 5 - 0.5 leaves 4.5, and the direction (0.6,
    // 0.8) times 0.5 gives the position (0.3, 0.4).
    EXPECT_FLOAT_EQ(bullet->getRemaining(), 4.5f);
    EXPECT_FLOAT_EQ(bullet->getDirX(), 0.6f);
    EXPECT_FLOAT_EQ(bullet->getDirY(), 0.8f);
    EXPECT_FLOAT_EQ(bullet->getX(), 0.3f);
    EXPECT_FLOAT_EQ(bullet->getY(), 0.4f);
    world->map->addObject(bullet);
    std::vector<std::string> log;
    HitRecorder first(&log, "first");
    HitRecorder second(&log, "second");
    bullet->addListener(&first);
    bullet->addListener(&second);

    // 4.0 tiles at 5 tiles per second: the hit comes after 0.8 s.
    for (int i = 0; i < 7; ++i) {
        bullet->update(0.1f);
    }
    // Seven steps of 0.5 tiles bring 4.5 down to 1.0. The eighth reaches 0.5, where the hit comes.
    EXPECT_TRUE(log.empty());
    EXPECT_NEAR(bullet->getRemaining(), 1.0f, 1e-4f);
    bullet->update(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"second", "first"}));
    EXPECT_EQ(bullet->getMap(), nullptr);
    // The map deletes it in its next frame.
}

TEST_F(BulletGlTest, AShortShotHitsOnItsFirstUpdate)
{
    // A target one tile away counts as no distance at all, so even an update of zero seconds is a
    // hit.
    auto* bullet = new Bullet("hunter_arrow", 2, 2, 3, 2);
    EXPECT_FLOAT_EQ(bullet->getDistance(), 0.0f);
    EXPECT_FLOAT_EQ(bullet->getRemaining(), 0.0f);
    world->map->addObject(bullet);
    std::vector<std::string> log;
    HitRecorder listener(&log, "hit");
    bullet->addListener(&listener);
    bullet->update(0.0f);
    EXPECT_EQ(log, std::vector<std::string>{"hit"});
}

TEST_F(BulletGlTest, TheDrawableTiltsTheArrowAndArcsOverTheFlight)
{
    cocos2d::SpriteFrameCache* cache = cocos2d::SpriteFrameCache::getInstance();
    cache->addSpriteFrame(
        cocos2d::SpriteFrame::createWithTexture(cache->getSpriteFrameByName("house_summer.png")->getTexture(),
                                                cocos2d::Rect(0, 0, 8, 8)),
        "hunter_arrow_0.png");
    struct Case {
        int toX, toY;
        float angle;
    };
    for (const Case& c : {Case{5, 0, 135.0f}, Case{0, 5, 225.0f}}) {
        Bullet bullet("hunter_arrow", 0, 0, c.toX, c.toY);
        BulletDrawable drawable(&bullet);
        EXPECT_FLOAT_EQ(drawable.getAngle(), c.angle);
        EXPECT_TRUE(bullet.hasListener(&drawable));
        // getNode() builds the nodes and the sprite, so it has to come before they are asked for.
        drawable.getNode();
        ASSERT_NE(drawable.getSprite(), nullptr);
        // At the start half a tile of the 5 is behind it: p = 0.1, h = -0.8, (1 - 0.64) * 16.
        drawable.setMapPosition(bullet.getX(), bullet.getY());
        EXPECT_NEAR(drawable.getArcNode()->getPositionY(), 5.76f, 1e-3f);
        EXPECT_FLOAT_EQ(drawable.getBodyNode()->getPositionY(), 36.0f);
        drawable.detach();
        EXPECT_FALSE(bullet.hasListener(&drawable));
    }

    // Halfway along a 10-tile shot the arc is at its peak of 16.
    Bullet bullet("hunter_arrow", 0, 0, 10, 0);
    BulletDrawable drawable(&bullet);
    drawable.getNode();
    bullet.update(0.9f); // 4.5 of 9.5 tiles: remaining 5.0 of 10
    // p = 0.5 gives h = 0, and (1 - 0) * 16 is the peak. The bullet was not added to a map, so the
    // test passes its position on by hand.
    drawable.setMapPosition(bullet.getX(), bullet.getY());
    EXPECT_NEAR(drawable.getArcNode()->getPositionY(), 16.0f, 1e-3f);

    // Without its frame the bullet has no sprite but still flies.
    Bullet plain("no_such_arrow", 0, 0, 4, 0);
    BulletDrawable bare(&plain);
    bare.getNode();
    EXPECT_EQ(bare.getSprite(), nullptr);
    // No check follows: the call just has to run through without a sprite.
    bare.setMapPosition(1, 0);
}

} // namespace

/*
 * Checks a sprite that shows a part of its frame according to a progress value, through drawn
 * pixels and through the quad it reports. A new progress is stored first and reaches the shown
 * quad at the next update(), so the tests call update() before they look. Colour and opacity need
 * no such call.
 */
#include "engine/2d/SpriteFrame.h"
#include "engine/textures/Texture2D.h"
#include "game/drawables/ProgressSprite.h"
#include "tests/framework/sprites/EngineTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using sheettest::EngineFixture;

// Owns a two-coloured texture and a frame over the whole of it, made anew for each test.
class ProgressSpriteGlTest : public EngineFixture {
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        // 32 x 32: the bottom 8 rows of the image red, the rest green (image rows top first).
        std::vector<unsigned char> pixels(32 * 32 * 4);
        // Rows 24 to 31 are red: 8 of 32 rows, the same quarter that a progress of 0.25 shows from
        // the bottom.
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) {
                unsigned char* p = &pixels[(y * 32 + x) * 4];
                p[0] = y >= 24 ? 255 : 0;
                p[1] = y >= 24 ? 0 : 255;
                p[2] = 0;
                p[3] = 255;
            }
        }
        texture = new cocos2d::Texture2D();
        ASSERT_TRUE(texture->initWithData(pixels.data(), static_cast<ssize_t>(pixels.size()),
                                          cocos2d::Texture2D::PixelFormat::RGBA8888, 32, 32,
                                          cocos2d::Size(32, 32)));
        frame = cocos2d::SpriteFrame::createWithTexture(texture, cocos2d::Rect(0, 0, 32, 32));
        // The frame comes back autoreleased; this reference keeps it alive until TearDown().
        frame->retain();
    }
    void TearDown() override
    {
        // Both go before the base class takes down the engine they were created in.
        frame->release();
        texture->release();
        EngineFixture::TearDown();
    }

    cocos2d::Texture2D* texture = nullptr;
    cocos2d::SpriteFrame* frame = nullptr;
};

TEST_F(ProgressSpriteGlTest, ShowsTheBottomQuarterCroppedAndTheWholeFrameAtOne)
{
    util::ProgressSprite* sprite = util::ProgressSprite::createWithSpriteFrame(frame);
    ASSERT_NE(sprite, nullptr);
    sprite->setPosition(128, 128);
    sprite->setDirection(util::ProgressSprite::FromBottom);
    sprite->setProgress(0.25f);
    // The change shows at the next update.
    EXPECT_FLOAT_EQ(sprite->getShownProgress(), 1.0f);
    // A time step of zero is enough: the call applies the progress, not the time that passes.
    sprite->update(0.0f);
    EXPECT_FLOAT_EQ(sprite->getShownProgress(), 0.25f);

    drawNode(sprite);
    const cocos2d::Color4B red(255, 0, 0, 255);
    const cocos2d::Color4B green(0, 255, 0, 255);
    const cocos2d::Color4B black(0, 0, 0, 255);
    // Rows 112 to 120 show the red bottom of the texture, uncompressed; above is nothing.
    EXPECT_EQ(at(128, 114), red);
    // This row tells cropping from squeezing. The 32 x 32 sprite centred on 128 starts at 112; the
    // whole image squeezed into 8 rows would be red up to 114 and green here.
    EXPECT_EQ(at(128, 118), red);
    EXPECT_EQ(at(128, 124), black);
    EXPECT_EQ(at(128, 140), black);

    sprite->setProgress(1.0f);
    sprite->update(0.0f);
    drawNode(sprite);
    EXPECT_EQ(at(128, 114), red);
    EXPECT_EQ(at(128, 124), green);
    EXPECT_EQ(at(128, 140), green);
    // The full sprite ends at 128 + 16 = 144, so this point is just above it.
    EXPECT_EQ(at(128, 146), black);
}

// The edge named by the direction stays in place and the opposite one moves: at half progress
// FromRight keeps the right edge at 32 and has its left edge at 16.
TEST_F(ProgressSpriteGlTest, MovesTheGrowingEdgeOfEachDirection)
{
    struct Case {
        int direction;
        float left, right, bottom, top;
    };
    // Half progress on a 32 x 32 quad from (0, 0) to (32, 32).
    const Case cases[] = {
        {util::ProgressSprite::FromLeft, 0, 16, 0, 32},
        {util::ProgressSprite::FromRight, 16, 32, 0, 32},
        {util::ProgressSprite::FromBottom, 0, 32, 0, 16},
        {util::ProgressSprite::FromTop, 0, 32, 16, 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.direction);
        util::ProgressSprite* sprite = util::ProgressSprite::createWithSpriteFrame(frame);
        ASSERT_NE(sprite, nullptr);
        sprite->setDirection(c.direction);
        sprite->setProgress(0.5f);
        sprite->update(0.0f);
        const cocos2d::V3F_C4B_T2F_Quad& q = sprite->getShownQuad();
        EXPECT_FLOAT_EQ(q.bl.vertices.x, c.left);
        EXPECT_FLOAT_EQ(q.br.vertices.x, c.right);
        EXPECT_FLOAT_EQ(q.bl.vertices.y, c.bottom);
        EXPECT_FLOAT_EQ(q.tl.vertices.y, c.top);
        // The texture is cropped with the quad.
        EXPECT_FLOAT_EQ(q.br.texCoords.u - q.bl.texCoords.u, (c.right - c.left) / 32.0f);
    }
    // Without a frame there is no sprite at all, so callers have to check the result.
    EXPECT_EQ(util::ProgressSprite::createWithSpriteFrame(nullptr), nullptr);
}

// Reads the quad without calling update(). The alpha is compared with the value set, and two
// opposite corners must agree on the whole colour.
TEST_F(ProgressSpriteGlTest, TakesTheNewColourAndOpacity)
{
    util::ProgressSprite* sprite = util::ProgressSprite::createWithSpriteFrame(frame);
    ASSERT_NE(sprite, nullptr);
    sprite->setColor(cocos2d::Color3B(10, 20, 30));
    sprite->setOpacity(128);
    const cocos2d::Color4B c = sprite->getShownQuad().tl.colors;
    EXPECT_EQ(c.a, 128);
    EXPECT_EQ(sprite->getShownQuad().br.colors, c);
}

} // namespace

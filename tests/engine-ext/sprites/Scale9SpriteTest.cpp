/*
 * Checks how a nine-slice sprite derives its centre rectangle and the four insets around it, and
 * how it draws when stretched. The fixture builds textures from generated pixels and wraps them in
 * frames; the tests create sprites from these and compare rectangles, render mode or drawn
 * colours. Insets may come from the caller, from thirds of the frame or from nine-patch
 * information stored with the texture, and that last source wins over the caller's. Polygon frames
 * keep their own render mode, and failed creation gives null.
 */
#include "engine-ext/sprites/Scale9Sprite.h"
#include "engine/2d/SpriteFrame.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/core/Director.h"
#include "engine/textures/Image.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/TextureCache.h"
#include "tests/framework/sprites/EngineTestSupport.h"

using namespace cocos2d;
using rendertest::near;
using rendertest::Pixels;

namespace {

const Color4B kRed(255, 0, 0, 255);
const Color4B kGreen(0, 255, 0, 255);
const Color4B kBlue(0, 0, 255, 255);

class Scale9SpriteTest : public sheettest::EngineFixture {
protected:
    // Encodes the pixels as PNG and decodes them again, so the texture takes the path of a loaded
    // image. It is stored in the texture cache under the key, which is why the tests use different
    // keys: cocos2d returns the stored texture for a known one. The result is null if decoding
    // fails; the image is released in both cases.
    Texture2D* texture(const Pixels& pixels, const std::string& key)
    {
        const auto bytes = pixels.png();
        auto* image = new Image();
        Texture2D* result = nullptr;
        if (image->initWithImageData(bytes.data(), ssize_t(bytes.size()))) {
            result = Director::getInstance()->getTextureCache()->addImage(image, key);
        }
        image->release();
        return result;
    }

    // The frame covers its whole texture, so insets given for it are also positions in the image.
    SpriteFrame* frame(int w, int h, const std::string& key)
    {
        return SpriteFrame::createWithTexture(texture(Pixels(w, h, kRed), key),
                                              Rect(0, 0, float(w), float(h)));
    }

    static void expectRect(const Rect& actual, const Rect& expected)
    {
        EXPECT_NEAR(actual.origin.x, expected.origin.x, 1e-3);
        EXPECT_NEAR(actual.origin.y, expected.origin.y, 1e-3);
        EXPECT_NEAR(actual.size.width, expected.size.width, 1e-3);
        EXPECT_NEAR(actual.size.height, expected.size.height, 1e-3);
    }
};

} // namespace

TEST_F(Scale9SpriteTest, CapInsetsBecomeTheCentreRectangle)
{
    struct Case {
        Rect insets;
        Rect centre;
        float left, right, top, bottom;
    };
    // In the second case the right inset is 30 - 5 - 10 = 15 and the bottom one 30 - 6 - 12 = 12.
    // In the third, x = 40 lies outside the 30 pixels: the centre falls back to one column at 0,
    // leaving 29 on the right, while the valid vertical values are kept.
    const Case cases[] = {
        {Rect::ZERO, Rect(10, 10, 10, 10), 10, 10, 10, 10}, // thirds
        {Rect(5, 6, 10, 12), Rect(5, 6, 10, 12), 5, 15, 6, 12},
        {Rect(40, 5, 50, 5), Rect(0, 5, 1, 5), 0, 29, 5, 20}, // beyond the image
    };
    SpriteFrame* f = frame(30, 30, "thirty");
    for (const Case& c : cases) {
        Scale9Sprite* sprite = Scale9Sprite::createWithSpriteFrame(f, c.insets);
        ASSERT_NE(sprite, nullptr);
        expectRect(sprite->getCenterRect(), c.centre);
        EXPECT_FLOAT_EQ(sprite->getInsetLeft(), c.left);
        EXPECT_FLOAT_EQ(sprite->getInsetRight(), c.right);
        EXPECT_FLOAT_EQ(sprite->getInsetTop(), c.top);
        EXPECT_FLOAT_EQ(sprite->getInsetBottom(), c.bottom);
        EXPECT_EQ(sprite->getRenderMode(), Sprite::RenderMode::SLICE9);
    }
}

TEST_F(Scale9SpriteTest, TrimmedFrameInsetsAreMovedIntoTheTrimmedImage)
{
    // A 30 pixel image centred in an original of 40 has lost (40 - 30) / 2 = 5 on each side. An
    // inset of 10 in the original is therefore 5 in the image, and the centre's size of 20 stays.
    SpriteFrame* trimmed = SpriteFrame::createWithTexture(
        texture(Pixels(30, 30, kRed), "trimmed"), Rect(0, 0, 30, 30), false, Vec2::ZERO, Size(40, 40));
    Scale9Sprite* sprite = Scale9Sprite::createWithSpriteFrame(trimmed, Rect(10, 10, 20, 20));
    ASSERT_NE(sprite, nullptr);
    expectRect(sprite->getCenterRect(), Rect(5, 5, 20, 20));
    // The stored insets are applied again after a change.
    sprite->setCenterRect(Rect::ZERO);
    sprite->updateCapInset();
    expectRect(sprite->getCenterRect(), Rect(5, 5, 20, 20));
}

TEST_F(Scale9SpriteTest, NinePatchInformationReplacesTheGivenInsets)
{
    Texture2D* tex = texture(Pixels(20, 20, kRed), "patch");
    SpriteFrame* f = SpriteFrame::createWithTexture(tex, Rect(0, 0, 20, 20));
    // Registered before the sprite is created, since creation looks the information up and then
    // ignores the insets passed to it.
    tex->addSpriteFrameCapInset(f, Rect(4, 4, 6, 6));
    Scale9Sprite* sprite = Scale9Sprite::createWithSpriteFrame(f, Rect(1, 1, 1, 1));
    ASSERT_NE(sprite, nullptr);
    EXPECT_TRUE(sprite->isPatch9());
    expectRect(sprite->getTextureRect(), Rect(1.3f, 1.3f, 18, 18));
    EXPECT_FLOAT_EQ(sprite->getInsetLeft(), 4.0f);
}

TEST_F(Scale9SpriteTest, PolygonSpritesAreNeverSliced)
{
    SpriteFrame* f = frame(16, 16, "poly");
    PolygonInfo polygon;
    // The first vertex stays at the origin through the zero initialisation, so the triangle covers
    // half of the 16 by 16 frame.
    V3F_C4B_T2F verts[3] = {};
    verts[1].vertices = Vec3(16, 0, 0);
    verts[2].vertices = Vec3(16, 16, 0);
    const unsigned short indices[3] = {0, 1, 2};
    polygon.setTriangles(verts, 3, indices, 3);
    polygon.rect = Rect(0, 0, 16, 16);
    f->setPolygonInfo(polygon);
    Scale9Sprite* sprite = Scale9Sprite::createWithSpriteFrame(f, Rect(4, 4, 8, 8));
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getRenderMode(), Sprite::RenderMode::POLYGON);
    // Even an explicit request for slicing must leave the polygon's mode alone.
    sprite->enableSlicing();
    EXPECT_EQ(sprite->getRenderMode(), Sprite::RenderMode::POLYGON);
}

TEST_F(Scale9SpriteTest, CreateFromFrameNameAndFailures)
{
    SpriteFrameCache::getInstance()->addSpriteFrame(frame(12, 12, "named"), "panel.png");
    Scale9Sprite* sprite = Scale9Sprite::create("panel.png");
    ASSERT_NE(sprite, nullptr);
    // Without given insets the frame is cut into thirds: 12 / 3 = 4.
    expectRect(sprite->getCenterRect(), Rect(4, 4, 4, 4));
    EXPECT_EQ(Scale9Sprite::create("missing.png"), nullptr);
    EXPECT_EQ(Scale9Sprite::create(""), nullptr);
    EXPECT_EQ(Scale9Sprite::createWithSpriteFrame(nullptr), nullptr);
    auto* fromFile = Scale9Sprite::create();
    // Here the object already exists, so failure shows in the return value and not as a null
    // sprite.
    EXPECT_FALSE(fromFile->initWithFile("images/none.png"));
}

TEST_F(Scale9SpriteTest, CornersKeepTheirSizeWhenStretched)
{
    // 9 x 9 pixels in 3 x 3 blocks: red corners, green edges, a blue centre.
    Pixels pixels(9, 9, kGreen);
    for (int y = 0; y < 9; ++y) {
        for (int x = 0; x < 9; ++x) {
            const bool edgeX = x < 3 || x >= 6;
            const bool edgeY = y < 3 || y >= 6;
            pixels.set(x, y, edgeX && edgeY ? kRed : (!edgeX && !edgeY ? kBlue : kGreen));
        }
    }
    Texture2D* tex = texture(pixels, "nine");
    // Nearest-pixel sampling keeps the colours of neighbouring blocks from blending, which would
    // spoil the comparisons close to their borders.
    tex->setAliasTexParameters();
    Scale9Sprite* sprite = Scale9Sprite::createWithSpriteFrame(
        SpriteFrame::createWithTexture(tex, Rect(0, 0, 9, 9)), Rect(3, 3, 3, 3));
    ASSERT_NE(sprite, nullptr);
    sprite->setAnchorPoint(Vec2::ZERO);
    sprite->setPosition(10, 10);
    // The sprite spans 10 to 100 on both axes. Corners stay 3 wide, so the middle stretches to 90
    // - 3 - 3 = 84 and runs from 13 to 97. Scaling the whole image tenfold would instead carry the
    // red corner to 40 and fail the check at (14, 14).
    sprite->setContentSize(Size(90, 90));
    drawNode(sprite);
    EXPECT_TRUE(near(at(11, 11), kRed));
    EXPECT_TRUE(near(at(12, 12), kRed));
    EXPECT_TRUE(near(at(14, 14), kBlue));
    EXPECT_TRUE(near(at(55, 11), kGreen));
    EXPECT_TRUE(near(at(11, 55), kGreen));
    EXPECT_TRUE(near(at(55, 55), kBlue));
    EXPECT_TRUE(near(at(98, 98), kRed));
    EXPECT_TRUE(near(at(98, 55), kGreen));
    // One pixel beyond the sprite's right edge at 100, where the black background must show.
    EXPECT_TRUE(near(at(101, 55), Color4B(0, 0, 0, 255)));
}

/*
 * Draws small sprites and checks single pixels of the result against colours worked out by hand. A
 * typical test builds a Pixels picture in memory, turns it into a keyed texture with the fixture's
 * texture(), puts a sprite on it, calls drawNode and reads the outcome with at(). Pixel
 * coordinates start at the bottom left, as node positions do. A change to a sprite shows in at()
 * only after another drawNode. The last two tests draw nothing and check loading and the lifetime
 * of cached textures instead.
 */
#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrame.h"
#include "engine/core/Director.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/TextureCache.h"
#include "tests/engine/render/RenderTestSupport.h"

using namespace cocos2d;
using rendertest::near;
using rendertest::Pixels;

namespace {

const Color4B kBlack(0, 0, 0, 255);
const Color4B kRed(255, 0, 0, 255);
const Color4B kGreen(0, 255, 0, 255);
const Color4B kBlue(0, 0, 255, 255);

class SpriteTest : public rendertest::RenderFixture {
protected:
    // The anchor goes to the lower-left corner, so x and y name the first pixel painted: a 4 x 4
    // sprite at (10, 10) covers 10 to 13 on both axes.
    Sprite* sprite(Texture2D* texture, float x, float y)
    {
        Sprite* s = Sprite::createWithTexture(texture);
        s->setAnchorPoint(Vec2(0.0f, 0.0f));
        s->setPosition(x, y);
        return s;
    }
};

} // namespace

TEST_F(SpriteTest, OpaqueSpritePaintsExactlyItsPixels)
{
    Sprite* s = sprite(texture(Pixels(4, 4, kRed), "red"), 10, 10);
    drawNode(s);
    for (int y = 10; y < 14; ++y) {
        for (int x = 10; x < 14; ++x) {
            EXPECT_TRUE(near(at(x, y), kRed)) << x << "," << y;
        }
    }
    for (auto p :
         {std::make_pair(9, 10), std::make_pair(14, 10), std::make_pair(10, 9), std::make_pair(10, 14)}) {
        EXPECT_TRUE(near(at(p.first, p.second), kBlack)) << p.first << "," << p.second;
    }
}

TEST_F(SpriteTest, HalfTransparentPngBlendsPremultipliedOnWhite)
{
    Texture2D* tex = texture(Pixels(4, 4, Color4B(255, 0, 0, 128)), "half");
    ASSERT_TRUE(tex->hasPremultipliedAlpha());
    Sprite* s = sprite(tex, 10, 10);
    EXPECT_EQ(s->getBlendFunc(), BlendFunc::ALPHA_PREMULTIPLIED);
    drawNode(s, Color4F(1, 1, 1, 1));
    // Source (128, 0, 0, 128) over white: 128 + 255 * (1 - 128/255).
    EXPECT_TRUE(near(at(11, 11), Color4B(255, 127, 127, 255)));
}

TEST_F(SpriteTest, OpacityHalvesTheColour)
{
    Sprite* s = sprite(texture(Pixels(4, 4, kRed), "red"), 10, 10);
    // Opacity 128 scales red to 255 * 128 / 255 = 128, and the black background adds nothing to
    // it.
    s->setOpacity(128);
    drawNode(s);
    EXPECT_TRUE(near(at(11, 11), Color4B(128, 0, 0, 255)));
}

TEST_F(SpriteTest, FlippedXMirrorsTheImage)
{
    Pixels pixels(2, 1, kRed);
    pixels.set(1, 0, kBlue);
    Texture2D* tex = texture(pixels, "two");
    // Nearest sampling keeps a hard edge between the two texels once they are enlarged; linear
    // filtering would mix red and blue around it.
    tex->setAliasTexParameters();
    Sprite* s = sprite(tex, 10, 10);
    // Each texel becomes 4 pixels wide, so the left one covers x 10 to 13 and the right one 14 to
    // 17; 11 and 16 lie inside them.
    s->setScale(4.0f);
    drawNode(s);
    EXPECT_TRUE(near(at(11, 11), kRed));
    EXPECT_TRUE(near(at(16, 11), kBlue));
    s->setFlippedX(true);
    drawNode(s);
    EXPECT_TRUE(near(at(11, 11), kBlue));
    EXPECT_TRUE(near(at(16, 11), kRed));
    s->setFlippedY(true);
    EXPECT_TRUE(s->isFlippedY());
}

TEST_F(SpriteTest, NineSliceKeepsCornersWhenStretched)
{
    // Columns: red left cap, green centre, blue right cap, each 10 pixels wide.
    Pixels pixels(30, 30, kGreen);
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 10; ++x) {
            pixels.set(x, y, kRed);
            pixels.set(x + 20, y, kBlue);
        }
    }
    Texture2D* tex = texture(pixels, "nine");
    tex->setAliasTexParameters();
    Sprite* s = sprite(tex, 0, 0);
    // The centre starts at (10, 10) and is 10 wide, which leaves caps of 10 texels on both sides.
    // At a width of 90 the caps still take 10 each, so the centre covers x 10 to 79, and the cases
    // below probe both sides of each seam.
    s->setCenterRect(Rect(10, 10, 10, 10));
    EXPECT_EQ(s->getRenderMode(), Sprite::RenderMode::SLICE9);
    s->setContentSize(Size(90, 30));
    EXPECT_EQ(s->getOriginalContentSize(), Size(30, 30));
    drawNode(s);
    struct Case {
        int x;
        Color4B color;
    };
    for (const Case& c : {Case{0, kRed}, Case{9, kRed}, Case{10, kGreen}, Case{45, kGreen}, Case{79, kGreen},
                          Case{80, kBlue}, Case{89, kBlue}, Case{90, kBlack}}) {
        EXPECT_TRUE(near(at(c.x, 15), c.color)) << "x " << c.x;
    }
    // Rows: the caps keep 10 pixels of height too, the sprite is 30 high.
    EXPECT_TRUE(near(at(5, 29), kRed));
    EXPECT_TRUE(near(at(5, 30), kBlack));
}

TEST_F(SpriteTest, PolygonFrameFillsOnlyItsTriangles)
{
    Texture2D* tex = texture(Pixels(20, 20, kRed), "poly");
    SpriteFrame* frame = SpriteFrame::createWithTexture(tex, Rect(0, 0, 20, 20));
    // One triangle: the lower-left half of the image.
    std::vector<V3F_C4B_T2F> verts(3);
    // Texture v runs down while vertex y runs up, so y 0 takes v 1 and y 20 takes v 0.
    verts[0].vertices = Vec3(0, 0, 0);
    verts[0].texCoords = Tex2F(0, 1);
    verts[1].vertices = Vec3(20, 0, 0);
    verts[1].texCoords = Tex2F(1, 1);
    verts[2].vertices = Vec3(0, 20, 0);
    verts[2].texCoords = Tex2F(0, 0);
    PolygonInfo info;
    info.rect = Rect(0, 0, 20, 20);
    info.setTriangles(verts, {0, 1, 2});
    frame->setPolygonInfo(info);

    Sprite* s = Sprite::createWithSpriteFrame(frame);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getRenderMode(), Sprite::RenderMode::POLYGON);
    s->setAnchorPoint(Vec2(0, 0));
    s->setPosition(10, 10);
    // Polygon sprites are never sliced.
    s->setCenterRect(Rect(5, 5, 5, 5));
    EXPECT_EQ(s->getRenderMode(), Sprite::RenderMode::POLYGON);
    drawNode(s);
    // A point at local (x, y) is inside when x + y is below 20: (25, 12) is local (15, 2), sum 17,
    // and is painted; (20, 25) is local (10, 15), sum 25, and stays black although it lies within
    // the frame's rectangle.
    EXPECT_TRUE(near(at(12, 12), kRed));
    EXPECT_TRUE(near(at(25, 12), kRed));
    EXPECT_TRUE(near(at(27, 27), kBlack));
    EXPECT_TRUE(near(at(20, 25), kBlack));
}

TEST_F(SpriteTest, TrimmedFrameSitsAtItsOffset)
{
    // A 4x4 frame trimmed out of an 8x8 image, offset 2 pixels right of the centre.
    Texture2D* tex = texture(Pixels(4, 4, kGreen), "trim");
    SpriteFrame* frame = SpriteFrame::createWithTexture(tex, Rect(0, 0, 4, 4), false, Vec2(2, 0), Size(8, 8));
    Sprite* s = Sprite::createWithSpriteFrame(frame);
    s->setAnchorPoint(Vec2(0, 0));
    s->setPosition(20, 20);
    EXPECT_EQ(s->getContentSize(), Size(8, 8));
    drawNode(s);
    // Centred in 8 x 8 the frame would start at 2; the offset moves it to 4 across, so it covers x
    // 24 to 27 and y 22 to 25. Column 23 is the last empty one.
    EXPECT_TRUE(near(at(24, 23), kGreen));
    EXPECT_TRUE(near(at(27, 25), kGreen));
    EXPECT_TRUE(near(at(23, 23), kBlack));
}

// A sheet drawn at a scale of its own (the ground's four texels per point) gives frames of fewer
// points than texels; a sprite of such a frame shows the frame's texels, the whole of them.
TEST_F(SpriteTest, AFrameOfAScaledSheetShowsItsOwnTexels)
{
    // An 8 x 4 sheet at scale 2: blue on the left half, red on the right.
    Pixels sheet(8, 4, kBlue);
    for (int y = 0; y < 4; ++y) {
        for (int x = 4; x < 8; ++x) {
            sheet.set(x, y, kRed);
        }
    }
    Texture2D* tex = texture(sheet, "scaled_sheet");
    Director* director = Director::getInstance();
    const float contentScale = director->getContentScaleFactor();
    // The frame turns its pixel rectangle into points with the factor in force at this moment: 4
    // texels at twice the factor give 2 points. The factor is put back before the sprite is made
    // and drawn, so the doubling affects the frame alone.
    director->setContentScaleFactor(contentScale * 2.0f);
    auto* frame = new SpriteFrame();
    frame->initWithTexture(tex, Rect(4, 0, 4, 4), false, Vec2::ZERO, Size(4, 4));
    frame->autorelease();
    director->setContentScaleFactor(contentScale);

    Sprite* s = Sprite::createWithSpriteFrame(frame);
    EXPECT_EQ(s->getContentSize(), Size(2, 2));
    s->setAnchorPoint(Vec2(0, 0));
    s->setPosition(10, 10);
    s->setScale(4.0f);
    drawNode(s);
    // Two points in from the left edge, past the filter's reach into the blue half.
    for (int y = 10; y < 18; ++y) {
        for (int x = 12; x < 18; ++x) {
            EXPECT_TRUE(near(at(x, y), kRed)) << x << "," << y;
        }
    }
    EXPECT_TRUE(near(at(19, 12), kBlack));
}

TEST_F(SpriteTest, SpriteWithoutTextureDrawsNothing)
{
    Sprite* s = sprite(texture(Pixels(4, 4, kRed), "red"), 10, 10);
    // The cast gives the null a type, so that overload resolution picks the texture version.
    s->setTexture(static_cast<Texture2D*>(nullptr));
    EXPECT_EQ(s->getTexture(), nullptr);
    drawNode(s);
    EXPECT_TRUE(near(at(11, 11), kBlack));
}

TEST_F(SpriteTest, CreateFromPathReadsThroughTheFileDelegate)
{
    files->files["images/red.png"] = Pixels(4, 4, kRed).png();
    Sprite* s = Sprite::create("images/red.png");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(files->reads, 1);
    EXPECT_EQ(director()->getTextureCache()->getTextureForKey("images/red.png"), s->getTexture());
    EXPECT_EQ(Sprite::create("images/missing.png"), nullptr);

    // A path not loaded before is used, so that no cached texture can answer in place of the
    // delegate.
    FileDelegate::setInstance(nullptr);
    EXPECT_EQ(Sprite::create("images/other.png"), nullptr);
}

TEST_F(SpriteTest, UnusedTexturesGoButHeldOnesStay)
{
    TextureCache* cache = director()->getTextureCache();
    Texture2D* held = texture(Pixels(2, 2, kRed), "held");
    texture(Pixels(2, 2, kBlue), "loose");
    Sprite* s = Sprite::createWithTexture(held);
    // Keeps the sprite, and through it the texture, until the matching release at the end.
    s->retain();
    cache->removeUnusedTextures();
    EXPECT_EQ(cache->getTextureForKey("held"), held);
    EXPECT_EQ(cache->getTextureForKey("loose"), nullptr);
    // Forgetting the key drops the cache's claim alone; the sprite still has its texture.
    cache->removeTextureForKey("held");
    EXPECT_EQ(cache->getTextureForKey("held"), nullptr);
    EXPECT_EQ(s->getTexture(), held);
    s->release();
}

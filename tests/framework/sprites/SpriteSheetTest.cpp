/*
 * Loads small sheet descriptions over one 64 by 32 picture and checks the frames that end up in a
 * cache. Each test writes a text atlas or an XML file beside sheets/test.png, calls the loader and
 * looks the frames up by name, comparing pixel rects, trim offsets, rotation and polygons. Most
 * tests load into the fixture's own cache; the drawing test uses the shared one, because sprites
 * made by frame name look there. The last test covers the quad helpers.
 */
#include "framework/sprites/SpriteSheet.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrame.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/core/Director.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/TextureCache.h"
#include "framework/sprites/SpriteQuad.h"
#include "tests/framework/sprites/EngineTestSupport.h"

#include <cstring>

using namespace cocos2d;
using rendertest::near;
using rendertest::Pixels;

namespace {

const Color4B kRed(255, 0, 0, 255);
const Color4B kBlue(0, 0, 255, 255);
const Color4B kBlack(0, 0, 0, 255);

class SpriteSheetTest : public sheettest::EngineFixture {
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        // Has to follow the base SetUp(), which reads the root that TearDown() puts back.
        useScratchResources();
        // Left half red, right half blue.
        Pixels pixels(64, 32, kRed);
        for (int y = 0; y < 32; ++y) {
            for (int x = 32; x < 64; ++x) {
                pixels.set(x, y, kBlue);
            }
        }
        writePng("sheets/test.png", pixels);
        // A private cache starts empty, so the tests can compare exact frame counts without frames
        // of other sheets in the way.
        cache = new SpriteFrameCache();
    }

    void TearDown() override
    {
        // The frames are let go while the director still exists, before the base class destroys
        // it.
        delete cache;
        EngineFixture::TearDown();
    }

    // The base path has no extension: the loader itself tries the atlas, the XML and the property
    // list beside it. Returns what the loader returns, which is true even when no frame was
    // registered.
    bool load(const std::string& base, int keepPng = 0, float scale = 1.0f)
    {
        qvutil::SpriteSheetRequest request(qvutil::FilePath(base, qvutil::Resources), nullptr);
        request.frameCache = cache;
        request.keepPngExtension = keepPng;
        request.scale = scale;
        return qvutil::loadSpriteSheet(request);
    }

    SpriteFrameCache* cache = nullptr;
};

// Mixes the forms the parser has to take: a leading blank line, both kinds of line end, keys it
// meets without needing them, spaces after commas or none, a repeated region name and a last line
// without an end.
const char* kAtlas = "\r\n"
                     "test.png\r\n"
                     "size: 64,32\r\n"
                     "format: RGBA4444\r\n"
                     "filter: Linear,Linear\r\n"
                     "repeat: none\r\n"
                     "red\r\n"
                     "  rotate: false\r\n"
                     "  xy: 0, 0\r\n"
                     "  size: 32, 32\r\n"
                     "  offset: 2, 3\r\n"
                     "  index: -1\r\n"
                     "blue\n"
                     "  rotate: true\n"
                     "  xy: 32, 0\n"
                     "  size: 16, 32\n"
                     "  orig: 20, 40\n"
                     "  offset: 1, 2\n"
                     "red\n"
                     "  xy: 4,4\n"
                     "  size: 8,8";

} // namespace

TEST_F(SpriteSheetTest, TextAtlasRegionsBecomeFrames)
{
    writeText("sheets/test.atlas", kAtlas);
    // The XML beside it is never read: the atlas wins.
    writeText("sheets/test.xml",
              "<TextureAtlas><sprite n=\"fromXml\" x=\"0\" y=\"0\" w=\"4\" h=\"4\"/></TextureAtlas>");
    ASSERT_TRUE(load("sheets/test"));
    EXPECT_EQ(cache->findSpriteFrame("fromXml"), nullptr);

    // A later region of the same name replaces the earlier one; the last line needs no line end.
    SpriteFrame* red = cache->findSpriteFrame("red");
    ASSERT_NE(red, nullptr);
    // The rect of the second "red" region. The offset 2, 3 of the first one must not leak into it,
    // hence the zero offset below.
    EXPECT_TRUE(red->getRectInPixels().equals(Rect(4, 4, 8, 8)));
    EXPECT_EQ(red->getOriginalSizeInPixels(), Size(8, 8));
    EXPECT_EQ(red->getOffsetInPixels(), Vec2(0, 0));

    // Without "orig" the offset is (offset.x, -offset.y); with it the trim is centred.
    SpriteFrame* blue = cache->findSpriteFrame("blue");
    ASSERT_NE(blue, nullptr);
    EXPECT_TRUE(blue->isRotated());
    EXPECT_TRUE(blue->getRectInPixels().equals(Rect(32, 0, 16, 32)));
    EXPECT_EQ(blue->getOriginalSizeInPixels(), Size(20, 40));
    // The trimmed part's centre is measured from the centre of the original size, with y turned
    // upwards: x is 8 + 1 - 10 = -1 and y is -(16 + 2 - 20) = 2.
    EXPECT_EQ(blue->getOffsetInPixels(), Vec2(16 / 2 + 1 - 20 / 2, -(32 / 2 + 2 - 40 / 2)));
}

TEST_F(SpriteSheetTest, TextAtlasRegionReplacesAnExistingFrameAndKeepsNoOrigOffsetRule)
{
    writeText("sheets/test.atlas", "test.png\nonly\n  xy: 0, 0\n  size: 10, 10\n  offset: 2, 3\n");
    // The 1 by 1 frame stands in the cache before the load, so the test can tell a replaced frame
    // from a kept one.
    SpriteFrame* old = SpriteFrame::create("sheets/test.png", Rect(0, 0, 1, 1));
    cache->addSpriteFrame(old, "only");
    ASSERT_TRUE(load("sheets/test"));
    SpriteFrame* frame = cache->findSpriteFrame("only");
    ASSERT_NE(frame, nullptr);
    EXPECT_NE(frame, old);
    // The region has no "orig", so the offset 2, 3 is taken as it is with y negated, not centred.
    EXPECT_EQ(frame->getOffsetInPixels(), Vec2(2, -3));
}

// With the flag at 0 a ".png" ending is cut off whatever its case, so "Button.PNG" becomes
// "Button". With 1 the name keeps its ending, and "icon", which has none, gets ".png" added.
TEST_F(SpriteSheetTest, SimpleXmlNamesFollowThePngFlag)
{
    writeText("sheets/test.xml", "<TextureAtlas imagePath=\"test.png\" width=\"64\" height=\"32\">"
                                 "<sprite n=\"Button.PNG\" x=\"0\" y=\"0\" w=\"8\" h=\"8\"/>"
                                 "<sprite n=\"icon\" x=\"8\" y=\"0\" w=\"8\" h=\"8\"/>"
                                 "</TextureAtlas>");
    struct Case {
        int keepPng;
        const char* button;
        const char* icon;
    };
    for (const Case& c : {Case{0, "Button", "icon"}, Case{1, "Button.PNG", "icon.png"}}) {
        // Frames of the previous case would otherwise raise the count above 2, and a name left
        // over from it could hide a failed load.
        cache->removeSpriteFrames();
        ASSERT_TRUE(load("sheets/test", c.keepPng));
        EXPECT_NE(cache->findSpriteFrame(c.button), nullptr) << c.keepPng;
        EXPECT_NE(cache->findSpriteFrame(c.icon), nullptr) << c.keepPng;
        EXPECT_EQ(cache->getSpriteFrameCount(), 2u);
    }
}

TEST_F(SpriteSheetTest, SimpleXmlFramesRotationTrimScaleAndInvalidSprites)
{
    writeText(
        "sheets/test.xml",
        "<TextureAtlas imagePath=\"test.png\" width=\"64\" height=\"32\">"
        "<sprite n=\"turned\" x=\"0\" y=\"0\" w=\"10\" h=\"20\" r=\"y\"/>"
        "<sprite n=\"trimmed\" x=\"0\" y=\"0\" w=\"10\" h=\"10\" oX=\"2\" oY=\"3\" oW=\"20\" oH=\"16\"/>"
        "<sprite n=\"wide\" x=\"0\" y=\"0\" w=\"64\" h=\"32\"/>"
        "<sprite n=\"\" x=\"0\" y=\"0\" w=\"4\" h=\"4\"/>"
        "<sprite n=\"negative\" x=\"-1\" y=\"0\" w=\"4\" h=\"4\"/>"
        "<sprite n=\"empty\" x=\"0\" y=\"0\" w=\"0\" h=\"4\"/>"
        "<sprite n=\"badpoly\" x=\"0\" y=\"0\" w=\"8\" h=\"8\">"
        "<vertices>0 0 8 0 8 8</vertices><verticesUV>0 0 8 0 8 8</verticesUV><triangles>0 1 7</triangles>"
        "</sprite>"
        "<sprite n=\"poly\" x=\"0\" y=\"0\" w=\"8\" h=\"8\">"
        "<vertices>0 0 8 0 8 8</vertices><verticesUV>0 0 8 0 8 8</verticesUV><triangles>0 1 2</triangles>"
        "</sprite>"
        "</TextureAtlas>");
    ASSERT_TRUE(load("sheets/test", 0, 2.0f));
    // Five of the eight sprites count: turned, trimmed, wide, badpoly and poly. The one without a
    // name, the one with a negative x and the one with zero width are skipped without failing the
    // load.
    EXPECT_EQ(cache->getSpriteFrameCount(), 5u);
    // Triangle indices beyond the vertices leave the frame a plain quad.
    ASSERT_NE(cache->findSpriteFrame("badpoly"), nullptr);
    // Its triangle list names vertex 7 where just 0 to 2 exist.
    EXPECT_FALSE(cache->findSpriteFrame("badpoly")->hasPolygonInfo());

    SpriteFrame* turned = cache->findSpriteFrame("turned");
    ASSERT_NE(turned, nullptr);
    EXPECT_TRUE(turned->isRotated());
    // For a turned sprite the width and height of the XML change places: 10 by 20 gives a rect of
    // 20 by 10.
    EXPECT_EQ(turned->getRectInPixels().size, Size(20, 10));

    SpriteFrame* trimmed = cache->findSpriteFrame("trimmed");
    ASSERT_NE(trimmed, nullptr);
    // The same centring as in the text atlas: x is 5 + 2 - 10 = -3, y is -(5 + 3 - 8) = 0.
    EXPECT_EQ(trimmed->getOffsetInPixels(), Vec2(10 / 2 + 2 - 20 / 2, -(10 / 2 + 3 - 16 / 2)));
    EXPECT_EQ(trimmed->getOriginalSizeInPixels(), Size(20, 16));

    // Scale 2 at content scale 1: 64 pixels are 32 points; the content scale is restored.
    SpriteFrame* wide = cache->findSpriteFrame("wide");
    ASSERT_NE(wide, nullptr);
    EXPECT_FLOAT_EQ(wide->getRect().size.width, 32.0f);
    EXPECT_FLOAT_EQ(Director::getInstance()->getContentScaleFactor(), 1.0f);

    SpriteFrame* poly = cache->findSpriteFrame("poly");
    ASSERT_NE(poly, nullptr);
    ASSERT_TRUE(poly->hasPolygonInfo());
    const PolygonInfo& info = poly->getPolygonInfo();
    ASSERT_EQ(info.getVertCount(), 3);
    EXPECT_FLOAT_EQ(info.verts[1].vertices.x, 4.0f); // 8 / (scale 2)
    EXPECT_FLOAT_EQ(info.verts[0].vertices.y, 4.0f); // (oH 8 - 0) / 2
    // Texture coordinates are a share of the texture's 64 pixels, so the scale of 2 does not touch
    // them, unlike the vertices and the rect.
    EXPECT_FLOAT_EQ(info.verts[1].texCoords.u, 8.0f / 64.0f);
    EXPECT_TRUE(info.rect.equals(Rect(0, 0, 4, 4)));
}

// The opposite of the text atlas: an XML sprite whose name is already cached does not replace the
// frame. Comparing the pointers proves that the old object itself stayed.
TEST_F(SpriteSheetTest, SimpleXmlLeavesACachedFrameAlone)
{
    writeText("sheets/test.xml",
              "<TextureAtlas><sprite n=\"keep\" x=\"0\" y=\"0\" w=\"8\" h=\"8\"/></TextureAtlas>");
    SpriteFrame* old = SpriteFrame::create("sheets/test.png", Rect(0, 0, 1, 1));
    cache->addSpriteFrame(old, "keep");
    ASSERT_TRUE(load("sheets/test"));
    EXPECT_EQ(cache->findSpriteFrame("keep"), old);
}

TEST_F(SpriteSheetTest, FailuresAndFallThrough)
{
    // No texture: false and nothing registered.
    writeText("sheets/none.xml",
              "<TextureAtlas><sprite n=\"a\" x=\"0\" y=\"0\" w=\"8\" h=\"8\"/></TextureAtlas>");
    // There is no sheets/none.png, so the well-formed XML alone is not enough.
    EXPECT_FALSE(load("sheets/none"));
    EXPECT_EQ(cache->getSpriteFrameCount(), 0u);

    // A page-less atlas and a malformed XML fall through to the property list, which reports
    // success even when missing.
    writeText("sheets/test.atlas", "\n\n");
    writeText("sheets/test.xml", "<TextureAtlas><sprite n=\"a\"");
    EXPECT_TRUE(load("sheets/test"));
    EXPECT_EQ(cache->getSpriteFrameCount(), 0u);
}

TEST_F(SpriteSheetTest, SpritesDrawFromALoadedSheet)
{
    writeText("sheets/test.atlas",
              "test.png\nred\n  xy: 0, 0\n  size: 32, 32\nblue\n  xy: 32, 0\n  size: 32, 32\n");
    // No frame cache is set in this request, so the frames go to the shared cache, where
    // createWithSpriteFrameName() finds them.
    qvutil::SpriteSheetRequest request(qvutil::FilePath("sheets/test", qvutil::Resources), nullptr);
    ASSERT_TRUE(qvutil::loadSpriteSheet(request));
    Sprite* blue = Sprite::createWithSpriteFrameName("blue");
    ASSERT_NE(blue, nullptr);
    blue->setAnchorPoint(Vec2::ZERO);
    blue->setPosition(10, 10);
    drawNode(blue);
    EXPECT_TRUE(near(at(12, 12), kBlue));
    EXPECT_TRUE(near(at(40, 40), kBlue));
    // The sprite is 32 wide with its corner at 10, so it ends at 42: 40 is still blue and 44 shows
    // the clear colour.
    EXPECT_TRUE(near(at(44, 44), kBlack));

    Sprite* red = Sprite::createWithSpriteFrameName("red");
    ASSERT_NE(red, nullptr);
    red->setAnchorPoint(Vec2::ZERO);
    drawNode(red);
    EXPECT_TRUE(near(at(16, 16), kRed));
}

TEST_F(SpriteSheetTest, QuadHelpers)
{
    V3F_C4B_T2F_Quad quad;
    // Fills the quad with a non-zero pattern first, so a byte that clearQuad() misses shows up.
    std::memset(static_cast<void*>(&quad), 0xAB, sizeof(quad));
    util::clearQuad(quad);
    const auto* bytes = reinterpret_cast<const unsigned char*>(&quad);
    // Four corners of 24 bytes: 12 for the position, 4 for the colour and 8 for the texture
    // coordinates. No padding is left over, so comparing raw bytes is meaningful here and in the
    // memcmp below.
    EXPECT_EQ(sizeof(quad), 96u);
    for (size_t i = 0; i < sizeof(quad); ++i) {
        ASSERT_EQ(bytes[i], 0) << i;
    }

    writeText("sheets/test.atlas", "test.png\nred\n  xy: 0, 0\n  size: 32, 32\n");
    ASSERT_TRUE(load("sheets/test"));
    Sprite* sprite = Sprite::createWithSpriteFrame(cache->findSpriteFrame("red"));
    // Changes the quad's colours from their defaults, so the copy has to carry the sprite's
    // current state.
    sprite->setOpacity(128);
    const V3F_C4B_T2F_Quad copy = util::copySpriteQuad(sprite);
    EXPECT_EQ(std::memcmp(&copy, &sprite->getQuad(), sizeof(copy)), 0);
    EXPECT_FLOAT_EQ(copy.tr.vertices.x, 32.0f);
}

/*
 * Checks how a bitmap font turns text into named sprite frames and how a label lays those frames
 * out as quads in one texture atlas. The fixture builds a font over a white sheet whose frames
 * have known sizes, so a label's width is a sum of frame widths and spacing. A label needs both a
 * text and a prefix before it lays anything out. The last test does the same with the game's own
 * icon font.
 */
#include "engine/core/Director.h"
#include "engine/textures/TextureAtlas.h"
#include "engine/textures/TextureCache.h"
#include "framework/sprites/BitmapFont.h"
#include "platform/files/FileRoots.h"
#include "tests/framework/sprites/EngineTestSupport.h"

using namespace cocos2d;
using rendertest::near;
using rendertest::Pixels;

namespace {

// Holds one font for the length of a test, with seven frames of different widths, so a wrong frame
// shows as a wrong sum.
class BitmapLabelTest : public sheettest::EngineFixture {
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        useScratchResources();
        // White, so that a label's colour reaches the screen unchanged when it is multiplied in.
        writePng("fonts/test.png", Pixels(64, 32, Color4B(255, 255, 255, 255)));
        writeText("fonts/test.xml", "<TextureAtlas imagePath=\"test.png\" width=\"64\" height=\"32\">"
                                    "<sprite n=\"hud_1.png\" x=\"0\" y=\"0\" w=\"10\" h=\"12\"/>"
                                    "<sprite n=\"hud_2.png\" x=\"10\" y=\"0\" w=\"12\" h=\"12\"/>"
                                    "<sprite n=\"hud_percent.png\" x=\"22\" y=\"0\" w=\"8\" h=\"10\"/>"
                                    "<sprite n=\"hud_5.png\" x=\"30\" y=\"0\" w=\"6\" h=\"12\"/>"
                                    "<sprite n=\"hud_n.png\" x=\"36\" y=\"0\" w=\"4\" h=\"12\"/>"
                                    "<sprite n=\"hud_x.png\" x=\"40\" y=\"0\" w=\"5\" h=\"12\"/>"
                                    "<sprite n=\"coin.png\" x=\"0\" y=\"12\" w=\"6\" h=\"14\"/>"
                                    "</TextureAtlas>");
        Texture2D* texture = Director::getInstance()->getTextureCache()->addImage("fonts/test.png");
        ASSERT_NE(texture, nullptr);
        font = glimmerix::BitmapFont::create(qvutil::FilePath("fonts/test", qvutil::Resources), texture);
        ASSERT_NE(font, nullptr);
        // The font comes back autoreleased, so the fixture takes its own reference and gives it up
        // in TearDown.
        font->retain();
        font->letterSpacing = 1.0f;
        font->spaceWidth = 6.0f;
    }

    void TearDown() override
    {
        // Still null when an assertion ended SetUp early, because TearDown runs even then. The
        // release comes before the base class takes its own set-up down.
        if (font) {
            font->release();
        }
        EngineFixture::TearDown();
    }

    glimmerix::BitmapFont* font = nullptr;
};

} // namespace

// A name is the prefix, an underscore and a suffix for the character, or the suffix alone without
// a prefix. It is made without looking whether such a frame exists: this sheet has no "hud_7".
TEST_F(BitmapLabelTest, FrameNames)
{
    EXPECT_EQ(font->frameName("hud", '.'), "hud_period");
    EXPECT_EQ(font->frameName("hud", '7'), "hud_7");
    EXPECT_EQ(font->frameName("", '7'), "7");
    EXPECT_EQ(font->frameName("hud", 0x00D7), "hud_x");
    EXPECT_EQ(font->frameName("hud", 0xFFD7), "hud_multiply");
    EXPECT_EQ(font->frameName("hud", 0x221E), "hud_infinite");
    EXPECT_EQ(font->getFrameCache()->getSpriteFrameCount(), 7u);
}

// Spacing goes between two drawn images only, so "12%" is 10 + 1 + 12 + 1 + 8 = 32 wide. The
// height is that of the tallest frame: the coin, named in braces and found without the prefix,
// makes it 14.
TEST_F(BitmapLabelTest, LaysTextOutFromFrames)
{
    struct Case {
        const char* text;
        float width;
        float height;
        int quads;
    };
    // Some literals are split before a digit, because a hex escape would otherwise take the digit
    // in as part of itself.
    const Case cases[] = {
        {"12%", 10 + 1 + 12 + 1 + 8, 12, 3},
        {"{coin}5", 6 + 1 + 6, 14, 2},
        {"{nothing}", 4 + 1 + 4, 12, 2}, // only the two "n" have frames
        {"1 2", 10 + 6 + 12, 12, 2},     // a space advances and stops the spacing
        {"\xC3\x97", 5, 12, 1},          // U+00D7 has the suffix "x"
        {"1\xE2\x80\x8B"
         "2",
         10 + 12, 12, 2}, // U+200B advances nothing
        {"1?\xFF"
         "2",
         10 + 1 + 12, 12, 2}, // no frame, and a broken byte, draw nothing
    };
    for (const Case& c : cases) {
        glimmerix::BitmapLabel* label = glimmerix::BitmapLabel::create(font, c.text, "hud");
        ASSERT_NE(label, nullptr);
        EXPECT_FLOAT_EQ(label->getContentSize().width, c.width) << c.text;
        EXPECT_FLOAT_EQ(label->getContentSize().height, c.height) << c.text;
        EXPECT_EQ(label->getTextureAtlas()->getTotalQuads(), c.quads) << c.text;
    }
}

// The baseline offset moves the quads down by 2 and takes the same 2 off the height, 12 - 2 = 10.
// The second image starts at 10 + 1 = 11 and ends at 11 + 12 = 23.
TEST_F(BitmapLabelTest, QuadsFollowThePenAndTheBaseline)
{
    font->baselineOffset = 2.0f;
    glimmerix::BitmapLabel* label = glimmerix::BitmapLabel::create(font, "12", "hud");
    ASSERT_NE(label, nullptr);
    const V3F_C4B_T2F_Quad* quads = label->getTextureAtlas()->getQuads();
    EXPECT_FLOAT_EQ(quads[0].bl.vertices.x, 0.0f);
    EXPECT_FLOAT_EQ(quads[0].bl.vertices.y, -2.0f);
    EXPECT_FLOAT_EQ(quads[1].bl.vertices.x, 11.0f);
    EXPECT_FLOAT_EQ(quads[1].tr.vertices.x, 23.0f);
    EXPECT_FLOAT_EQ(label->getContentSize().height, 10.0f);
}

TEST_F(BitmapLabelTest, EmptyTextOrPrefixLeavesTheLabelAsItWas)
{
    glimmerix::BitmapLabel* label = glimmerix::BitmapLabel::create(font, "12", "hud");
    ASSERT_NE(label, nullptr);
    const Size before = label->getContentSize();
    // An empty text is ignored and does not clear the label: both quads and the size remain.
    label->setString("");
    EXPECT_EQ(label->getContentSize(), before);
    EXPECT_EQ(label->getTextureAtlas()->getTotalQuads(), 2);
    label->setPrefix("");
    label->setString("5");
    // Without a prefix the new text is not laid out, so the two quads of "12" are still there.
    EXPECT_EQ(label->getTextureAtlas()->getTotalQuads(), 2);
    label->setPrefix("hud");
    // The text "5" was kept all the same, and setting the prefix lays it out without another
    // setString.
    EXPECT_EQ(label->getTextureAtlas()->getTotalQuads(), 1);
    EXPECT_FLOAT_EQ(label->getContentSize().width, 6.0f);
}

TEST_F(BitmapLabelTest, DrawsItsImagesInOneBatch)
{
    glimmerix::BitmapLabel* label = glimmerix::BitmapLabel::create(font, "1%", "hud");
    ASSERT_NE(label, nullptr);
    // The position is the label's lower left corner. The "1" covers x 20 to 30 and y 20 to 32, and
    // the percent sign starts at x = 31, so the pixel at 30 and the one at y = 35 stay black.
    label->setPosition(20, 20);
    label->setColor(Color3B(0, 255, 0));
    drawNode(label);
    EXPECT_TRUE(near(at(25, 25), Color4B(0, 255, 0, 255)));
    EXPECT_TRUE(near(at(33, 25), Color4B(0, 255, 0, 255))); // the percent frame after 10 + 1
    EXPECT_TRUE(near(at(30, 25), Color4B(0, 0, 0, 255)));   // the letter spacing
    EXPECT_TRUE(near(at(25, 35), Color4B(0, 0, 0, 255)));
}

TEST_F(BitmapLabelTest, ShippedHudIconFont)
{
    qvutil::setLocationRoot(qvutil::Resources, resourceRoot);
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage("images/hud/fonts.png");
    ASSERT_NE(texture, nullptr);
    glimmerix::BitmapFont* hud =
        glimmerix::BitmapFont::create(qvutil::FilePath("images/hud/fonts", qvutil::Resources), texture);
    ASSERT_NE(hud, nullptr);
    hud->spaceWidth = 6.0f;
    for (const char* digit : {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}) {
        EXPECT_NE(hud->getFrameCache()->findSpriteFrame(std::string("hud_") + digit), nullptr) << digit;
    }
    glimmerix::BitmapLabel* label = glimmerix::BitmapLabel::create(hud,
                                                                   "+1.250 {coin} 12% \xC3\x97"
                                                                   "3",
                                                                   "hud");
    ASSERT_NE(label, nullptr);
    // Six for "+1.250", one for the coin, three for "12%" and two for the multiplication sign and
    // the 3. The spaces add width but no quads.
    EXPECT_EQ(label->getTextureAtlas()->getTotalQuads(), 12);
    EXPECT_GT(label->getContentSize().width, 60.0f);
}

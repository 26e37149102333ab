/*
 * Checks what a BitmapLabel puts on the screen by counting pixels instead of comparing with stored
 * pictures. render() draws one label straight through the renderer and leaves the frame in pixels,
 * which at(), litOutside() and the counting loops then read, so a frame must be drawn before they
 * are used. Most counts are compared with loose bounds, as exact coverage depends on
 * rasterisation; equality is asked for zero or between frames of the same text. Further tests look
 * at layout, program states, shared fonts and the native glyph atlas.
 */
#include "engine-ext/text/BitmapLabel.h"
#include "engine-ext/text/NativeGlyphAtlas.h"

#include "engine/core/Director.h"
#include "engine/gl/GLProgramCache.h"
#include "engine/gl/GLProgramState.h"
#include "engine/gl/GLStateCache.h"
#include "engine/math/Mat4.h"
#include "engine/renderer/Renderer.h"
#include "platform/enginefiles/EngineFileDelegate.h"
#include "platform/files/FilePath.h"
#include "platform/files/FileRoots.h"
#include "tests/support/GlTestContext.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cmath>
#include <tuple>

using namespace cocos2d;

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 160;

// A hidden window, the resource tree of the build and an orthographic projection of the window
// in pixels; every test draws a label at (10, 10) and reads the pixels back. The window (and its
// GL context) is shared by all tests, as the font and program caches outlive a test.
class BitmapLabelGlTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_context = new vhtest::GlTestContext(kWidth, kHeight); }
    static void TearDownTestSuite()
    {
        delete s_context;
        s_context = nullptr;
    }

    void SetUp() override
    {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test draws without a
        // working context. The null check comes first because ok() needs an object.
        ASSERT_TRUE(s_context && s_context->ok());
        qvutil::setLocationRoot(qvutil::Resources, VH_RESOURCE_DIR);
        qvutil::installEngineFileDelegate();
        director = Director::getInstance();
        Mat4 projection;
        // One unit is one pixel with the origin at the bottom left, so label coordinates can be
        // compared directly with pixel indices.
        Mat4::createOrthographicOffCenter(0, kWidth, 0, kHeight, -1024, 1024, &projection);
        director->loadMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION, projection);
        glViewport(0, 0, kWidth, kHeight);
        // The engine remembers GL bindings to skip repeated calls. Forgetting them makes the next
        // draw set its state anew instead of relying on what an earlier test left.
        GL::invalidateStateCache();
    }

    static FontStyle style(int size, bool outline = false)
    {
        return FontStyle(qvutil::FilePath("fonts/NotoSerif.fnt", qvutil::Resources), size, outline);
    }

    // Clears to black, draws the label through the renderer and counts the lit pixels.
    int render(BitmapLabel* label, float x = 10.0f, float y = 10.0f)
    {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        Mat4 transform;
        Mat4::createTranslation(x, y, 0, &transform);
        Renderer* renderer = director->getRenderer();
        // Calls draw() without visiting the node, so the label's own position and anchor play no
        // part: the transform alone puts its origin at (x, y). The drawing itself happens in
        // renderer->render().
        label->draw(renderer, transform, 0);
        renderer->render();
        glFinish();
        pixels = s_context->readPixels();
        int lit = 0;
        for (size_t i = 0; i < pixels.size(); i += 4) {
            // The condition is a bool, so a pixel adds 1 however many of its channels are above
            // 128.
            lit += pixels[i] > 128 || pixels[i + 1] > 128 || pixels[i + 2] > 128;
        }
        return lit;
    }

    // RGB of a pixel, x and y from the bottom left.
    const uint8_t* at(int x, int y) const { return &pixels[(size_t(y) * kWidth + x) * 4]; }

    // Lit pixels outside a rectangle.
    int litOutside(float left, float bottom, float right, float top) const
    {
        int count = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const uint8_t* p = at(x, y);
                const bool lit = p[0] > 128 || p[1] > 128 || p[2] > 128;
                // The comparisons are strict: a pixel on the border of the rectangle counts as
                // inside.
                if (lit && (x < left || x > right || y < bottom || y > top)) {
                    ++count;
                }
            }
        }
        return count;
    }

    static vhtest::GlTestContext* s_context;
    Director* director = nullptr;
    // The last frame read back, four bytes per pixel, rows from the bottom up. Each render()
    // replaces it.
    std::vector<uint8_t> pixels;
};

vhtest::GlTestContext* BitmapLabelGlTest::s_context = nullptr;

} // namespace

TEST_F(BitmapLabelGlTest, DrawsTextInsideItsContentBox)
{
    BitmapLabel* label = BitmapLabel::create(style(40), "Hamburg");
    ASSERT_NE(label, nullptr);
    ASSERT_NE(label->getFont(), nullptr);
    EXPECT_EQ(label->getGlyphCount(), 7);
    EXPECT_NE(GLProgramCache::getInstance()->getGLProgram(BitmapLabel::kProgramKey), nullptr);
    const Size size = label->getContentSize();
    EXPECT_GT(size.width, 100.0f);
    EXPECT_LT(size.width, 300.0f);
    EXPECT_GT(size.height, 40.0f);

    const int lit = render(label);
    EXPECT_GT(lit, 500);
    // Two pixels of slack on each side allow for smoothed edges that spill over the content box.
    EXPECT_EQ(litOutside(10 - 2, 10 - 2, 10 + size.width + 2, 10 + size.height + 2), 0);
    // White text: the brightest pixels are grey, not coloured.
    int white = 0;
    for (size_t i = 0; i < pixels.size(); i += 4) {
        white += pixels[i] > 240 && pixels[i + 1] > 240 && pixels[i + 2] > 240;
    }
    EXPECT_GT(white, 200);
}

TEST_F(BitmapLabelGlTest, ColourOutlineAndVisibleGlyphCount)
{
    BitmapLabel* label = BitmapLabel::create(style(40), "HHHH");
    ASSERT_NE(label, nullptr);
    const int all = render(label);
    label->setVisibleGlyphCount(1);
    const int one = render(label);
    // One of four equal letters should light about a quarter of the pixels; a sixth and a third
    // leave room around that.
    EXPECT_GT(one, all / 6);
    EXPECT_LT(one, all / 3);
    // -1 lifts the limit, and the count must return to exactly the first value.
    label->setVisibleGlyphCount(-1);
    EXPECT_EQ(render(label), all);

    label->setColor(Color3B(255, 0, 0));
    render(label);
    int red = 0;
    int green = 0;
    for (size_t i = 0; i < pixels.size(); i += 4) {
        red += pixels[i] > 200;
        // The bound for green is far lower than the one for red, so that even a faint trace of
        // green at a smoothed edge would be counted.
        green += pixels[i + 1] > 60;
    }
    EXPECT_GT(red, 300);
    EXPECT_EQ(green, 0);

    FontStyle outlined = style(40, true);
    outlined.outlineColor = Color3B(0, 0, 255);
    BitmapLabel* withOutline = BitmapLabel::create(outlined, "HHHH");
    ASSERT_NE(withOutline, nullptr);
    render(withOutline);
    int blue = 0;
    for (size_t i = 0; i < pixels.size(); i += 4) {
        // White text is strong in blue too; asking for little red as well leaves only the outline.
        blue += pixels[i + 2] > 200 && pixels[i] < 60;
    }
    EXPECT_GT(blue, 200);
}

TEST_F(BitmapLabelGlTest, TransparentLabelQueuesNoDrawAndReturnsWithItsOpacity)
{
    BitmapLabel* label = BitmapLabel::create(style(40), "HHHH");
    ASSERT_NE(label, nullptr);
    label->setOpacity(0);
    Renderer* renderer = director->getRenderer();
    // Starts the batch count from zero, so that only the draws of this test are in it.
    renderer->clearDrawStats();
    EXPECT_EQ(render(label), 0);
    EXPECT_EQ(renderer->getDrawnBatches(), 0);

    label->setOpacity(255);
    EXPECT_GT(render(label), 300);
    // The statistics were not cleared in between: the transparent label added nothing, so the one
    // batch belongs to this render.
    EXPECT_EQ(renderer->getDrawnBatches(), 1);
}

TEST_F(BitmapLabelGlTest, LabelsOfOneStyleShareADrawCallAndDrawTheSame)
{
    // Each alone, then side by side under one parent.
    BitmapLabel* left = BitmapLabel::create(style(30), "Left");
    BitmapLabel* right = BitmapLabel::create(style(30), "Right");
    ASSERT_TRUE(left && right);
    // The sum can match the joint picture only if the labels do not overlap, as a shared pixel
    // would count twice here. Hence the second position to the right and higher up.
    const int alone = render(left, 10.0f, 10.0f) + render(right, 160.0f, 60.0f);

    Node* root = Node::create();
    for (auto [label, x, y] : {std::tuple(left, 10.0f, 10.0f), std::tuple(right, 160.0f, 60.0f)}) {
        // With the anchor at zero the position names the bottom left corner, which is where
        // render() put each label through its transform.
        label->setAnchorPoint(Vec2::ZERO);
        label->setPosition(x, y);
        root->addChild(label);
    }
    Renderer* renderer = director->getRenderer();
    auto drawRoot = [&]() {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        // Cleared for each frame, so the batch counts below are those of one drawRoot() call.
        renderer->clearDrawStats();
        // Unlike render(), this goes through the node tree, so the labels' positions apply and
        // both are queued before the renderer runs once.
        root->visit(renderer, Mat4::IDENTITY, 0);
        renderer->render();
        glFinish();
        pixels = s_context->readPixels();
        int lit = 0;
        for (size_t i = 0; i < pixels.size(); i += 4) {
            lit += pixels[i] > 128 || pixels[i + 1] > 128 || pixels[i + 2] > 128;
        }
        return lit;
    };
    EXPECT_EQ(drawRoot(), alone);
    EXPECT_EQ(renderer->getDrawnBatches(), 1);

    // Another style (an outline) is a call of its own.
    right->setFontStyle(style(30, true));
    drawRoot();
    EXPECT_EQ(renderer->getDrawnBatches(), 2);
}

TEST_F(BitmapLabelGlTest, NativeGlyphsFillTheAtlasAndTheDirectorResetEmptiesIt)
{
    // The font has Latin only; Greek comes from the system's fonts through the native atlas.
    BitmapLabel* label = BitmapLabel::create(style(40), "\xCE\xA9\xCE\xA8");
    ASSERT_NE(label, nullptr);
    // The string is UTF-8: its four bytes encode two characters, U+03A9 and U+03A8.
    EXPECT_EQ(label->getGlyphCount(), 2);
    EXPECT_NE(BitmapFontData::getNativeAtlasTexture(), 0u);
    EXPECT_NE(NativeGlyphAtlas::shared().find(0x3A9), nullptr);
    EXPECT_GT(render(label), 300);

    // The atlas is shared by all labels and would otherwise keep its glyphs; after the reset the
    // look-up that succeeded above finds nothing.
    director->reset();
    EXPECT_EQ(NativeGlyphAtlas::shared().find(0x3A9), nullptr);
}

TEST_F(BitmapLabelGlTest, WrapsLinesAndSettersOnlyRelayoutOnChange)
{
    BitmapLabel* label = BitmapLabel::create(style(30), "one two three four", 0, 3, 0, 120.0f, 0.0f);
    ASSERT_NE(label, nullptr);
    // The four words do not fit into 120 pixels at this size, so the text wraps into at least
    // three lines.
    EXPECT_GE(label->getLayout().lineWidths.size(), 3u);
    EXPECT_FLOAT_EQ(label->getContentSize().width, 120.0f);
    const float height = label->getContentSize().height;

    label->setString("one");
    // The width stays fixed at 120 but the height follows the text: one line is lower than three
    // or more.
    EXPECT_LT(label->getContentSize().height, height);
    EXPECT_EQ(label->getString(), "one");

    label->setAlignment(2);
    // Drawn at x = 0, so that the label's box is columns 0 to 120 of the window and its middle is
    // column 60.
    render(label, 0.0f, 0.0f);
    // Right-aligned in a 120-pixel box: nothing lit in its left half.
    EXPECT_EQ(litOutside(60, 0, 125, kHeight), 0);
}

TEST_F(BitmapLabelGlTest, MissingFontGivesAnEmptyLabel)
{
    BitmapLabel* label = BitmapLabel::create(
        FontStyle(qvutil::FilePath("fonts/missing.fnt", qvutil::Resources), 20, false), "text");
    // A font that cannot be loaded still yields a label; it has no font and no glyphs, and drawing
    // it must leave the window black.
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getFont(), nullptr);
    EXPECT_EQ(label->getGlyphCount(), 0);
    EXPECT_EQ(render(label), 0);
}

TEST_F(BitmapLabelGlTest, FontsAreSharedPerRelativePath)
{
    auto font = BitmapFontData::getShared(qvutil::FilePath("fonts/NotoSerif.fnt", qvutil::Resources));
    ASSERT_NE(font, nullptr);
    EXPECT_TRUE(font->isLoaded());
    // The size stated by the font file. Labels of other sizes, such as 30 or 40 in these tests,
    // use the same font data.
    EXPECT_EQ(font->size, 32);
    EXPECT_EQ(font->firstPageWidth(), 512);
    // The location is not part of the key.
    EXPECT_EQ(BitmapFontData::getShared(qvutil::FilePath("fonts/NotoSerif.fnt", qvutil::SaveData)), font);
}

TEST_F(BitmapLabelGlTest, ShadowOffsetDisplacesTheOutline)
{
    // Centroids of the text pixels (white) and of the outline pixels (blue).
    auto centroids = [this](float* dx, float* dy) {
        double wx = 0, wy = 0, bx = 0, by = 0;
        int wn = 0, bn = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const uint8_t* p = at(x, y);
                // White has strong red and blue, the outline blue with little red. Blended pixels
                // between the two fall in neither group and do not pull on the centroids.
                if (p[0] > 200 && p[2] > 200) {
                    wx += x;
                    wy += y;
                    ++wn;
                } else if (p[2] > 200 && p[0] < 60) {
                    bx += x;
                    by += y;
                    ++bn;
                }
            }
        }
        // Guards the divisions below. ASSERT returns from this lambda only, so on failure the
        // caller goes on with the values it passed in.
        ASSERT_GT(wn, 0);
        ASSERT_GT(bn, 0);
        *dx = float(bx / bn - wx / wn);
        *dy = float(by / bn - wy / wn);
    };
    FontStyle outlined = style(60, true);
    outlined.outlineColor = Color3B(0, 0, 255);
    BitmapLabel* label = BitmapLabel::create(outlined, "T");
    ASSERT_NE(label, nullptr);
    render(label);
    float dx = 0, dy = 0;
    centroids(&dx, &dy);
    // A T is symmetrical from left to right, so the outline's centre must lie close to the text's.
    // It is not symmetrical from top to bottom, so dy is only kept as a baseline.
    EXPECT_LT(std::abs(dx), 1.5f);

    label->setShadowOffset(Vec2(4, -4));
    render(label);
    float sx = 0, sy = 0;
    centroids(&sx, &sy);
    // Compares with the centroids before the shift, which removes the offset the letter's shape
    // causes by itself. Only the size of the move is tested, not its direction.
    EXPECT_GT(std::abs(sx - dx), 2.0f);
    EXPECT_GT(std::abs(sy - dy), 2.0f);
}

TEST_F(BitmapLabelGlTest, DrawsWithTheNodesProgramState)
{
    BitmapLabel* plain = BitmapLabel::create(style(40), "HHHH");
    ASSERT_NE(plain, nullptr);
    GLProgramState* own = plain->getGLProgramState();
    ASSERT_NE(own, nullptr);
    // By default the label has a state of its own around the program that the cache holds under
    // kProgramKey.
    EXPECT_EQ(own->getGLProgram(), GLProgramCache::getInstance()->getGLProgram(BitmapLabel::kProgramKey));
    EXPECT_EQ(plain->getGLProgram(), own->getGLProgram());

    // A new style gives the label a new state of its own.
    plain->setFontStyle(style(40));
    EXPECT_NE(plain->getGLProgramState(), nullptr);
    render(plain);
    auto countBlue = [this]() {
        int blue = 0;
        for (size_t i = 0; i < pixels.size(); i += 4) {
            blue += pixels[i + 2] > 200 && pixels[i] < 60;
        }
        return blue;
    };
    // Plain white text has as much red as blue, so nothing counts as outline yet; this is the
    // baseline for the shared state below.
    EXPECT_EQ(countBlue(), 0);

    // A state set on the node is the one that draws: here one whose uniforms ask for a blue outline.
    FontStyle outlined = style(40, true);
    outlined.outlineColor = Color3B(0, 0, 255);
    BitmapLabel* withOutline = BitmapLabel::create(outlined, "HHHH");
    ASSERT_NE(withOutline, nullptr);
    // Both labels now hold the same state object. The plain label's own style still has no
    // outline, so blue pixels can only come from the state's uniforms.
    plain->setGLProgramState(withOutline->getGLProgramState());
    EXPECT_EQ(plain->getGLProgramState(), withOutline->getGLProgramState());
    render(plain);
    EXPECT_GT(countBlue(), 200);
}

/*
 * Draws small scenes of colour layers, vector shapes and clipping nodes into a 256 x 256 window
 * and reads single pixels back. A test builds its nodes, hands the root to drawNode, which clears,
 * visits and renders at once, and then compares at() with an expected colour. Coordinates start at
 * the bottom left, with y growing upwards. Probe points lie on both sides of the expected edges,
 * so that a shifted or unclipped shape shows up.
 */
#include "engine/2d/ClippingNode.h"
#include "engine/2d/DrawNode.h"
#include "engine/2d/LayerColor.h"
#include "engine/2d/Sprite.h"
#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/renderer/Renderer.h"
#include "engine/textures/Texture2D.h"
#include "tests/engine/render/RenderTestSupport.h"

#include <GL/glew.h>

using namespace cocos2d;
using rendertest::near;
using rendertest::Pixels;

namespace {

// drawNode clears to opaque black by default, so this colour at a probe means that nothing visible
// was drawn there.
const Color4B kBlack(0, 0, 0, 255);
const Color4B kRed(255, 0, 0, 255);
const Color4B kGreen(0, 255, 0, 255);
const Color4B kBlue(0, 0, 255, 255);

using LayerDrawTest = rendertest::RenderFixture;
using ClippingTest = rendertest::RenderFixture;

} // namespace

TEST_F(LayerDrawTest, LayerColorFillsItsBoxAndDefaultsToTransparent)
{
    LayerColor* layer = LayerColor::create(kRed, 50, 40);
    layer->setPosition(10, 20);
    drawNode(layer);
    // A 50 x 40 box at (10, 20) covers x 10..59 and y 20..59, so (59, 59) is its last pixel while
    // x = 60 and y = 60 are the first ones outside.
    EXPECT_TRUE(near(at(10, 20), kRed));
    EXPECT_TRUE(near(at(59, 59), kRed));
    EXPECT_TRUE(near(at(60, 30), kBlack));
    EXPECT_TRUE(near(at(30, 60), kBlack));

    LayerColor* empty = LayerColor::create();
    // The default size is the whole design size, so (100, 100) lies inside the layer and black
    // there comes from its transparency.
    EXPECT_EQ(empty->getContentSize(), Size(kSize, kSize));
    drawNode(empty);
    EXPECT_TRUE(near(at(100, 100), kBlack));
}

TEST_F(LayerDrawTest, LayerGradientCornerColours)
{
    LayerGradient* layer = LayerGradient::create(kRed, kBlue);
    layer->setContentSize(Size(100, 100));
    drawNode(layer);
    // Start at the top, end at the bottom.
    EXPECT_TRUE(near(at(0, 99), kRed, 6));
    EXPECT_TRUE(near(at(99, 99), kRed, 6));
    EXPECT_TRUE(near(at(0, 0), kBlue, 6));
    // Halfway down, both colours weigh about one half: 255 / 2 gives roughly 128 red and 127 blue.
    EXPECT_TRUE(near(at(50, 50), Color4B(128, 0, 127, 255), 6));

    // Left to right, and the opacity of the end colour.
    layer->setVector(Vec2(1, 0));
    layer->setEndOpacity(0);
    drawNode(layer);
    EXPECT_TRUE(near(at(0, 50), kRed, 6));
    EXPECT_TRUE(near(at(99, 50), kBlack, 6));
}

TEST_F(LayerDrawTest, DrawNodeLineDotAndTriangle)
{
    DrawNode* draw = DrawNode::create();
    draw->setLineWidth(3);
    // Centred on y = 50.5 with width 3, the line spans y 49 to 52, which fills exactly the pixel
    // rows 49, 50 and 51.
    draw->drawLine(Vec2(10, 50.5f), Vec2(100, 50.5f), Color4F(1, 0, 0, 1));
    draw->drawDot(Vec2(150, 150), 5, Color4F(0, 1, 0, 1));
    // The long side runs along x + y = 230: (30, 160) sums to 190 and is inside, (60, 190) sums to
    // 250 and is outside. The border has width 0, so its white must not appear anywhere.
    const Vec2 triangle[3] = {Vec2(20, 150), Vec2(80, 150), Vec2(20, 210)};
    draw->drawPolygon(triangle, 3, Color4F(0, 0, 1, 1), 0, Color4F(1, 1, 1, 1));
    drawNode(draw);

    for (int y = 49; y <= 51; ++y) {
        EXPECT_TRUE(near(at(50, y), kRed)) << "line row " << y;
    }
    EXPECT_TRUE(near(at(50, 47), kBlack));
    EXPECT_TRUE(near(at(50, 53), kBlack));

    EXPECT_TRUE(near(at(150, 150), kGreen));
    EXPECT_TRUE(near(at(153, 150), kGreen));
    EXPECT_TRUE(near(at(150, 157), kBlack));

    EXPECT_TRUE(near(at(30, 160), kBlue));
    // No border: just outside the edges stays clear.
    EXPECT_TRUE(near(at(30, 148), kBlack));
    EXPECT_TRUE(near(at(18, 160), kBlack));
    EXPECT_TRUE(near(at(60, 190), kBlack));

    draw->clear();
    drawNode(draw);
    EXPECT_TRUE(near(at(30, 160), kBlack));
}

TEST_F(LayerDrawTest, DrawNodeEllipseAndSolidRect)
{
    DrawNode* draw = DrawNode::create();
    // Radius 20 scaled by 2.0 and 0.5 gives half-axes of 40 across and 10 up. So (135, 100), 35
    // from the centre, is filled, while (100, 115), 15 above it, is not, though an unscaled circle
    // would reach it.
    draw->drawSolidCircle(Vec2(100, 100), 20, 0, 100, 2.0f, 0.5f, Color4F(1, 1, 1, 1));
    draw->drawSolidRect(Vec2(200, 200), Vec2(220, 220), Color4F(1, 0, 0, 1));
    drawNode(draw);
    EXPECT_TRUE(near(at(135, 100), Color4B::WHITE));
    EXPECT_TRUE(near(at(100, 115), kBlack));
    EXPECT_TRUE(near(at(210, 210), kRed));
}

TEST_F(ClippingTest, StencilWithAlphaThresholdShowsChildOnlyWhereOpaque)
{
    // Left half opaque, right half fully transparent.
    Pixels pixels(20, 20, Color4B(255, 255, 255, 255));
    for (int y = 0; y < 20; ++y) {
        for (int x = 10; x < 20; ++x) {
            pixels.set(x, y, Color4B(0, 0, 0, 0));
        }
    }
    Sprite* stencil = Sprite::createWithTexture(texture(pixels, "stencil"));
    stencil->setAnchorPoint(Vec2(0, 0));
    stencil->setPosition(10, 10);
    ClippingNode* clip = ClippingNode::create(stencil);
    clip->setAlphaThreshold(0.1f);
    clip->addChild(LayerColor::create(kGreen, 100, 100));
    drawNode(clip);
    // The stencil covers 10..29 in both directions and is opaque for x 10..19. (25, 15) falls on
    // its transparent half, which the 0.1 threshold rejects; (50, 50) and (5, 5) are inside the
    // green child but outside the stencil.
    EXPECT_TRUE(near(at(15, 15), kGreen));
    EXPECT_TRUE(near(at(25, 15), kBlack));
    EXPECT_TRUE(near(at(50, 50), kBlack));
    EXPECT_TRUE(near(at(5, 5), kBlack));
    EXPECT_FALSE(glIsEnabled(GL_STENCIL_TEST));
}

TEST_F(ClippingTest, NestedClippingNodesIntersect)
{
    Sprite* outerStencil = Sprite::createWithTexture(texture(Pixels(40, 40, Color4B::WHITE), "outer"));
    outerStencil->setAnchorPoint(Vec2(0, 0));
    Sprite* innerStencil = Sprite::createWithTexture(texture(Pixels(40, 40, Color4B::WHITE), "inner"));
    innerStencil->setAnchorPoint(Vec2(0, 0));
    innerStencil->setPosition(20, 20);
    ClippingNode* outer = ClippingNode::create(outerStencil);
    ClippingNode* inner = ClippingNode::create(innerStencil);
    inner->addChild(LayerColor::create(kRed, 100, 100));
    outer->addChild(inner);
    drawNode(outer);
    // The outer stencil covers 0..39 and the inner one 20..59, which leaves 20..39. (10, 10) is in
    // the outer one alone and (50, 50) in the inner one alone.
    EXPECT_TRUE(near(at(30, 30), kRed));
    EXPECT_TRUE(near(at(10, 10), kBlack));
    EXPECT_TRUE(near(at(50, 50), kBlack));
}

TEST_F(ClippingTest, NestedRectanglesAndViewScissorIntersect)
{
    Node* root = Node::create();
    ClippingRectangleNode* outer = ClippingRectangleNode::create(Rect(0, 0, 100, 100));
    ClippingRectangleNode* inner = ClippingRectangleNode::create(Rect(50, 50, 100, 100));
    inner->addChild(LayerColor::create(kBlue, 200, 200));
    outer->addChild(inner);
    root->addChild(outer);
    drawNode(root);
    // Rectangles 0..99 and 50..149 share 50..99; the other two probes each lie in just one of
    // them.
    EXPECT_TRUE(near(at(75, 75), kBlue));
    EXPECT_TRUE(near(at(25, 75), kBlack));
    EXPECT_TRUE(near(at(120, 120), kBlack));
    EXPECT_FALSE(view->isScissorEnabled());

    // A scissor box already set through the view clips as well, and is restored afterwards.
    renderer()->clear();
    // The frame is cleared before this because glClear obeys the scissor box, and (70, 50),
    // outside that box, still holds blue from the first half. drawNode would clear with the box
    // active, so the visit and render are done by hand.
    glEnable(GL_SCISSOR_TEST);
    view->setScissorInPoints(0, 0, 60, 60);
    ASSERT_TRUE(view->isScissorEnabled());
    ClippingRectangleNode* clip = ClippingRectangleNode::create(Rect(40, 40, 100, 100));
    clip->addChild(LayerColor::create(kGreen, 200, 200));
    clip->visit(renderer(), Mat4::IDENTITY, 0);
    renderer()->render();
    EXPECT_TRUE(view->isScissorEnabled());
    EXPECT_TRUE(view->getScissorRect().equals(Rect(0, 0, 60, 60)));
    glDisable(GL_SCISSOR_TEST);
    // View box 0..59 and clip 40..139 share 40..59. (70, 50) is cut off by the view, (30, 50) by
    // the node.
    EXPECT_TRUE(near(at(50, 50), kGreen));
    EXPECT_TRUE(near(at(70, 50), kBlack));
    EXPECT_TRUE(near(at(30, 50), kBlack));
}

// How the renderer folds sprites into draw calls: materials interleaved side by side share a call
// each, overlaps keep their order, transparent sprites and clipping nodes with nothing to clip
// cost nothing, and none of it changes a pixel.
#include "engine/2d/ClippingNode.h"
#include "engine/2d/DrawNode.h"
#include "engine/2d/LayerColor.h"
#include "engine/2d/Sprite.h"
#include "engine/core/Director.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/TrianglesBatcher.h"
#include "engine/textures/Texture2D.h"
#include "tests/engine/render/RenderTestSupport.h"

#include <GL/glew.h>

#include <string>
#include <vector>

using namespace cocos2d;
using rendertest::near;
using rendertest::Pixels;

namespace {

// What a pixel reads as where nothing was drawn.
const Color4B kBlack(0, 0, 0, 255);
const Color4B kRed(255, 0, 0, 255);
const Color4B kGreen(0, 255, 0, 255);
const Color4B kBlue(0, 0, 255, 255);

class BatchingTest : public rendertest::RenderFixture {
protected:
    // Anchored at its lower left corner, so the square covers x to x + side and y to y + side.
    // Only the texture's width sets the scale (a content width of 2 and a side of 10 give 5), so
    // the texture has to be square.
    Sprite* square(Node* parent, Texture2D* tex, float x, float y, float side = 10.0f)
    {
        Sprite* s = Sprite::createWithTexture(tex);
        s->setAnchorPoint(Vec2(0.0f, 0.0f));
        s->setPosition(x, y);
        s->setScale(side / tex->getContentSize().width);
        parent->addChild(s);
        return s;
    }
    long drawCalls(Node* root)
    {
        // Clearing first makes the count cover this one drawing of the root, so a test can change
        // the tree and measure again.
        renderer()->clearDrawStats();
        drawNode(root);
        return long(renderer()->getDrawnBatches());
    }
    // Repeated calls must yield the same material for the same name, or squares made by separate
    // calls could not share a batch.
    Texture2D* red() { return texture(Pixels(2, 2, kRed), "red"); }
    Texture2D* green() { return texture(Pixels(2, 2, kGreen), "green"); }
};

} // namespace

TEST_F(BatchingTest, InterleavedSheetsSideBySideDrawOnceEach)
{
    Node* root = Node::create();
    for (int i = 0; i < 6; ++i) {
        // Squares 10 wide start every 20 units, which leaves gaps of 10. Since nothing overlaps, a
        // later red can join the first red batch although a green was added in between.
        square(root, i % 2 ? green() : red(), 10.0f + 20.0f * i, 10.0f);
    }
    EXPECT_EQ(drawCalls(root), 2);
    for (int i = 0; i < 6; ++i) {
        // Samples the middle of each square, then the middle of the gap after it.
        EXPECT_TRUE(near(at(15 + 20 * i, 15), i % 2 ? kGreen : kRed)) << i;
        EXPECT_TRUE(near(at(25 + 20 * i, 15), kBlack)) << i;
    }
}

TEST_F(BatchingTest, OverlapsKeepTheOrderOfDrawing)
{
    // red, then green over it, then red over the green: the second red may not join the first.
    Node* root = Node::create();
    square(root, red(), 10, 10, 20);
    square(root, green(), 20, 20, 20);
    // This red covers 35 to 55 and the green 20 to 40, so they share 35 to 40. Joined to the first
    // red, it would end up beneath the green.
    square(root, red(), 35, 35, 20);
    // Touching edges count as an overlap.
    square(root, green(), 55, 55, 10);
    EXPECT_EQ(drawCalls(root), 4);
    EXPECT_TRUE(near(at(15, 15), kRed));
    EXPECT_TRUE(near(at(25, 25), kGreen));
    EXPECT_TRUE(near(at(37, 37), kRed));
    EXPECT_TRUE(near(at(57, 57), kGreen));
}

TEST_F(BatchingTest, MoreMaterialsThanOpenBatchesAllDraw)
{
    // Four more materials than can stay pending, so some batches have to be drawn early to make
    // room, and none may be lost.
    const int count = int(TrianglesBatcher::kMaxPendingBatches) + 4;
    Node* root = Node::create();
    for (int i = 0; i < count; ++i) {
        // Should i reach 26, 10 * i no longer fits the byte and 260 becomes 4. The check below
        // computes the colour the same way, so the two still agree.
        const Color4B colour(uint8_t(10 * i), 200, 100, 255);
        // Rows of twenty squares, 10 wide in cells of 12, keep a gap of 2 so that no overlap adds
        // to the count.
        square(root, texture(Pixels(2, 2, colour), "tex" + std::to_string(i)), 2.0f + 12.0f * (i % 20),
               10.0f + 12.0f * (i / 20), 10.0f);
    }
    EXPECT_EQ(drawCalls(root), count);
    for (int i = 0; i < count; ++i) {
        EXPECT_TRUE(near(at(7 + 12 * (i % 20), 15 + 12 * (i / 20)), Color4B(uint8_t(10 * i), 200, 100, 255)))
            << i;
    }
}

TEST_F(BatchingTest, TransparentSpriteBetweenTwoOfOneSheetCostsNothing)
{
    Node* root = Node::create();
    square(root, red(), 10, 10);
    Sprite* hidden = square(root, green(), 12, 12);
    // The hidden square overlaps both reds. If it were drawn, or merely counted as an overlap, the
    // second red could not join the first.
    hidden->setOpacity(0);
    square(root, red(), 14, 14);
    EXPECT_EQ(drawCalls(root), 1);
    EXPECT_TRUE(near(at(13, 13), kRed));
    EXPECT_TRUE(near(at(21, 21), kRed));

    // So does a transparent colour layer; an opaque one breaks the batch.
    LayerColor* layer = LayerColor::create(Color4B(0, 0, 255, 0), 4, 4);
    layer->setPosition(30, 30);
    root->addChild(layer);
    EXPECT_EQ(drawCalls(root), 1);
    layer->setOpacity(255);
    // The layer covers 30 to 34, clear of the squares, so the reds still share one call and the
    // layer adds the second.
    EXPECT_EQ(drawCalls(root), 2);
    layer->removeFromParent();

    // Blending that adds the colour whole still draws.
    hidden->setBlendFunc(BlendFunc::ADDITIVE);
    hidden->setOpacityModifyRGB(false);
    // The green square now takes part, and as it overlaps both reds the order has to be red,
    // green, red.
    EXPECT_EQ(drawCalls(root), 3);
}

TEST_F(BatchingTest, TransparentStencilStillClips)
{
    Sprite* stencil = Sprite::createWithTexture(texture(Pixels(20, 20, Color4B::WHITE), "white"));
    stencil->setAnchorPoint(Vec2(0.0f, 0.0f));
    stencil->setPosition(10, 10);
    // Skipping invisible sprites must not extend to stencils: without the sprite's shape in the
    // stencil, the layer would be clipped away entirely.
    stencil->setOpacity(0);
    ClippingNode* clip = ClippingNode::create(stencil);
    clip->addChild(LayerColor::create(kBlue, 100, 100));
    drawNode(clip);
    // The stencil covers 10 to 30 and the layer 0 to 100, so (40, 40) is black only because of the
    // clip.
    EXPECT_TRUE(near(at(15, 15), kBlue));
    EXPECT_TRUE(near(at(40, 40), kBlack));
}

TEST_F(BatchingTest, ClippingNodeWithNothingToClipDrawsNoStencil)
{
    Node* root = Node::create();
    square(root, red(), 10, 10);
    Sprite* stencil = Sprite::createWithTexture(green());
    ClippingNode* clip = ClippingNode::create(stencil);
    clip->setAlphaThreshold(0.1f);
    clip->setPosition(40, 40);
    DrawNode* dot = DrawNode::create();
    clip->addChild(dot);
    root->addChild(clip);
    square(root, red(), 60, 10);
    // With an empty DrawNode the clipping node issues no commands at all, so the reds on either
    // side of it still share one call.
    EXPECT_EQ(drawCalls(root), 1);
    EXPECT_TRUE(near(at(15, 15), kRed));
    EXPECT_TRUE(near(at(65, 15), kRed));

    // Once the child draws, the stencil and its clip are back.
    dot->drawSolidRect(Vec2(-20, -20), Vec2(20, 20), Color4F(0, 0, 1, 1));
    EXPECT_EQ(drawCalls(root), 4);
    EXPECT_TRUE(near(at(40, 40), kBlue));
    // The rectangle reaches from 20 to 60, but the stencil is a 2 x 2 sprite centred on (40, 40),
    // so (43, 43) is cut off.
    EXPECT_TRUE(near(at(43, 43), kBlack));
    // The clip has to switch the stencil test off again, or it would affect whatever is drawn
    // next.
    EXPECT_FALSE(glIsEnabled(GL_STENCIL_TEST));
}

/*
 * Checks on real pixels that a ScissorNode cuts off what its subtree draws outside the node's
 * rectangle. A test makes a node with clip(), puts an oversized red layer in it with fill(), draws
 * the tree with drawNode() and samples single pixels with at(): red where drawing got through,
 * black where it was cut. Many samples sit just inside or just outside an edge, so a wrong
 * transform or a missed intersection shows.
 */
#include "engine-ext/sprites/ScissorNode.h"
#include "engine/2d/LayerColor.h"
#include "engine/core/Director.h"
#include "engine/view/GLView.h"
#include "tests/framework/sprites/EngineTestSupport.h"

#include <GL/glew.h>

using namespace cocos2d;
using rendertest::near;

namespace {

const Color4B kRed(255, 0, 0, 255);
const Color4B kBlack(0, 0, 0, 255);

class ScissorNodeTest : public sheettest::EngineFixture {
protected:
    // A scissor node at (x, y) of w x h holding a layer that covers the whole window.
    glimmerix::ScissorNode* clip(float x, float y, float w, float h)
    {
        glimmerix::ScissorNode* node = glimmerix::ScissorNode::create();
        node->setPosition(x, y);
        node->setContentSize(Size(w, h));
        return node;
    }

    LayerColor* fill(Node* parent)
    {
        // Spans 4 x kSize from 2 x kSize left of and below the parent's origin, so a black sample
        // comes from the clip and not from the layer's own edge.
        LayerColor* layer = LayerColor::create(kRed, float(kSize) * 4, float(kSize) * 4);
        layer->setPosition(-float(kSize) * 2, -float(kSize) * 2);
        parent->addChild(layer);
        return layer;
    }
};

} // namespace

TEST_F(ScissorNodeTest, ClipsItsSubtreeToItsRectangle)
{
    // Covers x 20 to 70 and y 30 to 70; the samples lie one or two pixels to either side of these
    // edges.
    glimmerix::ScissorNode* node = clip(20, 30, 50, 40);
    fill(node);
    drawNode(node);
    EXPECT_TRUE(near(at(21, 31), kRed));
    EXPECT_TRUE(near(at(68, 68), kRed));
    EXPECT_TRUE(near(at(19, 40), kBlack));
    EXPECT_TRUE(near(at(71, 40), kBlack));
    EXPECT_TRUE(near(at(40, 71), kBlack));
    EXPECT_TRUE(near(at(40, 29), kBlack));

    // Afterwards the test is off and the box covers the window again.
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
    EXPECT_TRUE(glimmerix::ScissorNode::getScissorStack().empty());
    const Rect box = Director::getInstance()->getOpenGLView()->getScissorRect();
    EXPECT_FLOAT_EQ(box.size.width, float(kSize));
    EXPECT_FLOAT_EQ(box.size.height, float(kSize));
}

TEST_F(ScissorNodeTest, NestedNodesClipToTheIntersection)
{
    Node* root = Node::create();
    glimmerix::ScissorNode* outer = clip(10, 10, 100, 100);
    glimmerix::ScissorNode* inner = clip(50, 50, 100, 100); // world (60, 60) to (160, 160)
    root->addChild(outer);
    outer->addChild(inner);
    fill(inner);
    drawNode(root);
    EXPECT_TRUE(near(at(61, 61), kRed));
    EXPECT_TRUE(near(at(108, 108), kRed));
    // Inside the inner rectangle but past the outer one's edge at 110; the next sample is the
    // reverse case, inside the outer one only.
    EXPECT_TRUE(near(at(112, 80), kBlack));
    EXPECT_TRUE(near(at(50, 80), kBlack));

    // Rectangles that do not overlap leave nothing of the inner subtree.
    inner->setPosition(150, 150);
    drawNode(root);
    // The inner rectangle now starts at (160, 160). 20, 60 and 100 lie in the outer one only, 165
    // and 200 in the inner one only.
    for (int p : {20, 60, 100, 165, 200}) {
        EXPECT_TRUE(near(at(p, p), kBlack)) << p;
    }
}

TEST_F(ScissorNodeTest, ScaleOfTheNodeAndItsAncestorsApplies)
{
    Node* parent = Node::create();
    parent->setScale(0.5f);
    // The clip ends at 20 + 60 x 2 x 0.5 = 80. With the parent's scale alone it would end at 50,
    // with the node's alone at 140.
    glimmerix::ScissorNode* node = clip(40, 40, 60, 60); // world origin (20, 20), scale 2 * 0.5
    node->setScale(2.0f);
    parent->addChild(node);
    fill(node);
    drawNode(parent);
    EXPECT_TRUE(near(at(21, 21), kRed));
    EXPECT_TRUE(near(at(78, 78), kRed));
    EXPECT_TRUE(near(at(82, 50), kBlack));
}

TEST_F(ScissorNodeTest, OpenBottomEdgeLetsChildrenDrawBelow)
{
    glimmerix::ScissorNode* node = clip(50, 50, 40, 40);
    node->openEdges = glimmerix::ScissorNode::EdgeBottom;
    fill(node);
    drawNode(node);
    EXPECT_TRUE(near(at(60, 10), kRed));
    EXPECT_TRUE(near(at(60, 60), kRed));
    EXPECT_TRUE(near(at(60, 95), kBlack));
    // Only the bottom is open: left of x = 50 the clip still holds, even below the node.
    EXPECT_TRUE(near(at(40, 10), kBlack));
}

TEST_F(ScissorNodeTest, InvisibleNodeDrawsNothing)
{
    glimmerix::ScissorNode* node = clip(0, 0, 100, 100);
    fill(node);
    node->setVisible(false);
    drawNode(node);
    EXPECT_TRUE(near(at(50, 50), kBlack));
}

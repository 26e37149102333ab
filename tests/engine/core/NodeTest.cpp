/*
 * Checks the scene tree: the order of visits, transforms between node and world space, colour and
 * opacity cascades, and what happens to nodes that leave the tree. Many tests build small trees
 * without running a scene and either visit them by hand or just ask for converted points. The
 * later tests use nodes that queue a render command pointing into themselves, then remove them
 * during the visit. They show that such a node must outlive the rendering of that frame and is
 * freed afterwards.
 */
#include "EngineFixture.h"

#include "engine/core/Layer.h"
#include "engine/renderer/CustomCommand.h"
#include "engine/renderer/Renderer.h"

#include <cmath>

using namespace cocos2d;
using enginetest::EngineTest;
using enginetest::ProbeNode;

namespace {

// Starts no scene by itself; tests that need running nodes call startScene().
class NodeTest : public EngineTest {
protected:
    // Visits the tree once and returns what the probes logged, dropping earlier entries such as
    // those of a previous visit.
    std::vector<std::string> visitOrder(Node* root)
    {
        log.clear();
        root->visit(director->getRenderer(), Mat4::IDENTITY, 0);
        // Only the visit matters here, so the renderer is emptied instead of rendering, and
        // nothing carries over into the next visit.
        director->getRenderer()->clean();
        return log;
    }

    std::vector<std::string> log;
};

TEST_F(NodeTest, ChildrenVisitByZThenArrivalAndNegativeZBeforeParent)
{
    ProbeNode* parent = ProbeNode::create("p", &log);
    parent->addChild(ProbeNode::create("a", &log), 0);
    parent->addChild(ProbeNode::create("b", &log), 2);
    parent->addChild(ProbeNode::create("c", &log), -1);
    parent->addChild(ProbeNode::create("d", &log), 0);

    // c has a negative z and comes before the parent. a and d share 0 and keep their order of
    // arrival, and b with 2 is last although it was added second.
    EXPECT_EQ(visitOrder(parent),
              (std::vector<std::string>{"draw c", "draw p", "draw a", "draw d", "draw b"}));

    // Reordering to the same z renews the arrival: "a" moves behind "d".
    parent->reorderChild(parent->getChildByName("a"), 0);
    EXPECT_EQ(visitOrder(parent),
              (std::vector<std::string>{"draw c", "draw p", "draw d", "draw a", "draw b"}));

    // From 2 to -5, b changes sides: it is now drawn before the parent, and before c with -1.
    parent->getChildByName("b")->setLocalZOrder(-5);
    EXPECT_EQ(visitOrder(parent),
              (std::vector<std::string>{"draw b", "draw c", "draw p", "draw d", "draw a"}));
}

TEST_F(NodeTest, HiddenNodeSkipsItsSubtreeAndShowingMarksTheTransformDirty)
{
    ProbeNode* parent = ProbeNode::create("p", &log);
    ProbeNode* child = ProbeNode::create("c", &log);
    parent->addChild(child);
    // Gives the child a model view for the old parent position, which would remain if showing it
    // did not mark it dirty.
    visitOrder(parent);

    child->setVisible(false);
    EXPECT_EQ(visitOrder(parent), (std::vector<std::string>{"draw p"}));
    // Moving the parent while the child is hidden: the child's model view is refreshed once shown.
    parent->setPosition(50, 0);
    // This visit uses up the parent's change while the child is skipped, so the next visit has no
    // moved parent to tell the child about.
    visitOrder(parent);
    child->setVisible(true);
    visitOrder(parent);
    // Element 12 is the x translation of the column-major matrix. The child sits at 0 in its
    // parent, so the parent's 50 is the whole value.
    EXPECT_FLOAT_EQ(child->getModelViewTransform().m[12], 50);
}

// One parent and child set-up for the round trip test. Rotations and skew are in degrees, the
// anchor is a fraction of the content size, and the child is scaled along x only.
struct TransformCase {
    Vec2 parentPos;
    float parentScale;
    float parentRotation;
    Vec2 childPos;
    Vec2 childAnchor;
    float childScaleX;
    float childRotation;
    float childSkewX;
};

// TEST_P needs a class that is both a fixture and a parameter source, hence the two bases.
class NodeTransformTest : public EngineTest, public ::testing::WithParamInterface<TransformCase> {};

TEST_P(NodeTransformTest, ConvertToNodeSpaceUndoesConvertToWorldSpace)
{
    const TransformCase& c = GetParam();
    Node* parent = Node::create();
    parent->setPosition(c.parentPos);
    parent->setScale(c.parentScale);
    parent->setRotation(c.parentRotation);
    Node* child = Node::create();
    // Without a content size the anchor would have no effect, as it is multiplied by it.
    child->setContentSize(Size(40, 20));
    child->setAnchorPoint(c.childAnchor);
    child->setPosition(c.childPos);
    child->setScaleX(c.childScaleX);
    child->setRotation(c.childRotation);
    child->setSkewX(c.childSkewX);
    parent->addChild(child);

    // The origin, a point outside the content and its far corner. In the second case the origin
    // lands on (80, 50): the anchor shifts it by (-20, -10) to (-10, 0) in the parent, which
    // doubles it and adds (100, 50).
    for (const Vec2& p : {Vec2(0, 0), Vec2(13, -7), Vec2(40, 20)}) {
        const Vec2 world = child->convertToWorldSpace(p);
        const Vec2 back = child->convertToNodeSpace(world);
        // The way back goes through an inverted matrix, so float rounding is allowed for.
        EXPECT_NEAR(back.x, p.x, 1e-3f);
        EXPECT_NEAR(back.y, p.y, 1e-3f);
    }
}

// From identity to a mix of rotation, uneven scale and skew. No scale is zero, since such a
// transform could not be undone.
INSTANTIATE_TEST_SUITE_P(Cases, NodeTransformTest,
                         ::testing::Values(TransformCase{{0, 0}, 1, 0, {0, 0}, {0, 0}, 1, 0, 0},
                                           TransformCase{{100, 50}, 2, 0, {10, 10}, {0.5f, 0.5f}, 1, 0, 0},
                                           TransformCase{{100, 50}, 0.5f, 30, {-20, 5}, {1, 0}, 3, 45, 0},
                                           TransformCase{
                                               {7, 9}, 1.5f, -90, {3, 4}, {0.25f, 0.75f}, 0.5f, 10, 15}));

TEST_F(NodeTest, ClockwiseRotationAndAnchorPlacement)
{
    Node* node = Node::create();
    node->setContentSize(Size(10, 10));
    node->setAnchorPoint(Vec2(0.5f, 0.5f));
    node->setPosition(100, 100);
    // The centre of the content sits on the position.
    const Vec2 centre = node->convertToWorldSpace(Vec2(5, 5));
    EXPECT_NEAR(centre.x, 100, 1e-4f);
    EXPECT_NEAR(centre.y, 100, 1e-4f);
    // 90 degrees clockwise turns the local +x axis towards -y.
    node->setRotation(90);
    // This point lies 5 to the right of the anchor. After the turn it lies 5 below it, at (100,
    // 95).
    const Vec2 right = node->convertToWorldSpace(Vec2(10, 5));
    EXPECT_NEAR(right.x, 100, 1e-4f);
    EXPECT_NEAR(right.y, 95, 1e-4f);
}

TEST_F(NodeTest, BoundingBoxOfAScaledNodeAndLayersIgnoreTheAnchor)
{
    Node* node = Node::create();
    node->setContentSize(Size(10, 20));
    node->setAnchorPoint(Vec2(0.5f, 0.5f));
    node->setPosition(100, 100);
    node->setScale(2);
    // The scaled size is 20 by 40 and the anchor its middle, so the origin is 100 - 10 = 90 and
    // 100 - 20 = 80.
    const Rect box = node->getBoundingBox();
    EXPECT_NEAR(box.origin.x, 90, 1e-4f);
    EXPECT_NEAR(box.origin.y, 80, 1e-4f);
    EXPECT_NEAR(box.size.width, 20, 1e-4f);
    EXPECT_NEAR(box.size.height, 40, 1e-4f);

    Layer* layer = Layer::create();
    // A layer takes the window size that the fixture has set.
    EXPECT_EQ(layer->getContentSize(), Size(1280, 720));
    layer->setPosition(10, 20);
    // The layer's corner sits exactly on its position; an anchor that counted would shift it by a
    // share of the content size.
    EXPECT_EQ(layer->convertToWorldSpace(Vec2::ZERO), Vec2(10, 20));
}

TEST_F(NodeTest, AncestorChainsAndAdditionalTransform)
{
    Node* root = Node::create();
    Node* middle = Node::create();
    Node* leaf = Node::create();
    root->addChild(middle);
    middle->addChild(leaf);
    root->setPosition(100, 0);
    middle->setPosition(10, 0);
    middle->setScale(2);
    leaf->setPosition(1, 1);

    // Up to (not including) the ancestor: root's offset is left out.
    const AffineTransform toRoot = leaf->getNodeToParentAffineTransform(root);
    // The leaf's (1, 1) is doubled by middle and moved by 10: (12, 2). The world position below
    // adds root's 100.
    EXPECT_EQ(PointApplyAffineTransform(Vec2(0, 0), toRoot), Vec2(12, 2));
    EXPECT_EQ(leaf->convertToWorldSpace(Vec2(0, 0)), Vec2(112, 2));

    // The additional transform applies after the node's own, in its local space.
    leaf->setAdditionalTransform(AffineTransformMakeIdentity());
    EXPECT_EQ(leaf->convertToWorldSpace(Vec2(0, 0)), Vec2(112, 2));
    leaf->setAdditionalTransform(AffineTransformTranslate(AffineTransform::IDENTITY, 5, 0));
    // The 5 is in the leaf's own space, so middle's scale doubles it: 112 + 10 = 122. Applied in
    // world space it would give 117.
    EXPECT_EQ(leaf->convertToWorldSpace(Vec2(0, 0)), Vec2(122, 2));
    // The cast picks the pointer overload; null takes the extra transform away again.
    leaf->setAdditionalTransform(static_cast<const Mat4*>(nullptr));
    EXPECT_EQ(leaf->convertToWorldSpace(Vec2(0, 0)), Vec2(112, 2));

    const Vec2 local = PointApplyAffineTransform(Vec2(112, 2), leaf->getWorldToNodeAffineTransform());
    EXPECT_NEAR(local.x, 0, 1e-4f);
    EXPECT_NEAR(local.y, 0, 1e-4f);
}

// A root taken as the child of its own descendant (or of itself) would close a loop: colour and
// opacity cascades, visits and clean-up would then recurse without end.
TEST_F(NodeTest, NodeRefusesItselfOrAnAncestorAsChild)
{
    Node* root = Node::create();
    Node* middle = Node::create();
    Node* leaf = Node::create();
    root->addChild(middle);
    middle->addChild(leaf);
    // With the cascade on in both upper nodes, the colour set at the end has to travel down to the
    // leaf.
    root->setCascadeColorEnabled(true);
    middle->setCascadeColorEnabled(true);

    // Tries root under its grandchild, its child and itself.
    for (Node* parent : {leaf, middle, root}) {
        parent->addChild(root);
        EXPECT_EQ(root->getParent(), nullptr);
    }
    leaf->addChild(leaf);
    EXPECT_EQ(leaf->getChildrenCount(), 0);

    // The tree is unchanged and a cascade through it ends.
    root->setColor(Color3B(10, 20, 30));
    EXPECT_EQ(leaf->getDisplayedColor(), Color3B(10, 20, 30));
    EXPECT_EQ(leaf->getParent(), middle);
    EXPECT_EQ(middle->getChildrenCount(), 1);
}

TEST_F(NodeTest, CascadeOpacityReachesDescendantsOnlyWhenEnabled)
{
    Node* parent = Node::create();
    Node* child = Node::create();
    Node* grandchild = Node::create();
    parent->addChild(child);
    child->addChild(grandchild);
    child->setOpacity(128);

    parent->setOpacity(128);
    EXPECT_EQ(child->getDisplayedOpacity(), 128);

    parent->setCascadeOpacityEnabled(true);
    child->setCascadeOpacityEnabled(true);
    // 128 * 128 / 255 is 64.25, cut to 64. The grandchild is opaque itself, so it shows the same
    // 64.
    EXPECT_EQ(child->getDisplayedOpacity(), 64);
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 64);

    // Switching the cascade off must also recompute the child, back to its own 128.
    parent->setCascadeOpacityEnabled(false);
    EXPECT_EQ(child->getDisplayedOpacity(), 128);
}

TEST_F(NodeTest, RemoveAndCleanupStopActionsAndTimersAndSendExit)
{
    Scene* scene = startScene();
    ProbeNode* node = ProbeNode::create("n", &log);
    scene->addChild(node);
    EXPECT_TRUE(node->isRunning());
    // No frame is run after this, so the timer does not fire; only its registration matters.
    node->schedule([](float) {}, 1.0f, "timer");
    EXPECT_TRUE(node->isScheduled("timer"));

    // Drops the entries written on entering, leaving those of the removal.
    log.clear();
    // Keeps the node alive for the questions asked after its removal.
    node->retain();
    node->removeFromParentAndCleanup(true);
    EXPECT_EQ(log, (std::vector<std::string>{"exitStart n", "exit n", "cleanup n"}));
    EXPECT_FALSE(node->isRunning());
    EXPECT_FALSE(node->isScheduled("timer"));
    node->release();
}

// A node whose draw queues a command of its own, then takes a node out of the tree: itself, or
// its own parent. The command runs when the renderer renders, after the visit.
class RemovingDrawNode : public Node {
public:
    // Lives in the test and not in the node, so it can still be read once the node is destroyed.
    struct Record {
        bool deleted = false;
        bool aliveAfterRemoval = false;
        bool aliveAtRender = false;
    };

    static RemovingDrawNode* create(bool removeParent, Record* record)
    {
        auto* node = new RemovingDrawNode();
        node->init();
        node->_removeParent = removeParent;
        node->_record = record;
        node->autorelease();
        return node;
    }

    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override
    {
        _command.init(0.0f, transform, flags);
        // The command captures the record and not the node, so it can report on a node that is
        // already gone.
        Record* record = _record;
        _command.func = [record] { record->aliveAtRender = !record->deleted; };
        // The renderer gets a pointer to a member of this node, so the node's memory must last
        // until the queue has run.
        renderer->addCommand(&_command);
        Node* victim = _removeParent ? getParent() : this;
        if (victim && victim->getParent()) {
            victim->removeFromParent();
            // The visit that called this draw still runs on the removed node.
            _record->aliveAfterRemoval = !_record->deleted;
        }
    }

protected:
    ~RemovingDrawNode() override { _record->deleted = true; }

private:
    bool _removeParent = false;
    Record* _record = nullptr;
    CustomCommand _command;
};

TEST_F(NodeTest, NodeLeavingTheTreeDuringItsDrawLivesUntilTheFrameIsRendered)
{
    for (bool removeParent : {false, true}) {
        SCOPED_TRACE(removeParent ? "draw removes the parent" : "draw removes the node itself");
        Node* root = Node::create();
        // Root has no parent to hold it, so it needs this reference to survive the draining of the
        // pool.
        root->retain();
        Node* parent = Node::create();
        root->addChild(parent);
        RemovingDrawNode::Record record;
        RemovingDrawNode* node = RemovingDrawNode::create(removeParent, &record);
        parent->addChild(node);
        // Child and sibling are there so that the visit has more to walk after the removal, in the
        // node's own children and in its parent's.
        node->addChild(ProbeNode::create("later", &log));
        parent->addChild(ProbeNode::create("sibling", &log));
        // Only the tree holds the nodes now, as it does a frame after they were made.
        drainPool();

        // Visit and render are called by hand, with no draining between them, so the pool can hold
        // the removed node until the check below.
        root->visit(director->getRenderer(), Mat4::IDENTITY, 0);
        director->getRenderer()->render();
        EXPECT_TRUE(record.aliveAfterRemoval);
        EXPECT_TRUE(record.aliveAtRender) << "the queued command of a removed node ran on freed memory";
        // Removing the parent empties root; removing just the node leaves the parent in place.
        EXPECT_EQ(root->getChildrenCount(), removeParent ? 0 : 1);
        // Gone with the frame's pool.
        drainPool();
        EXPECT_TRUE(record.deleted);
        root->release();
    }
}

// Queues a command that notes whether the node still lives when the renderer runs it.
class QueuingNode : public Node {
public:
    // ran tells a command that was never run from one that ran after the node's end, as both leave
    // aliveAtRender false.
    struct Record {
        bool deleted = false;
        bool ran = false;
        bool aliveAtRender = false;
    };

    static QueuingNode* create(Record* record)
    {
        auto* node = new QueuingNode();
        node->init();
        node->_record = record;
        node->autorelease();
        return node;
    }

    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override
    {
        _command.init(0.0f, transform, flags);
        Record* record = _record;
        _command.func = [record] {
            record->ran = true;
            record->aliveAtRender = !record->deleted;
        };
        renderer->addCommand(&_command);
    }

protected:
    ~QueuingNode() override { _record->deleted = true; }

private:
    Record* _record = nullptr;
    CustomCommand _command;
};

// Takes another node out of the tree in its own visit, as a layout that drops a node does.
class TakingOutNode : public Node {
public:
    static TakingOutNode* create(Node* victim)
    {
        auto* node = new TakingOutNode();
        node->init();
        node->_victim = victim;
        node->autorelease();
        return node;
    }

    // Removes the victim before its own visit goes on, so the removal falls between the victim's
    // visit and the rendering.
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override
    {
        if (_victim && _victim->getParent()) {
            _victim->removeFromParent();
        }
        Node::visit(renderer, parentTransform, parentFlags);
    }

private:
    // Holds no reference: one would keep the victim alive past the frame and spoil the check that
    // it is freed.
    Node* _victim = nullptr;
};

TEST_F(NodeTest, NodeTakenOutByALaterVisitLivesUntilTheFrameIsRendered)
{
    Scene* scene = startScene();
    QueuingNode::Record record;
    QueuingNode* queued = QueuingNode::create(&record);
    Node* holder = Node::create();
    holder->addChild(queued);
    // The lower z has the holder visited first, so its child's command is already queued when the
    // node at 1 takes the holder out.
    scene->addChild(holder, 0);
    scene->addChild(TakingOutNode::create(holder), 1);
    // Counted rather than written as a number, so the check does not depend on other children the
    // scene may have.
    const ptrdiff_t children = scene->getChildrenCount();
    // Only the tree holds the nodes now, as it does a frame after they were made.
    drainPool();

    // A full frame covers visit, render and the release of the removed nodes, so no draining by
    // hand is needed before the checks.
    director->mainLoop(1.0f / 60);
    EXPECT_EQ(scene->getChildrenCount(), children - 1);
    EXPECT_TRUE(record.ran);
    EXPECT_TRUE(record.aliveAtRender) << "the queued command of a node taken out ran on freed memory";
    EXPECT_TRUE(record.deleted) << "gone after the frame's render";
}

} // namespace

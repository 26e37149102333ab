/*
 * Exercises the lifetime of reference-counted objects: when autoreleased nodes die, how a retain
 * carries one past its pool's drain, and how a DeleteHold postpones deletion. The nodes report
 * their destruction through flags owned by the test, so a deletion can be seen without touching
 * freed memory. Pools are drained by a director frame, by drainPool, by the end of a scoped pool
 * or by the end of a thread. The remaining tests cover Value conversions and deep copies, and
 * matrix, rectangle and vertex layout basics.
 */
#include "EngineFixture.h"

#include "engine/base/DeleteHold.h"
#include "engine/base/Value.h"
#include "engine/math/AffineTransform.h"
#include "engine/math/Mat4.h"

#include <thread>

using namespace cocos2d;
using enginetest::EngineTest;
using enginetest::ProbeNode;

namespace {

class RefPoolTest : public EngineTest {};

TEST_F(RefPoolTest, ChildSurvivesTheFrameWhileOrphanIsFreedAtDrain)
{
    Scene* scene = startScene();
    bool childDeleted = false;
    bool orphanDeleted = false;
    ProbeNode* child = ProbeNode::create("child", nullptr, &childDeleted);
    ProbeNode::create("orphan", nullptr, &orphanDeleted);
    // This one reference belongs to the pool, which gives it up at the next drain.
    EXPECT_EQ(child->getReferenceCount(), 1u);

    // The count is compared with its starting value, so the test doesn't depend on what the scene
    // already holds.
    const ptrdiff_t before = scene->getChildrenCount();
    scene->addChild(child);
    EXPECT_EQ(scene->getChildrenCount(), before + 1);
    EXPECT_EQ(child->getReferenceCount(), 2u);

    // The frame drains the pool: the orphan goes from 1 to 0 and is deleted, the child from 2 to 1
    // and stays with the scene.
    director->mainLoop(1.0f / 60);
    EXPECT_TRUE(orphanDeleted);
    EXPECT_FALSE(childDeleted);
    EXPECT_EQ(child->getReferenceCount(), 1u);

    // The scene holds the last reference, so this deletes the child at once and the pointer is
    // dead afterwards.
    scene->removeChild(child);
    EXPECT_EQ(scene->getChildrenCount(), before);
    EXPECT_TRUE(childDeleted);
}

TEST_F(RefPoolTest, WorkerThreadObjectsGoToTheWorkersOwnPool)
{
    bool deleted = false;
    std::vector<std::string> log;
    ProbeNode* fromWorker = nullptr;
    std::thread worker([&] {
        // Created and autoreleased on the worker, then handed over with a retain.
        ProbeNode* node = ProbeNode::create("worker", &log, &deleted);
        // Without this retain the drain at thread exit would take the count from 1 to 0, and the
        // main thread would receive a dangling pointer.
        node->retain();
        fromWorker = node;
        EXPECT_TRUE(PoolManager::getInstance()->isObjectInPools(node));
    });
    // Joining does two things: it makes the worker's writes visible here, and it guarantees that
    // the worker's pool is gone before the checks.
    worker.join();
    // The worker's pool drained at thread exit; the retained reference keeps the node.
    ASSERT_NE(fromWorker, nullptr);
    EXPECT_FALSE(deleted);
    EXPECT_EQ(fromWorker->getReferenceCount(), 1u);
    EXPECT_FALSE(PoolManager::getInstance()->isObjectInPools(fromWorker));
    fromWorker->release();
    EXPECT_TRUE(deleted);
}

TEST_F(RefPoolTest, ScopedPoolReleasesOnlyItsOwnObjects)
{
    bool outerDeleted = false;
    bool innerDeleted = false;
    ProbeNode::create("outer", nullptr, &outerDeleted);
    {
        // While it is in scope this pool takes the newly autoreleased objects, so "inner" lands
        // here and "outer" stays in the pool that was current before.
        AutoreleasePool scoped;
        ProbeNode::create("inner", nullptr, &innerDeleted);
    }
    EXPECT_TRUE(innerDeleted);
    EXPECT_FALSE(outerDeleted);
    drainPool();
    EXPECT_TRUE(outerDeleted);
}

// A node that lets another go when it is deleted, as a parent lets its children go.
class OwningNode : public Node {
public:
    // Not autoreleased: the caller holds the one reference.
    static OwningNode* create(bool* deleted, Ref* owned)
    {
        auto* node = new OwningNode(deleted, owned);
        node->init();
        return node;
    }

protected:
    // Takes over a reference the caller already holds: nothing is retained here, yet the
    // destructor releases it.
    OwningNode(bool* deleted, Ref* owned) : _deleted(deleted), _owned(owned) {}
    ~OwningNode() override
    {
        *_deleted = true;
        _owned->release();
    }

private:
    bool* _deleted;
    Ref* _owned;
};

TEST_F(RefPoolTest, ObjectsLosingTheirLastReferenceInAHoldGoWhenTheLastHoldCloses)
{
    bool ownerDeleted = false;
    bool ownedDeleted = false;
    bool outsideDeleted = false;
    ProbeNode* owned = ProbeNode::create("owned", nullptr, &ownedDeleted);
    owned->retain();
    OwningNode* owner = OwningNode::create(&ownerDeleted, owned);
    ProbeNode* outside = ProbeNode::create("outside", nullptr, &outsideDeleted);
    outside->retain();
    bool revivedDeleted = false;
    ProbeNode* revived = ProbeNode::create("revived", nullptr, &revivedDeleted);
    revived->retain();
    // Drops the pool's references, which leaves the three probe nodes with one each, from their
    // retain calls. From here on a single release is the last one.
    drainPool();
    ASSERT_FALSE(outsideDeleted);

    {
        DeleteHold outer;
        {
            DeleteHold inner;
            // The count reaches zero here, but the open holds keep the object in memory.
            owner->release();
            EXPECT_FALSE(ownerDeleted);
        }
        EXPECT_FALSE(ownerDeleted) << "the outer hold is still open";
        // Taken up again after its last release: it lives on with its new owner.
        revived->release();
        // Touching the node after its last release is valid only because the hold still keeps it.
        // With the count back at 1, the closing hold has to leave it alone.
        revived->retain();
        // A hold keeps only what goes on its own thread.
        std::thread([outside] { outside->release(); }).join();
        EXPECT_TRUE(outsideDeleted);
    }
    // Closing the outer hold deletes the owner, whose destructor releases "owned" from 1 to 0, so
    // both are gone by now.
    EXPECT_TRUE(ownerDeleted);
    EXPECT_TRUE(ownedDeleted) << "what the kept object lets go goes at once";
    EXPECT_FALSE(revivedDeleted);
    EXPECT_EQ(revived->getReferenceCount(), 1u);
    revived->release();
    EXPECT_TRUE(revivedDeleted);
}

TEST(ValueTest, ConvertsBetweenKindsAndComparesDeeply)
{
    EXPECT_EQ(Value("12").asInt(), 12);
    EXPECT_FLOAT_EQ(Value("2.5").asFloat(), 2.5f);
    EXPECT_EQ(Value(3).asString(), "3");
    EXPECT_TRUE(Value("true").asBool());
    // A string is not true merely for having characters: "0" counts as false.
    EXPECT_FALSE(Value("0").asBool());
    EXPECT_TRUE(Value().isNull());

    ValueMap map;
    map["list"] = Value(ValueVector{Value(1), Value("two")});
    map["nested"] = Value(ValueMap{{"x", Value(1.5)}});
    Value copy(map);
    EXPECT_EQ(copy, Value(map));
    // Writes through references into the copy. The original must keep its 1.5, so the nested maps
    // can't be shared between the two.
    copy.asValueMap()["nested"].asValueMap()["x"] = Value(2.5);
    EXPECT_NE(copy, Value(map));
    // Asking a scalar for a container on a const value gives an empty one, never a crash.
    const Value scalar(5);
    EXPECT_TRUE(scalar.asValueMap().empty());
}

TEST(MathTest, MatrixInverseUndoesTranslateScaleRotate)
{
    Mat4 m;
    m.translate(10, -4, 0);
    m.rotateZ(0.7f);
    m.scale(2, 3, 1);
    const Mat4 product = m * m.getInversed();
    for (int i = 0; i < 16; ++i) {
        // The comparison needs a tolerance because the sine and cosine of 0.7 are rounded.
        EXPECT_NEAR(product.m[i], Mat4::IDENTITY.m[i], 1e-5f) << i;
    }
    // Column-major: the translation sits in m[12], m[13].
    Mat4 t;
    Mat4::createTranslation(7, 8, 0, &t);
    EXPECT_EQ(t.m[12], 7);
    EXPECT_EQ(t.m[13], 8);
    EXPECT_EQ(t.transformPoint2(Vec2(1, 1)), Vec2(8, 9));
}

TEST(MathTest, RectHelpersAndAffineBoundingBox)
{
    const Rect r(0, 0, 10, 10);
    // The far edges belong to the rect: 10 is inside, 10.1 is not.
    EXPECT_TRUE(r.containsPoint(Vec2(10, 10)));
    EXPECT_FALSE(r.containsPoint(Vec2(10.1f, 5)));
    EXPECT_TRUE(r.intersectsRect(Rect(5, 5, 10, 10)));
    EXPECT_FALSE(r.intersectsRect(Rect(11, 0, 5, 5)));

    // A 90 degree rotation of a 10 x 20 rect gives a 20 x 10 box.
    const AffineTransform rot = AffineTransformRotate(AffineTransform::IDENTITY, 3.14159265f / 2);
    // The rotation takes (x, y) to (-y, x), so x runs from -20 to 0 and y from 0 to 10. That is
    // why the origin moves to -20.
    const Rect box = RectApplyAffineTransform(Rect(0, 0, 10, 20), rot);
    EXPECT_NEAR(box.size.width, 20, 1e-4f);
    EXPECT_NEAR(box.size.height, 10, 1e-4f);
    EXPECT_NEAR(box.origin.x, -20, 1e-4f);

    EXPECT_FLOAT_EQ(Vec2(0, 0).distance(Vec2(3, 4)), 5);
    // 12 bytes of position, 4 of colour and 8 of texture coordinates make 24, and four vertices
    // make 96. Padding would change the stride of the vertex data.
    EXPECT_EQ(sizeof(V3F_C4B_T2F), 24u);
    EXPECT_EQ(sizeof(V3F_C4B_T2F_Quad), 96u);
}

} // namespace

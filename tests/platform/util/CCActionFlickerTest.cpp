/*
 * Steps a flicker action by hand on one node and checks that visibility changes per update, not
 * per elapsed time.
 */
#include "platform/util/CCActionFlicker.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/core/Node.h"

#include <gtest/gtest.h>

#include <cfloat>

TEST(CCActionFlicker, EachUpdateFlipsVisibility)
{
    // Owns the node and the actions that create returns, and releases them at the end of the test.
    cocos2d::AutoreleasePool pool;
    cocos2d::Node* node = cocos2d::Node::create();
    auto* flicker = qvutil::CCActionFlicker::create(1.0f);
    EXPECT_FALSE(flicker->getPhase());
    flicker->startWithTarget(node);

    // The phase starts false, so the first update shows the node.
    const bool expected[] = {true, false, true, false, true};
    for (bool visible : expected) {
        // Frame times do not matter: one change per update.
        flicker->step(0.001f);
        EXPECT_EQ(node->isVisible(), visible);
    }
    // Five steps of 0.001 seconds are far below the duration of 1.
    EXPECT_FALSE(flicker->isDone());

    auto* copy = flicker->clone();
    EXPECT_FLOAT_EQ(copy->getDuration(), 1.0f);
    EXPECT_FALSE(copy->getPhase());
}

TEST(CCActionFlicker, TinyDurationsAreRaisedToEpsilon)
{
    cocos2d::AutoreleasePool pool;
    EXPECT_FLOAT_EQ(qvutil::CCActionFlicker::create(0.0f)->getDuration(), FLT_EPSILON);
    EXPECT_FLOAT_EQ(qvutil::CCActionFlicker::create(-1.0f)->getDuration(), FLT_EPSILON);
}

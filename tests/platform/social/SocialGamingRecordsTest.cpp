/*
 * Checks who holds references to whom in the quest and request records, by reading reference
 * counts before and after each step. A quest keeps the nodes waiting for its image alive until the
 * image, or its absence, is delivered; a request keeps its sender alive until it is itself
 * destroyed.
 */
#include "platform/social/SocialGamingRecords.h"

#include "engine/core/Node.h"

#include <gtest/gtest.h>

namespace {

using qvutil::SocialGamingQuest;

TEST(SocialGamingRecordsTest, NullImageClearsTheWaitingNodesOnce)
{
    cocos2d::Node* waiting = cocos2d::Node::create();
    cocos2d::Node* shown = cocos2d::Node::create();
    cocos2d::Node* other = cocos2d::Node::create();
    waiting->addChild(shown, 0, 1);
    waiting->addChild(other, 0, 2);
    waiting->retain();

    auto* quest = new SocialGamingQuest("M", "q", "", "", "", 0, 0, "", "", 0, 0, nullptr);
    quest->addImage1Target(waiting);
    // One reference comes from create, one from the retain above and one from the quest.
    EXPECT_EQ(waiting->getReferenceCount(), 3u);
    quest->setImage1(nullptr);
    // The list must be empty after serving, or a later image would release the same node again.
    EXPECT_TRUE(quest->image1Targets.empty());
    EXPECT_EQ(quest->image1, nullptr);
    EXPECT_EQ(waiting->getChildByTag(1), nullptr) << "the shown image goes";
    EXPECT_NE(waiting->getChildByTag(2), nullptr) << "other children stay";
    EXPECT_EQ(waiting->getReferenceCount(), 2u) << "a served node is released";

    quest->release();
    waiting->release();
}

TEST(SocialGamingRecordsTest, RequestHoldsItsSenderAndData)
{
    auto* sender = new qvutil::SocialGamingPlayer("1", "Anna", "0");
    auto* request = new qvutil::SocialGamingRequest("r", sender, 3, new char[4]{'d', 'a', 't', 'a'}, 4);
    EXPECT_EQ(sender->getReferenceCount(), 2u);
    // The second call for the same key overwrites state and flag, so one entry remains.
    request->setPlayerState("p", 1, true);
    request->setPlayerState("p", 2, false);
    ASSERT_EQ(request->playerStates.size(), 1u);
    EXPECT_EQ(request->playerStates.at("p").state, 2);
    EXPECT_FALSE(request->playerStates.at("p").flag);
    request->release();
    EXPECT_EQ(sender->getReferenceCount(), 1u);
    sender->release();
}

} // namespace

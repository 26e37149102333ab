/*
 * Tests how messages find their receiver and who frees their data block. A receiver registers and
 * gets an id, messages carry that id, and delivery looks it up and calls the receiver, either
 * directly or when the main-thread queue is pumped. Receivers live on the stack here, so each test
 * unregisters them before returning.
 */
#include "platform/managers/NativeMessage.h"
#include "platform/mainthread/MainThreadQueue.h"
#include "platform/mainthread/NativeMessagePost.h"

#include <gtest/gtest.h>

namespace {

// Counts calls and remembers the last block; the keep flag is the return value and so decides
// whether the block changes hands.
struct Receiver : qvinternal::NativeMessageReceiverInterface {
    bool keep = false;
    int calls = 0;
    char* lastData = nullptr;
    bool onNativeMessage(int, const std::string&, const std::vector<std::string>&, int, char* data) override
    {
        ++calls;
        lastData = data;
        return keep;
    }
};

TEST(NativeMessageTest, ReceiverIdsGrowAndAreNeverReused)
{
    Receiver a;
    Receiver b;
    const int first = qvinternal::registerNativeMessageReceiver(&a);
    qvinternal::unregisterNativeMessageReceiver(first);
    const int second = qvinternal::registerNativeMessageReceiver(&b);
    EXPECT_GE(first, 1);
    // The first id is already free again, yet the next one is higher. A late message for a gone
    // receiver therefore cannot reach a newer one.
    EXPECT_EQ(second, first + 1);
    qvinternal::unregisterNativeMessageReceiver(second);
}

TEST(NativeMessageTest, DeliveryFreesTheBlockUnlessKept)
{
    Receiver receiver;
    const int id = qvinternal::registerNativeMessageReceiver(&receiver);

    qvinternal::NativeMessage refused{id, 1, "s", {}, 4, new char[4]};
    qvinternal::deliverNativeMessage(refused);
    EXPECT_EQ(receiver.calls, 1);
    // The message's pointer is cleared in both outcomes. Here the block was freed, so a leftover
    // pointer would dangle.
    EXPECT_EQ(refused.data, nullptr);

    receiver.keep = true;
    // The test keeps its own pointer, because delivery clears the one in the message even when the
    // receiver takes the block.
    char* block = new char[4];
    qvinternal::NativeMessage kept{id, 1, "s", {}, 4, block};
    qvinternal::deliverNativeMessage(kept);
    EXPECT_EQ(receiver.lastData, block);
    EXPECT_EQ(kept.data, nullptr);
    delete[] block;
    qvinternal::unregisterNativeMessageReceiver(id);
}

TEST(NativeMessageTest, MessageForAGoneReceiverIsDroppedAtDelivery)
{
    Receiver receiver;
    const int id = qvinternal::registerNativeMessageReceiver(&receiver);
    qvinternal::postNativeMessage(id, 7, "s", {"a"}, 3, new char[3]);
    // Unregistering between post and pump shows that the id is resolved at delivery and not when
    // the message is posted.
    qvinternal::unregisterNativeMessageReceiver(id);
    qvutil::processMainThreadQueue();
    EXPECT_EQ(receiver.calls, 0);
}

TEST(NativeMessageTest, PostedMessagesArriveAtTheNextPumpInOrder)
{
    struct Recording : qvinternal::NativeMessageReceiverInterface {
        std::vector<int> ids;
        bool onNativeMessage(int messageId, const std::string&, const std::vector<std::string>& args, int,
                             char*) override
        {
            ids.push_back(messageId);
            EXPECT_EQ(args, (std::vector<std::string>{"x", "y"}));
            return false;
        }
    } receiver;
    const int id = qvinternal::registerNativeMessageReceiver(&receiver);
    // Message ids out of numeric order make sure that the result reflects posting order and not
    // sorting.
    for (int messageId : {3, 1, 2}) {
        qvinternal::postNativeMessage(id, messageId, "s", {"x", "y"}, 0, nullptr);
    }
    EXPECT_TRUE(receiver.ids.empty());
    qvutil::processMainThreadQueue();
    EXPECT_EQ(receiver.ids, (std::vector<int>{3, 1, 2}));
    qvinternal::unregisterNativeMessageReceiver(id);
}

} // namespace

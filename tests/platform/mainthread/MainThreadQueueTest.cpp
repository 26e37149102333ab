/*
 * Checks the order in which one pump of the main-thread queue does its work, and the receiver that
 * files lambdas under message ids on top of it. Posting only stores a callback;
 * processMainThreadQueue, called here by hand in place of a frame, runs what was waiting, then the
 * frame hook, then the store step. Queue, hooks and receiver are shared by the process, so the
 * fixture empties and resets them around each test.
 */
#include "platform/mainthread/MainThreadQueue.h"
#include "platform/mainthread/LambdaReceiver.h"
#include "platform/mainthread/NativeMessagePost.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

class MainThreadQueueTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qvutil::initMainThreadQueue();
        // Runs whatever earlier tests left in the queue, so that it cannot mix with this test's
        // callbacks.
        qvutil::processMainThreadQueue();
    }
    void TearDown() override
    {
        // The hooks capture the fixture, so they must go before it is destroyed. They are cleared
        // ahead of the last pump, which then runs only leftover callbacks while the log still
        // exists.
        qvutil::setMainThreadFrameHook({});
        qvutil::setStoreCallbacksHook({});
        qvutil::processMainThreadQueue();
    }
    std::vector<std::string> log;
};

TEST_F(MainThreadQueueTest, CallbacksRunInPostingOrderThenTheFrameHookThenTheStoreStep)
{
    qvutil::setMainThreadFrameHook([this] { log.push_back("hook"); });
    qvutil::setStoreCallbacksHook([this] { log.push_back("store"); });
    qvutil::runOnMainThread([this] { log.push_back("a"); });
    qvutil::runOnMainThread([this] { log.push_back("b"); });
    // Posting from the pumping thread itself is queued too and does not run on the spot.
    EXPECT_TRUE(log.empty());

    qvutil::processMainThreadQueue();
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "hook", "store"}));
}

TEST_F(MainThreadQueueTest, ACallbackPostedByACallbackRunsAtTheNextPump)
{
    qvutil::runOnMainThread([this] {
        log.push_back("first");
        // Posted while the pump is running, this has to wait for the next one, so a callback that
        // keeps reposting itself cannot hold up a frame forever.
        qvutil::runOnMainThread([this] { log.push_back("second"); });
    });
    qvutil::processMainThreadQueue();
    EXPECT_EQ(log, (std::vector<std::string>{"first"}));
    qvutil::processMainThreadQueue();
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
}

TEST_F(MainThreadQueueTest, PostsFromOtherThreadsKeepTheirOrderPerThread)
{
    constexpr int kPerThread = 500;
    std::vector<int> seen;
    auto producer = [&seen](int base) {
        for (int i = 0; i < kPerThread; ++i) {
            // The value is copied into each callback. The shared vector needs no lock, because the
            // producers only post and the pushes happen later on the pumping thread.
            qvutil::runOnMainThread([&seen, value = base + i] { seen.push_back(value); });
        }
    };
    std::thread one(producer, 0);
    std::thread two(producer, 10000);
    one.join();
    two.join();
    qvutil::processMainThreadQueue();

    ASSERT_EQ(seen.size(), 2u * kPerThread);
    // Each limit starts one below its producer's first value, 0 and 10000. Values must rise
    // strictly within each range, but the two ranges may interleave freely. Together with the
    // total of 1000 this shows that nothing was lost, doubled or reordered within a thread.
    int lastLow = -1;
    int lastHigh = 9999;
    for (int value : seen) {
        int& last = value < 10000 ? lastLow : lastHigh;
        EXPECT_GT(value, last);
        last = value;
    }
}

TEST_F(MainThreadQueueTest, RemovedHooksAreNotCalled)
{
    qvutil::setMainThreadFrameHook([this] { log.push_back("hook"); });
    qvutil::setMainThreadFrameHook({});
    qvutil::processMainThreadQueue();
    EXPECT_TRUE(log.empty());
}

TEST_F(MainThreadQueueTest, LambdaReceiverCallsOneShotCallbacksOnce)
{
    const int receiverId = qvinternal::LambdaReceiver::initReceiver();
    // A second call registers nothing new and hands back the same id.
    EXPECT_EQ(qvinternal::LambdaReceiver::initReceiver(), receiverId);
    auto* receiver = qvinternal::LambdaReceiver::getInstance();

    std::vector<std::string> got;
    const unsigned int oneShot =
        receiver->addCallback(true, [&got](std::vector<std::string> args, unsigned int size, char*) {
            got.push_back(args.at(0) + ":" + std::to_string(size));
            // False means the callback did not take the data block, so the delivery remains its
            // owner.
            return false;
        });
    const unsigned int repeating =
        receiver->addCallback(false, [&got](std::vector<std::string>, unsigned int, char*) {
            got.push_back("repeat");
            return false;
        });
    EXPECT_GT(repeating, oneShot);

    // The callback id travels as the message id. Two rounds post four messages, but the one-shot
    // is gone after its first call, so its second message adds nothing and the result is "done:2",
    // "repeat", "repeat".
    for (int i = 0; i < 2; ++i) {
        qvinternal::postNativeMessage(receiverId, static_cast<int>(oneShot), "w", {"done"}, 2, new char[2]);
        qvinternal::postNativeMessage(receiverId, static_cast<int>(repeating), "w", {}, 0, nullptr);
    }
    EXPECT_TRUE(got.empty());
    qvutil::processMainThreadQueue();
    EXPECT_EQ(got, (std::vector<std::string>{"done:2", "repeat", "repeat"}));
    // A callback id never filed is refused (the delivery frees the block).
    EXPECT_FALSE(receiver->onNativeMessage(999999, "w", {}, 0, nullptr));
}

TEST_F(MainThreadQueueTest, LambdaReceiverCanKeepTheDataBlock)
{
    const int receiverId = qvinternal::LambdaReceiver::initReceiver();
    char* kept = nullptr;
    const unsigned int id = qvinternal::LambdaReceiver::getInstance()->addCallback(
        true, [&kept](std::vector<std::string>, unsigned int, char* data) {
            kept = data;
            // True hands the block over to the callback. The delivery must then leave it alone,
            // which is why the test reads it after the pump and frees it with delete[].
            return true;
        });
    char* block = new char[3]{'a', 'b', 'c'};
    qvinternal::postNativeMessage(receiverId, static_cast<int>(id), "w", {}, 3, block);
    qvutil::processMainThreadQueue();
    ASSERT_EQ(kept, block);
    EXPECT_EQ(kept[2], 'c');
    delete[] kept;
}

} // namespace

/*
 * Queues native messages for delivery on the main thread, owning each record and its data block
 * until then. The overload with separate arguments fills a record and moves it into the other,
 * where the receiver check and queueing happen.
 */
#include "platform/mainthread/NativeMessagePost.h"

#include "platform/mainthread/MainThreadQueue.h"

#include <memory>
#include <utility>

namespace qvinternal {

namespace {

// Frees the data block of a message that was never delivered (the queue was dropped at exit).
struct PendingMessageDeleter {
    void operator()(NativeMessage* message) const
    {
        delete[] message->data;
        delete message;
    }
};

} // namespace

void postNativeMessage(NativeMessage message)
{
    if (!hasNativeMessageReceivers()) {
        delete[] message.data;
        return;
    }
    // std::function needs a copyable callable, so the lambda shares the record; the deleter runs
    // when its last copy goes.
    std::shared_ptr<NativeMessage> pending(new NativeMessage(std::move(message)), PendingMessageDeleter());
    qvutil::runOnMainThread([pending]() { deliverNativeMessage(*pending); });
}

void postNativeMessage(int receiverId, int messageId, const std::string& sender,
                       const std::vector<std::string>& arguments, int dataSize, char* data)
{
    NativeMessage message;
    message.receiverId = receiverId;
    message.messageId = messageId;
    message.sender = sender;
    message.arguments = arguments;
    message.dataSize = dataSize;
    message.data = data;
    postNativeMessage(std::move(message));
}

} // namespace qvinternal

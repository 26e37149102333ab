#include "platform/managers/NativeMessage.h"

#include <atomic>
#include <map>

namespace qvinternal {

namespace {

// The table is created on the first registration and never destroyed, so messages still queued
// at process end can be dropped safely. It takes no lock: receivers change on the main thread
// only, and other threads only read the atomic "exists" flag.
std::map<int, NativeMessageReceiverInterface*>* s_receivers = nullptr;
std::atomic<bool> s_receiversExist{false};
int s_lastReceiverId = 0;

} // namespace

int registerNativeMessageReceiver(NativeMessageReceiverInterface* receiver)
{
    if (!s_receivers) {
        s_receivers = new std::map<int, NativeMessageReceiverInterface*>();
        s_receiversExist.store(true);
    }
    const int id = ++s_lastReceiverId;
    (*s_receivers)[id] = receiver;
    return id;
}

void unregisterNativeMessageReceiver(int receiverId)
{
    if (s_receivers) {
        s_receivers->erase(receiverId);
    }
}

bool hasNativeMessageReceivers()
{
    return s_receiversExist.load();
}

void deliverNativeMessage(NativeMessage& message)
{
    bool kept = false;
    if (s_receivers) {
        auto it = s_receivers->find(message.receiverId);
        if (it != s_receivers->end() && it->second) {
            kept = it->second->onNativeMessage(message.messageId, message.sender, message.arguments,
                                               message.dataSize, message.data);
        }
    }
    if (!kept) {
        delete[] message.data;
    }
    message.data = nullptr;
}

} // namespace qvinternal

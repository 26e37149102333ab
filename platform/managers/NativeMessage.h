// Native messages: how connectors that work on other threads or inside the platform's own
// callbacks report back to a receiver (a manager, the lambda receiver). Receivers register here
// and get an id; a message names its receiver by that id and is always delivered on the main
// thread. Posting goes through the main-thread queue: see platform/mainthread/NativeMessagePost.h.
#pragma once

#include <string>
#include <vector>

namespace qvinternal {

class NativeMessageReceiverInterface {
public:
    virtual ~NativeMessageReceiverInterface() = default;

    // Handles one message on the main thread. Returns true when the receiver keeps `data` (a
    // block allocated with new[]); otherwise the delivery frees it.
    virtual bool onNativeMessage(int messageId, const std::string& sender,
                                 const std::vector<std::string>& arguments, int dataSize, char* data) = 0;
};

struct NativeMessage {
    int receiverId = 0;
    int messageId = 0;
    std::string sender;
    std::vector<std::string> arguments;
    int dataSize = 0;
    // Owned by the message until a receiver keeps it; allocated with new[].
    char* data = nullptr;
};

// Files the receiver under a new id (1, 2, ...; ids are never reused) and returns the id.
// Main thread only.
int registerNativeMessageReceiver(NativeMessageReceiverInterface* receiver);

// Forgets the id; later messages for it are dropped at delivery. Main thread only.
void unregisterNativeMessageReceiver(int receiverId);

// Whether any receiver was ever registered. Posters on other threads only test this.
bool hasNativeMessageReceivers();

// Hands the message to its receiver. The message's data block is freed here unless the receiver
// kept it; either way `message.data` is null afterwards, so the block is freed exactly once.
void deliverNativeMessage(NativeMessage& message);

} // namespace qvinternal

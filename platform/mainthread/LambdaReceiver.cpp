/*
 * Files callbacks under increasing ids and runs the matching one when a native message arrives.
 * addCallback hands out the id, onNativeMessage looks it up, and one-shot entries go after their
 * call. The table has no lock, so filing and delivery belong on one thread.
 */
#include "platform/mainthread/LambdaReceiver.h"

#include <map>
#include <utility>

namespace qvinternal {

namespace {

struct CallbackEntry {
    LambdaReceiver::Callback callback;
    bool oneShot = false;
};

// Process-wide, independent of the receiver instance: ids from 1, never reused.
std::map<unsigned int, CallbackEntry>& callbacks()
{
    static std::map<unsigned int, CallbackEntry> map;
    return map;
}

unsigned int s_lastCallbackId = 0;

} // namespace

LambdaReceiver::~LambdaReceiver()
{
    if (m_receiverId > 0) {
        unregisterNativeMessageReceiver(m_receiverId);
    }
}

int LambdaReceiver::initReceiver()
{
    LambdaReceiver* receiver = getInstance();
    if (receiver->m_receiverId == 0) {
        receiver->m_receiverId = registerNativeMessageReceiver(receiver);
    }
    return receiver->m_receiverId;
}

unsigned int LambdaReceiver::addCallback(bool oneShot, Callback callback)
{
    const unsigned int id = ++s_lastCallbackId;
    callbacks()[id] = CallbackEntry{std::move(callback), oneShot};
    return id;
}

bool LambdaReceiver::onNativeMessage(int messageId, const std::string& sender,
                                     const std::vector<std::string>& arguments, int dataSize, char* data)
{
    auto& map = callbacks();
    auto it = map.find(static_cast<unsigned int>(messageId));
    // An unknown id, such as a one-shot already used, reports false: the data was not kept.
    if (it == map.end()) {
        return false;
    }
    // Works on a copy because the callback may change the table, and erasing its own entry would
    // destroy the function while it runs.
    const Callback callback = it->second.callback;
    const bool oneShot = it->second.oneShot;
    bool kept = false;
    if (callback) {
        kept = callback(arguments, static_cast<unsigned int>(dataSize), data);
    }
    if (oneShot) {
        // The callback may have filed or removed entries; look the id up again.
        map.erase(static_cast<unsigned int>(messageId));
    }
    return kept;
}

} // namespace qvinternal

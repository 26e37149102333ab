// The native-message receiver that turns a message into a call of a callback filed under the
// message id. A component that wants an answer on the main thread files a callback here, hands
// the receiver id and the returned message id to a worker, and the worker posts its result.
#pragma once

#include "engine/base/Ref.h"
#include "platform/managers/CCSingleton.h"
#include "platform/managers/NativeMessage.h"

#include <functional>
#include <string>
#include <vector>

namespace qvinternal {

class LambdaReceiver : public NativeMessageReceiverInterface,
                       public qvutil::CCSingleton<LambdaReceiver>,
                       public cocos2d::Ref {
public:
    // Arguments, data size and data of the message; returns true when it keeps the data block.
    using Callback = std::function<bool(std::vector<std::string>, unsigned int, char*)>;

    LambdaReceiver() = default;
    ~LambdaReceiver() override;

    // Creates the singleton when needed and registers it as native-message receiver once;
    // the platform initialisation calls this. Returns the receiver id.
    static int initReceiver();

    // Files a callback and returns the message id to post to it. Main thread.
    unsigned int addCallback(bool oneShot, Callback callback);

    int getReceiverId() const { return m_receiverId; }
    void setReceiverId(int receiverId) { m_receiverId = receiverId; }

    bool onNativeMessage(int messageId, const std::string& sender, const std::vector<std::string>& arguments,
                         int dataSize, char* data) override;

private:
    int m_receiverId = 0;
};

} // namespace qvinternal

// Posting native messages (see platform/managers/NativeMessage.h). A posted message travels
// through the main-thread queue and is delivered at the next pump, in posting order.
#pragma once

#include "platform/managers/NativeMessage.h"

#include <string>
#include <vector>

namespace qvinternal {

// Any thread. The message takes over `data` (allocated with new[], or null). When no receiver
// was ever registered the message is dropped at once and its data freed.
void postNativeMessage(int receiverId, int messageId, const std::string& sender,
                       const std::vector<std::string>& arguments, int dataSize, char* data);

// The same for a record built by the caller; the record's data block is taken over.
void postNativeMessage(NativeMessage message);

} // namespace qvinternal

/*
 * Answers a more-games request with a posted message and turns that message into delegate calls.
 * The dummy addresses it to the manager's receiver id and names its own module as sender;
 * onNativeMessage then picks the delegates by that sender.
 */
#include "platform/moregames/MoreGamesManager.h"

#include "platform/config/ModuleConfiguration.h"
#include "platform/mainthread/NativeMessagePost.h"

namespace qvinternal {

void MoreGamesBackendDummy::showMoreGames()
{
    if (auto* manager = qvutil::MoreGamesManager::peekInstance()) {
        // Registered ids start at 1; without a positive id nothing is posted and no delegate hears
        // an answer.
        if (manager->getReceiverId() > 0) {
            postNativeMessage(manager->getReceiverId(), MoreGamesClosedMessage, getName(), {}, 0, nullptr);
        }
    }
}

} // namespace qvinternal

namespace qvutil {

MoreGamesManager::MoreGamesManager() : AbstractManager("MoreGamesManager")
{
    qvinternal::configureModules(this);
}

qvinternal::MoreGamesConnector* MoreGamesManager::createDummyBackend(const std::string& name)
{
    return new qvinternal::MoreGamesBackendDummy(name);
}

bool MoreGamesManager::onNativeMessage(int messageId, const std::string& sender,
                                       const std::vector<std::string>&, int, char*)
{
    if (messageId != qvinternal::MoreGamesClosedMessage) {
        return false;
    }
    // Copies: the delegate may delete this manager, so nothing of it is touched after the calls.
    const std::string module = sender;
    const std::vector<MoreGamesDelegate*> delegates = getDelegates(module);
    for (MoreGamesDelegate* delegate : delegates) {
        delegate->onMoreGamesClosed(module);
    }
    // A plain constant, so returning it reads no member of a manager a delegate may have deleted.
    return false;
}

} // namespace qvutil

/*
 * Connects the dialog modules to the game: construction applies the module configuration, and
 * answers arrive later as native messages that are passed on to the sender's delegates.
 */
#include "platform/dialogs/DialogManager.h"

#include "platform/config/ModuleConfiguration.h"
#include "platform/util/ParseInt.h"

namespace qvutil {

DialogManager::DialogManager() : AbstractManager("DialogManager")
{
    qvinternal::configureModules(this);
}

qvinternal::DialogConnector* DialogManager::createDummyBackend(const std::string& name)
{
    return new qvinternal::DialogBackendDummy(name);
}

bool DialogManager::onNativeMessage(int messageId, const std::string& sender,
                                    const std::vector<std::string>& arguments, int, char*)
{
    // An answer without arguments has nothing to report; every poster sends exactly one.
    if (messageId != qvinternal::DialogAnswerMessage || arguments.empty())
        return false;
    int answer = 0;
    parseInt(arguments.front(), answer);
    // The list is fetched when the message is handled, so it holds the delegates known then, not
    // those known when the answer was posted.
    for (DialogDelegate* delegate : getDelegates(sender))
        delegate->onDialogAnswer(sender, answer);
    return false;
}

} // namespace qvutil

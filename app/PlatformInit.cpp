#include "app/PlatformInit.h"

#include "app/PlatformStartup.h"
#include "framework/l10n/Localization.h"
#include "platform/config/BackendRegistration.h"
#include "platform/dialogs/InfoDialog.h"
#include "platform/mainthread/LambdaReceiver.h"
#include "platform/mainthread/MainThreadQueue.h"
#include "platform/store/StoreClient.h"

namespace qvutil {

namespace {
bool s_initialised = false;
}

void initPlatform()
{
    if (s_initialised) {
        return;
    }
    // The save root is created and both roots are set before anything opens a file; then device
    // information and "framework.plist".
    initPlatformFilesAndDevice();
    initMainThreadQueue();
    qvinternal::registerBackends();
    // The about page reads the text table of the framework above this layer.
    qvinternal::setInfoTextLookup([](const std::string& key) { return Localization::getTextRef(key); });
    qvinternal::LambdaReceiver::initReceiver();
    // The game runs on without the store platform when it does not start.
    SteamAPI_Init();
    setStoreCallbacksHook(&SteamAPI_RunCallbacks);
    s_initialised = true;
}

bool isPlatformInitialised()
{
    return s_initialised;
}

} // namespace qvutil

// The back-end registration run once by the platform initialisation, after the main-thread queue
// exists and before the store platform starts: the plugin records, then the factories of the
// three real back ends. Header-only on purpose: the back ends live in libraries that themselves
// read the module configuration, so only the process shell, which links them all, includes this.
#pragma once

#include "platform/config/PluginRegistry.h"
#include "platform/dialogs/InfoDialog.h"
#include "platform/input/InputBackendSystem.h"
#include "platform/input/InputManager.h"
#include "platform/managers/ModuleDescriptor.h"
#include "platform/social/SocialGamingBackendSteam.h"
#include "platform/social/SocialGamingManager.h"

#include <memory>
#include <string>

namespace qvinternal {

inline InputConnector* createInputBackendSystem(const std::string& moduleName, const std::string& backendName)
{
    return new InputBackendSystem(moduleName, backendName);
}

inline SocialGamingConnector* createSocialGamingBackendSteam(const std::string& moduleName,
                                                             const std::string& backendName)
{
    return new SocialGamingBackendSteam(moduleName, backendName);
}

inline void registerBackends()
{
    registerPlugins();

    using DialogDescriptor = ModuleDescriptor<qvutil::DialogManager, DialogConnector, qvutil::DialogDelegate>;
    using InputDescriptor = ModuleDescriptor<qvutil::InputManager, InputConnector, qvutil::InputDelegate>;
    using SocialDescriptor =
        ModuleDescriptor<qvutil::SocialGamingManager, SocialGamingConnector, qvutil::SocialGamingDelegate>;

    registerModuleDescriptor(std::make_shared<DialogDescriptor>("info", &createInfoDialogConnector));
    registerModuleDescriptor(std::make_shared<InputDescriptor>("system", &createInputBackendSystem));
    registerModuleDescriptor(std::make_shared<SocialDescriptor>("steam", &createSocialGamingBackendSteam));
}

} // namespace qvinternal

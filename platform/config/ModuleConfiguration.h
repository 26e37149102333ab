// The compiled-in module configuration: which modules each platform manager serves, the back
// end of each module and its options. There is no configuration file. A manager applies its
// set-up at the end of its constructor with `configureModules(this)`, the only moment at which
// `addModule` and `setOption` still take effect.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace qvinternal {

struct ModuleSetup {
    std::string moduleName;
    std::string backendName;
    // In the order they are set.
    std::vector<std::pair<std::string, std::string>> options;
};

// The set-up of the manager with this name ("MoreGamesManager", "AnalyticsManager",
// "DialogManager", "InputManager", "SocialGamingManager"), in the order it is applied; empty for
// any other name.
const std::vector<ModuleSetup>& getModuleSetup(const std::string& managerName);

// Adds the manager's modules, each followed by its options, in configuration order.
template <typename Manager> void configureModules(Manager* manager)
{
    for (const ModuleSetup& setup : getModuleSetup(manager->getManagerName())) {
        manager->addModule(setup.moduleName, setup.backendName);
        for (const auto& [key, value] : setup.options) {
            manager->setOption(setup.moduleName, key, value);
        }
    }
}

// Option keys the platform layer names, with their readers noted where they have one.
namespace options {
// Read by the info dialog.
inline constexpr const char* InfoDebugLogs = "info.debug.logs";
inline constexpr const char* InfoTitle = "info.title";
inline constexpr const char* InfoMessage = "info.message";
inline constexpr const char* InfoBackButton = "info.back.button";
inline constexpr const char* InfoPolicyButton = "info.policy.button";
inline constexpr const char* InfoPolicyUrl = "info.policy.url";
inline constexpr const char* InfoCustomText = "info.custom.text";
// Read by nobody.
inline constexpr const char* InfoUsePage = "info.use.page";
inline constexpr const char* SteamDebugLogs = "steam.debug.logs";
inline constexpr const char* SocialGamingDebugLogs = "socialgamingmanager.debug.enable.logs";
inline constexpr const char* InputDebugLogs = "inputmanager.debug.logs";
// Read by the input connector: the address of a remote key-map file. Never set here, so no
// download takes place.
inline constexpr const char* InputRemoteKeymapUrl = "inputmanager.remote.keymap.url";
// The save-data file name of a downloaded key map.
inline constexpr const char* RemoteKeymapFileName = "qvinternal_remote_keymap.xml";
} // namespace options

} // namespace qvinternal

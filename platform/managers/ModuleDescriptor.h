// One back end that can be created for manager M, and the per-manager registry of them that the
// platform initialisation fills (see ModuleConfiguration in platform/config).
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>

namespace qvinternal {

template <typename M, typename C, typename D> struct ModuleDescriptor {
    using Factory = C* (*)(const std::string& moduleName, const std::string& backendName);

    ModuleDescriptor(std::string name, Factory create) : backendName(std::move(name)), factory(create) {}

    std::string backendName;
    // Returns a new connector, or null when it cannot create one.
    Factory factory = nullptr;
};

// The registry of manager M: back-end name to descriptor. Created on first use, destroyed at
// process exit; only the main thread touches it.
template <typename M, typename C, typename D>
std::map<std::string, std::shared_ptr<ModuleDescriptor<M, C, D>>>& getModuleRegistry()
{
    static std::map<std::string, std::shared_ptr<ModuleDescriptor<M, C, D>>> registry;
    return registry;
}

// Files the descriptor under its back-end name; a name already registered keeps its first one.
template <typename M, typename C, typename D>
void registerModuleDescriptor(const std::shared_ptr<ModuleDescriptor<M, C, D>>& descriptor)
{
    if (descriptor) {
        getModuleRegistry<M, C, D>().emplace(descriptor->backendName, descriptor);
    }
}

} // namespace qvinternal

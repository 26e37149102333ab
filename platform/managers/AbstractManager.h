// The template every platform manager is built from (more-games, analytics, dialogs, social
// gaming, input). A manager is a platform singleton serving named modules; each module names a
// back end. `init` creates one connector per module through the back-end registry, and a dummy
// connector (which does nothing and answers false) stands in wherever a back end is missing or
// fails, so platform services never fail loudly. Answers reach the game through delegates;
// connectors on other threads report through native messages delivered on the main thread.
#pragma once

#include "engine/base/Ref.h"
#include "platform/managers/AbstractBackendConnector.h"
#include "platform/managers/CCSingleton.h"
#include "platform/managers/ModuleDescriptor.h"
#include "platform/managers/ModuleOptions.h"
#include "platform/managers/NativeMessage.h"

#include <algorithm>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace qvinternal {

// M the manager class, C its connector base, D its delegate interface.
template <typename M, typename C, typename D>
class AbstractManager : public qvutil::CCSingleton<M>,
                        public cocos2d::Ref,
                        public NativeMessageReceiverInterface {
public:
    explicit AbstractManager(std::string managerName) : m_managerName(std::move(managerName)) {}

    ~AbstractManager() override
    {
        if (m_receiverId > 0) {
            unregisterNativeMessageReceiver(m_receiverId);
        }
        for (auto& entry : m_moduleDelegates) {
            releaseDelegates(entry.second);
        }
        m_moduleDelegates.clear();
        releaseDelegates(m_generalDelegates);
        m_generalDelegates.clear();
        for (auto& entry : m_connectors) {
            delete entry.second;
        }
        m_connectors.clear();
        m_moduleOptions.clear();
        m_moduleBackends.clear();
    }

    // Creates, initialises and starts the connectors. Does nothing when already initialised.
    virtual void init()
    {
        if (m_initialized) {
            return;
        }
        if (!m_managerName.empty()) {
            m_receiverId = registerNativeMessageReceiver(this);
        }

        // Ordinary connectors go to the front (so they end in reverse module order), the
        // configuration connectors to the back, so those are initialised after all others.
        std::list<C*> created;
        auto& registry = getModuleRegistry<M, C, D>();
        for (const auto& [moduleName, backendName] : m_moduleBackends) {
            C* connector = nullptr;
            auto it = registry.find(backendName);
            if (it != registry.end() && it->second && it->second->factory) {
                connector = it->second->factory(moduleName, backendName);
            }
            if (!connector) {
                connector = createDummyBackend(moduleName);
            }
            if (connector->getBackendName() == "metaconfig") {
                created.push_back(connector);
            } else {
                created.push_front(connector);
            }
        }

        for (C* connector : created) {
            if (connector->init()) {
                fileConnector(connector);
            } else {
                C* dummy = createDummyBackend(connector->getName());
                dummy->init();
                fileConnector(dummy);
                delete connector;
            }
        }

        if (m_connectors.empty()) {
            C* dummy = createDummyBackend("DummyModule");
            dummy->init();
            fileConnector(dummy);
        }

        for (auto& entry : m_connectors) {
            entry.second->start();
        }
        m_initialized = true;
    }

    // For an empty name the only connector when there is exactly one; otherwise the connector
    // filed under the name. Null when there is none.
    virtual C* getConnector(const std::string& moduleName) const
    {
        if (moduleName.empty()) {
            return m_connectors.size() == 1 ? m_connectors.begin()->second : nullptr;
        }
        auto it = m_connectors.find(moduleName);
        return it != m_connectors.end() ? it->second : nullptr;
    }

    // A new dummy connector of the manager's family, named `name`, back end "dummy".
    virtual C* createDummyBackend(const std::string& name) = 0;

    // Adds a module served by `backendName`. A known module keeps its back end and loses its
    // options. Ignored once initialised.
    void addModule(const std::string& moduleName, const std::string& backendName)
    {
        if (m_initialized) {
            return;
        }
        m_moduleBackends.emplace(moduleName, backendName);
        m_moduleOptions[moduleName].clear();
    }

    // Ignored once initialised and for a module that was never added.
    void setOption(const std::string& moduleName, const std::string& key, const std::string& value)
    {
        if (m_initialized) {
            return;
        }
        auto it = m_moduleOptions.find(moduleName);
        if (it != m_moduleOptions.end()) {
            it->second[key] = value;
        }
    }

    // A copy of the module's options; empty for a module that was never added.
    ModuleOptions getModuleOptions(const std::string& moduleName) const
    {
        auto it = m_moduleOptions.find(moduleName);
        return it != m_moduleOptions.end() ? it->second : ModuleOptions();
    }

    // Registers a delegate for one module, or for every module without a list of its own when
    // the name is empty. A delegate that is a Ref is retained until the manager goes.
    void addDelegate(D* delegate, const std::string& moduleName = "")
    {
        if (!delegate) {
            return;
        }
        std::vector<D*>& list = moduleName.empty() ? m_generalDelegates : m_moduleDelegates[moduleName];
        if (std::find(list.begin(), list.end(), delegate) != list.end()) {
            return;
        }
        if (auto* ref = dynamic_cast<cocos2d::Ref*>(delegate)) {
            ref->retain();
        }
        list.push_back(delegate);
    }

    // A copy of the delegates that hear about `moduleName`: its own list when it has one,
    // otherwise the general delegates.
    std::vector<D*> getDelegates(const std::string& moduleName) const
    {
        if (!moduleName.empty()) {
            auto it = m_moduleDelegates.find(moduleName);
            if (it != m_moduleDelegates.end()) {
                return it->second;
            }
        }
        return m_generalDelegates;
    }

    bool isInitialized() const { return m_initialized; }
    const std::string& getManagerName() const { return m_managerName; }
    int getReceiverId() const { return m_receiverId; }
    const std::map<std::string, C*>& getConnectors() const { return m_connectors; }

private:
    void fileConnector(C* connector)
    {
        auto it = m_connectors.find(connector->getName());
        if (it != m_connectors.end()) {
            // Names come from the module names and are unique; a second one would leak.
            delete it->second;
            it->second = connector;
        } else {
            m_connectors.emplace(connector->getName(), connector);
        }
    }

    static void releaseDelegates(std::vector<D*>& delegates)
    {
        for (D* delegate : delegates) {
            if (auto* ref = dynamic_cast<cocos2d::Ref*>(delegate)) {
                ref->release();
            }
        }
    }

    bool m_initialized = false;
    std::map<std::string, ModuleOptions> m_moduleOptions;
    std::map<std::string, std::string> m_moduleBackends;
    std::string m_managerName;
    int m_receiverId = 0;
    std::map<std::string, C*> m_connectors;
    std::map<std::string, std::vector<D*>> m_moduleDelegates;
    std::vector<D*> m_generalDelegates;
};

} // namespace qvinternal

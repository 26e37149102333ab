// Base of every connector of manager M: the object that talks to one back end for one module.
// Connector families (more-games, analytics, dialogs, social gaming, input) add their own
// operations after `init` and `start`.
#pragma once

#include <string>
#include <utility>

namespace qvinternal {

template <typename M> class AbstractBackendConnector {
public:
    AbstractBackendConnector(std::string name, std::string backendName, std::string extra = "", int kind = 3)
        : m_name(std::move(name)), m_backendName(std::move(backendName)), m_extra(std::move(extra)),
          m_kind(kind)
    {
    }

    virtual ~AbstractBackendConnector() = default;

    // Called once by the manager's init; a false result replaces the connector by a dummy.
    virtual bool init() { return true; }
    // Called once after every connector of the manager was initialised.
    virtual void start() {}

    // The module this connector serves.
    const std::string& getName() const { return m_name; }
    // "dummy" for dummies; "metaconfig" marks a configuration connector, initialised last.
    const std::string& getBackendName() const { return m_backendName; }
    const std::string& getExtra() const { return m_extra; }
    int getKind() const { return m_kind; }

private:
    std::string m_name;
    std::string m_backendName;
    std::string m_extra;
    int m_kind;
};

} // namespace qvinternal

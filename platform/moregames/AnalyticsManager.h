// The analytics service. The game reports map starts and ends, buildings, levels, research and
// prestige; the only module "Analytics" is served by the dummy, which drops every report. The
// manager is initialised at start-up only when the player accepted analytics, so without that no
// connector exists and a report costs one singleton look-up.
#pragma once

#include "engine/base/Ref.h"
#include "platform/managers/AbstractBackendConnector.h"
#include "platform/managers/AbstractManager.h"

#include <string>
#include <vector>

namespace qvutil {
class AnalyticsManager;
}

namespace qvinternal {

class AnalyticsConnector : public AbstractBackendConnector<qvutil::AnalyticsManager> {
public:
    using AbstractBackendConnector<qvutil::AnalyticsManager>::AbstractBackendConnector;

    virtual void startSession() = 0;
    virtual void endSession() = 0;
    virtual void logEvent(const std::string& eventName, const std::string& parameterName,
                          const std::string& parameterValue) = 0;
    virtual void logScreen(const std::string& screenName) = 0;
    virtual void setUserProperty(const std::string& key, const std::string& value) = 0;
    // The scenario id of the running game.
    virtual void setScenarioId(const std::string& scenarioId) = 0;
};

class AnalyticsBackendDummy : public AnalyticsConnector {
public:
    explicit AnalyticsBackendDummy(const std::string& moduleName) : AnalyticsConnector(moduleName, "dummy") {}

    void startSession() override {}
    void endSession() override {}
    void logEvent(const std::string&, const std::string&, const std::string&) override {}
    void logScreen(const std::string&) override {}
    void setUserProperty(const std::string&, const std::string&) override {}
    void setScenarioId(const std::string&) override {}
};

} // namespace qvinternal

namespace qvutil {

// Analytics has no delegate callbacks; the delegate type is the engine's base object.
class AnalyticsManager
    : public qvinternal::AbstractManager<AnalyticsManager, qvinternal::AnalyticsConnector, cocos2d::Ref> {
public:
    AnalyticsManager();

    qvinternal::AnalyticsConnector* createDummyBackend(const std::string& name) override;

    // Analytics connectors send nothing back: every message is ignored.
    bool onNativeMessage(int messageId, const std::string& sender, const std::vector<std::string>& arguments,
                         int dataSize, char* data) override;
};

// Reports one event through the single analytics connector when the manager is initialised;
// otherwise nothing happens. Creates the manager on first use.
void reportAnalyticsEvent(const std::string& eventName, const std::string& parameterName,
                          const std::string& parameterValue);

// Tells the analytics connector the running game's scenario id, under the same rule.
void reportAnalyticsScenarioId(const std::string& scenarioId);

} // namespace qvutil

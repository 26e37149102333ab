/*
 * Passes the game's event and scenario reports to the analytics connector. Both report functions
 * fetch the connector anew through activeConnector and skip the report when it gives null, so
 * callers need no check of their own.
 */
#include "platform/moregames/AnalyticsManager.h"

#include "platform/config/ModuleConfiguration.h"

namespace qvutil {

namespace {

qvinternal::AnalyticsConnector* activeConnector()
{
    AnalyticsManager* manager = AnalyticsManager::getInstance();
    // Tested first, so getConnector is not asked before the manager is initialised.
    return manager->isInitialized() ? manager->getConnector("") : nullptr;
}

} // namespace

AnalyticsManager::AnalyticsManager() : AbstractManager("AnalyticsManager")
{
    qvinternal::configureModules(this);
}

qvinternal::AnalyticsConnector* AnalyticsManager::createDummyBackend(const std::string& name)
{
    return new qvinternal::AnalyticsBackendDummy(name);
}

bool AnalyticsManager::onNativeMessage(int, const std::string&, const std::vector<std::string>&, int, char*)
{
    // False leaves any data block to the delivery, which frees it.
    return false;
}

void reportAnalyticsEvent(const std::string& eventName, const std::string& parameterName,
                          const std::string& parameterValue)
{
    if (auto* connector = activeConnector()) {
        connector->logEvent(eventName, parameterName, parameterValue);
    }
}

void reportAnalyticsScenarioId(const std::string& scenarioId)
{
    if (auto* connector = activeConnector()) {
        connector->setScenarioId(scenarioId);
    }
}

} // namespace qvutil

/*
 * Passes the pair on only after the manager, its initialisation and its connector have been
 * checked in that order; a failed check drops it silently.
 */
#include "scenes/core/RichPresence.h"

#include "platform/social/SocialGamingManager.h"

namespace varnholt {

void setRichPresence(const std::string& key, const std::string& value)
{
    qvutil::SocialGamingManager* manager = qvutil::SocialGamingManager::getInstance();
    if (!manager || !manager->isInitialised()) {
        return;
    }
    if (qvinternal::SocialGamingConnector* connector = manager->getConnector("")) {
        connector->setRichPresence(key.c_str(), value.c_str());
    }
}

} // namespace varnholt

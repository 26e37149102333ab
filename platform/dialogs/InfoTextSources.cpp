/*
 * Supplies the fixed legal notice and gathers the description keys of the registered plugins,
 * skipping null entries but keeping empty keys in the list.
 */
#include "platform/dialogs/InfoTextSources.h"

#include "platform/config/PluginRegistry.h"

namespace qvinternal {

std::string legalNoticeText()
{
    return "\xC2\xA9 2019 Quellfield. All rights reserved.";
}

std::vector<std::string> pluginDescriptionKeys()
{
    std::vector<std::string> keys;
    for (const qvutil::PluginInfo* plugin : qvutil::getPlugins()) {
        if (plugin)
            keys.push_back(plugin->getDescriptionKey());
    }
    return keys;
}

} // namespace qvinternal

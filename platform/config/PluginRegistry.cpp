/*
 * Keeps one process-wide list of plugin records in registration order. registerPlugins adds the
 * built-in records, and readers get the list as a copy or as a text listing.
 */
#include "platform/config/PluginRegistry.h"

#include <utility>

namespace qvutil {

namespace {

// Created by the first registration; entries are never freed.
std::vector<PluginInfo*>* s_registry = nullptr;

} // namespace

PluginInfo::PluginInfo(std::string name, std::string version, std::string descriptionKey)
    : m_name(std::move(name)), m_version(std::move(version)), m_descriptionKey(std::move(descriptionKey))
{
}

// Stores the pointer itself without checking for null or duplicates; the record must stay alive,
// since later listings dereference it.
void registerPlugin(PluginInfo* plugin)
{
    if (!s_registry) {
        s_registry = new std::vector<PluginInfo*>();
    }
    s_registry->push_back(plugin);
}

// The vector is a copy, but its pointers refer to the registered records themselves.
std::vector<PluginInfo*> getPlugins()
{
    return s_registry ? *s_registry : std::vector<PluginInfo*>();
}

// Gives an empty string before the first registration, otherwise a count line and one line per
// plugin.
std::string formatPluginRegistry()
{
    if (!s_registry) {
        return {};
    }
    std::string text = "Dump Plugin Registry: " + std::to_string(s_registry->size()) + "\n";
    for (const PluginInfo* plugin : *s_registry) {
        text += "    " + plugin->getName() + ": Version " + plugin->getVersion() + "\n";
    }
    return text;
}

void dumpPluginRegistry()
{
    // There is no debug-log sink; the listing is composed and dropped.
    (void)formatPluginRegistry();
}

} // namespace qvutil

namespace qvinternal {

// A second call would list all four records twice.
void registerPlugins()
{
    qvutil::registerPlugin(new qvutil::PluginInfo("Steamworks", "0.0.0"));
    qvutil::registerPlugin(new qvutil::PluginInfo("cocos2dx-3.x", "0.0.0"));
    qvutil::registerPlugin(new qvutil::PluginInfo("Spine-Cocos2dx-3.x", "0.0.0"));
    qvutil::registerPlugin(new qvutil::PluginInfo(PlatformPluginName, "3.1.5"));
}

} // namespace qvinternal

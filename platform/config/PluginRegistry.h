// The list of outside components built into the program, with a version and an optional text
// key describing each, so that the about page can credit them and a diagnostic listing can show
// them. Filled once by the platform initialisation.
#pragma once

#include <string>
#include <vector>

namespace qvutil {

class PluginInfo {
public:
    PluginInfo(std::string name, std::string version, std::string descriptionKey = "");

    std::string getName() const { return m_name; }
    std::string getVersion() const { return m_version; }
    // A key of the text table, or empty.
    std::string getDescriptionKey() const { return m_descriptionKey; }

private:
    std::string m_name;
    std::string m_version;
    std::string m_descriptionKey;
};

// Appends the entry; the registry takes it over and keeps it until the process ends. The same
// name registered twice gives two entries.
void registerPlugin(PluginInfo* plugin);

// The entries in registration order; empty before the first registration.
std::vector<PluginInfo*> getPlugins();

// The diagnostic listing: "Dump Plugin Registry: " and the count, then one line per entry of
// four blanks, the name, ": Version " and the version; every line ends with a line feed. Empty
// when nothing was ever registered.
std::string formatPluginRegistry();

// Composes the listing for the debug log. The program keeps no log, so the text goes nowhere.
void dumpPluginRegistry();

} // namespace qvutil

namespace qvinternal {

// The four components of this program, in order: "Steamworks", "cocos2dx-3.x",
// "Spine-Cocos2dx-3.x" (all "0.0.0") and the platform layer itself ("3.1.5").
void registerPlugins();

// The platform layer's own entry name.
inline constexpr const char* PlatformPluginName = "Quellfield-Platform";

} // namespace qvinternal

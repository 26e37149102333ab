/*
 * Keeps a single build-menu definition for the process and answers lookups by id. The lookups go
 * through getCategories, which parses the file on first use and then hands back the stored list.
 * Found entries are returned as copies, so they outlast a test's reload, while a reference from
 * getCategories sees its list emptied.
 */
#include "game/buildmenu/BuildMenuConfig.h"

#include "game/buildmenu/BuildMenuXmlParser.h"
#include "game/world/BuildingClass.h"
#include "platform/files/FilePath.h"

#include <cstdio>
#include <optional>

namespace game {

namespace {

std::unique_ptr<BuildMenuConfig>& instanceHolder()
{
    static std::unique_ptr<BuildMenuConfig> instance;
    return instance;
}

std::optional<qvutil::FilePath>& testFile()
{
    // Empty means the shipped file. getCategories looks here at load time, so setting it alone
    // does not replace a list that is already loaded.
    static std::optional<qvutil::FilePath> file;
    return file;
}

} // namespace

BuildMenuConfig& BuildMenuConfig::getInstance()
{
    auto& instance = instanceHolder();
    if (!instance) {
        instance.reset(new BuildMenuConfig());
    }
    return *instance;
}

qvutil::FilePath BuildMenuConfig::defaultFile()
{
    return qvutil::Directory("data/buildings", qvutil::Resources).getFile("buildmenu.xml");
}

const std::vector<BuildMenuCategory>& BuildMenuConfig::getCategories()
{
    if (!loaded) {
        load(testFile() ? *testFile() : defaultFile());
    }
    return categories;
}

void BuildMenuConfig::load(const qvutil::FilePath& file)
{
    // Set before parsing, so a failed read counts as loaded too and is not repeated at each
    // lookup.
    loaded = true;
    BuildMenuXmlParser parser;
    if (!parser.load(file, categories)) {
        std::fprintf(stderr, "Build menu: cannot read \"%s\" (%s); the build menu stays empty.\n",
                     file.getPath().c_str(), parser.getError().c_str());
    }
}

BuildMenuEntry BuildMenuConfig::findEntry(const map::BuildingClass& buildingClass)
{
    return findEntry(buildingClass.getId());
}

BuildMenuEntry BuildMenuConfig::findEntry(const std::string& id)
{
    // An entry read without an id attribute has an empty id, so an empty search would otherwise
    // match it.
    if (id.empty()) {
        return BuildMenuEntry();
    }
    for (const BuildMenuCategory& category : getCategories()) {
        for (const BuildMenuEntry& entry : category.entries) {
            if (entry.id == id) {
                return entry;
            }
        }
    }
    return BuildMenuEntry();
}

BuildMenuEntry BuildMenuConfig::findGroup(const std::string& groupId)
{
    for (const BuildMenuCategory& category : getCategories()) {
        for (const BuildMenuEntry& entry : category.entries) {
            // The kind test passes over a building with the same id, which findEntry would return
            // if it came first.
            if (entry.isGroup() && entry.id == groupId) {
                return entry;
            }
        }
    }
    return BuildMenuEntry();
}

void BuildMenuConfig::reloadForTesting(const qvutil::FilePath& file)
{
    testFile() = file;
    loaded = false;
    // The parser appends, so categories left here would stand beside the newly read ones.
    categories.clear();
}

void BuildMenuConfig::resetForTesting()
{
    testFile().reset();
    loaded = false;
    categories.clear();
}

} // namespace game

// The build-menu definition of the process: read from data/buildings/buildmenu.xml on the first
// getCategories call and never again, whatever the outcome (a missing or broken file leaves the
// menu empty for the whole run, with one log line naming the file and the reason).
#pragma once

#include "game/buildmenu/BuildMenuCategory.h"

#include <memory>
#include <string>
#include <vector>

namespace qvutil {
class FilePath;
}

namespace game {
namespace map {
class BuildingClass;
}

class BuildMenuConfig {
public:
    // Creates the configuration, empty and not loaded, on the first call; never reads the file.
    static BuildMenuConfig& getInstance();

    // Loads on the first call.
    const std::vector<BuildMenuCategory>& getCategories();
    bool isLoaded() const { return loaded; }

    // A copy of the first entry, over every category (the invisible one too) in file order and both
    // kinds, whose id is the class's id; a default entry (empty id) when none is.
    BuildMenuEntry findEntry(const map::BuildingClass& buildingClass);
    BuildMenuEntry findEntry(const std::string& id);
    // The first group entry with this id, or a default entry.
    BuildMenuEntry findGroup(const std::string& groupId);

    // For tests: read this file in place of the shipped one, on the next getCategories call.
    void reloadForTesting(const qvutil::FilePath& file);
    // For tests: forget everything; the next getCategories call reads the shipped file again.
    void resetForTesting();

    static qvutil::FilePath defaultFile();

private:
    BuildMenuConfig() = default;
    void load(const qvutil::FilePath& file);

    bool loaded = false;
    std::vector<BuildMenuCategory> categories;
};

} // namespace game

// One entry of a build-menu category: a building (its class id in the type catalogue) or a group
// of similar buildings shown on one page (its own id, title and member class ids). A default
// entry, building kind with empty strings, stands for "not found" (empty id).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace game {

struct BuildMenuEntry {
    enum Kind : std::int32_t { Building = 0, Group = 1 };

    std::int32_t kind = Building;
    // A building's class id, or a group's own id.
    std::string id;
    // A group's title text id; empty for a building.
    std::string textId;
    std::string imageIcon;
    std::string imagePreview;
    // A group's member class ids in file order; empty for a building.
    std::vector<std::string> items;

    bool isGroup() const { return kind == Group; }
    bool isFound() const { return !id.empty(); }
};

} // namespace game

// Reads a build-menu definition: each "category" child of the root (whatever the root is called)
// with its "building" and "group" children. A group without items is dropped with a log line.
// Errors (not an .xml name, missing file, broken XML, no root) are caught: the list then keeps
// what it had and load returns false with the reason in getError.
#pragma once

#include "game/buildmenu/BuildMenuCategory.h"
#include "platform/files/FilePath.h"

#include <string>
#include <vector>

namespace tinyxml2 {
class XMLElement;
}

namespace game {

class BuildMenuXmlParser {
public:
    // Appends one category per "category" element; never throws.
    bool load(const qvutil::FilePath& file, std::vector<BuildMenuCategory>& categories);
    const std::string& getError() const { return error; }

private:
    void onCategory(tinyxml2::XMLElement* element, std::vector<BuildMenuCategory>& categories);
    void onEntry(tinyxml2::XMLElement* element, bool group);

    BuildMenuCategory category;
    BuildMenuEntry entry;
    std::string error;
};

} // namespace game

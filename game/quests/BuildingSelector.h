// A building selector: a text that names buildings of the map, used by tooltips, map markers and
// fires. This is the part the game instance uses: a selector names a building class by its type
// id or its base id, and matches the buildings of that class in map order. The quest system
// extends the syntax.
#pragma once

#include "game/world/Building.h"
#include "game/world/BuildingClass.h"
#include "game/world/TileMap.h"

#include <string>
#include <utility>
#include <vector>

namespace game {

class BuildingSelector {
public:
    static BuildingSelector parse(const std::string& text) { return BuildingSelector(text); }

    // The buildings of the map that the selector matches, in map order.
    static std::vector<map::Building*> collect(const BuildingSelector& selector, const map::TileMap* map)
    {
        std::vector<map::Building*> found;
        if (!map || selector.m_text.empty()) {
            return found;
        }
        for (map::Building* building : map->getBuildings()) {
            const map::BuildingClass* buildingClass = building->getBuildingClass();
            if (buildingClass && (buildingClass->getId() == selector.m_text ||
                                  buildingClass->getBaseId() == selector.m_text)) {
                found.push_back(building);
            }
        }
        return found;
    }

    const std::string& getText() const { return m_text; }

private:
    explicit BuildingSelector(std::string text) : m_text(std::move(text)) {}

    std::string m_text;
};

} // namespace game

/*
 * Decides which buildings a selector text means: a building's name, a tag of its class, or the
 * class id with or without its level suffix. The functions that count, find the first or collect
 * all run their buildings through matches, which tries the name and then leaves the rest to
 * matchesClass, so they agree on what fits. Buildings are returned as borrowed pointers, in the
 * order of the list walked.
 */
#include "game/quests/BuildingSelector.h"

#include "game/world/Building.h"
#include "game/world/BuildingClass.h"
#include "game/world/TileMap.h"
#include "game/world/TypesList.h"

#include <algorithm>
#include <cctype>

namespace game {

std::string stripLevelSuffix(const std::string& id)
{
    const size_t n = id.size();
    // The size test keeps the index from wrapping below zero. Just one character may follow "_x":
    // "mill_x2" becomes "mill", while "mill_x10" stays whole.
    if (n >= 3 && id[n - 3] == '_' && id[n - 2] == 'x') {
        return id.substr(0, n - 3);
    }
    return id;
}

map::BuildingClass* findBuildingClass(TypesList* types, const std::string& id)
{
    if (!types) {
        return nullptr;
    }
    const auto& byId = types->getBuildingClassCache().byId;
    auto it = byId.find(id);
    return it == byId.end() ? nullptr : it->second;
}

namespace BuildingSelector {

bool matchesClass(const std::string& selector, map::BuildingClass* buildingClass)
{
    if (selector.empty()) {
        return true;
    }
    if (!buildingClass) {
        return false;
    }
    // Tags are looked up in lower case but ids are compared as written, so "Mill" finds the tag
    // "mill" and not the id "mill_x1". The unsigned char parameter matters because tolower is
    // undefined for negative values.
    std::string lower = selector;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const std::set<std::string>& tags = buildingClass->getTags();
    if (tags.count(lower) != 0) {
        return true;
    }
    const std::string& id = buildingClass->getId();
    // The selector "mill" fits every level of that class, "mill_x2" just the one.
    return id == selector || stripLevelSuffix(id) == selector;
}

bool matches(const std::string& selector, const map::Building* building)
{
    // Tested before the null check, so an empty selector accepts a null building too.
    if (selector.empty()) {
        return true;
    }
    if (!building) {
        return false;
    }
    return building->getName() == selector || matchesClass(selector, building->getBuildingClass());
}

int countMatching(const std::string& selector, const std::vector<map::Building*>& buildings)
{
    int count = 0;
    for (const map::Building* building : buildings) {
        if (matches(selector, building)) {
            ++count;
        }
    }
    return count;
}

map::Building* firstMatching(const std::string& selector, const std::vector<map::Building*>& buildings)
{
    for (map::Building* building : buildings) {
        if (matches(selector, building)) {
            return building;
        }
    }
    return nullptr;
}

std::vector<map::Building*> selectMatching(const std::string& selector, const map::TileMap* tileMap)
{
    std::vector<map::Building*> found;
    if (!tileMap) {
        return found;
    }
    for (map::Building* building : tileMap->getBuildings()) {
        if (matches(selector, building)) {
            found.push_back(building);
        }
    }
    return found;
}

} // namespace BuildingSelector

} // namespace game

// The seasons of the game year: summer, autumn, winter and spring follow one another in a closed
// ring. A season is a static record registered by id before main runs: the seasons before and
// after it, the theme the map takes on when it begins, its length in game seconds and the base
// name of its clock images. The game instance holds the current season and its countdown.
#pragma once

#include "game/world/TypeRegistry.h"

#include <string>

namespace game {

class Theme;

class Season : public TypeRegistry<std::string, const Season> {
public:
    // An empty season registered under the id; its static initialiser fills the rest.
    explicit Season(std::string id);
    ~Season() override;
    Season(const Season&) = delete;
    Season& operator=(const Season&) = delete;

    // The registered season of the id, or null ("autumn" is an id, "season_fall" only an icon).
    static const Season* getById(const std::string& id);
    const std::string& getId() const { return id; }

    std::string iconName;
    const Season* previous = nullptr;
    const Season* next = nullptr;
    const Theme* theme = nullptr;
    float duration = 0.0f;
    std::string id;
};

// Shared by seasons and themes: erases the id's map entry only while it still points at the
// instance (a later registration under the same id keeps its entry), and unlinks the instance.
template <typename T> void unregisterSeasonalType(const std::string& id, const T* instance)
{
    auto& registry = T::getRegistry();
    auto it = registry.find(id);
    if (it != registry.end() && it->second == instance) {
        registry.erase(it);
    }
    auto& all = T::getAll();
    for (auto node = all.begin(); node != all.end(); ++node) {
        if (*node == instance) {
            all.erase(node);
            break;
        }
    }
}

} // namespace game

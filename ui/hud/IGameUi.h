// The interface of the game UI that the game instance holds: tooltips, map markers and the build
// menu, driven by quest rewards and the building rules. The HUD implements it; the model calls
// nothing else of the UI.
#pragma once

#include <string>

namespace vhui::window {
class PageContext;
}

namespace game {

class GameInstance;

namespace map {
class BuildingClass;
class MapObject;
} // namespace map

class IGameUi {
public:
    virtual ~IGameUi() = default;

    // A tooltip not tied to an object.
    virtual void showTooltip(const std::string& target, const std::string& title, const std::string& text,
                             const std::string& options) = 0;
    virtual void showTooltip(map::MapObject* object, const std::string& title, const std::string& text,
                             const std::string& options) = 0;
    virtual void closeTooltips() = 0;
    virtual void addMapMarker(map::MapObject* object) = 0;
    virtual void removeMapMarkers() = 0;
    virtual void openBuildMenu(map::BuildingClass* buildingClass,
                               const vhui::window::PageContext& context) = 0;
    virtual GameInstance* getGame() = 0;
};

} // namespace game

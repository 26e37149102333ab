// The game's user interface as the model sees it: the HUD implements it and the game instance
// holds it. The game instance drives tooltips and map markers through it, building classes
// receive it when tapped, and tickets when their button is pressed. Every operation does nothing
// by default, so that a stand-in (the headless runner, tests) overrides only what it watches.
#pragma once

#include "ui/window/BuildRequest.h"

#include <string>

namespace game {

class GameInstance;

namespace eco {
class Satisfaction;
}

namespace map {
class BuildingClass;
class MapObject;
} // namespace map

class IGameUi {
public:
    virtual ~IGameUi() = default;

    // A tooltip not tied to an object.
    virtual void showTooltip(const std::string& target, const std::string& title, const std::string& text,
                             const std::string& options)
    {
    }
    virtual void showTooltip(map::MapObject* object, const std::string& title, const std::string& text,
                             const std::string& options)
    {
    }
    virtual void closeTooltips() {}
    virtual void addMapMarker(map::MapObject* object) {}
    virtual void removeMapMarkers() {}
    // Moves the map view onto the object; a zoom of -1 keeps the current zoom, any other value is
    // limited to the view's zoom range.
    virtual void centerOn(map::MapObject* object, float zoom) {}
    // Opens the build menu at the page of the class (null: the menu's first page), carrying the
    // request (a fixed tile, an id, parameters) to the build mode.
    virtual void openBuildMenu(const map::BuildingClass* buildingClass, vhui::window::BuildRequest request) {}
    virtual GameInstance* getGame() { return nullptr; }
    // Opens the statistics at a need or desire; null shows the happiness overview.
    virtual void showSatisfaction(const eco::Satisfaction* satisfaction) {}
    // Opens the build menu at a building class, ready to place one.
    virtual void showBuildingClass(map::BuildingClass* buildingClass) {}
};

} // namespace game

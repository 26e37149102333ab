// The game's user interface as the model sees it while a map runs: the HUD root implements it and
// the game instance holds it. The game instance drives tooltips and map markers through it, quest
// rewards move the camera, building classes receive it when tapped, and tickets when their button
// is pressed. Fourteen operations after the destructor, in a fixed order; four of them (reserved
// action, supply statistics, type page, happiness statistics) do nothing in this game's UI. Every
// operation does nothing by default, so that a stand-in (the headless runner, tests) overrides only
// what it watches.
#pragma once

#include "game/world/BuildRequest.h"

#include <memory>
#include <string>

namespace game {

class GameInstance;
class TicketInfo;
class Type;

namespace map {
class MapObject;
} // namespace map

class IGameUi {
public:
    // The duration of `centerOn` that stands for the map layer's default camera move.
    static constexpr float DefaultMoveDuration = -1.0f;

    virtual ~IGameUi() = default;

    // 1: the running game.
    virtual GameInstance* getGameInstance() { return nullptr; }
    // 2: a tooltip at the HUD widget of a slash-separated id path; mode "modal" makes it a state
    // of its own that waits to be dismissed.
    virtual void showTooltip(const std::string& target, const std::string& title, const std::string& text,
                             const std::string& mode)
    {
    }
    // 3: a tooltip at a map object.
    virtual void showMapObjectTooltip(map::MapObject* object, const std::string& title,
                                      const std::string& text, const std::string& mode)
    {
    }
    // 4: hides every tooltip at HUD widgets and at map objects.
    virtual void closeTooltips() {}
    // 5: a marker pointing at the object, until 6.
    virtual void addMapMarker(map::MapObject* object) {}
    // 6
    virtual void clearMapMarkers() {}
    // 7: moves the camera onto the object over `duration` seconds (DefaultMoveDuration: the map's
    // default move).
    virtual void centerOn(map::MapObject* object, float duration) {}
    // 8: the context menu of a building; any other object opens nothing.
    virtual void openContextMenu(map::MapObject* object) {}
    // 9
    virtual void reservedAction() {}
    // 10
    virtual void openSupplyStatistics() {}
    // 11
    virtual void openTypePage(const Type* type, vhui::window::BuildRequest request) {}
    // 12: the build menu at the entry of a building class, carrying the request (a fixed tile, an
    // id, parameters) to the build mode.
    virtual void openBuildMenuFor(const Type* buildingClass, vhui::window::BuildRequest request) {}
    // 13: the happiness statistics at a need (0: the overview).
    virtual void openHappinessStatistics(int needIndex) {}
    // 14: the map objects that the posted entries of a ticket concern, one after another.
    virtual void showTicketObjects(const std::shared_ptr<TicketInfo>& ticket) {}
};

} // namespace game

// The interface through which the game model drives the user interface: the in-game HUD
// implements it; building classes receive it when the player taps a building, and tickets when
// the player presses their button.
#pragma once

namespace game::map {
class BuildingClass;
}

namespace vhui::window {
struct PageContext;
}

namespace game {

class IGameUi {
public:
    virtual ~IGameUi() = default;
    // Opens the build menu at the page of the class (null: the menu's first page); a null
    // context is the empty one.
    virtual void openBuildMenu(const map::BuildingClass* buildingClass,
                               const vhui::window::PageContext* context) = 0;
};

} // namespace game

// The game's user interface as the model sees it: the HUD implements it, building classes receive
// it when tapped and tickets when their button is pressed. Every operation does nothing by
// default, so that a stand-in (the headless runner, tests) overrides only what it watches.
#pragma once

namespace game {

namespace eco {
class Satisfaction;
}

namespace map {
class BuildingClass;
}

class IGameUi {
public:
    virtual ~IGameUi() = default;
    // Opens the statistics at a need or desire; null shows the happiness overview.
    virtual void showSatisfaction(const eco::Satisfaction* satisfaction) {}
    // Opens the build menu at a building class, ready to place one.
    virtual void showBuildingClass(map::BuildingClass* buildingClass) {}
};

} // namespace game

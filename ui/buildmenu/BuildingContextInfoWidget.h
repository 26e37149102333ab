// The header of a building: its name, and the set of actions that the building's pages and the
// map's building view offer for it (repair, demolish, coverage, workers, buildings). The action
// drop-down lists the set's actions in that fixed order; an action without a handler is not
// listed, a disabled one is listed and does nothing when chosen.
#pragma once

#include "ui/framework/ContentWidget.h"
#include "ui/framework/RefPtr.h"
#include "ui/framework/TextWidget.h"
#include "ui/toolkit/dialogs/DropDownBoxWidget.h"

#include <functional>

namespace game::map {
class Building;
}

namespace game::scenes::mapscene {
class MapScene;
}

namespace vhui {

struct BuildingActionSet {
    std::function<void()> repair;
    std::function<void()> demolish;
    std::function<void()> coverage;
    std::function<void()> workers;
    std::function<void()> buildings;
    bool repairEnabled = false;
    bool demolishEnabled = false;
    bool coverageEnabled = false;
    bool workersEnabled = false;
    bool buildingsEnabled = false;
};

// The list of a building's actions, opened from its header.
class BuildingContextActionDropdownWidget : public DropDownBoxWidget {
public:
    static constexpr const char* ViewId = "building_context_action_dropdown";
    static constexpr const char* RepairEntry = "dropdown_action_repair";
    static constexpr const char* DemolishEntry = "dropdown_action_demolish";
    static constexpr const char* CoverageEntry = "dropdown_action_coverage";
    static constexpr const char* WorkersEntry = "dropdown_action_workers";
    static constexpr const char* BuildingsEntry = "dropdown_action_buildings";

    static BuildingContextActionDropdownWidget* create(const BuildingActionSet& actions)
    {
        return Widget::create<BuildingContextActionDropdownWidget>(actions);
    }

    void build() override;
    const BuildingActionSet& getActions() const { return actions; }

protected:
    friend class glimmerix::ui::Widget;
    explicit BuildingContextActionDropdownWidget(BuildingActionSet actions) : actions(std::move(actions)) {}

private:
    BuildingActionSet actions;
};

class BuildingContextInfoWidget : public glimmerix::ui::ContentWidget {
public:
    // Built at once; `liveUpdate` asks the header to follow the building every frame.
    static BuildingContextInfoWidget* create(game::scenes::mapscene::MapScene* scene,
                                             game::map::Building* building, bool liveUpdate)
    {
        return Widget::create<BuildingContextInfoWidget>(scene, building, liveUpdate);
    }

    void build() override;

    void setRepairAction(std::function<void()> action, bool enabled);
    void setWorkersAction(std::function<void()> action, bool enabled);
    BuildingActionSet& getActions() { return actions; }
    const BuildingActionSet& getActions() const { return actions; }

    // Pushes the drop-down of a copy of the actions on the scene's UI stack; null without a scene
    // (the drop-down is returned all the same, not pushed).
    BuildingContextActionDropdownWidget* openActionDropdown();

    game::scenes::mapscene::MapScene* getMapScene() const { return scene; }
    game::map::Building* getBuilding() const { return building; }
    bool isLiveUpdate() const { return liveUpdate; }
    glimmerix::ui::TextWidget* getTitleText() const { return titleText.get(); }

protected:
    friend class glimmerix::ui::Widget;
    BuildingContextInfoWidget(game::scenes::mapscene::MapScene* scene, game::map::Building* building,
                              bool liveUpdate)
        : scene(scene), building(building), liveUpdate(liveUpdate)
    {
    }

private:
    game::scenes::mapscene::MapScene* scene = nullptr;
    game::map::Building* building = nullptr;
    bool liveUpdate = false;
    BuildingActionSet actions;
    glimmerix::ui::RefPtr<glimmerix::ui::TextWidget> titleText;
};

} // namespace vhui

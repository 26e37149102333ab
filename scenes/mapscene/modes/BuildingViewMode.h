// The view that steps through a list of buildings, usually all of one kind: one header per
// building in the strip, shown one at a time with a counter; the chosen building is outlined,
// followed by the camera and under the map cursor. Its context menu (for classes that have one)
// and its action drop-down (repair, demolish, coverage, workers) open above the view, which stays
// below them and closes them with itself. Any listed building that is removed, demolished or
// released closes the view.
#pragma once

#include "game/world/Building.h"
#include "scenes/mapscene/modes/BaseMapViewMode.h"
#include "ui/framework/StackLayoutWidget.h"
#include "ui/framework/UiManager.h"

#include <vector>

namespace vhui {
class BuildingContextInfoWidget;
}

namespace game::scenes::mapscene {

class BuildingViewMode : public BaseMapViewMode,
                         public glimmerix::ui::UiListener,
                         public game::map::BuildingListener {
public:
    static constexpr const char* WidgetId = "building_view_mode";
    static constexpr const char* ContextMenuText = "T_MENU_ACTIONS_CONTEXT_MENU";
    static constexpr const char* DropdownCommand = "contextmenu.actions.dropdown";
    static constexpr const char* DropdownText = "T_CONTEXTMENU_DROPDOWN";
    static constexpr const char* DropdownViewId = "building_context_action_dropdown";

    // Null without a layer.
    static BuildingViewMode* create(MapScene* scene, TileMapLayer* layer,
                                    const std::vector<game::map::Building*>& buildings);
    // Every building of the map whose class has the same base id as the building's, in the map's
    // order.
    static std::vector<game::map::Building*> buildingsOfKind(game::map::Building* building);

    void build() override;
    void fillSelection() override;
    void onEntrySelected(int index) override;
    void onCovered() override;
    void onUncovered() override;
    void onHide() override;
    void onHidden() override;

    // glimmerix::ui::UiListener
    void onViewClosed(const std::string& id, glimmerix::ui::UiView* view) override;
    // game::map::BuildingListener
    void onRemovedFromMap() override;
    void onDemolished() override;
    // game::map::TileMapListener
    void onObjectReleased(game::map::MapObject* object) override;

    void openContextMenu();
    void openActionDropdown();
    void askRepair();
    void repairSelected();
    void askDemolish();
    void demolishSelected();
    void showCoverage();
    void followWorkers();

    const std::vector<game::map::Building*>& getBuildings() const { return buildings; }
    game::map::Building* getSelectedBuilding() const { return selectedBuilding; }
    vhui::BuildingContextInfoWidget* getSelectedItem() const { return selectedItem; }
    // The buildings' headers, null for those not shown yet.
    const std::vector<glimmerix::ui::RefPtr<vhui::BuildingContextInfoWidget>>& getItems() const
    {
        return items;
    }
    const glimmerix::ui::Action& getContextMenuAction() const { return contextMenuAction; }
    const glimmerix::ui::Action& getDropdownAction() const { return dropdownAction; }

protected:
    friend class glimmerix::ui::Widget;
    BuildingViewMode();
    ~BuildingViewMode() override;

private:
    void setEntries();
    void leaveBuildings();
    // The building's header, made on first use.
    vhui::BuildingContextInfoWidget* itemAt(std::size_t index);

    std::vector<game::map::Building*> buildings;
    game::map::Building* selectedBuilding = nullptr;
    std::vector<glimmerix::ui::RefPtr<vhui::BuildingContextInfoWidget>> items;
    std::vector<glimmerix::ui::RefPtr<glimmerix::ui::StackLayoutWidget>> holders;
    vhui::BuildingContextInfoWidget* selectedItem = nullptr;
    glimmerix::ui::Action contextMenuAction;
    glimmerix::ui::Action dropdownAction;
};

} // namespace game::scenes::mapscene

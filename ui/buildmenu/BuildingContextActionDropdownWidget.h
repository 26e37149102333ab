// The list of a building's actions that opens next to the header's actions button: one entry per
// action of the set, in a fixed order (repair, demolish, coverage, workers, buildings). The set is
// a copy taken when the list is made, so later changes of the header do not reach an open list.
// The workers entry is shown greyed out while its action is disabled and may still be chosen;
// choosing an entry closes the list, then runs the action when it is enabled.
#pragma once

#include "ui/buildmenu/BuildingActionSet.h"
#include "ui/framework/AnimatedFrameWidget.h"
#include "ui/framework/RefPtr.h"
#include "ui/framework/TextWidget.h"
#include "ui/toolkit/dialogs/DropDownBoxWidget.h"

#include <string>

namespace vhui {

class BuildingContextActionDropdownWidget : public DropDownBoxWidget {
public:
    static constexpr const char* WidgetId = "building_context_action_dropdown";
    static constexpr const char* ViewId = WidgetId;
    static constexpr const char* RepairEntry = "dropdown_action_repair";
    static constexpr const char* DemolishEntry = "dropdown_action_demolish";
    static constexpr const char* CoverageEntry = "dropdown_action_coverage";
    static constexpr const char* WorkersEntry = "dropdown_action_workers";
    static constexpr const char* BuildingsEntry = "dropdown_action_buildings";
    static constexpr int EnabledTextStyle = 9;
    static constexpr int DisabledTextStyle = 16;

    struct EntryInfo {
        const char* label;
        const char* icon;
        const char* id;
    };
    // Repair, demolish, coverage, workers, buildings.
    static const EntryInfo Entries[5];

    // Built at once. Autoreleased; null when it cannot be built.
    static BuildingContextActionDropdownWidget* create(const BuildingActionSet& actions);

    void build() override;

    const BuildingActionSet& getActions() const { return actions; }
    const std::string& getPreselectedEntry() const { return preselected; }
    glimmerix::ui::AnimatedFrameWidget* getWorkersIcon() const { return workersIcon.get(); }
    glimmerix::ui::TextWidget* getWorkersText() const { return workersText.get(); }

protected:
    friend class glimmerix::ui::Widget;
    BuildingContextActionDropdownWidget() = default;
    ~BuildingContextActionDropdownWidget() override = default;

private:
    void applyWorkersEntryState(bool enabled);
    void preselectFirstAction();

    BuildingActionSet actions;
    std::string preselected;
    glimmerix::ui::RefPtr<glimmerix::ui::AnimatedFrameWidget> workersIcon;
    glimmerix::ui::RefPtr<glimmerix::ui::TextWidget> workersText;
};

} // namespace vhui

#include "ui/buildmenu/BuildingContextInfoWidget.h"

#include "game/world/Building.h"
#include "scenes/mapscene/MapScene.h"
#include "ui/framework/PropertyKeys.h"
#include "ui/framework/TextWidget.h"
#include "ui/framework/UiStack.h"
#include "ui/framework/WidgetBuilder.h"
#include "ui/toolkit/TextStyles.h"

namespace dk = glimmerix::ui::declarative;

namespace vhui {

namespace {

constexpr int kTitleStyle = 2;

// The handler a chosen entry runs: the action, only when it is enabled.
std::function<void()> guarded(const std::function<void()>& action, bool enabled)
{
    return [action, enabled]() {
        if (action && enabled) {
            action();
        }
    };
}

} // namespace

void BuildingContextActionDropdownWidget::build()
{
    DropDownBoxWidget::build();
    setId(ViewId);
    struct Row {
        const char* id;
        const char* text;
        const std::function<void()>& action;
        bool enabled;
    };
    const Row rows[] = {
        {RepairEntry, "T_CONTEXT_MENU_CATEGORY_REPAIR", actions.repair, actions.repairEnabled},
        {DemolishEntry, "T_CONTEXT_MENU_CATEGORY_DEMOLISH", actions.demolish, actions.demolishEnabled},
        {CoverageEntry, "T_MENU_ACTIONS_COVERAGE", actions.coverage, actions.coverageEnabled},
        {WorkersEntry, "T_CONTEXT_MENU_CATEGORY_WORKERS_02", actions.workers, actions.workersEnabled},
        {BuildingsEntry, "T_GAME_TAB_BUILDINGS", actions.buildings, actions.buildingsEnabled},
    };
    bool preselected = false;
    for (const Row& row : rows) {
        if (!row.action) {
            continue;
        }
        addTextEntry(row.id, row.text, guarded(row.action, row.enabled));
        if (!preselected) {
            setPreselectedEntry(row.id);
            preselected = true;
        }
    }
}

void BuildingContextInfoWidget::build()
{
    setHorizontalAlignment(glimmerix::ui::AlignFill);
    dk::WidgetBuilder<glimmerix::ui::TextWidget> title(dk::text =
                                                           building ? building->getName() : std::string(),
                                                       dk::horizontalAlignment = glimmerix::ui::AlignCentre);
    titleText = title.widgetPtr();
    if (const TextStyles* styles = TextStyles::getInstance()) {
        titleText->setFontStyle(styles->getStyle(kTitleStyle));
    }
    setContent(titleText.get());
}

void BuildingContextInfoWidget::setRepairAction(std::function<void()> action, bool enabled)
{
    actions.repair = std::move(action);
    actions.repairEnabled = enabled;
}

void BuildingContextInfoWidget::setWorkersAction(std::function<void()> action, bool enabled)
{
    actions.workers = std::move(action);
    actions.workersEnabled = enabled;
}

BuildingContextActionDropdownWidget* BuildingContextInfoWidget::openActionDropdown()
{
    BuildingContextActionDropdownWidget* dropdown = BuildingContextActionDropdownWidget::create(actions);
    glimmerix::ui::UiStack* stack = scene ? scene->getUiStack() : nullptr;
    if (dropdown && stack) {
        stack->push(dropdown);
    }
    return dropdown;
}

} // namespace vhui

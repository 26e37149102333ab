/*
 * Turns a set of building actions into drop-down entries, one for each action that is set. create
 * copies the set into the widget, and build walks the entry table and the set by the same index,
 * so the two orders must agree. The workers entry is the only one whose look is adjusted, which is
 * why build keeps its icon frame and label.
 */
#include "ui/buildmenu/BuildingContextActionDropdownWidget.h"

#include "ui/framework/ImageWidget.h"
#include "ui/framework/LinearLayoutWidget.h"
#include "ui/toolkit/MakeWidget.h"
#include "ui/toolkit/TextStyles.h"

#include <new>
#include <utility>

namespace vhui {

using namespace glimmerix::ui;

// The row order is the order shown and must match the cases of actionAt and WorkersIndex.
const BuildingContextActionDropdownWidget::EntryInfo BuildingContextActionDropdownWidget::Entries[5] = {
    {"T_CONTEXT_MENU_CATEGORY_REPAIR", "context_repair.png", RepairEntry},
    {"T_CONTEXT_MENU_CATEGORY_DEMOLISH", "context_demolish.png", DemolishEntry},
    {"T_MENU_ACTIONS_COVERAGE", "context_coverage.png", CoverageEntry},
    {"T_CONTEXT_MENU_CATEGORY_WORKERS_02", "context_workers.png", WorkersEntry},
    {"T_GAME_TAB_BUILDINGS", "context_buildings.png", BuildingsEntry},
};

namespace {

// The actions in the order of the entry table.
std::pair<const std::function<void()>*, bool> actionAt(const BuildingActionSet& set, int index)
{
    switch (index) {
    case 0:
        return {&set.repair, set.repairEnabled};
    case 1:
        return {&set.demolish, set.demolishEnabled};
    case 2:
        return {&set.coverage, set.coverageEnabled};
    case 3:
        return {&set.workers, set.workersEnabled};
    // Index 4, the last table row, lands here.
    default:
        return {&set.buildings, set.buildingsEnabled};
    }
}

constexpr int WorkersIndex = 3;

} // namespace

BuildingContextActionDropdownWidget*
BuildingContextActionDropdownWidget::create(const BuildingActionSet& actions)
{
    class Made : public BuildingContextActionDropdownWidget {};
    Made* widget = new (std::nothrow) Made();
    if (!widget) {
        return nullptr;
    }
    // Stored ahead of init, so that a build started from there finds the actions.
    widget->actions = actions;
    if (!widget->init()) {
        // Deleted directly, because autorelease has not been called yet.
        delete widget;
        return nullptr;
    }
    widget->autorelease();
    return widget;
}

void BuildingContextActionDropdownWidget::build()
{
    DropDownBoxWidget::build();
    setId(WidgetId);
    const TextStyles* styles = TextStyles::getInstance();
    for (int i = 0; i < 5; ++i) {
        const auto [action, enabled] = actionAt(actions, i);
        if (!*action) {
            continue;
        }
        auto* icon = makeWidget<ImageWidget>();
        icon->setImage(Entries[i].icon);
        auto* label = makeWidget<TextWidget>();
        label->setFontStyle(styles->getStyle(EnabledTextStyle));
        label->setText(Entries[i].label);
        auto* row = makeWidget<LinearLayoutWidget>();
        row->setOrientation(LinearLayoutWidget::Horizontal);
        if (i == WorkersIndex) {
            auto* frame = makeWidget<AnimatedFrameWidget>();
            frame->setContent(icon);
            // Lets the colour set on the frame in applyWorkersEntryState reach the icon inside it.
            frame->setCascadeColorEnabled(true);
            workersIcon = frame;
            workersText = label;
            row->addChild(frame);
        } else {
            row->addChild(icon);
        }
        row->addChild(label);
        // The entry runs the action of the copy only when it may run.
        std::function<void()> run = *action;
        const bool mayRun = enabled;
        addEntry(Entries[i].id, row, [run, mayRun]() {
            if (run && mayRun) {
                run();
            }
        });
    }
    // Has to follow the loop, which sets the workers icon and label; without a workers action both
    // stay unset and the call returns at once.
    applyWorkersEntryState(actions.workersEnabled);
    preselectFirstAction();
}

// Changes only the look: a light or darker grey on the icon and the matching text style. Whether
// the entry runs was fixed in build, when its callback copied the flag.
void BuildingContextActionDropdownWidget::applyWorkersEntryState(bool enabled)
{
    if (!workersIcon || !workersText) {
        return;
    }
    const GLubyte grey = enabled ? 230 : 150;
    workersIcon->setColor(cocos2d::Color3B(grey, grey, grey));
    const cocos2d::FontStyle& wanted =
        TextStyles::getInstance()->getStyle(enabled ? EnabledTextStyle : DisabledTextStyle);
    if (!(workersText->getFontStyle() == wanted)) {
        workersText->setFontStyle(wanted);
    }
}

void BuildingContextActionDropdownWidget::preselectFirstAction()
{
    // Goes by whether an action is set, not by its enabled flag. With no repair but a demolish
    // action, the demolish entry is preselected; with no action at all, no entry is.
    for (int i = 0; i < 5; ++i) {
        if (*actionAt(actions, i).first) {
            preselected = Entries[i].id;
            setPreselectedEntry(preselected);
            return;
        }
    }
}

} // namespace vhui

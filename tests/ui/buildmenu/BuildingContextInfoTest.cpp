// The building header's action drop-down: the offered actions in their fixed order with the first
// preselected, and a disabled action that may be chosen but does nothing.
#include "tests/ui/framework/UiTestSupport.h"
#include "ui/buildmenu/BuildingContextInfoWidget.h"
#include "ui/framework/UiStack.h"

namespace {

using namespace glimmerix::ui;
using vhui::BuildingActionSet;
using vhui::BuildingContextActionDropdownWidget;

// Drives the action drop-down through a real UiStack with a plain state at its base. Each test
// fills a BuildingActionSet with callbacks and enabled flags, creates the drop-down from it,
// pushes it and sends a command straight to a row. The callbacks' traces and the stack's remaining
// states then show what the choice did. The stack must exist before push(), which SetUp sees to.
class Base : public UiState {
protected:
    // The constructor is protected and Widget::create has to reach it, hence the friend.
    friend class glimmerix::ui::Widget;
    Base() = default;
};

class BuildingContextInfoTest : public uitest::UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        scene = startScene();
        stack = UiStack::create();
        scene->addChild(stack);
        stack->setBaseState(Widget::create<Base>());
    }
    // Four rounds of measuring, layout and a 0.1 second step give the pushed state 0.4 seconds to
    // settle before a test looks at it.
    void push(UiState* state)
    {
        stack->push(state);
        for (int i = 0; i < 4; ++i) {
            stack->measure(1280, 720);
            stack->layout(cocos2d::Rect(0, 0, 1280, 720));
            step(0.1f);
        }
    }
    static std::vector<std::string> ids(const BuildingContextActionDropdownWidget* box)
    {
        std::vector<std::string> out;
        for (const auto& entry : box->getEntries()) {
            out.push_back(entry.id);
        }
        return out;
    }

    cocos2d::Scene* scene = nullptr;
    UiStack* stack = nullptr;
};

TEST_F(BuildingContextInfoTest, OnlyOfferedActionsAreListedInTheirOrderWithTheFirstPreselected)
{
    std::vector<std::string> log;
    BuildingActionSet actions;
    // The callbacks are set in the order buildings, demolish, repair, yet the list reads repair,
    // demolish, buildings: the order comes from the drop-down.
    actions.buildings = [&log] { log.push_back("buildings"); };
    actions.buildingsEnabled = true;
    actions.demolish = [&log] { log.push_back("demolish"); };
    actions.demolishEnabled = true;
    actions.repair = [&log] { log.push_back("repair"); };
    actions.repairEnabled = true;
    BuildingContextActionDropdownWidget* box = BuildingContextActionDropdownWidget::create(actions);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getId(), BuildingContextActionDropdownWidget::ViewId);
    EXPECT_EQ(ids(box), (std::vector<std::string>{"dropdown_action_repair", "dropdown_action_demolish",
                                                  "dropdown_action_buildings"}));
    push(box);
    EXPECT_EQ(box->getEntries()[0].row.rowWidget->getVisualState(), StateFocused);
    box->getEntries()[2].row.rowWidget->processCommand(Command::Action, Event::shared());
    EXPECT_EQ(log, std::vector<std::string>{"buildings"});
    // getStates() doesn't count the base state, so empty means that the drop-down has closed
    // itself.
    EXPECT_TRUE(stack->getStates().empty());
}

TEST_F(BuildingContextInfoTest, ADisabledActionIsListedAndChoosingItOnlyCloses)
{
    int runs = 0;
    BuildingActionSet actions;
    actions.workers = [&runs] { ++runs; };
    actions.workersEnabled = false;
    BuildingContextActionDropdownWidget* box = BuildingContextActionDropdownWidget::create(actions);
    // The entries exist as soon as the drop-down is created; pushing is needed only for choosing
    // one.
    ASSERT_EQ(ids(box), std::vector<std::string>{"dropdown_action_workers"});
    push(box);
    box->getEntries()[0].row.rowWidget->processCommand(Command::Action, Event::shared());
    EXPECT_EQ(runs, 0);
    EXPECT_TRUE(stack->getStates().empty());
}

} // namespace

// The four kinds of UI state on a real stack: their flags, commands passing views and stopping at
// popups, covering, transient tooltips, the click and right-click reactions inside and outside,
// a refused back action keeping a popup open, and the window's fade.
#include "ui/toolkit/UiStates.h"
#include "tests/ui/framework/UiTestSupport.h"
#include "ui/framework/UiStack.h"

namespace {

using namespace glimmerix::ui;
using namespace vhui::UiStates;

// A state of a given kind, 200 x 100, that records the commands it is offered.
template <typename Base> class Recording : public Base {
public:
    // The log is null until this sets it, and handleCommand writes to it without a check, so build
    // these states only through make. The log belongs to the caller and must outlive the state.
    static Recording* make(std::vector<std::string>* log, const std::string& id)
    {
        auto* state = Widget::create<Recording>();
        state->log = log;
        state->setId(id);
        return state;
    }
    // The requested space is ignored. Centred on the 1280 x 720 stack, the state covers x 540 to
    // 740 and y 310 to 410, which is why (640, 360) counts as inside and (100, 100) as outside.
    cocos2d::Size computeSize(float, float) override { return cocos2d::Size(200, 100); }
    Command::Result handleCommand(const std::string& command, Event& event) override
    {
        // Written before the base class decides, so the log shows that a state was offered a
        // command even when it passes it on or refuses it. The `this->` is required because getId
        // comes from a template parameter.
        log->push_back(this->getId() + " " + command);
        return Base::handleCommand(command, event);
    }
    std::vector<std::string>* log = nullptr;

protected:
    friend class glimmerix::ui::Widget;
    Recording() = default;
};

using View = Recording<ViewUiState>;
using Window = Recording<WindowUiState>;
using Popup = Recording<PopupDialogUiState>;
using Tooltip = Recording<TooltipUiState>;

// A base state that takes every command.
class Base : public UiState {
public:
    // UiState's own handling is not called. A Handled result together with an entry in `commands`
    // therefore proves that a command came all the way down the stack.
    Command::Result handleCommand(const std::string& command, Event&) override
    {
        commands.push_back(command);
        return Command::Handled;
    }
    std::vector<std::string> commands;

protected:
    friend class glimmerix::ui::Widget;
    Base() = default;
};

class UiStatesTest : public uitest::UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        scene = startScene();
        stack = UiStack::create();
        scene->addChild(stack);
        base = Widget::create<Base>();
        stack->setBaseState(base);
        relayout();
    }
    void relayout()
    {
        stack->measure(1280, 720);
        stack->layout(cocos2d::Rect(0, 0, 1280, 720));
    }
    // A pointer event at a point: the states are 200 x 100, centred at (640, 360).
    static PointerEvent at(float x, float y)
    {
        PointerEvent event;
        event.location = cocos2d::Vec2(x, y);
        return event;
    }
    // Compares addresses and never dereferences `state`, so it can also be asked about a state
    // that the stack has already let go.
    bool onStack(UiState* state) const
    {
        for (const RefPtr<UiState>& s : stack->getStates()) {
            if (s.get() == state) {
                return true;
            }
        }
        return false;
    }

    cocos2d::Scene* scene = nullptr;
    UiStack* stack = nullptr;
    Base* base = nullptr;
    std::vector<std::string> log;
};

TEST_F(UiStatesTest, EachKindSetsItsOwnFlagsAndWindowsAndPopupsCarryTheBackAction)
{
    EXPECT_EQ(View::make(&log, "v")->getStateFlags(), 0);
    Window* window = Window::make(&log, "w");
    Popup* popup = Popup::make(&log, "p");
    EXPECT_EQ(window->getStateFlags(), UiState::ModalFlag | UiState::CoveringFlag);
    EXPECT_EQ(popup->getStateFlags(), UiState::ModalFlag);
    EXPECT_EQ(Tooltip::make(&log, "t")->getStateFlags(), UiState::TransientFlag);
    // Window and Popup are separate template instances, so both are cast to their common dialog
    // base to fit in one list.
    for (DialogUiStateBase* state :
         {static_cast<DialogUiStateBase*>(window), static_cast<DialogUiStateBase*>(popup)}) {
        // Stops the test here if the action is absent, since at() on the next line would throw.
        ASSERT_EQ(state->getActions().count(Command::Back), 1u);
        EXPECT_EQ(state->getActions().at(Command::Back).getText(), "T_MENU_ACTIONS_BACK");
    }
}

TEST_F(UiStatesTest, ViewsPassCommandsDownAndPopupsStopThem)
{
    View* view = View::make(&log, "view");
    stack->push(view);
    Event event;
    EXPECT_EQ(stack->processCommand("ingame.zoom.in", event), Command::Handled);
    EXPECT_EQ(base->commands, std::vector<std::string>{"ingame.zoom.in"});

    Popup* popup = Popup::make(&log, "popup");
    stack->push(popup);
    EXPECT_NE(stack->processCommand("ingame.zoom.out", event), Command::Handled);
    EXPECT_EQ(base->commands.size(), 1u);
    // The view lies between the popup and the base but has no second entry, so the zoom-out
    // command ended at the popup and did not skip past the view.
    EXPECT_EQ(log, (std::vector<std::string>{"view ingame.zoom.in", "popup ingame.zoom.out"}));
}

TEST_F(UiStatesTest, WindowsCoverWhatLiesBelowPopupsDoNotAndTooltipsMakeWay)
{
    Window* window = Window::make(&log, "window");
    stack->push(window);
    EXPECT_EQ(base->getState(), UiView::Covered);
    Tooltip* tooltip = Tooltip::make(&log, "tooltip");
    stack->push(tooltip);
    EXPECT_TRUE(onStack(tooltip));
    Popup* popup = Popup::make(&log, "popup");
    stack->push(popup);
    // Pushing the popup is enough to drop the tooltip, which has the transient flag. The window
    // stays, and it stays Open because a popup has no covering flag.
    EXPECT_FALSE(onStack(tooltip));
    EXPECT_TRUE(onStack(window));
    EXPECT_EQ(window->getState(), UiView::Open);
}

TEST_F(UiStatesTest, ClicksOutsideWindowsAndPopupsCloseThemAndInsideDoNothing)
{
    Window* window = Window::make(&log, "window");
    stack->push(window);
    // The window needs its bounds before a click can be judged inside or outside.
    relayout();
    PointerEvent inside = at(640, 360);
    PointerEvent outside = at(100, 100);
    // Taken does not mean that anything closed: an inside click is used up and the window stays,
    // so the result and the stack are checked separately.
    EXPECT_EQ(window->onClick(inside), PointerEventHandler::Taken);
    EXPECT_EQ(window->onSecondaryClick(inside), PointerEventHandler::Taken);
    EXPECT_TRUE(onStack(window));
    EXPECT_EQ(window->onSecondaryClick(outside), PointerEventHandler::Taken);
    // No time has been stepped, so the window leaves the stack's list at once and does not wait
    // for its fade-out.
    EXPECT_FALSE(onStack(window));

    Popup* popup = Popup::make(&log, "popup");
    stack->push(popup);
    relayout();
    EXPECT_EQ(popup->onClick(outside), PointerEventHandler::Taken);
    EXPECT_FALSE(onStack(popup));
}

TEST_F(UiStatesTest, APopupThatRefusesBackStaysOpenAndStillTakesTheClick)
{
    Popup* popup = Popup::make(&log, "popup");
    // `back` is a local Action, so the test relies on it sharing its enabled flag with the action
    // the popup holds.
    Action back = popup->getBackAction();
    back.setEnabled(false);
    stack->push(popup);
    relayout();
    PointerEvent outside = at(100, 100);
    EXPECT_EQ(popup->onClick(outside), PointerEventHandler::Taken);
    EXPECT_TRUE(onStack(popup));
}

TEST_F(UiStatesTest, ARightClickInAViewSendsItBackAndAnyClickClosesATooltip)
{
    View* view = View::make(&log, "view");
    stack->push(view);
    relayout();
    PointerEvent inside = at(640, 360);
    PointerEvent outside = at(100, 100);
    EXPECT_EQ(view->onClick(inside), PointerEventHandler::NotTaken);
    EXPECT_TRUE(onStack(view));
    // This has to come before the inside right click, which removes the view. Unlike windows and
    // popups, a view lets outside clicks through.
    EXPECT_EQ(view->onSecondaryClick(outside), PointerEventHandler::NotTaken);
    EXPECT_EQ(view->onSecondaryClick(inside), PointerEventHandler::Taken);
    EXPECT_FALSE(onStack(view));

    for (bool clickInside : {true, false}) {
        // A new tooltip for each round, because the click of the round before has closed the last
        // one.
        Tooltip* tooltip = Tooltip::make(&log, "tooltip");
        stack->push(tooltip);
        relayout();
        PointerEvent event = clickInside ? at(640, 360) : at(100, 100);
        EXPECT_EQ(tooltip->onClick(event), PointerEventHandler::Taken);
        EXPECT_FALSE(onStack(tooltip)) << clickInside;
    }
}

TEST_F(UiStatesTest, AWindowFadesInAndOutInItsDuration)
{
    Window* window = Window::make(&log, "window");
    // The stack gives up the window at remove, but its opacity is read after that. This extra
    // reference keeps it alive until the matching release at the end.
    window->retain();
    stack->push(window);
    relayout();
    EXPECT_TRUE(window->isCascadeOpacityEnabled());
    // The first engine update starts the action; the fade then takes 0.2 s.
    step(0.0f);
    // Half of the 0.2 s, so the opacity must lie strictly between its two ends.
    step(0.1f);
    EXPECT_GT(window->getOpacity(), 0);
    EXPECT_LT(window->getOpacity(), 255);
    // 0.1 + 0.11 = 0.21 s, a little over the duration, so rounding cannot leave the fade just
    // short of its end.
    step(0.11f);
    EXPECT_EQ(window->getOpacity(), 255);
    stack->remove(window);
    // As with the fade-in, an update of zero length starts the action before time is counted.
    step(0.0f);
    step(0.1f);
    EXPECT_GT(window->getOpacity(), 0);
    step(0.11f);
    EXPECT_EQ(window->getOpacity(), 0);
    // A cover needs no animation.
    EXPECT_EQ(window->createTransitionAction(UiView::CoverTransition), nullptr);
    window->release();
}

} // namespace

// Message boxes and question popups on a real stack: the answer id recorded before its handler
// and reported after the hide transition (empty when closed without an answer), the game's
// buttons as answers, equal answer
// buttons, Yes left of a focused No, the cost rows (seven costs in rows of three), a
// building-bound popup that closes when its building goes, and mouse clicks through the pointer
// adapter that reach the popup's buttons and never what lies behind it.
#include "framework/controller/VHControllerManager.h"
#include "game/world/Building.h"
#include "game/world/BuildingClass.h"
#include "tests/ui/framework/UiTestSupport.h"
#include "ui/framework/PointerAdapter.h"
#include "ui/framework/UiStack.h"
#include "ui/framework/WidgetBuilder.h"
#include "ui/toolkit/ButtonWidgets.h"
#include "ui/toolkit/ControlModeWidgets.h"
#include "ui/toolkit/UiSoundPlayer.h"
#include "ui/toolkit/dialogs/QuestionPopupWidget.h"

namespace {

using namespace glimmerix::ui;
using vhui::MessageBoxBaseWidget;
using vhui::MessageBoxWidget;
using vhui::QuestionPopupWidget;

// The stack's lowest state, without content of its own; the popups are pushed above it.
class Base : public UiState {
protected:
    friend class glimmerix::ui::Widget;
    Base() = default;
};

// Runs the popups on a real stack and collects the played sounds. Tests usually push a popup,
// answer it, check what happened at once, and then call settle to see what is reported after the
// hide transition.
class MessageBoxTest : public uitest::UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        scene = startScene();
        stack = UiStack::create();
        scene->addChild(stack);
        stack->setBaseState(Widget::create<Base>());
        vhui::UiSoundPlayer::setPlayer([this](const std::string& id) { sounds.push_back(id); });
    }
    void TearDown() override
    {
        // The player captured this fixture, so it must be removed before the fixture and its sound
        // list go away.
        vhui::UiSoundPlayer::setPlayer(nullptr);
        UiTest::TearDown();
    }
    void relayout()
    {
        stack->measure(1280, 720);
        stack->layout(cocos2d::Rect(0, 0, 1280, 720));
    }
    void push(UiState* state)
    {
        stack->push(state);
        relayout();
        // One layout, then half a second of frames, so a test acts on a popup that has been placed
        // and has run for a while.
        for (int i = 0; i < 5; ++i) {
            step(0.1f);
        }
    }
    // Past the hide transition.
    void settle()
    {
        for (int i = 0; i < 6; ++i) {
            step(0.1f);
        }
    }
    // A popup leaves the stack's states as soon as it is closed, so this is already false while
    // the hide transition still runs. Pointers are only compared.
    bool onStack(UiState* state) const
    {
        for (const RefPtr<UiState>& s : stack->getStates()) {
            if (s.get() == state) {
                return true;
            }
        }
        return false;
    }
    // The width applies to the content, which lets a test decide which answer button is the
    // widest.
    static ButtonWidget* buttonOfWidth(float width)
    {
        ButtonWidget* button = declarative::WidgetBuilder<ButtonWidget>().widgetPtr();
        button->setContent(uitest::Probe::make(width, 30.0f));
        return button;
    }

    cocos2d::Scene* scene = nullptr;
    UiStack* stack = nullptr;
    std::vector<std::string> sounds;
};

TEST_F(MessageBoxTest, AnswerIdIsRecordedBeforeItsHandlerAndReportedAfterTheHideTransition)
{
    struct Case {
        bool accept;
        const char* id;
    };
    // Both answers run through the same steps. The log belongs to one pass and is captured by
    // reference, so settle must deliver the result before the pass ends.
    for (const Case& c : {Case{true, "bt.accept"}, Case{false, "bt.decline"}}) {
        QuestionPopupWidget* popup = QuestionPopupWidget::create();
        std::vector<std::string> log;
        // The handlers read the pressed id themselves; if it were recorded after the call, the log
        // would lack it.
        popup->setOnAccept([&] { log.push_back("accept seen " + popup->getPressedButtonId()); });
        popup->setOnDecline([&] { log.push_back("decline seen " + popup->getPressedButtonId()); });
        popup->setOnResult([&](const std::string& id) { log.push_back("result " + id); });
        push(popup);
        // The sounds of both passes gather in one list, so the last entry is the one to look at.
        EXPECT_EQ(sounds.back(), "sfx_ui_popup");
        ButtonWidget* button = c.accept ? popup->getYesButton() : popup->getNoButton();
        button->processCommand(Command::Action, Event::shared());
        // Right after the command the popup is off the stack and the handler has run, but the
        // result is still outstanding, so the log has one line.
        EXPECT_FALSE(onStack(popup));
        ASSERT_EQ(log.size(), 1u);
        settle();
        // For Yes this gives "accept seen bt.accept", followed by "result bt.accept".
        const std::string expectedHandler = std::string(c.accept ? "accept" : "decline") + " seen " + c.id;
        EXPECT_EQ(log, (std::vector<std::string>{expectedHandler, std::string("result ") + c.id}));
    }
}

TEST_F(MessageBoxTest, ClosingWithoutAnAnswerReportsAnEmptyId)
{
    MessageBoxWidget* box = MessageBoxWidget::create();
    std::vector<std::string> results;
    // The brackets make an empty id visible: "[]" is a report without an answer, while an empty
    // list would mean no report at all.
    box->setOnResult([&](const std::string& id) { results.push_back("[" + id + "]"); });
    push(box);
    box->processCommand(Command::Back, Event::shared());
    EXPECT_FALSE(onStack(box));
    settle();
    EXPECT_EQ(results, std::vector<std::string>{"[]"});

    // The OK button's default closes the box with "ok"; a page's own handler replaces it.
    MessageBoxWidget* ok = MessageBoxWidget::create();
    int own = 0;
    ok->setOnResult([&](const std::string& id) { results.push_back("[" + id + "]"); });
    push(ok);
    ok->getOkButton()->processCommand(Command::Action, Event::shared());
    settle();
    EXPECT_EQ(results.back(), "[ok]");
    MessageBoxWidget* custom = MessageBoxWidget::create();
    // With a handler of its own the button no longer closes the box, so the box is still on the
    // stack and its button can be examined below.
    custom->setOnAction([&] { ++own; });
    push(custom);
    custom->getOkButton()->processCommand(Command::Action, Event::shared());
    EXPECT_EQ(own, 1);
    EXPECT_TRUE(onStack(custom));
    // The answers are the game's buttons; the OK text can be replaced.
    auto* okButton = dynamic_cast<vhui::UiButtonWidget*>(custom->getOkButton());
    // getOkButton is used through the general button type; the cast proves it is the game's own
    // button, which has the text.
    ASSERT_NE(okButton, nullptr);
    EXPECT_EQ(okButton->getText(), "T_UI_OK");
    custom->setOkText("T_ACTIONS_ABORT");
    EXPECT_EQ(okButton->getText(), "T_ACTIONS_ABORT");
}

TEST_F(MessageBoxTest, YesStandsLeftOfAFocusedNoAndAllAnswerButtonsAreEquallyLarge)
{
    QuestionPopupWidget* popup = QuestionPopupWidget::create();
    // Both extra buttons are added before the push. The widest content is 340 and its button needs
    // 360, so the other three, including the one with content of 20, must grow to 360.
    ButtonWidget* wide = buttonOfWidth(340.0f);
    popup->addButton(wide);
    ButtonWidget* narrow = buttonOfWidth(20.0f);
    popup->addButton(narrow);
    push(popup);
    // Each entry pairs a button with the widget that holds it, and the common width is found on
    // the holder. Yes and No come first, followed by added buttons in order.
    const auto& buttons = popup->getButtons();
    ASSERT_EQ(buttons.size(), 4u);
    EXPECT_EQ(buttons[0].first->getId(), "bt.accept");
    EXPECT_EQ(buttons[1].first->getId(), "bt.decline");
    // The order in the list does not prove the order on screen, so the laid-out positions are
    // compared as well.
    EXPECT_LT(buttons[0].second->getLayoutRect().getMinX(), buttons[1].second->getLayoutRect().getMinX());
    for (const auto& entry : buttons) {
        EXPECT_FLOAT_EQ(entry.second->getMinSize().width, 360.0f);
        EXPECT_FLOAT_EQ(entry.second->getLayoutRect().size.width, 360.0f);
    }
    EXPECT_EQ(popup->getNoButton()->getVisualState(), StateFocused);
}

TEST_F(MessageBoxTest, CostsAreSplitIntoRowsOfAtMostThree)
{
    // Rows are filled with three, except that 4 becomes 2 and 2 instead of 3 and 1, and 5 becomes
    // 2 and 3. From 7 on a single cost may stand alone in the last row, as in 3, 3, 1.
    const std::vector<std::vector<int>> expected = {{},     {1},    {3},       {2, 2},
                                                    {2, 3}, {3, 3}, {3, 3, 1}, {3, 3, 3, 1}};
    // Each count belongs to the expected rows at the same index, so a new case needs an entry in
    // both lists.
    const int counts[] = {0, 1, 3, 4, 5, 6, 7, 10};
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(MessageBoxBaseWidget::costRowSizes(counts[i]), expected[i]) << counts[i];
    }

    QuestionPopupWidget* popup = QuestionPopupWidget::create();
    // An empty list adds no child, so it leaves no empty row behind.
    popup->addCostsRow({});
    EXPECT_TRUE(popup->getCostsColumn()->getChildrenWidgets().empty());
    std::vector<Widget*> seven;
    for (int i = 0; i < 7; ++i) {
        seven.push_back(uitest::Probe::make(40.0f, 20.0f));
    }
    popup->addCostsRow(seven);
    // One call adds one child whatever the number of costs: a column that in turn holds the rows.
    ASSERT_EQ(popup->getCostsColumn()->getChildrenWidgets().size(), 1u);
    auto* column = dynamic_cast<Layout*>(popup->getCostsColumn()->getChildrenWidgets()[0].get());
    ASSERT_NE(column, nullptr);
    std::vector<size_t> rowSizes;
    for (const RefPtr<Widget>& row : column->getChildrenWidgets()) {
        rowSizes.push_back(dynamic_cast<Layout*>(row.get())->getChildrenWidgets().size());
    }
    EXPECT_EQ(rowSizes, (std::vector<size_t>{3, 3, 1}));
    // Every cost is placed.
    for (Widget* cost : seven) {
        EXPECT_NE(cost->getParentWidget(), nullptr);
    }
}

TEST_F(MessageBoxTest, BuildingBoundPopupClosesWhenItsBuildingGoesAndLeavesItsListeners)
{
    game::map::BuildingClass house("house", 1, 1, 0);
    // The building is a local that outlives every popup in this test, so its listener list can be
    // inspected after each of them has gone.
    game::map::Building building(nullptr, "house_1", &house);
    // Each pass covers one of the two notices. Both use the same building, so a listener left over
    // from the first would make the count in the second 2.
    for (int notice = 0; notice < 2; ++notice) {
        auto* popup = vhui::QuestionPopupBuildingDependendWidget::create();
        popup->setBuilding(&building);
        // Setting the same building again must not register the popup twice.
        popup->setBuilding(&building);
        EXPECT_EQ(building.getListeners().size(), 1u);
        push(popup);
        if (notice == 0) {
            popup->onDemolished();
        } else {
            popup->onRemovedFromMap();
        }
        EXPECT_FALSE(onStack(popup));
        // The popup stops listening as part of closing; no step has run in between.
        EXPECT_TRUE(building.getListeners().empty());
    }
    {
        // This popup is never pushed or closed. Draining the pool inside the block leaves kept to
        // hold it, and the end of the block releases it, so its destruction has to take it off the
        // building's list.
        RefPtr<vhui::QuestionPopupBuildingDependendWidget> kept =
            vhui::QuestionPopupBuildingDependendWidget::create();
        kept->setBuilding(&building);
        drainPool();
    }
    drainPool();
    EXPECT_TRUE(building.getListeners().empty());
}

} // namespace

namespace {

TEST_F(MessageBoxTest, TheScenesOneCallPopupAsksOrTellsAndItsAnswersRunTheirCallbacks)
{
    std::vector<std::string> log;
    // With a first callback given the popup is a question with both answers. Without a detail text
    // the shown text is the key itself.
    QuestionPopupWidget* question = QuestionPopupWidget::create(
        "T_WARNING_FAILED_SAVING_EXIT", [&] { log.push_back("yes"); }, [&] { log.push_back("no"); });
    ASSERT_NE(question, nullptr);
    EXPECT_TRUE(question->isQuestion());
    EXPECT_EQ(question->getTextKey(), "T_WARNING_FAILED_SAVING_EXIT");
    EXPECT_EQ(question->getText(), "T_WARNING_FAILED_SAVING_EXIT");
    push(question);
    // Answering no closes the popup and records the decline id, just as the No button does.
    question->answerNo();
    EXPECT_FALSE(onStack(question));
    EXPECT_EQ(question->getPressedButtonId(), "bt.decline");

    // A null first callback turns the popup into a plain message, and the second callback then
    // serves its single button.
    QuestionPopupWidget* message = QuestionPopupWidget::create(
        "T_LOADING_FAILED", nullptr, [&] { log.push_back("ok"); }, "broken chunk");
    EXPECT_FALSE(message->isQuestion());
    // A detail text changes the format: the key goes into braces and the detail follows on a new
    // line.
    EXPECT_EQ(message->getText(), "{T_LOADING_FAILED}\nbroken chunk");
    // Index 0 is the Yes button; a message collapses its holder.
    EXPECT_EQ(message->getButtons()[0].second->getVisibility(), Collapsed);
    push(message);
    message->answerNo();
    // Both callbacks have run without a settle, so they belong to the answer itself and not to the
    // end of the hide transition.
    EXPECT_EQ(log, (std::vector<std::string>{"no", "ok"}));
}

} // namespace

namespace {

TEST_F(MessageBoxTest, TheCloseButtonShowsOnlyWithMouseAndKeyboardAndClosesWithoutAnAnswer)
{
    vhui::VHControllerManager* manager = vhui::VHControllerManager::getInstance();
    struct Case {
        int mode;
        bool shown;
    };
    // Desktop must stay the last case: the loop leaves its mode set, and the box below needs it to
    // have a close button.
    for (const Case& c : {Case{vhui::VHControllerManager::ModeNone, false},
                          Case{vhui::VHControllerManager::ModeController, false},
                          Case{vhui::VHControllerManager::ModeTouch, false},
                          Case{vhui::VHControllerManager::ModeDesktop, true}}) {
        // The mode is set before the box is created, so each box is built under the mode it is
        // tested with.
        manager->setControlMode(c.mode);
        MessageBoxWidget* box = MessageBoxWidget::create();
        auto* modes = dynamic_cast<vhui::ControlModeDependendWidget*>(
            static_cast<glimmerix::ui::FrameWidget*>(box->getCloseButtonContainer())->getContent());
        ASSERT_NE(modes, nullptr);
        // The container holds the mode-dependent widget in every mode; what differs is the mode
        // whose content it currently shows.
        EXPECT_EQ(modes->getShownMode() == vhui::VHControllerManager::ModeDesktop, c.shown) << c.mode;
    }

    MessageBoxWidget* box = MessageBoxWidget::create();
    std::vector<std::string> results;
    box->setOnResult([&](const std::string& id) { results.push_back("[" + id + "]"); });
    push(box);
    auto* modes = static_cast<vhui::ControlModeDependendWidget*>(
        static_cast<glimmerix::ui::FrameWidget*>(box->getCloseButtonContainer())->getContent());
    auto* close = static_cast<ButtonWidget*>(modes->getMouseKeyboardWidget());
    // The close button counts as no answer, so the result is a single empty id, the same as for
    // the Back command.
    close->processCommand(Command::Action, Event::shared());
    settle();
    EXPECT_FALSE(onStack(box));
    EXPECT_EQ(results, std::vector<std::string>{"[]"});
    // The manager is shared by the whole process, so the mode is put back for the tests that
    // follow.
    manager->setControlMode(vhui::VHControllerManager::ModeNone);
}

} // namespace

namespace {

// A window-like state whose whole area is one row that takes presses, as the rows of the save and
// load pages do.
class RowWindow : public UiState {
public:
    void build() override
    {
        UiState::build();
        // The probe is as large as the screen and writes its presses into log, so any click that
        // gets past a popup leaves a trace there.
        row = uitest::Probe::make(1280.0f, 720.0f, &log);
        row->setId("row");
        attachChild(row, this);
    }
    cocos2d::Size computeSize(float maxWidth, float maxHeight) override
    {
        return row->measure(maxWidth, maxHeight);
    }
    // The row gets the whole area of the window, which leaves no spot where a click could miss it.
    void onLayout(const cocos2d::Rect& rect) override { row->layout(rect); }

    uitest::Probe* row = nullptr;
    std::vector<std::string> log;

protected:
    friend class glimmerix::ui::Widget;
    RowWindow() = default;
};

TEST_F(MessageBoxTest, ClicksReachTheAnswersAndTheCloseButtonAndNeverTheRowBehind)
{
    // Has to come before the popups are created, since the "close" case clicks a button that is
    // shown in this mode alone.
    vhui::VHControllerManager::getInstance()->setControlMode(vhui::VHControllerManager::ModeDesktop);
    PointerAdapter* adapter = PointerAdapter::create();
    scene->addChild(adapter);
    // The stack is the root, so the adapter can reach the popup as well as the window beneath it
    // and has to choose between them.
    adapter->setRootWidget(stack);
    RowWindow* window = Widget::create<RowWindow>();
    push(window);
    // A full click: press and release at the same point, handed straight to the adapter without an
    // event. The touch is autoreleased, so nobody has to delete it.
    auto clickAt = [&](const cocos2d::Vec2& at) {
        auto* touch = new cocos2d::Touch();
        touch->autorelease();
        touch->setTouchInfo(0, at.x, at.y);
        adapter->onTouchBegan(touch, nullptr);
        adapter->onTouchEnded(touch, nullptr);
    };
    // Needs a laid-out widget, so it is called after push.
    auto centre = [](Widget* widget) {
        const cocos2d::Rect bounds = widget->getWorldBounds();
        return cocos2d::Vec2(bounds.getMidX(), bounds.getMidY());
    };

    struct Case {
        const char* where;
        const char* answers;
        const char* result;
        bool closes;
    };
    // "body" is the one click that must do nothing. "close" and "beside" both close the popup
    // without an answer, so they expect a report with an empty id.
    for (const Case& c :
         {Case{"yes", "yes", "bt.accept", true}, Case{"no", "no", "bt.decline", true},
          Case{"close", "", "", true}, Case{"body", "", "", false}, Case{"beside", "", "", true}}) {
        std::string answers;
        std::vector<std::string> results;
        QuestionPopupWidget* popup = QuestionPopupWidget::create();
        popup->setOnAccept([&] { answers += "yes"; });
        popup->setOnDecline([&] { answers += "no"; });
        popup->setOnResult([&](const std::string& id) { results.push_back(id); });
        push(popup);
        const std::string where = c.where;
        auto* modes = static_cast<vhui::ControlModeDependendWidget*>(
            static_cast<FrameWidget*>(popup->getCloseButtonContainer())->getContent());
        const cocos2d::Rect box = popup->getWorldBounds();
        // The body point lies 30 inside the box's upper edge, in the middle of its width and away
        // from the answers; the beside point lies 40 to the left of the box.
        const cocos2d::Vec2 at = where == "yes"     ? centre(popup->getYesButton())
                                 : where == "no"    ? centre(popup->getNoButton())
                                 : where == "close" ? centre(modes->getMouseKeyboardWidget())
                                 : where == "body"  ? cocos2d::Vec2(box.getMidX(), box.getMaxY() - 30.0f)
                                                    : cocos2d::Vec2(box.getMinX() - 40.0f, box.getMidY());
        clickAt(at);
        settle();
        EXPECT_EQ(answers, c.answers) << where;
        EXPECT_EQ(onStack(popup), !c.closes) << where;
        // An empty id and no report are different outcomes: a closed popup gives a list with one
        // string, an open one an empty list.
        EXPECT_EQ(results, c.closes ? std::vector<std::string>{c.result} : std::vector<std::string>{})
            << where;
        EXPECT_EQ(window->log, std::vector<std::string>{}) << where << ": the row behind took it";
        // The handler writes into results, which ends with this pass. It is cleared before the
        // removal because the "body" case leaves its popup open, and removing that one could
        // otherwise still report.
        popup->setOnResult(nullptr);
        stack->remove(popup);
        window->log.clear();
    }
    // Without the popup the row takes its press and click again.
    clickAt(centre(window->row));
    // The counterpart to the empty logs above: the row does hear clicks at this place, so it was
    // the popup that kept them away.
    EXPECT_EQ(window->log, (std::vector<std::string>{"row down", "row click"}));
    vhui::VHControllerManager::getInstance()->setControlMode(vhui::VHControllerManager::ModeNone);
}

} // namespace

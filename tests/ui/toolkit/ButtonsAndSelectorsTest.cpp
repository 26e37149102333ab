// The game's buttons and focus selectors without a window (no shader program): the sound of each
// press result, the selector's focus states and its fade before the per-frame update stops, the
// light's cycle, the disabled look without a select action, a content of the owner's in place of
// the label, the measured sizes, the selectors' glow and move sound, and the command forwarding.
#include "tests/support/audio/RecordingSoundComponent.h"
#include "tests/ui/framework/UiTestSupport.h"
#include "ui/framework/LinearLayoutWidget.h"
#include "ui/toolkit/ButtonWidgets.h"
#include "ui/toolkit/MakeWidget.h"
#include "ui/toolkit/SelectorWidgets.h"
#include "ui/toolkit/TextStyles.h"

namespace {

namespace Command = glimmerix::ui::Command;
using glimmerix::ui::Event;
using vhui::makeWidget;
using vhui::UiButtonWidget;

class ButtonsTest : public uitest::UiTest {
protected:
    // Ids come back in request order with repeats kept, so comparing the whole list checks the
    // number and order of sounds as well as which ones were asked for.
    std::vector<std::string> sounds() const
    {
        std::vector<std::string> names;
        for (const auto& request : recorder.getRequests()) {
            names.push_back(request.soundId);
        }
        return names;
    }
    // Hands the action command straight to the widget, without focus or input dispatch, so the
    // returned result is the widget's own.
    Command::Result press(glimmerix::ui::Widget* widget)
    {
        return widget->processCommand(Command::Action, Event::shared());
    }

    // A member of the fixture, which gtest builds anew for each test, so requests do not carry
    // over from one test to the next.
    testsupport::ScopedSoundRecorder recorder;
};

// Vetoes any press it is told about without looking at the id, so it may be registered only while
// the button that should be refused is pressed.
struct Rejecter : glimmerix::ui::UiListener {
    void onButtonPressed(const std::string&, glimmerix::ui::Widget*, bool& rejected) override
    {
        rejected = true;
    }
};

TEST_F(ButtonsTest, EachPressResultHasItsSound)
{
    int runs = 0;
    Rejecter rejecter;
    // Refused appears twice on purpose: a veto plays the blocked sound while a disabled button
    // stays silent, so only the sound list tells the two apart.
    const struct {
        const char* name;
        bool handler;
        bool rejected;
        bool disabled;
        Command::Result result;
        std::vector<std::string> sounds;
    } cases[] = {
        {"handled", true, false, false, Command::Handled, {UiButtonWidget::PressSound}},
        {"no handler", false, false, false, Command::NotHandled, {}},
        {"rejected", true, true, false, Command::Refused, {UiButtonWidget::BlockedSound}},
        {"disabled", true, false, true, Command::Refused, {}},
    };
    for (const auto& c : cases) {
        // All cases share one recorder; without clearing it the press sound of the first case
        // would show up in the lists of the later ones.
        recorder.clearRequests();
        runs = 0;
        auto* button = makeWidget<UiButtonWidget>();
        if (c.handler) {
            button->setOnAction([&runs]() { ++runs; });
        }
        if (c.rejected) {
            button->setId("vetoed");
            glimmerix::ui::UiManager::getInstance()->addListener(&rejecter);
        }
        // The disabled case keeps its handler, so a run count of 0 there comes from the disabled
        // state and not from a missing handler.
        button->setEnabled(!c.disabled);
        EXPECT_EQ(press(button), c.result) << c.name;
        EXPECT_EQ(sounds(), c.sounds) << c.name;
        EXPECT_EQ(runs, c.result == Command::Handled ? 1 : 0) << c.name;
        // Done for every case, also those that never added it. The rejecter is a local that must
        // not stay registered after the test, and left in place it would also be there for the
        // disabled case.
        glimmerix::ui::UiManager::getInstance()->removeListener(&rejecter);
    }
}

TEST_F(ButtonsTest, TheSelectorGlowsByFocusState)
{
    cocos2d::Scene* scene = startScene();
    auto* button = makeWidget<UiButtonWidget>();
    scene->addChild(button);
    EXPECT_FALSE(button->isAnimating());
    button->onStateChanged(glimmerix::ui::StateHovered);
    EXPECT_FLOAT_EQ(button->getPower(), UiButtonWidget::HoverPower);
    EXPECT_TRUE(button->isAnimating());
    // Both states give the same power, so moving between them must not change the glow.
    for (int state : {2, 3}) {
        button->onStateChanged(state);
        EXPECT_FLOAT_EQ(button->getPower(), UiButtonWidget::FocusPower) << state;
    }
    // Without a selector image there is no fade to wait for.
    button->onStateChanged(glimmerix::ui::StateNormal);
    EXPECT_FALSE(button->isAnimating());
}

TEST_F(ButtonsTest, TheLightCycleWrapsOnceAtTenSeconds)
{
    auto* button = makeWidget<UiButtonWidget>();
    button->setAnimationTime(9.95f);
    // 9.95 + 0.1 = 10.05 passes ten seconds, and taking off one cycle leaves 0.05.
    button->update(0.1f);
    EXPECT_NEAR(button->getAnimationTime(), 0.05f, 1e-5f);
    // 0.05 + 25 = 25.05 loses ten seconds only once and stays at 15.05; a full modulo would give
    // 5.05. After a long frame the time can therefore lie above the cycle length.
    button->update(25.0f);
    EXPECT_NEAR(button->getAnimationTime(), 15.05f, 1e-4f);
}

TEST_F(ButtonsTest, ADisabledButtonOffersNoSelectActionAndDimsItsLabel)
{
    auto* button = makeWidget<UiButtonWidget>();
    const vhui::TextStyles* styles = vhui::TextStyles::getInstance();
    // An assertion that stops the test, because the lookup with at() below needs the entry to
    // exist.
    ASSERT_EQ(button->getActions().count(Command::Action), 1u);
    EXPECT_EQ(button->getActions().at(Command::Action).getText(), UiButtonWidget::SelectText);
    button->setEnabled(false);
    EXPECT_EQ(button->getActions().count(Command::Action), 0u);
    EXPECT_TRUE(button->getLabel()->getFontStyle() == styles->getStyle(UiButtonWidget::DisabledTextStyle));
    // Enabling has to undo both effects, the removed action and the dimmed style, so each is
    // checked again.
    button->setEnabled(true);
    EXPECT_EQ(button->getActions().count(Command::Action), 1u);
    EXPECT_TRUE(button->getLabel()->getFontStyle() == styles->getStyle(UiButtonWidget::EnabledTextStyle));
}

TEST_F(ButtonsTest, AContentOfItsOwnReplacesTheLabelWhichTextAndTheDisabledLookNoLongerReach)
{
    auto* button = makeWidget<UiButtonWidget>();
    auto* own = makeWidget<glimmerix::ui::LinearLayoutWidget>();
    button->setContent(own);
    // The label went with its place; these must not reach it (AddressSanitizer).
    EXPECT_EQ(button->getLabel(), nullptr);
    button->setText("T_MENU_START");
    button->setIcon("icon.png");
    button->setEnabled(false);
    // The select action follows the enabled state alone and does not depend on there being a
    // label.
    EXPECT_EQ(button->getActions().count(Command::Action), 0u) << "still no select action while off";
    button->setEnabled(true);
    // Neither the text, the icon nor the two state changes may have put a label back in place of
    // the owner's content.
    EXPECT_EQ(button->getContent(), own);
    EXPECT_EQ(button->getActions().count(Command::Action), 1u);
}

TEST_F(ButtonsTest, MeasuredSizesAddTheBorderAndStackContentOverTheButton)
{
    auto* button = makeWidget<UiButtonWidget>();
    // The label is measured by itself first, so the expected size follows the font in use; the
    // button then adds 8 to the width and to the height.
    const cocos2d::Size label = button->getLabel()->measure(1000, 1000);
    const cocos2d::Size size = button->measure(1000, 1000);
    EXPECT_FLOAT_EQ(size.width, label.width + 8.0f);
    EXPECT_FLOAT_EQ(size.height, label.height + 8.0f);

    // The container variant runs through the same numbers by way of the base pointer, so both
    // kinds must measure alike.
    for (bool container : {false, true}) {
        vhui::LineButtonWidget* line =
            container ? makeWidget<vhui::ContainerButtonWidget>() : makeWidget<vhui::LineButtonWidget>();
        line->setContent(uitest::Probe::make(300, 40));
        const cocos2d::Size measured = line->measure(1000, 1000);
        // Valid only after the measure call above, which has also measured the inner button.
        const cocos2d::Size inner = line->getButton()->getMeasuredSize();
        // The 300 x 40 probe grows by 4 each way to 304 x 44. The widths compete, so the larger
        // one wins, while the heights add up because content and button are stacked.
        EXPECT_FLOAT_EQ(measured.width, std::max(inner.width, 304.0f)) << container;
        EXPECT_FLOAT_EQ(measured.height, 44.0f + inner.height) << container;
        // The action set on the line must arrive at its inner button, since that is the one whose
        // handler is looked up.
        line->setOnAction([] {});
        EXPECT_TRUE(bool(line->getButton()->getOnAction()));
    }
}

class SelectorsTest : public ButtonsTest {
protected:
    // Builds a selector around a column of buttons and notes each button in creation order, so
    // tests can address them by index. A second call in one test would append to the same list.
    template <typename S> S* selectorWithButtons(int count)
    {
        auto* selector = makeWidget<S>();
        auto* column = makeWidget<glimmerix::ui::LinearLayoutWidget>();
        for (int i = 0; i < count; ++i) {
            auto* button = makeWidget<UiButtonWidget>();
            button->setText("entry");
            column->addChild(button);
            buttons.push_back(button);
        }
        selector->setContent(column);
        return selector;
    }
    // Measuring comes first because layout works with the sizes found there; both use the same 400
    // x 400 area.
    void layout(glimmerix::ui::Widget* widget)
    {
        widget->measure(400, 400);
        widget->layout(cocos2d::Rect(0, 0, 400, 400));
    }
    // The ancestors are focused before the widget itself, so a selector around a button takes part
    // in the change before the button gets the focus.
    void focusOn(glimmerix::ui::Widget* widget)
    {
        widget->focusAncestors();
        widget->focus(glimmerix::ui::FocusNone);
    }
    // Plain pointers for access only; the buttons belong to the widget tree they were added to.
    std::vector<UiButtonWidget*> buttons;
};

TEST_F(SelectorsTest, MovesBetweenButtonsSoundOnceEachAndAPopupTurnsTheGlowDown)
{
    cocos2d::Scene* scene = startScene();
    auto* selector = selectorWithButtons<vhui::SubmenuSelectorWidget>(3);
    scene->addChild(selector);
    layout(selector);
    // A focusable sibling of the selector, so focus can leave the selector without landing on
    // another of its buttons.
    auto* outside = uitest::Probe::make(10, 10);
    outside->setFocusable(true);
    scene->addChild(outside);

    focusOn(buttons[0]);
    EXPECT_EQ(selector->getSelectorState(), glimmerix::ui::SelectorBaseWidget::Shown);
    // Counts only the move sound, each match adding 1, so other sounds requested along the way do
    // not disturb the result.
    const auto moves = [this] {
        int n = 0;
        for (const std::string& s : sounds()) {
            n += s == vhui::SubmenuSelectorWidget::MoveSound;
        }
        return n;
    };
    // The first button to get the focus is no move, as there was no earlier target, and so it
    // stays silent.
    EXPECT_EQ(moves(), 0);
    focusOn(buttons[1]);
    focusOn(buttons[2]);
    EXPECT_EQ(moves(), 2);
    // The glow takes time to reach its level, so time has to pass before the power is compared.
    step(0.3f);
    EXPECT_FLOAT_EQ(selector->getPower(), vhui::SubmenuSelectorWidget::ActivePower);

    focusOn(outside);
    EXPECT_EQ(selector->getSelectorState(), glimmerix::ui::SelectorBaseWidget::Resting);
    // The state changes as soon as the focus leaves, but the power follows over the updates: after
    // 0.1 + 0.15 = 0.25 seconds it has reached the inactive level.
    step(0.1f);
    step(0.15f);
    EXPECT_FLOAT_EQ(selector->getPower(), vhui::SubmenuSelectorWidget::InactivePower);
}

TEST_F(SelectorsTest, TheMainMenuSelectorRunsAFourSecondCycleAndTheSubmenuSelectorATenSecondOne)
{
    auto* submenu = makeWidget<vhui::SubmenuSelectorWidget>();
    auto* mainMenu = makeWidget<vhui::MainMenuSelectorWidget>();
    EXPECT_FLOAT_EQ(mainMenu->getPower(), 0.1f);
    submenu->update(5.0f);
    // Five seconds are 1.25 cycles of four seconds, and the whole cycle drops out to leave 0.25.
    // The ten-second cycle is just half done at 0.5.
    mainMenu->update(5.0f);
    EXPECT_NEAR(submenu->getProgress(), 0.5f, 1e-5f);
    EXPECT_NEAR(mainMenu->getProgress(), 0.25f, 1e-5f);
}

TEST_F(SelectorsTest, AFirstTargetBeforeTheFirstLayoutShowsAtFullGlowAtOnce)
{
    auto* selector = selectorWithButtons<vhui::SubmenuSelectorWidget>(2);
    // The focus arrives while the button has no place yet. The layout that follows must bring up
    // the selector at full power, with no time step in between for a fade.
    focusOn(buttons[0]);
    layout(selector);
    EXPECT_EQ(selector->getSelectorState(), glimmerix::ui::SelectorBaseWidget::Shown);
    EXPECT_FLOAT_EQ(selector->getPower(), vhui::SubmenuSelectorWidget::ActivePower);
}

TEST_F(SelectorsTest, ForwardCommandsHandsEveryCommandToItsTarget)
{
    auto* target = makeWidget<UiButtonWidget>();
    int runs = 0;
    target->setOnAction([&runs] { ++runs; });
    auto* forward = makeWidget<vhui::ForwardCommandsWidget>();
    // With no target set the command is reported as not handled, so the caller can offer it
    // elsewhere.
    EXPECT_EQ(forward->processCommand("menu.anything", Event::shared()), Command::NotHandled);
    forward->setTarget(target);
    // The result is the target's own answer, and the count below shows that its handler ran
    // exactly once.
    EXPECT_EQ(forward->processCommand(Command::Action, Event::shared()), Command::Handled);
    EXPECT_EQ(runs, 1);
}

} // namespace

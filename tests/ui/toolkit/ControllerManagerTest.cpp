// The input-mode manager: listeners last added first and once each, the glyph style before a
// button, the triggers as buttons on every report; the engine adapter's listeners: the desktop
// view's copy of the left button keeps the mouse mode, other touches give touch, and the cursor
// shows for the mouse mode only.
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventKeyboard.h"
#include "engine/events/EventListeners.h"
#include "engine/events/EventMouse.h"
#include "engine/events/EventTouch.h"
#include "engine/events/Touch.h"
#include "framework/controller/VHControllerManager.h"
#include "tests/ui/framework/UiTestSupport.h"
#include "ui/toolkit/VHControllerInput.h"

#include <string>
#include <vector>

namespace {

using vhui::VHControllerManager;

// Writes each call as "name:event" plus its number. Several recorders can share one log, which
// makes the order between listeners visible. Axis values are left out, so only the axis number is
// compared.
class Recorder : public vhui::VHControllerListener {
public:
    Recorder(std::string name, std::vector<std::string>* log) : name(std::move(name)), log(log) {}
    void onControllerButtonDown(int button) override { add("down" + std::to_string(button)); }
    void onControllerButtonUp(int button) override { add("up" + std::to_string(button)); }
    void onControllerAxis(int axis, float value, float) override { add("axis" + std::to_string(axis)); }
    void onGlyphStyleChanged(int style) override { add("style" + std::to_string(style)); }
    void onControlModeChanged(int mode) override { add("mode" + std::to_string(mode)); }

    void add(const std::string& what) { log->push_back(name + ":" + what); }

    std::string name;
    // Not owned; the vector has to outlive the recorder.
    std::vector<std::string>* log;
};

class ControllerManagerTest : public uitest::UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        manager = VHControllerManager::getInstance();
        manager->setControlMode(VHControllerManager::ModeNone);
        manager->setGlyphStyle(VHControllerManager::GlyphNone);
    }
    void TearDown() override
    {
        // Both are removed whether or not the test added them. They die with the fixture while the
        // manager lives on and would keep pointers to them.
        for (Recorder* r : {&a, &b}) {
            manager->removeListener(r);
        }
        // Must come before the mode is reset below: the hook of the cursor test refers to a vector
        // local to that test, which is gone by now, and a mode change can call the hook.
        manager->setCursorHook(nullptr);
        vhui::VHControllerInput::destroyInstance();
        manager->setControlMode(VHControllerManager::ModeNone);
        manager->setGlyphStyle(VHControllerManager::GlyphNone);
        UiTest::TearDown();
    }

    VHControllerManager* manager = nullptr;
    // Declared ahead of the recorders, which keep its address; members are built in this order and
    // destroyed in reverse.
    std::vector<std::string> log;
    Recorder a{"a", &log};
    Recorder b{"b", &log};
};

TEST_F(ControllerManagerTest, ListenersHearChangesLastAddedFirstAndOnceEach)
{
    manager->addListener(&a);
    manager->addListener(&b);
    // Adding a listener again neither doubles it nor moves it to the front. Otherwise the log
    // would show "a" twice, or "a" ahead of "b".
    manager->addListener(&a);
    manager->setControlMode(VHControllerManager::ModeDesktop);
    // Setting the mode that is already current sends no notice, so each listener has a single
    // entry.
    manager->setControlMode(VHControllerManager::ModeDesktop);
    EXPECT_EQ(log, (std::vector<std::string>{"b:mode3", "a:mode3"}));
}

TEST_F(ControllerManagerTest, AListenerRemovedDuringANoticeIsNotToldAnyMore)
{
    struct Remover : vhui::VHControllerListener {
        VHControllerManager* manager = nullptr;
        vhui::VHControllerListener* victim = nullptr;
        void onControlModeChanged(int) override { manager->removeListener(victim); }
    } remover;
    remover.manager = manager;
    remover.victim = &a;
    manager->addListener(&a);
    // Added last and therefore called first, so the victim is still waiting for its turn when it
    // is removed in the middle of the round.
    manager->addListener(&remover);
    manager->setControlMode(VHControllerManager::ModeTouch);
    // The remover is a local of this test and has to leave before teardown changes the mode again.
    manager->removeListener(&remover);
    EXPECT_TRUE(log.empty());
}

TEST_F(ControllerManagerTest, AButtonSetsTheGlyphStyleAndTheModeBeforeItIsForwarded)
{
    // A different style at the start makes the PlayStation press a real change that gets logged.
    manager->setGlyphStyle(VHControllerManager::GlyphSwitch);
    manager->addListener(&a);
    manager->onGamepadButton(VHControllerManager::KindPlayStation, "12", 3, true);
    manager->onGamepadButton(VHControllerManager::KindPlayStation, "12", 3, false);
    // The press logs style, then mode, then the button, so a listener already sees the right
    // glyphs when the button arrives. The release adds only "up3", since style and mode are
    // settled by then.
    EXPECT_EQ(log, (std::vector<std::string>{"a:style2", "a:mode1", "a:down3", "a:up3"}));
    EXPECT_EQ(manager->getActiveDevice(), 12);
    manager->onGamepadButton(VHControllerManager::KindGeneric, "pad", 0, true);
    // The device id is text: "12" became 12 above, while "pad" is no number and gives 0.
    EXPECT_EQ(manager->getActiveDevice(), 0);
    EXPECT_EQ(manager->getGlyphStyle(), VHControllerManager::GlyphXbox);
}

TEST_F(ControllerManagerTest, TriggersBecomeButtonsOnEveryReportAndOtherAxesPassOn)
{
    // Mode and style are set beforehand, and before the listener is added, so the log holds
    // nothing but button and axis entries.
    manager->setControlMode(VHControllerManager::ModeController);
    manager->setGlyphStyle(VHControllerManager::GlyphXbox);
    manager->addListener(&a);
    // The limit is 0.3: the first three values each send another press, even the repeated 0.5, and
    // 0.29 sends a release. Listeners must cope with repeated presses.
    for (float value : {0.5f, 0.5f, 0.31f, 0.29f}) {
        manager->onGamepadAxis(1, "1", VHControllerManager::LeftTriggerAxis, value, 0.0f);
    }
    // Exactly 0.3 already counts as pressed.
    manager->onGamepadAxis(1, "1", VHControllerManager::RightTriggerAxis, 0.3f, 0.0f);
    manager->onGamepadAxis(1, "1", 2, 0.7f, 0.0f);
    EXPECT_EQ(
        log, (std::vector<std::string>{"a:down16", "a:down16", "a:down16", "a:up16", "a:down17", "a:axis2"}));
}

TEST_F(ControllerManagerTest, VendorIdsGiveTheDeviceKindsAndKindsTheGlyphStyles)
{
    EXPECT_EQ(VHControllerManager::deviceKindForVendor("054c"), VHControllerManager::KindPlayStation);
    // Upper-case hex digits are accepted as well.
    EXPECT_EQ(VHControllerManager::deviceKindForVendor("057E"), VHControllerManager::KindSwitch);
    EXPECT_EQ(VHControllerManager::deviceKindForVendor("045e"), VHControllerManager::KindGeneric);
    EXPECT_EQ(VHControllerManager::deviceKindForVendor(""), VHControllerManager::KindGeneric);
    EXPECT_EQ(VHControllerManager::glyphStyleForKind(2), 2);
    // Kinds and styles are numbered separately: kind 6 maps to style 3, and equal numbers as with
    // kind 2 are no rule.
    EXPECT_EQ(VHControllerManager::glyphStyleForKind(6), 3);
    EXPECT_EQ(VHControllerManager::glyphStyleForKind(0), 1);
    EXPECT_EQ(manager->getLeftStickSettings().maxSpeed, 1000.0f);
    EXPECT_EQ(manager->getRightStickSettings().acceleration, 4000.0f);
}

TEST_F(ControllerManagerTest, TheEngineListenersSwitchTheModeWithoutClaimingAndTheCursorFollows)
{
    startScene();
    // Called for its effect: creating the instance puts the adapter's listeners in place, and the
    // returned object is not needed.
    vhui::VHControllerInput::getInstance();
    std::vector<bool> cursor;
    manager->setCursorHook([&cursor](bool visible) { cursor.push_back(visible); });
    cocos2d::EventDispatcher* dispatcher = director->getEventDispatcher();

    // A listener of the game's own claims the touch; the manager still sees it, after it.
    int claimed = 0;
    auto* claimer = cocos2d::EventListenerTouchOneByOne::create();
    claimer->onTouchBegan = [&claimed](cocos2d::Touch*, cocos2d::Event*) {
        ++claimed;
        return true;
    };
    dispatcher->addEventListenerWithFixedPriority(claimer, 1);

    // The touch starts with one reference, which the release gives back after the dispatch; the
    // event lives on the stack for this one dispatch only.
    const auto touch = [dispatcher](int id, cocos2d::EventTouch::EventCode code) {
        cocos2d::Touch* t = new cocos2d::Touch();
        t->setTouchInfo(id, 10.0f, 10.0f);
        cocos2d::EventTouch event;
        event.setEventCode(code);
        event.setTouches({t});
        dispatcher->dispatchEvent(&event);
        t->release();
    };
    touch(3, cocos2d::EventTouch::EventCode::BEGAN);
    EXPECT_EQ(manager->getControlMode(), VHControllerManager::ModeTouch);
    EXPECT_EQ(claimed, 1);

    // The desktop view's copy of the left button is the mouse: a click or drag keeps mode 3.
    cocos2d::EventMouse down(cocos2d::EventMouse::MouseEventType::MOUSE_DOWN);
    dispatcher->dispatchEvent(&down);
    EXPECT_EQ(manager->getControlMode(), VHControllerManager::ModeDesktop);
    touch(int(vhui::VHControllerInput::MouseTouchId), cocos2d::EventTouch::EventCode::BEGAN);
    EXPECT_EQ(manager->getControlMode(), VHControllerManager::ModeDesktop);

    // Puts the manager into controller mode, so the next check shows that mere mouse movement does
    // not take the mode away from the pad, while a key press does.
    manager->onGamepadButton(1, "1", 0, true);
    cocos2d::EventMouse move(cocos2d::EventMouse::MouseEventType::MOUSE_MOVE);
    dispatcher->dispatchEvent(&move);
    EXPECT_EQ(manager->getControlMode(), VHControllerManager::ModeController);
    cocos2d::EventKeyboard key(cocos2d::EventKeyboard::KeyCode::KEY_A, true);
    dispatcher->dispatchEvent(&key);
    EXPECT_EQ(manager->getControlMode(), VHControllerManager::ModeDesktop);
    // Touch hides the cursor, the mouse button shows it, the pad hides it and the key shows it.
    // The copied touch and the mouse move changed no mode and add no entry.
    EXPECT_EQ(cursor, (std::vector<bool>{false, true, false, true}));
    // Its callback refers to a counter local to this test, so it may not stay with the dispatcher.
    dispatcher->removeEventListener(claimer);
}

} // namespace

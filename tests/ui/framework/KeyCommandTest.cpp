// Keys to commands: the key dispatcher's press, release and repeat rules, and the root layer that
// feeds it, scales the tree to the window and hosts one widget.
#include "engine/events/EventKeyboard.h"
#include "tests/ui/framework/UiTestSupport.h"
#include "ui/framework/RootLayer.h"

namespace {

using namespace uitest;
using Log = std::vector<std::string>;

// Records every command with its repeat count and answers from a table (2 by default).
class Recorder : public CommandHandler {
public:
    // Logs before looking up the answer, so refused and unhandled commands show up too. A first
    // dispatch has a repeat count of 0 and is logged bare as "up"; the first repeat becomes
    // "up#1".
    Command::Result dispatchCommand(const std::string& command, Event& event) override
    {
        log.push_back(event.repeatCount ? command + "#" + std::to_string(event.repeatCount) : command);
        auto it = answers.find(command);
        return it != answers.end() ? it->second : Command::NotHandled;
    }
    Log log;
    std::map<std::string, Command::Result> answers;
};

// Drives the dispatcher by hand with press, update and release, so the seconds passed to update
// are the only clock in these tests.
class KeyCommandTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        dispatcher.setTarget(&recorder);
    }
    KeyCommandDispatcher dispatcher;
    Recorder recorder;
};

// A default binding and a named one with an empty command list behave alike. The two presses
// account for both entries: neither a full second of holding nor the release adds a third.
TEST_F(KeyCommandTest, AKeyWithoutABindingSendsCommandAnyOncePerPress)
{
    dispatcher.press(KeyBinding());
    dispatcher.update(1.0f);
    dispatcher.release(KeyBinding());
    dispatcher.press(KeyBinding::create("empty", {}));
    EXPECT_EQ(recorder.log, (Log{Command::Any, Command::Any}));
}

// The press runs "up" at once with count 0. Being handled, it settles the whole key press, so
// "plain" runs neither then nor on release.
TEST_F(KeyCommandTest, AHandledRepeatableCommandRepeatsAndSkipsTheOtherEntries)
{
    recorder.answers["up"] = Command::Handled;
    KeyBinding::Data data;
    data.commands = {{"up", true}, {"plain", false}};
    const KeyBinding key(data);
    dispatcher.press(key);
    // The frame the key came in.
    dispatcher.update(0.016f);
    // The first update after the press does not count, so the key has now been held for 0.39 s,
    // short of the 0.4 s delay. The next 0.02 s makes 0.41 s and brings "up#1".
    dispatcher.update(0.39f);
    dispatcher.update(0.02f);
    dispatcher.update(0.06f);
    dispatcher.update(0.05f);
    dispatcher.update(0.3f);
    dispatcher.release(key);
    // With the command gone from the held set, even a whole second brings no further repeat.
    dispatcher.update(1.0f);
    // At most one repeat per update: the interval is set, not added.
    EXPECT_EQ(recorder.log, (Log{"up", "up#1", "up#2", "up#3"}));
}

// At a few frames a second a frame's time lies mostly before the key that came in it: a tapped key
// runs its command once, and a key held on through the next long frame repeats.
TEST_F(KeyCommandTest, ASlowFrameBeforeTheKeyDoesNotRepeatIt)
{
    recorder.answers["up"] = Command::Handled;
    const KeyBinding arrow = KeyBinding::createRepeatable("arrow", {"up"});
    dispatcher.press(arrow);
    dispatcher.update(0.5f);
    dispatcher.release(arrow);
    EXPECT_EQ(recorder.log, (Log{"up"}));
    // A new press starts over with count 0, which is why the second entry is a plain "up" and not
    // a repeat.
    dispatcher.press(arrow);
    dispatcher.update(0.5f);
    // Only this second update counts towards the delay: 0.5 s is past 0.4 s and gives a single
    // "up#1".
    dispatcher.update(0.5f);
    dispatcher.release(arrow);
    EXPECT_EQ(recorder.log, (Log{"up", "up", "up#1"}));
}

TEST_F(KeyCommandTest, ARepeatableCommandThatIsNotHandledLetsTheOthersRunOnRelease)
{
    // "up" and "third" have no entry here and so answer NotHandled. That leaves the press
    // unsettled and the entries that do not repeat waiting for the release.
    recorder.answers["first"] = Command::Refused;
    recorder.answers["second"] = Command::Handled;
    KeyBinding::Data data;
    data.commands = {{"up", true}, {"first", false}, {"second", false}, {"third", false}};
    const KeyBinding key(data);
    dispatcher.press(key);
    EXPECT_EQ(recorder.log, (Log{"up"}));
    // Pressed again while down: nothing.
    dispatcher.press(key);
    // A repeatable command repeats only if its first run was handled, so a second of holding adds
    // nothing.
    dispatcher.update(1.0f);
    EXPECT_EQ(recorder.log, (Log{"up"}));
    // A refusal does not stop the release; the first handled command does.
    dispatcher.release(key);
    EXPECT_EQ(recorder.log, (Log{"up", "first", "second"}));
}

// Held commands are stored by command name, not by key. Two bindings with the same command
// therefore meet in one entry, which lists both keys.
TEST_F(KeyCommandTest, TwoKeysShareOneRepeatAndReleasingEitherEndsIt)
{
    recorder.answers["up"] = Command::Handled;
    const KeyBinding arrow = KeyBinding::createRepeatable("arrow", {"up"});
    const KeyBinding stick = KeyBinding::createRepeatable({"up"});
    dispatcher.press(arrow);
    // The second key joins the entry that is already held and does not run the command again.
    dispatcher.press(stick);
    EXPECT_EQ(recorder.log, (Log{"up"}));
    ASSERT_EQ(dispatcher.getHeldCommands().at("up").keys.size(), 2u);
    // The arrow is still down here, yet releasing the stick drops the whole entry, so the update
    // that follows finds nothing to repeat.
    dispatcher.release(stick);
    dispatcher.update(1.0f);
    EXPECT_EQ(recorder.log, (Log{"up"}));
    EXPECT_TRUE(dispatcher.getHeldCommands().empty());
}

// A command that does not repeat waits for the key's release. The empty log shows both that the
// press sent nothing and that the cancelled release stayed silent.
TEST_F(KeyCommandTest, CancelActionForgetsAPendingActionRelease)
{
    const KeyBinding enter = KeyBinding::create("enter", {Command::Action});
    dispatcher.press(enter);
    dispatcher.cancelAction();
    dispatcher.release(enter);
    EXPECT_TRUE(recorder.log.empty());
}

// A root layer on a running scene, hosting a row with one focusable probe.
class RootLayerTest : public UiTest {
protected:
    // The scene must be running before the root is added, so that the layer is entered: off the
    // stage it ignores key presses.
    void SetUp() override
    {
        UiTest::SetUp();
        scene = startScene();
        root = RootLayer::create();
        scene->addChild(root);
    }
    cocos2d::Scene* scene = nullptr;
    RootLayer* root = nullptr;
};

TEST_F(RootLayerTest, ScalesInQuarterStepsWhenEnlargingAndRoundsTheDesignSpace)
{
    // The raw scale is the smaller of the width and height ratios to the design size. Above 1 it
    // drops to a quarter step: 1366 x 768 gives min(1.19, 1.07), hence 1.0. Below 1 it is kept
    // exact: 1024 x 600 gives 600 / 720, and 1024 divided by that is 1228.8, rounded to 1229.
    const struct {
        float w, h, scale, aw, ah;
    } cases[] = {
        {1920, 1080, 1.5f, 1280, 720},        {2560, 1440, 2.0f, 1280, 720},
        {1600, 900, 1.25f, 1280, 720},        {1366, 768, 1.0f, 1366, 768},
        {1024, 600, 600.0f / 720, 1229, 720}, {800, 600, 800.0f / 1152, 1152, 864},
    };
    root->setDesignSize(cocos2d::Size(1152, 720));
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
        director->updateWinSize(cocos2d::Size(c.w, c.h));
        root->updateScale();
        EXPECT_NEAR(root->getUiScale(), c.scale, 1e-4f);
        EXPECT_EQ(root->getAvailableDesignSize(), cocos2d::Size(c.aw, c.ah));
        EXPECT_EQ(root->getContentSize(), cocos2d::Size(c.aw, c.ah));
    }
    // An empty design size turns scaling off. The window still has the 800 x 600 of the last case,
    // so that becomes the available size.
    root->setDesignSize(cocos2d::Size(0, 0));
    root->updateScale();
    EXPECT_FLOAT_EQ(root->getUiScale(), 1.0f);
    EXPECT_EQ(root->getAvailableDesignSize(), cocos2d::Size(800, 600));
}

TEST_F(RootLayerTest, HostsOneWidgetAndLaysItOutOncePerFrameOnlyWhenAsked)
{
    Row* row = Row::make();
    Probe* probe = Probe::make(100, 50);
    probe->setFocusable(true);
    row->addChild(probe);
    root->setWidget(row);
    EXPECT_TRUE(row->isAttached());
    EXPECT_EQ(row->getParent(), root);
    // Centred in the window by default.
    EXPECT_EQ(row->getLayoutRect(), cocos2d::Rect(590, 335, 100, 50));

    // Setting the widget has already laid it out, so the count is taken here and two idle frames
    // must leave it unchanged.
    const int before = row->computeCalls;
    director->mainLoop(0.016f);
    director->mainLoop(0.016f);
    EXPECT_EQ(row->computeCalls, before);
    probe->preferred = cocos2d::Size(200, 50);
    // Invalidating the probe has to reach the row above it. The first of the two frames
    // recomputes, and the second finds nothing left to do.
    probe->invalidateLayout();
    director->mainLoop(0.016f);
    director->mainLoop(0.016f);
    EXPECT_EQ(row->computeCalls, before + 1);
    EXPECT_EQ(row->getLayoutRect().size.width, 200.0f);

    root->setWidget(row);
    EXPECT_EQ(row->getParent(), root);
    // Keeps the row alive after the root lets go of it, so the checks below still read a valid
    // object.
    RefPtr<Row> hold(row);
    root->setWidget(nullptr);
    EXPECT_EQ(row->getParent(), nullptr);
    EXPECT_FALSE(row->isAttached());
    Event event;
    EXPECT_EQ(root->processCommand(Command::Action, event), Command::NotHandled);
}

TEST_F(RootLayerTest, KeyRepeatRunsInRealTimeAtTimeScaleFour)
{
    struct Counter : public Probe {
        Command::Result dispatchCommand(const std::string& command, Event& event) override
        {
            if (command == "ingame.camera.up") {
                repeats.push_back(event.repeatCount);
                return Command::Handled;
            }
            return Command::NotHandled;
        }
        std::vector<int> repeats;
    };
    Counter* counter = Widget::create<Counter>();
    root->setWidget(counter);
    ControlScheme keyboard;
    keyboard.addRebindableBinding(int(cocos2d::EventKeyboard::KeyCode::KEY_W),
                                  KeyBinding::createRepeatable("keyboard_camera_up", {"ingame.camera.up"}));
    root->setKeyboardScheme(keyboard);
    director->getScheduler()->setTimeScale(4.0f);
    step(0.016f);

    root->onKeyPressed(cocos2d::EventKeyboard::KeyCode::KEY_W, nullptr);
    // The frame the key came in.
    step(0.016f);
    // Frames of 0.05 s of real time: the scheduler hands out 0.2 s of scaled time each.
    for (int frame = 0; frame < 7; ++frame) {
        step(0.05f);
    }
    EXPECT_EQ(counter->repeats, (std::vector<int>{0})) << "no repeat before 0.4 s of real time";
    // Brings the real time held to 0.41 s, just past the delay.
    step(0.06f);
    EXPECT_EQ(counter->repeats, (std::vector<int>{0, 1}));
    step(0.05f);
    step(0.06f);
    EXPECT_EQ(counter->repeats, (std::vector<int>{0, 1, 2}));
    root->onKeyReleased(cocos2d::EventKeyboard::KeyCode::KEY_W, nullptr);
    step(1.0f);
    EXPECT_EQ(counter->repeats, (std::vector<int>{0, 1, 2}));
}

TEST_F(RootLayerTest, LeavingTheStageForgetsHeldKeysWithoutDispatching)
{
    Recorder recorder;
    root->getKeyDispatcher().setTarget(&recorder);
    ControlScheme keyboard;
    keyboard.addBinding(int(cocos2d::EventKeyboard::KeyCode::KEY_ESCAPE),
                        KeyBinding::create("back", {Command::Back}));
    root->setKeyboardScheme(keyboard);
    root->onKeyPressed(cocos2d::EventKeyboard::KeyCode::KEY_ESCAPE, nullptr);
    EXPECT_EQ(root->getKeyDispatcher().getPressedBindings().size(), 1u);

    // Removal from the scene drops the parent's reference; this one keeps the layer valid for the
    // calls that follow.
    RefPtr<RootLayer> hold(root);
    root->removeFromParent();
    EXPECT_FALSE(root->isEntered());
    EXPECT_TRUE(root->getKeyDispatcher().getPressedBindings().empty());
    // Back does not repeat, so it would normally run on this release. Leaving the stage cleared
    // the pressed bindings, so the release matches nothing.
    root->onKeyReleased(cocos2d::EventKeyboard::KeyCode::KEY_ESCAPE, nullptr);
    // Off the stage presses are ignored too.
    root->onKeyPressed(cocos2d::EventKeyboard::KeyCode::KEY_SPACE, nullptr);
    EXPECT_TRUE(recorder.log.empty());
}

} // namespace

/*
 * Checks in which order the event dispatcher serves its listeners and when it leaves some out. A
 * shared fixture starts a scene, and the listeners append short strings to one log, so a test
 * sends an event and compares the log with the expected sequence. Where a test judges a second
 * dispatch on its own, it clears the log in between. The last test needs no fixture and pins the
 * numeric values of key codes.
 */
#include "EngineFixture.h"

#include "engine/events/EventCustom.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventKeyboard.h"
#include "engine/events/EventListeners.h"
#include "engine/events/EventMouse.h"
#include "engine/events/EventTouch.h"

using namespace cocos2d;
using enginetest::EngineTest;

namespace {

// Callbacks capture the fixture and write to its log. Tests read the log right after sending an
// event, which relies on a dispatch running its callbacks before it returns.
class EventDispatcherTest : public EngineTest {
protected:
    void SetUp() override
    {
        // The base has to go first: it assigns director, which both startScene() and the
        // dispatcher lookup use.
        EngineTest::SetUp();
        // The scene must be running before nodes get listeners, since listeners of nodes outside
        // it are not served.
        scene = startScene();
        dispatcher = director->getEventDispatcher();
    }

    // Returns the listener unregistered, so the test picks its priority. The name selects the
    // event, and entry is the text that lands in the log.
    EventListenerCustom* logCustom(const std::string& name, const std::string& entry)
    {
        return EventListenerCustom::create(name, [this, entry](EventCustom*) { log.push_back(entry); });
    }

    // With stop set, the callback logs before it stops the event, so the stopping listener itself
    // still shows up in the log.
    EventListenerKeyboard* logKeys(const std::string& entry, bool stop = false)
    {
        auto* listener = EventListenerKeyboard::create();
        // entry and stop are captured by value because they are gone by the time a key is pressed.
        listener->onKeyPressed = [this, entry, stop](EventKeyboard::KeyCode, Event* event) {
            log.push_back(entry);
            if (stop) {
                event->stopPropagation();
            }
        };
        return listener;
    }

    void pressKey()
    {
        EventKeyboard event(EventKeyboard::KeyCode::KEY_A, true);
        dispatcher->dispatchEvent(&event);
    }

    // Sends one phase of a single touch. The position must be set on t beforehand, and the caller
    // keeps its own reference, so the same object can go through several phases.
    void touch(EventTouch::EventCode code, Touch* t)
    {
        EventTouch event;
        event.setEventCode(code);
        event.setTouches({t});
        dispatcher->dispatchEvent(&event);
    }

    Scene* scene = nullptr;
    EventDispatcher* dispatcher = nullptr;
    std::vector<std::string> log;
};

TEST_F(EventDispatcherTest, FixedNegativeThenSceneGraphThenFixedPositive)
{
    Node* node = Node::create();
    scene->addChild(node);
    // Priority 2 is registered before 1, and -1 after both, so the expected order cannot come from
    // the order of registration.
    dispatcher->addEventListenerWithFixedPriority(logCustom("ping", "fixed+2"), 2);
    dispatcher->addEventListenerWithFixedPriority(logCustom("ping", "fixed+1"), 1);
    dispatcher->addEventListenerWithSceneGraphPriority(logCustom("ping", "scene"), node);
    dispatcher->addEventListenerWithFixedPriority(logCustom("ping", "fixed-1"), -1);
    // Shares priority 1 with a "ping" listener, so the event name alone keeps it out of the log.
    dispatcher->addEventListenerWithFixedPriority(logCustom("other", "wrong name"), 1);

    dispatcher->dispatchCustomEvent("ping");
    EXPECT_EQ(log, (std::vector<std::string>{"fixed-1", "scene", "fixed+1", "fixed+2"}));
}

TEST_F(EventDispatcherTest, LaterDrawnNodesAreServedFirst)
{
    Node* parent = Node::create();
    Node* child = Node::create();
    Node* behind = Node::create();
    Node* sibling = Node::create();
    // With these z orders the tree draws as behind (-1), parent, child (0), sibling (2). Listeners
    // are served in the reverse of that, so input goes first to what lies on top.
    scene->addChild(parent, 1);
    scene->addChild(sibling, 2);
    parent->addChild(child);
    parent->addChild(behind, -1);
    dispatcher->addEventListenerWithSceneGraphPriority(logKeys("parent"), parent);
    dispatcher->addEventListenerWithSceneGraphPriority(logKeys("behind"), behind);
    dispatcher->addEventListenerWithSceneGraphPriority(logKeys("child"), child);
    dispatcher->addEventListenerWithSceneGraphPriority(logKeys("sibling"), sibling);

    pressKey();
    EXPECT_EQ(log, (std::vector<std::string>{"sibling", "child", "parent", "behind"}));

    // Reordering changes the serving order.
    log.clear();
    // At 0 the sibling now lies below parent, which has 1. The draw order becomes sibling, behind,
    // parent, child, and the serving order is again its reverse.
    sibling->setLocalZOrder(0);
    pressKey();
    EXPECT_EQ(log, (std::vector<std::string>{"child", "parent", "behind", "sibling"}));
}

TEST_F(EventDispatcherTest, StopPropagationEndsTheDispatch)
{
    Node* parent = Node::create();
    Node* child = Node::create();
    scene->addChild(parent);
    parent->addChild(child);
    dispatcher->addEventListenerWithSceneGraphPriority(logKeys("parent"), parent);
    // The child is served before its parent and before positive fixed priorities, so stopping here
    // must silence both a scene graph listener and a fixed one.
    dispatcher->addEventListenerWithSceneGraphPriority(logKeys("child", true), child);
    dispatcher->addEventListenerWithFixedPriority(logKeys("fixed"), 5);
    pressKey();
    EXPECT_EQ(log, (std::vector<std::string>{"child"}));
}

TEST_F(EventDispatcherTest, ListenersOfNodesOutsideTheRunningSceneHearNothing)
{
    Node* outside = Node::create();
    // This node never gets a parent, so its listener is registered but stays unserved.
    dispatcher->addEventListenerWithSceneGraphPriority(logKeys("outside"), outside);
    Node* inside = Node::create();
    scene->addChild(inside);
    dispatcher->addEventListenerWithSceneGraphPriority(logKeys("inside"), inside);
    pressKey();
    EXPECT_EQ(log, (std::vector<std::string>{"inside"}));

    // Leaving the scene pauses the listener again.
    log.clear();
    // The extra reference keeps the node valid while it is out of the tree. Passing false below
    // skips the clean-up, so the silence comes from leaving the scene and not from a listener
    // being cleaned away.
    inside->retain();
    inside->removeFromParentAndCleanup(false);
    pressKey();
    EXPECT_TRUE(log.empty());
    inside->release();
}

TEST_F(EventDispatcherTest, TouchesOnlyReachListenersThatClaimedThem)
{
    Node* top = Node::create();
    Node* bottom = Node::create();
    scene->addChild(bottom, 0);
    scene->addChild(top, 1);

    // Sits on the upper node and is therefore asked first. Returning false from onTouchBegan gives
    // up the touch, so its moved and ended callbacks must not run.
    auto* declining = EventListenerTouchOneByOne::create();
    declining->onTouchBegan = [this](Touch*, Event*) {
        log.push_back("top began");
        return false;
    };
    declining->onTouchMoved = [this](Touch*, Event*) { log.push_back("top moved"); };
    declining->onTouchEnded = [this](Touch*, Event*) { log.push_back("top ended"); };
    dispatcher->addEventListenerWithSceneGraphPriority(declining, top);

    auto* claiming = EventListenerTouchOneByOne::create();
    claiming->onTouchBegan = [this](Touch*, Event*) {
        log.push_back("bottom began");
        return true;
    };
    claiming->onTouchMoved = [this](Touch*, Event*) { log.push_back("bottom moved"); };
    claiming->onTouchEnded = [this](Touch*, Event*) { log.push_back("bottom ended"); };
    dispatcher->addEventListenerWithSceneGraphPriority(claiming, bottom);

    // Made with new, so the test owns one reference and gives it back at the end.
    Touch* t = new Touch();
    // The first position given becomes the start location. The second call, with (12, 22), turns
    // (10, 20) into the previous location, and ENDED is sent without a further update, so it stays
    // that way.
    t->setTouchInfo(0, 10, 20);
    touch(EventTouch::EventCode::BEGAN, t);
    t->setTouchInfo(0, 12, 22);
    touch(EventTouch::EventCode::MOVED, t);
    touch(EventTouch::EventCode::ENDED, t);
    EXPECT_EQ(log, (std::vector<std::string>{"top began", "bottom began", "bottom moved", "bottom ended"}));
    EXPECT_EQ(t->getStartLocation(), Vec2(10, 20));
    EXPECT_EQ(t->getPreviousLocation(), Vec2(10, 20));
    EXPECT_EQ(t->getLocation(), Vec2(12, 22));
    t->release();
}

TEST_F(EventDispatcherTest, SwallowingClaimHidesTheTouchFromLaterListeners)
{
    Node* top = Node::create();
    Node* bottom = Node::create();
    scene->addChild(bottom, 0);
    scene->addChild(top, 1);
    auto* swallower = EventListenerTouchOneByOne::create();
    // Swallowing takes effect together with a claim: the callback below returns true, which keeps
    // the touch from the listeners after it.
    swallower->setSwallowTouches(true);
    swallower->onTouchBegan = [this](Touch*, Event*) {
        log.push_back("top");
        return true;
    };
    dispatcher->addEventListenerWithSceneGraphPriority(swallower, top);
    auto* below = EventListenerTouchOneByOne::create();
    below->onTouchBegan = [this](Touch*, Event*) {
        log.push_back("bottom");
        return true;
    };
    dispatcher->addEventListenerWithSceneGraphPriority(below, bottom);
    // A listener of the other touch kind, at a fixed priority after the scene graph, shows that
    // swallowing reaches across both kinds.
    auto* all = EventListenerTouchAllAtOnce::create();
    all->onTouchesBegan = [this](const std::vector<Touch*>&, Event*) { log.push_back("all"); };
    dispatcher->addEventListenerWithFixedPriority(all, 1);

    Touch* t = new Touch();
    t->setTouchInfo(0, 1, 1);
    touch(EventTouch::EventCode::BEGAN, t);
    EXPECT_EQ(log, (std::vector<std::string>{"top"}));

    // Without swallowing, everyone hears it.
    log.clear();
    // The same touch is sent as BEGAN once more, with no ENDED between, and only the swallow flag
    // differs from the first run.
    swallower->setSwallowTouches(false);
    touch(EventTouch::EventCode::BEGAN, t);
    EXPECT_EQ(log, (std::vector<std::string>{"top", "bottom", "all"}));
    t->release();
}

TEST_F(EventDispatcherTest, ChangesDuringADispatchApplyToTheNextEvent)
{
    auto* late = logCustom("ping", "late");
    EventListenerCustom* victim = logCustom("ping", "victim");
    // late is registered only from inside a callback, so the test holds its own reference until
    // the end.
    late->retain();
    dispatcher->addEventListenerWithFixedPriority(
        EventListenerCustom::create("ping",
                                    [&](EventCustom*) {
                                        log.push_back("first");
                                        // This callback runs in both dispatches. The check keeps
                                        // the second run from registering late again.
                                        if (!late->isRegistered()) {
                                            dispatcher->addEventListenerWithFixedPriority(late, 3);
                                        }
                                        dispatcher->removeEventListener(victim);
                                    }),
        1);
    dispatcher->addEventListenerWithFixedPriority(victim, 2);

    dispatcher->dispatchCustomEvent("ping");
    // An added listener waits for the next event: late has priority 3, after this callback, yet is
    // absent. A removal counts at once: victim, at 2, was still to come and is already skipped.
    EXPECT_EQ(log, (std::vector<std::string>{"first"}));
    log.clear();
    dispatcher->dispatchCustomEvent("ping");
    EXPECT_EQ(log, (std::vector<std::string>{"first", "late"}));
    late->release();
}

TEST_F(EventDispatcherTest, DisabledDispatcherAndListenersStayQuiet)
{
    auto* listener = logCustom("ping", "heard");
    dispatcher->addEventListenerWithFixedPriority(listener, 1);
    // First the dispatcher is off with the listener on, then the other way round, so each switch
    // has to silence the event by itself.
    dispatcher->setEnabled(false);
    dispatcher->dispatchCustomEvent("ping");
    dispatcher->setEnabled(true);
    listener->setEnabled(false);
    dispatcher->dispatchCustomEvent("ping");
    EXPECT_TRUE(log.empty());
    listener->setEnabled(true);
    // The payload travels as an untyped pointer to this local. The callback has to cast it back to
    // the same type and read it during the dispatch.
    int payload = 7;
    dispatcher->addCustomEventListener(
        "data", [&](EventCustom* e) { log.push_back(std::to_string(*static_cast<int*>(e->getUserData()))); });
    dispatcher->dispatchCustomEvent("data", &payload);
    EXPECT_EQ(log, (std::vector<std::string>{"7"}));
}

TEST_F(EventDispatcherTest, MouseEventsCarryTheirData)
{
    auto* listener = EventListenerMouse::create();
    listener->onMouseScroll = [this](EventMouse* e) {
        log.push_back(std::to_string(static_cast<int>(e->getScrollY())) + " at " +
                      std::to_string(static_cast<int>(e->getLocation().x)));
    };
    listener->onMouseDown = [this](EventMouse* e) {
        log.push_back("button " + std::to_string(static_cast<int>(e->getMouseButton())));
    };
    // The largest 32-bit value is a valid fixed priority and puts the listener at the very end.
    dispatcher->addEventListenerWithFixedPriority(listener, INT32_MAX);
    EventMouse scroll(EventMouse::MouseEventType::MOUSE_SCROLL);
    scroll.setCursorPosition(30, 40);
    scroll.setScrollData(0, -1);
    dispatcher->dispatchEvent(&scroll);
    EventMouse down(EventMouse::MouseEventType::MOUSE_DOWN);
    down.setMouseButton(EventMouse::MouseButton::BUTTON_RIGHT);
    dispatcher->dispatchEvent(&down);
    EXPECT_EQ(log, (std::vector<std::string>{"-1 at 30", "button 1"}));
}

// Uses no fixture, as no director is involved. An enumerator inserted in the middle would shift
// the ones after it and fail here.
TEST(KeyCodeTest, NumbersMatchTheStoredValues)
{
    using K = EventKeyboard::KeyCode;
    // Samples rather than the full enum. Pairs fix the ends of a run: F1 at 47 and F12 at 58 leave
    // room for exactly twelve keys, A at 124 and Z at 149 for 26 letters.
    const std::vector<std::pair<K, int>> table = {
        {K::KEY_NONE, 0},
        {K::KEY_PAUSE, 1},
        {K::KEY_SCROLL_LOCK, 2},
        {K::KEY_PRINT, 3},
        {K::KEY_ESCAPE, 6},
        {K::KEY_BACKSPACE, 7},
        {K::KEY_TAB, 8},
        {K::KEY_CAPS_LOCK, 11},
        {K::KEY_LEFT_SHIFT, 12},
        {K::KEY_RIGHT_SHIFT, 13},
        {K::KEY_LEFT_CTRL, 14},
        {K::KEY_RIGHT_CTRL, 15},
        {K::KEY_LEFT_ALT, 16},
        {K::KEY_RIGHT_ALT, 17},
        {K::KEY_MENU, 18},
        {K::KEY_HYPER, 19},
        {K::KEY_INSERT, 20},
        {K::KEY_HOME, 21},
        {K::KEY_PG_UP, 22},
        {K::KEY_DELETE, 23},
        {K::KEY_END, 24},
        {K::KEY_PG_DOWN, 25},
        {K::KEY_LEFT_ARROW, 26},
        {K::KEY_RIGHT_ARROW, 27},
        {K::KEY_UP_ARROW, 28},
        {K::KEY_DOWN_ARROW, 29},
        {K::KEY_NUM_LOCK, 30},
        {K::KEY_KP_PLUS, 31},
        {K::KEY_KP_MINUS, 32},
        {K::KEY_KP_MULTIPLY, 33},
        {K::KEY_KP_DIVIDE, 34},
        {K::KEY_KP_ENTER, 35},
        {K::KEY_F1, 47},
        {K::KEY_F12, 58},
        {K::KEY_SPACE, 59},
        {K::KEY_COMMA, 72},
        {K::KEY_PERIOD, 74},
        {K::KEY_SLASH, 75},
        {K::KEY_0, 76},
        {K::KEY_9, 85},
        {K::KEY_RIGHT_BRACKET, 121},
        {K::KEY_GRAVE, 123},
        {K::KEY_A, 124},
        {K::KEY_Z, 149},
        {K::KEY_ENTER, 164},
    };
    for (const auto& entry : table) {
        EXPECT_EQ(static_cast<int>(entry.first), entry.second);
    }
}

} // namespace

// Mouse and touch through the pointer adapter's callbacks: click, drag, hold, two-finger join,
// secondary click, wheel and hover, with the hit-test walk over a small tree.
#include "ui/framework/PointerAdapter.h"
#include "engine/events/EventMouse.h"
#include "engine/events/Touch.h"
#include "tests/ui/framework/UiTestSupport.h"

#include <algorithm>

namespace {

using namespace uitest;
using Log = std::vector<std::string>;

// A row of two probes, "left" at (0, 0, 100, 100) and "right" at (100, 0, 100, 100), walked by an
// adapter on a running scene.
class PointerAdapterTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        scene = startScene();
        row = Row::make();
        left = Probe::make(100, 100, &log);
        left->setId("left");
        right = Probe::make(100, 100, &log);
        right->setId("right");
        row->addChild(left);
        row->addChild(right);
        row->setAttached(true);
        scene->addChild(row);
        row->measure(1000, 1000);
        row->layout(cocos2d::Rect(0, 0, 200, 100));
        adapter = PointerAdapter::create();
        scene->addChild(adapter);
        adapter->setRootWidget(row);
    }

    cocos2d::Touch* touch(int id, float x, float y)
    {
        auto* t = new cocos2d::Touch();
        t->autorelease();
        t->setTouchInfo(id, x, y);
        return t;
    }
    void mouse(cocos2d::EventMouse::MouseEventType type, float x, float y, int button = -1, float scrollY = 0)
    {
        cocos2d::EventMouse event(type);
        event.setCursorPosition(x, y);
        event.setMouseButton(button);
        event.setScrollData(0, scrollY);
        switch (type) {
        case cocos2d::EventMouse::MouseEventType::MOUSE_DOWN:
            adapter->onMouseDown(&event);
            break;
        case cocos2d::EventMouse::MouseEventType::MOUSE_UP:
            adapter->onMouseUp(&event);
            break;
        case cocos2d::EventMouse::MouseEventType::MOUSE_MOVE:
            adapter->onMouseMove(&event);
            break;
        default:
            adapter->onMouseScroll(&event);
            break;
        }
    }

    cocos2d::Scene* scene = nullptr;
    Row* row = nullptr;
    Probe* left = nullptr;
    Probe* right = nullptr;
    PointerAdapter* adapter = nullptr;
    Log log;
};

TEST_F(PointerAdapterTest, AShortPressIsOneClickToTheWidgetThatTookIt)
{
    cocos2d::Touch* t = touch(0, 50, 50);
    EXPECT_TRUE(adapter->onTouchBegan(t, nullptr));
    adapter->updateEvents(0.1f);
    t->setTouchInfo(0, 54, 50);
    adapter->onTouchMoved(t, nullptr);
    adapter->onTouchEnded(t, nullptr);
    EXPECT_EQ(log, (Log{"left down", "left click"}));
    EXPECT_TRUE(adapter->getTouchEvents().empty());

    // Without a widget taking the press, the click goes to the deepest widget under the point.
    log.clear();
    left->takeDown = PointerEventHandler::NotTaken;
    right->takeDown = PointerEventHandler::NotTaken;
    cocos2d::Touch* u = touch(1, 150, 50);
    adapter->onTouchBegan(u, nullptr);
    adapter->onTouchEnded(u, nullptr);
    EXPECT_EQ(log, (Log{"right down", "right click"}));
}

TEST_F(PointerAdapterTest, MovingMoreThanFiveUnitsTurnsThePressIntoADrag)
{
    cocos2d::Touch* t = touch(0, 50, 50);
    adapter->onTouchBegan(t, nullptr);
    t->setTouchInfo(0, 55, 50);
    adapter->onTouchMoved(t, nullptr);
    EXPECT_EQ(log, (Log{"left down"})) << "exactly 5 units is still a press";
    t->setTouchInfo(0, 56, 52);
    adapter->onTouchMoved(t, nullptr);
    adapter->updateEvents(0.016f);
    t->setTouchInfo(0, 66, 52);
    adapter->onTouchMoved(t, nullptr);
    adapter->updateEvents(0.016f);
    adapter->onTouchEnded(t, nullptr);
    EXPECT_EQ(log, (Log{"left down", "left dragBegin", "left drag 6,2", "left drag 10,0", "left dragEnd"}));
}

TEST_F(PointerAdapterTest, HoldingStillForAFifthOfASecondStartsAHold)
{
    left->holdFrames = 2;
    cocos2d::Touch* t = touch(0, 50, 50);
    adapter->onTouchBegan(t, nullptr);
    // The frame the press came in; the time after it counts.
    adapter->updateEvents(0.016f);
    adapter->updateEvents(0.1f);
    EXPECT_EQ(log, (Log{"left down"}));
    adapter->updateEvents(0.1f);
    adapter->updateEvents(0.016f);
    adapter->updateEvents(0.016f);
    adapter->updateEvents(0.016f);
    adapter->onTouchEnded(t, nullptr);
    // onHold ran until it returned false, which ended the hold and dropped the target; a hold that
    // did nothing ends as a click on the widget that took the press.
    EXPECT_EQ(log,
              (Log{"left down", "left holdBegin", "left hold", "left hold", "left holdEnd", "left click"}));
}

// A slow click is still a click, also with the pointer wobbling by a few units; a hold that did
// something (a repeated action, a quick menu) or a press dragged away is none.
TEST_F(PointerAdapterTest, AHoldThatDidNothingEndsAsAClickWhereItWasPressed)
{
    struct Case {
        const char* what;
        bool acts;
        float moveBy;
        Log expected;
    };
    const std::vector<Case> cases = {
        {"held still", false, 0.0f, {"left down", "left holdBegin", "left holdEnd", "left click"}},
        {"wobbled", false, 5.0f, {"left down", "left holdBegin", "left holdEnd", "left click"}},
        {"acted", true, 0.0f, {"left down", "left holdBegin", "left holdEnd"}},
        {"dragged",
         false,
         12.0f,
         {"left down", "left holdBegin", "left holdEnd", "left dragBegin", "left dragEnd"}},
    };
    int id = 0;
    for (const Case& c : cases) {
        log.clear();
        left->holdFrames = 1000;
        left->actsOnHold = c.acts;
        cocos2d::Touch* t = touch(id++, 50, 50);
        adapter->onTouchBegan(t, nullptr);
        adapter->updateEvents(0.016f);
        adapter->updateEvents(0.25f);
        ASSERT_EQ(adapter->getTouchEvents().size(), 1u);
        ASSERT_EQ(adapter->getTouchEvents()[0].phase, PointerEvent::Holding) << c.what;
        if (c.moveBy > 0.0f) {
            t->setTouchInfo(t->getID(), 50 + c.moveBy, 50);
            adapter->onTouchMoved(t, nullptr);
        }
        adapter->onTouchEnded(t, nullptr);
        log.erase(std::remove(log.begin(), log.end(), "left hold"), log.end());
        EXPECT_EQ(log, c.expected) << c.what;
    }
}

// At a few frames a second a frame's time lies mostly before the press that came in it: a click
// stays a click, and a press held on through the next long frame becomes a hold.
TEST_F(PointerAdapterTest, ASlowFrameBeforeThePressDoesNotCountTowardsAHold)
{
    cocos2d::Touch* t = touch(0, 50, 50);
    adapter->onTouchBegan(t, nullptr);
    adapter->updateEvents(0.5f);
    adapter->onTouchEnded(t, nullptr);
    EXPECT_EQ(log, (Log{"left down", "left click"}));

    log.clear();
    cocos2d::Touch* u = touch(1, 50, 50);
    adapter->onTouchBegan(u, nullptr);
    adapter->updateEvents(0.5f);
    adapter->updateEvents(0.5f);
    adapter->onTouchEnded(u, nullptr);
    EXPECT_EQ(log, (Log{"left down", "left holdBegin", "left holdEnd", "left click"}));
}

TEST_F(PointerAdapterTest, HoldsRunOnRealTimeNotOnTheGameSpeed)
{
    director->getScheduler()->setTimeScale(4.0f);
    // A new timer's first tick only starts its clock.
    step(0.016f);
    cocos2d::Touch* t = touch(0, 50, 50);
    adapter->onTouchBegan(t, nullptr);
    step(0.016f);
    // 0.1 s of real time is 0.4 s of scaled time.
    step(0.1f);
    EXPECT_EQ(log, (Log{"left down"}));
    step(0.11f);
    EXPECT_EQ(log, (Log{"left down", "left holdBegin"}));
    adapter->onTouchEnded(t, nullptr);
}

TEST_F(PointerAdapterTest, ASecondFingerJoinsAWillingWidgetAndMovesTheGestureToTheMean)
{
    left->takeJoin = PointerEventHandler::Taken;
    cocos2d::Touch* first = touch(0, 20, 20);
    cocos2d::Touch* second = touch(1, 60, 80);
    adapter->onTouchBegan(first, nullptr);
    adapter->onTouchBegan(second, nullptr);
    ASSERT_EQ(adapter->getTouchEvents().size(), 1u);
    EXPECT_EQ(adapter->getTouchEvents()[0].phase, PointerEvent::MultiTouch);
    adapter->updateEvents(0.016f);
    adapter->onTouchEnded(first, nullptr);
    EXPECT_EQ(adapter->getTouchEvents().size(), 1u);
    adapter->onTouchEnded(second, nullptr);
    EXPECT_TRUE(adapter->getTouchEvents().empty());
    EXPECT_EQ(log, (Log{"left down", "left join", "left multi 40,50"}));
}

TEST_F(PointerAdapterTest, RightButtonClicksSecondarilyAndTheWheelScrolls)
{
    mouse(cocos2d::EventMouse::MouseEventType::MOUSE_DOWN, 150, 50, 1);
    mouse(cocos2d::EventMouse::MouseEventType::MOUSE_UP, 150, 50, 1);
    mouse(cocos2d::EventMouse::MouseEventType::MOUSE_DOWN, 150, 50, 0);
    mouse(cocos2d::EventMouse::MouseEventType::MOUSE_UP, 150, 50, 0);
    mouse(cocos2d::EventMouse::MouseEventType::MOUSE_SCROLL, 50, 50, -1, -3);
    EXPECT_EQ(log, (Log{"right secondary", "right enter", "right enter", "left scroll -3"}));
}

TEST_F(PointerAdapterTest, HoverFollowsTheMouseAcrossFocusableWidgets)
{
    left->setFocusable(true);
    right->setFocusable(true);
    mouse(cocos2d::EventMouse::MouseEventType::MOUSE_MOVE, 50, 50);
    EXPECT_EQ(left->getVisualState(), StateHovered);
    mouse(cocos2d::EventMouse::MouseEventType::MOUSE_MOVE, 150, 50);
    adapter->updateEvents(0.016f);
    EXPECT_EQ(left->getVisualState(), StateNormal);
    EXPECT_EQ(right->getVisualState(), StateHovered);
    mouse(cocos2d::EventMouse::MouseEventType::MOUSE_MOVE, 500, 500);
    adapter->updateEvents(0.016f);
    EXPECT_EQ(right->getVisualState(), StateNormal);
    EXPECT_EQ(adapter->getMouseEvent().target.get(), nullptr);
}

TEST_F(PointerAdapterTest, EnteringAgainHoversWhereTheMouseWasAndNowhereBeforeItHasMoved)
{
    // Entering ends gestures with a release that knows no cursor position: before the mouse has
    // moved nothing is hovered, not the window's corner (where "left" lies).
    left->setFocusable(true);
    right->setFocusable(true);
    adapter->onExit();
    adapter->onEnter();
    adapter->updateEvents(0.016f);
    EXPECT_EQ(adapter->getMouseEvent().target.get(), nullptr);
    EXPECT_TRUE(log.empty());
    mouse(cocos2d::EventMouse::MouseEventType::MOUSE_MOVE, 150, 50);
    adapter->onExit();
    adapter->onEnter();
    adapter->updateEvents(0.016f);
    EXPECT_EQ(adapter->getMouseEvent().target.get(), right);
    EXPECT_EQ(adapter->getMouseEvent().location, cocos2d::Vec2(150, 50));
    EXPECT_EQ(log, (Log{"right enter", "right enter"})) << "the release drops the target without a leave";
}

TEST_F(PointerAdapterTest, HiddenWidgetsAndEverythingInsideNeverReceivePointerEvents)
{
    left->setVisibility(Hidden);
    cocos2d::Touch* t = touch(0, 50, 50);
    adapter->onTouchBegan(t, nullptr);
    adapter->onTouchEnded(t, nullptr);
    row->setVisibility(Collapsed);
    cocos2d::Touch* u = touch(1, 150, 50);
    adapter->onTouchBegan(u, nullptr);
    adapter->onTouchEnded(u, nullptr);
    EXPECT_TRUE(log.empty());
}

TEST_F(PointerAdapterTest, OpeningAViewEndsAPressAtTheNextUpdateWithAClick)
{
    cocos2d::Touch* t = touch(0, 50, 50);
    adapter->onTouchBegan(t, nullptr);
    UiManager::getInstance()->notifyViewOpened("page", nullptr);
    EXPECT_EQ(log, (Log{"left down"}));
    adapter->updateEvents(0.016f);
    EXPECT_EQ(log, (Log{"left down", "left click"}));
    adapter->onTouchEnded(t, nullptr);
    EXPECT_EQ(log.size(), 2u);
}

} // namespace

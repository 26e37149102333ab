// Shared pieces of the widget framework's tests: a fresh director without a view for each test
// (frames driven by hand), a widget of a fixed size that records what happens to it, a row layout
// whose focus moves left and right, and a UI state that records its hooks.
#pragma once

#include "engine/base/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "ui/framework/Layout.h"
#include "ui/framework/PointerEvent.h"
#include "ui/framework/UiManager.h"
#include "ui/framework/UiState.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace uitest {

using namespace glimmerix::ui;

// Gives the widget tests an engine whose time moves only when a test asks, and widgets that turn
// their hooks into text a test can compare. A test builds widgets through their make functions,
// usually handing several the same log vector, so that one list shows the order of events across
// them. The widgets hold that vector by plain pointer, so it must live as long as they can still
// receive hooks. Settings such as the result a hook returns are public members, to be changed
// before the event is sent.
class UiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        director = cocos2d::Director::getInstance();
        director->updateWinSize(cocos2d::Size(1280, 720));
        // The UI manager is a singleton shared by all tests in the process, so its flags and focus
        // are reset both here and in TearDown.
        UiManager::getInstance()->setFlags(0);
        UiManager::getInstance()->setFocusedWidget(nullptr);
    }

    void TearDown() override
    {
        // The first drain releases pooled objects while the director still exists. The second
        // releases whatever destroying the director put into the pool.
        drainPool();
        cocos2d::Director::destroyInstance();
        drainPool();
        UiManager::getInstance()->setFlags(0);
        UiManager::getInstance()->setFocusedWidget(nullptr);
    }

    // Objects that nothing but the pool holds are destroyed here, so plain pointers to them are
    // invalid afterwards.
    static void drainPool() { cocos2d::PoolManager::getInstance()->getCurrentPool()->clear(); }

    // A running scene, so that nodes added to it run their actions and listeners.
    cocos2d::Scene* startScene()
    {
        cocos2d::Scene* scene = cocos2d::Scene::create();
        director->runWithScene(scene);
        // The director takes over a new scene in its main loop, so one pass is needed before the
        // scene runs. A step of zero lets no time pass.
        director->mainLoop(0.0f);
        return scene;
    }

    // One engine update of the actions and the scheduler.
    void step(float dt) { director->getScheduler()->update(dt); }

    // Set in SetUp and no longer valid once TearDown has destroyed the instance.
    cocos2d::Director* director = nullptr;
};

// A widget that asks for a fixed size and records its state changes, pointer hooks and clicks.
class Probe : public Widget {
public:
    // With no log the probe still counts its measurements and keeps its states, but records no
    // hooks.
    static Probe* make(float width = 0.0f, float height = 0.0f, std::vector<std::string>* log = nullptr)
    {
        Probe* probe = Widget::create<Probe>();
        probe->preferred = cocos2d::Size(width, height);
        probe->log = log;
        return probe;
    }

    // Returns the preferred size even when it exceeds the maximum. The call count and the last
    // limits let a test see whether and how the widget was measured.
    cocos2d::Size computeSize(float maxWidth, float maxHeight) override
    {
        ++computeCalls;
        lastMax = cocos2d::Size(maxWidth, maxHeight);
        return preferred;
    }
    void onStateChanged(int state) override { states.push_back(state); }

    Result onTouchDown(PointerEvent& e) override { return record("down", takeDown); }
    Result onDragBegin(PointerEvent& e) override { return record("dragBegin", takeDrag); }
    void onDrag(PointerEvent& e, const cocos2d::Vec2& delta) override
    {
        // The conversion to int cuts towards zero, so a delta of (3.7, -0.5) is recorded as "drag
        // 3,0".
        record("drag " + std::to_string(int(delta.x)) + "," + std::to_string(int(delta.y)), 0);
    }
    void onDragEnd(PointerEvent& e) override { record("dragEnd", 0); }
    Result onHoldBegin(PointerEvent& e) override
    {
        // Only ever raises the flag, so a hold already acted on stays marked when actsOnHold is
        // false.
        e.holdActed = e.holdActed || actsOnHold;
        return record("holdBegin", takeHold);
    }
    bool onHold(PointerEvent& e, float seconds) override
    {
        record("hold", 0);
        // Counts down before comparing: with holdFrames at 2 the first call returns true and the
        // second false. The default of 1000 gives 999 true results.
        return --holdFrames > 0;
    }
    void onHoldEnd(PointerEvent& e) override { record("holdEnd", 0); }
    Result onTouchJoin(PointerEvent& gesture, PointerEvent& touch) override
    {
        return record("join", takeJoin);
    }
    void onMultiTouchMove(PointerEvent& e) override
    {
        record("multi " + std::to_string(int(e.location.x)) + "," + std::to_string(int(e.location.y)), 0);
    }
    Result onScroll(PointerEvent& e, float amount) override
    {
        return record("scroll " + std::to_string(int(amount)), takeScroll);
    }
    Result onClick(PointerEvent& e) override
    {
        record("click", 0);
        return takeClick;
    }
    // Shares takeClick with onClick, so a test cannot set the two results apart.
    Result onSecondaryClick(PointerEvent& e) override { return record("secondary", takeClick); }
    Result onPointerEnter(PointerEvent& e) override
    {
        // Recorded before the base class reacts, so "enter" precedes any entry that the base
        // handling causes. The result is the base class's own.
        record("enter", 0);
        return Widget::onPointerEnter(e);
    }
    void onPointerLeave(PointerEvent& e) override
    {
        record("leave", 0);
        Widget::onPointerLeave(e);
    }

    cocos2d::Size preferred;
    cocos2d::Size lastMax;
    int computeCalls = 0;
    std::vector<int> states;
    std::vector<std::string>* log = nullptr;
    Result takeDown = Taken;
    Result takeDrag = Taken;
    Result takeHold = Taken;
    // Unlike the other results, this one defaults to NotTaken, so a test must opt in to a second
    // touch joining the gesture.
    Result takeJoin = NotTaken;
    Result takeScroll = Taken;
    Result takeClick = Taken;
    int holdFrames = 1000;
    bool actsOnHold = false;

protected:
    friend class Widget;
    Probe() = default;

private:
    // Returns the given result unchanged, so a hook can record and answer in one expression. A
    // probe with id "a" writes "a down" and one without an id writes "down".
    Result record(const std::string& what, Result result)
    {
        if (log) {
            log->push_back((getId().empty() ? std::string() : getId() + " ") + what);
        }
        return result;
    }
};

// Children side by side, left to right; the focus moves between neighbours.
class Row : public Layout {
public:
    static Row* make() { return Widget::create<Row>(); }

    // Adds up the widths and takes the greatest height: children of 10 x 5 and 20 x 8 give 30 x 8.
    // Each child is offered the full maximum width, not what its neighbours left over.
    cocos2d::Size computeSize(float maxWidth, float maxHeight) override
    {
        ++computeCalls;
        cocos2d::Size size;
        for (const RefPtr<Widget>& child : getChildrenWidgets()) {
            const cocos2d::Size s = child->measure(maxWidth, maxHeight);
            size.width += s.width;
            size.height = std::max(size.height, s.height);
        }
        return size;
    }
    void onLayout(const cocos2d::Rect& rect) override
    {
        float x = rect.origin.x;
        for (const RefPtr<Widget>& child : getChildrenWidgets()) {
            // Reads the size stored by the last measurement, so the row must be measured before it
            // is laid out. Children keep that size even if the rectangle is larger or smaller.
            const cocos2d::Size s = child->getMeasuredSize();
            child->layout(cocos2d::Rect(x, rect.origin.y, s.width, s.height));
            x += s.width;
        }
    }
    Widget* findFocusNeighbour(Widget* from, int direction) override
    {
        const int index = from ? indexOf(from) : -1;
        // A null start, a widget that is not a child, and any direction but left or right find no
        // neighbour.
        if (index < 0 || (direction != FocusLeft && direction != FocusRight)) {
            return nullptr;
        }
        const int step = direction == FocusRight ? 1 : -1;
        // Walks on past children that refuse the focus and stops at the ends without wrapping.
        // With three children whose middle one refuses, moving right from the first finds the
        // third, and moving right from the third finds nothing.
        for (int i = index + step; i >= 0 && i < int(getChildrenWidgets().size()); i += step) {
            Widget* candidate = getChildrenWidgets()[size_t(i)].get();
            if (candidate->canTakeFocus(direction)) {
                return candidate;
            }
        }
        return nullptr;
    }
    // Picks the leftmost willing child whatever the direction, so entering from the right also
    // starts at the left.
    Widget* findEntryFocus(int direction) override
    {
        for (const RefPtr<Widget>& child : getChildrenWidgets()) {
            if (child->canTakeFocus(direction)) {
                return child.get();
            }
        }
        return nullptr;
    }

    int computeCalls = 0;

protected:
    friend class Widget;
    Row() = default;
};

// A UI state that records its hooks as "<id> <hook>".
class LoggedState : public UiState {
public:
    // The log is attached last, so hooks that run during creation or while the id and flags are
    // set are not recorded.
    static LoggedState* make(const std::string& id, std::vector<std::string>* log, uint8_t flags = 3)
    {
        LoggedState* state = Widget::create<LoggedState>();
        state->setId(id);
        state->setStateFlags(flags);
        state->log = log;
        return state;
    }

    void onCovered() override { record("covered"); }
    void onUncovered() override { record("uncovered"); }
    void onShow() override { record("show"); }
    void onShown() override { record("shown"); }
    void onHide() override { record("hide"); }
    void onHidden() override { record("hidden"); }
    // Records the command even when the answer declines it, so the log shows which states a
    // dispatch visited.
    Command::Result handleCommand(const std::string& command, Event& event) override
    {
        record("command " + command);
        return answer;
    }

    // Tests that want a command to travel on to the states below set this to NotHandled.
    Command::Result answer = Command::Refused;
    std::vector<std::string>* log = nullptr;

protected:
    friend class Widget;
    LoggedState() = default;

private:
    // The id is written even when it is empty, which leaves a leading space, unlike in Probe.
    void record(const std::string& what)
    {
        if (log) {
            log->push_back(getId() + " " + what);
        }
    }
};

} // namespace uitest

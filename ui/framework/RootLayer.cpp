/*
 * Hosts a widget tree on the stage, fits it to the window and feeds it keyboard and pointer input.
 * Key events become bindings through the keyboard scheme and go to the key dispatcher, whose
 * target is this layer; dispatchCommand hands commands on to the hosted widget. Window resize
 * events rerun the scaling and the layout. Presses count only between onEnter and the start of
 * leaving. The listeners and the pointer adapter are held by references that the destructor gives
 * back.
 */
#include "ui/framework/RootLayer.h"

#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListeners.h"
#include "platform/view/ViewEvents.h"
#include "ui/framework/PointerAdapter.h"

#include <cmath>
#include <new>

namespace glimmerix::ui {

namespace {

constexpr int ResizeListenerPriority = 1;
constexpr int PointerAdapterZ = 1000;

} // namespace

RootLayer* RootLayer::create()
{
    auto* layer = new (std::nothrow) RootLayer();
    if (layer && layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

RootLayer::~RootLayer()
{
    // The listeners' callbacks capture this layer, so they are taken off the dispatcher before
    // their references are dropped. Each field may still be null if init failed early.
    cocos2d::EventDispatcher* dispatcher = getEventDispatcher();
    if (keyboardListener) {
        if (dispatcher) {
            dispatcher->removeEventListener(keyboardListener);
        }
        keyboardListener->release();
    }
    if (resizeListener) {
        if (dispatcher) {
            dispatcher->removeEventListener(resizeListener);
        }
        resizeListener->release();
    }
    if (pointerAdapter) {
        pointerAdapter->release();
    }
}

bool RootLayer::init()
{
    if (!WidgetNode::init()) {
        return false;
    }
    updateScale();
    entered = false;
    keyDispatcher.setTarget(this);

    resizeListener = cocos2d::EventListenerCustom::create(
        cocos2d::EVENT_GLVIEW_WINDOW_RESIZED, [this](cocos2d::EventCustom* e) { onWindowResized(e); });
    resizeListener->retain();
    getEventDispatcher()->addEventListenerWithFixedPriority(resizeListener, ResizeListenerPriority);

    keyboardListener = cocos2d::EventListenerKeyboard::create();
    keyboardListener->retain();
    keyboardListener->onKeyPressed = [this](cocos2d::EventKeyboard::KeyCode key, cocos2d::Event* e) {
        onKeyPressed(key, e);
    };
    keyboardListener->onKeyReleased = [this](cocos2d::EventKeyboard::KeyCode key, cocos2d::Event* e) {
        onKeyReleased(key, e);
    };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(keyboardListener, this);

    pointerAdapter = PointerAdapter::create();
    // On failure here the listeners are already registered; create deletes the layer and the
    // destructor removes them.
    if (!pointerAdapter) {
        return false;
    }
    pointerAdapter->retain();
    addChild(pointerAdapter, PointerAdapterZ);
    return true;
}

void RootLayer::onEnter()
{
    WidgetNode::onEnter();
    scheduleUpdate();
    entered = true;
}

// With a scene transition this runs twice, when the transition starts and again in onExit, so each
// step must bear repeating. Clearing the dispatcher keeps held commands from repeating off the
// stage.
void RootLayer::leaveStage()
{
    unscheduleUpdate();
    keyDispatcher.clear();
    entered = false;
}

void RootLayer::onExit()
{
    WidgetNode::onExit();
    leaveStage();
}

void RootLayer::onExitTransitionDidStart()
{
    WidgetNode::onExitTransitionDidStart();
    leaveStage();
}

void RootLayer::update(float dt)
{
    WidgetNode::update(dt);
    const float timeScale = getScheduler() ? getScheduler()->getTimeScale() : 1.0f;
    // The scheduler multiplies dt by its time scale, and dividing brings back real time: at scale
    // 0.5 a frame of 0.016 s arrives as 0.008 and is passed on as 0.016. A scale of zero is not
    // divided by.
    keyDispatcher.update(timeScale > 0.0f ? dt / timeScale : dt);
}

void RootLayer::updateScale()
{
    const cocos2d::Size window = cocos2d::Director::getInstance()->getWinSize();
    if (designSize.width <= 0.0f || designSize.height <= 0.0f) {
        availableSize = window;
        scale = 1.0f;
    } else {
        // The smaller ratio lets the whole design fit. A design of 800 x 600 in a 1920 x 1080
        // window gives min(1.8, 2.4) = 1.8, floored to 1.75, and an available size of 1097 x 617.
        scale = std::min(window.height / designSize.height, window.width / designSize.width);
        if (scale > 1.0f) {
            scale = std::floor(scale * 4.0f) * 0.25f;
        }
        if (scale > 0.0f) {
            availableSize =
                cocos2d::Size(std::round(window.width / scale), std::round(window.height / scale));
        } else {
            // A window of no size: nothing to scale to.
            scale = 1.0f;
            availableSize = window;
        }
    }
    // Set before the layout runs, because layoutWidget aligns the hosted widget within the content
    // size.
    setContentSize(availableSize);
    setScale(scale);
    measureAndLayout(availableSize.width, availableSize.height);
}

void RootLayer::pressKeyBinding(const KeyBinding& binding)
{
    if (entered) {
        keyDispatcher.press(binding);
    }
}

void RootLayer::releaseKeyBinding(const KeyBinding& binding)
{
    keyDispatcher.release(binding);
}

void RootLayer::onKeyPressed(cocos2d::EventKeyboard::KeyCode key, cocos2d::Event*)
{
    pressKeyBinding(getKeyboardBinding(int(key)));
}

void RootLayer::onKeyReleased(cocos2d::EventKeyboard::KeyCode key, cocos2d::Event*)
{
    const KeyBinding binding = getKeyboardBinding(int(key));
    if (binding.hasCommands()) {
        releaseKeyBinding(binding);
    }
}

void RootLayer::onWindowResized(cocos2d::EventCustom*)
{
    updateScale();
}

Command::Result RootLayer::dispatchCommand(const std::string& command, Event& event)
{
    Widget* hosted = getWidget();
    if (!hosted) {
        return Command::NotHandled;
    }
    // A command may replace or remove the hosted widget; the extra reference keeps it alive until
    // processCommand returns.
    RefPtr<Widget> hold(hosted);
    return hosted->processCommand(command, event);
}

void RootLayer::onWidgetChanged(Widget* widget)
{
    if (pointerAdapter) {
        pointerAdapter->setRootWidget(widget);
    }
}

void RootLayer::layoutWidget(const cocos2d::Rect& rect)
{
    Widget* hosted = getWidget();
    if (!hosted) {
        return;
    }
    const cocos2d::Rect container(0.0f, 0.0f, getContentSize().width, getContentSize().height);
    cocos2d::Rect placed = alignHorizontallyOr(container, rect, hosted, AlignCentre);
    placed = alignVerticallyOr(container, placed, hosted, AlignCentre);
    hosted->layout(placed);
}

} // namespace glimmerix::ui

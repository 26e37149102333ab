/*
 * Hosts one root widget inside the engine's node tree and drives its layout. A widget whose
 * needs-layout bit is set is measured and placed at the next visit, before drawing. The node holds
 * one counted reference to the widget, passes its own enter and exit on as the attached state, and
 * gives it a logical parent, so focus and commands can cross from one widget tree into another.
 */
#include "ui/framework/WidgetNode.h"

#include "engine/core/Director.h"

#include <new>

namespace glimmerix::ui {

WidgetNode* WidgetNode::create()
{
    auto* node = new (std::nothrow) WidgetNode();
    if (node && node->init()) {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

WidgetNode::~WidgetNode()
{
    if (widget) {
        widget->release();
    }
}

bool WidgetNode::init()
{
    if (!cocos2d::Node::init()) {
        return false;
    }
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    return true;
}

void WidgetNode::onEnter()
{
    cocos2d::Node::onEnter();
    if (widget) {
        widget->setAttached(true);
    }
}

void WidgetNode::onExit()
{
    if (widget) {
        widget->setAttached(false);
    }
    cocos2d::Node::onExit();
}

void WidgetNode::visit(cocos2d::Renderer* renderer, const cocos2d::Mat4& parentTransform,
                       uint32_t parentFlags)
{
    if (widget && widget->needsLayout()) {
        relayout();
    }
    cocos2d::Node::visit(renderer, parentTransform, parentFlags);
}

void WidgetNode::setWidget(Widget* newWidget)
{
    if (newWidget == widget) {
        return;
    }
    if (Widget* old = widget) {
        // The member is cleared first so that callbacks during removal find no hosted widget; the
        // node's reference is released last, because the old widget is still used until then.
        widget = nullptr;
        old->removeFromParentAndCleanup(true);
        old->setAttached(false);
        old->parentWidget = nullptr;
        old->release();
    }
    if (newWidget) {
        newWidget->retain();
        widget = newWidget;
        newWidget->focusAncestors();
        newWidget->focus(FocusNone);
        newWidget->setAnchorPoint(cocos2d::Vec2::ZERO);
        newWidget->setPosition(cocos2d::Vec2::ZERO);
        newWidget->parentWidget = parentWidget;
        newWidget->setAttached(true);
        addChild(newWidget);
    }
    onWidgetChanged(newWidget);
    relayout();
}

void WidgetNode::setParentWidget(Widget* parent)
{
    parentWidget = parent;
    // The parent is also kept in the node, so a widget set later receives it in setWidget.
    if (widget) {
        widget->parentWidget = parent;
    }
}

cocos2d::Size WidgetNode::getAvailableSize()
{
    return cocos2d::Director::getInstance()->getWinSize();
}

void WidgetNode::relayout()
{
    const cocos2d::Size size = getAvailableSize();
    measureAndLayout(size.width, size.height);
}

void WidgetNode::measureAndLayout(float width, float height)
{
    if (!widget) {
        return;
    }
    // The available size is only a limit: a widget measuring 300 by 200 in an 800 by 600 window is
    // laid out in 300 by 200.
    const cocos2d::Size measured = widget->measure(width, height);
    layoutWidget(cocos2d::Rect(0.0f, 0.0f, measured.width, measured.height));
}

void WidgetNode::layoutWidget(const cocos2d::Rect& rect)
{
    if (!widget) {
        return;
    }
    widget->layout(rect);
    setContentSize(widget->getLayoutRect().size);
}

} // namespace glimmerix::ui

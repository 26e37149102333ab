/*
 * Matches touches, scales movement into a node's units and walks a widget tree in which children
 * are offered the event before their parent, until a Taken or Blocked answer sets stop and turns
 * the remaining visits into no-ops.
 */
#include "ui/framework/PointerEvent.h"

#include "engine/core/Node.h"

namespace glimmerix::ui {

bool PointerEvent::hasTouch(const cocos2d::Touch* touch) const
{
    if (!touch) {
        return false;
    }
    for (const RefPtr<cocos2d::Touch>& held : touches) {
        if (held.get() == touch || held->getID() == touch->getID()) {
            return true;
        }
    }
    return false;
}

cocos2d::Vec2 PointerEvent::getDeltaInNode(const cocos2d::Node* node) const
{
    const cocos2d::Vec2 delta = getDelta();
    if (!node) {
        return delta;
    }
    // Only the scale entries are read, so translation drops out: under a world scale of 2, m[0] is
    // 0.5 and a movement of 10 becomes 5.
    const cocos2d::Mat4 toNode = node->getWorldToNodeTransform();
    // Column-major: entry (0, 0) is m[0], entry (1, 1) is m[5].
    return cocos2d::Vec2(delta.x * toNode.m[0], delta.y * toNode.m[5]);
}

void PointerVisitor::visit(Widget* widget)
{
    if (stop || !widget) {
        return;
    }
    if (widget->getVisibility() != Visible || !widget->hitTest(event->location)) {
        return;
    }
    widget->visitChildren(*this);
    if (stop) {
        return;
    }
    const PointerEventHandler::Result result = hook(*widget);
    if (result == PointerEventHandler::Taken) {
        found = widget;
        stop = true;
    } else if (result == PointerEventHandler::Blocked) {
        stop = true;
    }
}

} // namespace glimmerix::ui

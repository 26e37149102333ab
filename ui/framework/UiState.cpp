/*
 * Answers the commands and pointer gestures that reach a state, and ends the state through the
 * stack that owns it. A click or secondary click is first sorted by whether it fell within the
 * state's world bounds, then handed to an inside or outside hook that a subclass may override. By
 * default the answer depends on blocksPointer(), so a state that is neither modal nor covering
 * lets gestures through.
 */
#include "ui/framework/UiState.h"

#include "ui/framework/PointerEvent.h"
#include "ui/framework/UiStack.h"

namespace glimmerix::ui {

// Without a stack this does nothing. The reference is held because remove() may drop the last one
// while this method still runs. The queue is tried only after the removal, as queued states wait
// for the stack to empty.
void UiState::close()
{
    if (!stack) {
        return;
    }
    RefPtr<UiState> hold(this);
    UiStack* owner = stack;
    owner->remove(this);
    owner->pushQueued();
    owner->refresh();
}

// Needed because hitTest accepts every point, so clicks beside the state arrive too. All four
// edges count as inside: with bounds from x 100 to 300, both 100 and 300 match.
bool UiState::containsPointer(const PointerEvent& event) const
{
    const cocos2d::Rect bounds = getWorldBounds();
    const cocos2d::Vec2& p = event.location;
    return p.x >= bounds.getMinX() && p.x <= bounds.getMaxX() && p.y >= bounds.getMinY() &&
           p.y <= bounds.getMaxY();
}

PointerEventHandler::Result UiState::onClickInside(PointerEvent&)
{
    return blocksPointer() ? Taken : NotTaken;
}

PointerEventHandler::Result UiState::onClickOutside(PointerEvent&)
{
    return blocksPointer() ? Taken : NotTaken;
}

PointerEventHandler::Result UiState::onSecondaryClickInside(PointerEvent&)
{
    return blocksPointer() ? Taken : NotTaken;
}

PointerEventHandler::Result UiState::onSecondaryClickOutside(PointerEvent&)
{
    return blocksPointer() ? Taken : NotTaken;
}

Command::Result UiState::handleCommand(const std::string&, Event&)
{
    return Command::Refused;
}

Command::Result UiState::onBackCommand(const std::string&)
{
    close();
    return Command::Handled;
}

PointerEventHandler::Result UiState::onPointerEnter(PointerEvent& event)
{
    return blocksPointer() ? Taken : Widget::onPointerEnter(event);
}

PointerEventHandler::Result UiState::onTouchDown(PointerEvent&)
{
    return blocksPointer() ? Blocked : NotTaken;
}

PointerEventHandler::Result UiState::onClick(PointerEvent& event)
{
    return containsPointer(event) ? onClickInside(event) : onClickOutside(event);
}

PointerEventHandler::Result UiState::onSecondaryClick(PointerEvent& event)
{
    return containsPointer(event) ? onSecondaryClickInside(event) : onSecondaryClickOutside(event);
}

PointerEventHandler::Result UiState::onDragBegin(PointerEvent&)
{
    return blocksPointer() ? Taken : NotTaken;
}

PointerEventHandler::Result UiState::onHoldBegin(PointerEvent&)
{
    return blocksPointer() ? Taken : NotTaken;
}

PointerEventHandler::Result UiState::onTouchJoin(PointerEvent&, PointerEvent&)
{
    return blocksPointer() ? Taken : NotTaken;
}

PointerEventHandler::Result UiState::onScroll(PointerEvent&, float)
{
    return blocksPointer() ? Taken : NotTaken;
}

} // namespace glimmerix::ui

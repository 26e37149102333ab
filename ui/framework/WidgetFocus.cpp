// The focus model, command dispatch, actions and default pointer hooks of every widget.
#include "engine/math/Vec2.h"
#include "ui/framework/PointerEvent.h"
#include "ui/framework/UiManager.h"
#include "ui/framework/Widget.h"

namespace glimmerix::ui {

namespace {

// Commands other than the four cursor moves give FocusNone, which makes handleCommand decline
// them.
int cursorDirection(const std::string& command)
{
    if (command == Command::CursorLUp) {
        return FocusUp;
    }
    if (command == Command::CursorLDown) {
        return FocusDown;
    }
    if (command == Command::CursorLLeft) {
        return FocusLeft;
    }
    if (command == Command::CursorLRight) {
        return FocusRight;
    }
    return FocusNone;
}

} // namespace

// --- Commands ---

Command::Result Widget::dispatchCommand(const std::string& command, Event& event)
{
    // The focused child is asked first; this widget's own actions are tried only when the child's
    // result does not stop the dispatch.
    if (focusedChild) {
        const Command::Result result = focusedChild->processCommand(command, event);
        if (Command::stopsDispatch(result)) {
            return result;
        }
    }
    // Actions are keyed by id, so an action runs for the command whose name equals its id.
    auto it = actions.find(command);
    if (it == actions.end()) {
        return Command::NotHandled;
    }
    // A copy: the handler may remove its own action.
    const Action action = it->second;
    // A matched action that is disabled or has no handler answers Refused, which callers can tell
    // apart from a command with no action here.
    if (!action.getHandler() || !action.isEnabled()) {
        return Command::Refused;
    }
    const int result = action.getHandler()(event);
    return Command::stopsDispatch(result) ? Command::Result(result) : Command::NotHandled;
}

Command::Result Widget::handleCommand(const std::string& command, Event& event)
{
    const int direction = cursorDirection(command);
    if (direction == FocusNone) {
        return Command::NotHandled;
    }
    return moveFocus(direction) ? Command::Handled : Command::NotHandled;
}

// --- Focus ---

void Widget::setStateFlag(uint8_t flag, bool on)
{
    // Focus outranks hover: with both flags set (2 | 4 = 6) the state is StateFocused, and
    // clearing focus leaves 2, so the widget falls back to StateHovered.
    stateFlags = on ? uint8_t(stateFlags | flag) : uint8_t(stateFlags & ~flag);
    const int derived = (stateFlags & FocusedState)
                            ? StateFocused
                            : ((stateFlags & HoveredState) ? StateHovered : StateNormal);
    if (derived != visualState) {
        // The hook runs before visualState is updated: an override gets the new state as its
        // argument while getVisualState still returns the old one.
        onStateChanged(derived);
        visualState = derived;
    }
}

Widget* Widget::getFocusCandidate(int direction)
{
    return getFocusCandidateFrom(focusedChild, direction);
}

Widget* Widget::getFocusCandidateFrom(Widget* from, int direction)
{
    if (Widget* neighbour = findFocusNeighbour(from, direction)) {
        return neighbour;
    }
    // From a real start the neighbour is the only source, so a move past the last child yields
    // null instead of jumping back to the remembered or entry child.
    if (from) {
        return nullptr;
    }
    if (lastFocusedChild && lastFocusedChild->canTakeFocus(direction)) {
        return lastFocusedChild;
    }
    return findEntryFocus(direction);
}

bool Widget::canTakeFocus(int direction)
{
    return isFocusable() || focusedChild || getFocusCandidate(direction);
}

bool Widget::moveFocus(int direction)
{
    Widget* candidate = getFocusCandidate(direction);
    // Staying on the same child counts as no move, so handleCommand reports that cursor command as
    // not handled.
    if (!candidate || candidate == focusedChild || !candidate->isVisibleInTree()) {
        return false;
    }
    return focusChild(candidate, direction);
}

bool Widget::focusChild(Widget* child, int direction)
{
    // focus returns false for a child that is already focused and has nothing to focus below it;
    // the state test still links such a child into the path.
    if (child->focus(direction) || child->visualState != StateNormal) {
        setFocusedChild(child);
        return true;
    }
    return false;
}

bool Widget::focus(int direction)
{
    if (isFocusable() && visualState != StateFocused) {
        // The flag is set before descending. When a child is then linked, setFocusedChild clears
        // it again; when a container finds no child to focus, it keeps the focus itself and is
        // reported to the manager.
        setStateFlag(FocusedState, true);
        if (isFocusContainer() && focusDescendant(direction)) {
            return true;
        }
        UiManager* manager = UiManager::getInstance();
        Widget* previous = manager->getFocusedWidget();
        if (previous != this) {
            manager->setFocusedWidget(this);
            manager->notifyFocusChanged(previous, this);
        }
        return true;
    }
    return focusDescendant(direction);
}

bool Widget::focusDescendant(int direction)
{
    if (focusedChild) {
        return true;
    }
    if (lastFocusedChild && lastFocusedChild->isVisibleInTree() && focusChild(lastFocusedChild, direction)) {
        return true;
    }
    // The search starts at the remembered child, so if that child could not be focused only its
    // neighbour is considered; the entry child serves when nothing is remembered.
    Widget* candidate = getFocusCandidateFrom(lastFocusedChild, direction);
    return candidate && candidate->isVisibleInTree() && focusChild(candidate, direction);
}

void Widget::setFocusedChild(Widget* child)
{
    // The old branch is cleared before the link changes, and remembered so that focusDescendant
    // can return to it.
    if (focusedChild && focusedChild != child) {
        Widget* old = focusedChild;
        old->clearFocus();
        lastFocusedChild = old;
    }
    focusedChild = child;
    // Once the path runs through this widget, the focused state belongs to the widget at its end.
    if (stateFlags & FocusedState) {
        setStateFlag(FocusedState, false);
    }
    if (parentWidget) {
        parentWidget->onChildActionsChanged(this);
    }
    // Only the end of the path is scrolled into view; a child that has a focused child of its own
    // is skipped.
    if (child && !child->focusedChild && child->visualState == StateFocused) {
        child->ensureVisible();
    }
}

void Widget::focusAncestors()
{
    if (parentWidget) {
        // Links are made from the root down, so each setFocusedChild reports its action change
        // through ancestors that are already linked. This sets no focused state; onClick calls
        // focus afterwards.
        parentWidget->focusAncestors();
        parentWidget->setFocusedChild(this);
    }
}

void Widget::clearFocus()
{
    // Unlinks the path from the bottom up, leaving lastFocusedChild at each level as the way back.
    // The manager is not told here; unfocus does that.
    if (focusedChild) {
        focusedChild->clearFocus();
        lastFocusedChild = focusedChild;
        focusedChild = nullptr;
        if (parentWidget) {
            parentWidget->onChildActionsChanged(this);
        }
    }
    setStateFlag(FocusedState, false);
}

void Widget::releaseFocusPath(Widget* child, bool upward)
{
    Widget* level = this;
    while (level) {
        if (level->focusedChild != child) {
            return;
        }
        child->clearFocus();
        level->lastFocusedChild = level->focusedChild;
        level->focusedChild = nullptr;
        if (level->parentWidget) {
            level->parentWidget->onChildActionsChanged(level);
        }
        // With upward set, the release climbs until a focusable level or the root. For a button in
        // a plain panel in a root, the panel drops the button and then the root drops the panel;
        // without it only the panel's link goes.
        if (!upward || !level->parentWidget || level->isFocusable()) {
            return;
        }
        child = level;
        level = level->parentWidget;
    }
}

void Widget::releaseFocusFrom(Widget* descendant)
{
    if (!descendant || !descendant->isDescendantOf(this)) {
        return;
    }
    // Each link up to this widget is released separately; releaseFocusPath does nothing where the
    // child is not the focused one.
    for (Widget* w = descendant; w && w != this; w = w->parentWidget) {
        if (!w->parentWidget) {
            return;
        }
        w->parentWidget->releaseFocusPath(w, false);
    }
}

void Widget::unfocus()
{
    if (visualState == StateNormal) {
        return;
    }
    if (parentWidget) {
        parentWidget->releaseFocusPath(this, true);
    }
    UiManager* manager = UiManager::getInstance();
    if (manager->getFocusedWidget() == this) {
        manager->setFocusedWidget(nullptr);
        manager->notifyFocusChanged(this, nullptr);
    }
}

Widget* Widget::findFocusedWidget()
{
    Widget* w = this;
    while (w->focusedChild) {
        w = w->focusedChild;
    }
    // The path can be linked before its end is focused, as between focusAncestors and focus, and
    // then the result is null.
    return w->visualState == StateFocused ? w : nullptr;
}

Widget* Widget::findFocusableAncestor()
{
    for (Widget* w = this; w; w = w->parentWidget) {
        if (w->canTakeFocus(FocusNone)) {
            return w;
        }
    }
    return nullptr;
}

// --- Actions ---

void Widget::addAction(const Action& action)
{
    // An action with an owner is already in use by a widget and is ignored until removeActionById
    // clears the owner.
    if (action.isEmpty() || action.getOwner()) {
        return;
    }
    action.getData()->owner = this;
    actions.emplace(action.getId(), action);
    if (parentWidget) {
        parentWidget->onChildActionsChanged(this);
    }
}

void Widget::removeAction(const Action& action)
{
    if (!action.isEmpty()) {
        removeActionById(action.getId());
    }
}

void Widget::removeActionById(const std::string& actionId)
{
    auto it = actions.find(actionId);
    if (it == actions.end()) {
        return;
    }
    it->second.getData()->owner = nullptr;
    actions.erase(it);
    if (parentWidget) {
        parentWidget->onChildActionsChanged(this);
    }
}

std::map<std::string, Action> Widget::collectActions() const
{
    std::map<std::string, Action> result;
    // Walking downwards and assigning over earlier entries is what lets the deeper widget win.
    for (const Widget* w = this; w; w = w->focusedChild) {
        for (const auto& entry : w->actions) {
            result[entry.first] = entry.second;
        }
    }
    return result;
}

void Widget::onChildActionsChanged(Widget* child)
{
    // Changes outside the focus path stop here, since they cannot alter what collectActions
    // returns further up.
    if (child == focusedChild && parentWidget) {
        parentWidget->onChildActionsChanged(this);
    }
}

// --- Pointer hooks ---

bool Widget::hitTest(const cocos2d::Vec2& worldPoint)
{
    // The node conversion already removes the position, so only the layout size is compared. Edges
    // count as inside: for 100 by 40, the point (100, 40) hits.
    const cocos2d::Vec2 local = convertToNodeSpace(worldPoint);
    return local.x >= 0.0f && local.x <= layoutRect.size.width && local.y >= 0.0f &&
           local.y <= layoutRect.size.height;
}

PointerEventHandler::Result Widget::onPointerEnter(PointerEvent& event)
{
    if (!isFocusable() || isFocusContainer()) {
        return NotTaken;
    }
    if (!(stateFlags & HoveredState)) {
        setStateFlag(HoveredState, true);
    }
    return Taken;
}

void Widget::onPointerLeave(PointerEvent& event)
{
    // Focusability is not checked, so hover also ends on a widget that stopped being focusable
    // meanwhile.
    if (stateFlags & HoveredState) {
        setStateFlag(HoveredState, false);
    }
}

PointerEventHandler::Result Widget::onClick(PointerEvent& event)
{
    if (!isFocusable() || isFocusContainer()) {
        return NotTaken;
    }
    // The command's handler may detach this widget, so a reference keeps it alive until the method
    // returns.
    RefPtr<Widget> hold(this);
    focusAncestors();
    focus(FocusNone);
    processCommand(Command::Action, Event::shared());
    return Taken;
}

} // namespace glimmerix::ui

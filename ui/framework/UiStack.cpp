/*
 * Keeps a pile of screens on one node: a base state at the bottom, stacked states above it, an
 * overlay on top, and a queue of states waiting their turn. push and remove open, cover and close
 * the stacked states; refresh then settles the focus and sorts the nodes into layers. Those layers
 * place the touch blocker under the topmost modal state and the dimmer under the topmost covering
 * one. While the dimmer shows, drawing can send what lies below it into a render target. build
 * must come first, since later calls use its nodes without testing them.
 */
#include "ui/framework/UiStack.h"

#include "engine/2d/Sprite.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/core/Director.h"
#include "engine/events/Event.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListeners.h"
#include "engine/renderer/Renderer.h"
#include "ui/framework/ColorAreaWidget.h"
#include "ui/framework/IRenderTarget.h"
#include "ui/framework/PostProcessWidget.h"

#include <algorithm>

#include <cmath>

namespace glimmerix::ui {

namespace {

// Black at alpha 100 of 255, about 39 percent, for the plain dimmer that stands in when no
// background widget is set.
const cocos2d::Color4B DimmerColour(0, 0, 0, 100);

// Ten z values per stacked state leave room for the helpers beneath it: state 1 sits at 19, its
// touch blocker at 11 and its dimmer at 12, all above state 0 at 9.
int stateZ(size_t index)
{
    return int(index) * 10 + 9;
}

} // namespace

UiStack::~UiStack()
{
    // The reference taken in build keeps this pointer valid here, even if the dispatcher has let
    // go of the listener already.
    if (touchBlockerListener) {
        if (getEventDispatcher()) {
            getEventDispatcher()->removeEventListener(touchBlockerListener);
        }
        touchBlockerListener->release();
    }
    // The fade-out ends in a callback that captures the stack, so a running fade is stopped before
    // the stack goes away.
    if (dimmerFade) {
        if (dimmerNode) {
            dimmerNode->stopAction(dimmerFade);
        }
        dimmerFade->release();
    }
    if (touchBlocker) {
        touchBlocker->release();
    }
    if (dimmerNode) {
        dimmerNode->release();
    }
    if (dimmer) {
        dimmer->release();
    }
}

// Creates the helper nodes without attaching them: updateLayers adds them when a modal or covering
// state needs them and takes them off again. They are retained because they would otherwise be
// freed while they have no parent.
void UiStack::build()
{
    setHorizontalAlignment(AlignFill);
    setVerticalAlignment(AlignFill);

    touchBlocker = cocos2d::Node::create();
    touchBlocker->retain();
    touchBlocker->setPosition(cocos2d::Vec2::ZERO);
    touchBlocker->setAnchorPoint(cocos2d::Vec2::ZERO);
    touchBlockerListener = cocos2d::EventListenerTouchOneByOne::create();
    touchBlockerListener->retain();
    // Claims each touch that gets this far, wherever it lies. With scene graph priority the nodes
    // drawn above the blocker are asked first, so a modal state still gets its touches while the
    // states below it get none.
    touchBlockerListener->onTouchBegan = [](cocos2d::Touch*, cocos2d::Event* event) {
        if (event) {
            event->stopPropagation();
        }
        return true;
    };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(touchBlockerListener, touchBlocker);

    dimmerNode = cocos2d::Node::create();
    dimmerNode->retain();
    // Opacity cascades so that a single fade on this node carries whichever widget hangs under it.
    // It starts at 0, ready for the first fade-in.
    dimmerNode->setCascadeOpacityEnabled(true);
    dimmerNode->setCascadeColorEnabled(true);
    dimmerNode->setOpacity(0);
}

// A background widget takes precedence over the plain dimmer. The result is null until one of them
// exists, as the plain one is created on first need.
Widget* UiStack::getDimmerWidget() const
{
    return backgroundWidget ? backgroundWidget.get() : dimmer;
}

// --- Opening and closing ---

void UiStack::open(UiState* state)
{
    // Both links are set before the hook runs, so onPushed can already reach the stack. The
    // callers attach the node afterwards.
    state->setStack(this);
    state->setParentView(this);
    state->onPushed();
}

// Takes the state out of the widget tree at once, but leaves its node in place until the close
// transition ends. The callback can hold a plain pointer because the parent node retains its child
// until that removal. Cleanup is off, so the state can be attached again later.
void UiStack::closeAndDrop(UiState* state)
{
    detachChild(state);
    state->setState(UiView::Closed, [state]() { state->removeFromParentAndCleanup(false); });
}

// Null and a state that is already stacked are ignored; the latter is not raised to the top. A
// state that is not transient first clears the transient ones away.
void UiStack::push(UiState* state)
{
    if (!state) {
        return;
    }
    for (const RefPtr<UiState>& stacked : states) {
        if (stacked.get() == state) {
            return;
        }
    }
    RefPtr<UiState> hold(state);
    if (!state->isTransient()) {
        removeTransient();
    }
    open(state);
    // Covering happens before the new state joins the list, so the loop reaches just the states
    // below it.
    if (state->isCovering()) {
        if (baseState) {
            baseState->setState(UiView::Covered);
        }
        for (const RefPtr<UiState>& stacked : states) {
            stacked->setState(UiView::Covered);
        }
    }
    states.push_back(hold);
    if (state->getParent() == this) {
        // Pushed again while its close transition runs: its node has not left yet.
        state->removeFromParentAndCleanup(false);
    }
    attachChild(state, this);
    // At its layer at once: one that its own opening removes again closes there, above the
    // dimmer, not under it in the blurred background.
    reorderChild(state, stateZ(states.size() - 1));
    state->focusAncestors();
    state->focus(FocusNone);
    state->setState(UiView::Open);
    refresh();
}

void UiStack::setBaseState(UiState* state)
{
    if (state == baseState.get()) {
        return;
    }
    // Keeps the old state alive while it is closed and the member is overwritten. From then on its
    // node lives through its parent until the transition ends.
    RefPtr<UiState> old = baseState;
    if (old) {
        closeAndDrop(old.get());
        invalidateLayout();
    }
    baseState = state;
    if (state) {
        open(state);
        attachChild(state, this);
        state->setState(UiView::Open);
        invalidateLayout();
        updateLayers();
    }
    // Stacked states come before the base in the focus search, so a new base asks for focus just
    // when nothing is stacked.
    if (states.empty()) {
        refreshFocus();
    }
}

// Same exchange as for the base state, but the focus is left alone: the overlay takes no part in
// findFocusNeighbour or dispatchCommand.
void UiStack::setOverlayState(UiState* state)
{
    if (state == overlayState.get()) {
        return;
    }
    RefPtr<UiState> old = overlayState;
    if (old) {
        closeAndDrop(old.get());
        invalidateLayout();
    }
    overlayState = state;
    if (state) {
        open(state);
        attachChild(state, this);
        state->setState(UiView::Open);
        invalidateLayout();
        updateLayers();
    }
}

// Transient and persistent states do not make a newcomer wait. If the pile holds nothing else, the
// transient ones are removed and the state is pushed at once; any other stacked state sends it to
// the queue. An empty pile also leads to a push, since all_of is true for an empty range.
void UiStack::enqueue(UiState* state)
{
    if (!state) {
        return;
    }
    const bool allTransientOrPersistent =
        std::all_of(states.begin(), states.end(),
                    [](const RefPtr<UiState>& s) { return s->isTransient() || s->isPersistent(); });
    if (!states.empty() && allTransientOrPersistent) {
        removeAll();
    }
    const bool allPersistent =
        std::all_of(states.begin(), states.end(), [](const RefPtr<UiState>& s) { return s->isPersistent(); });
    if (allPersistent) {
        push(state);
        return;
    }
    queue.emplace_back(state);
    // Linked while still waiting, so the queued state knows its stack before it is opened.
    state->setStack(this);
    state->setParentView(this);
}

// Opens at most one state per call, and none while anything is stacked, persistent states
// included.
void UiStack::pushQueued()
{
    if (states.empty() && !queue.empty()) {
        RefPtr<UiState> next = queue.front();
        // Taken off the queue before the push: onPushed runs while the pile is still empty, and a
        // nested call from there would otherwise find the same state at the front.
        queue.erase(queue.begin());
        push(next.get());
    }
}

// Closes a stacked state and also drops it from the queue. Focus and layers are left as they are,
// so callers in this class follow up with refresh once their removals are done.
void UiStack::remove(UiState* state)
{
    // Callers pass a plain pointer taken from the list, and erasing the entry may drop the last
    // reference while the state is still needed below.
    RefPtr<UiState> hold(state);
    auto it = std::find_if(states.begin(), states.end(),
                           [state](const RefPtr<UiState>& s) { return s.get() == state; });
    if (it != states.end()) {
        const size_t index = size_t(it - states.begin());
        // A transient state leaves alone, and those above it move down one place.
        if (state->isTransient()) {
            closeAndDrop(state);
            states.erase(states.begin() + ptrdiff_t(index));
        } else {
            // The state and everything above it close, bottom-up.
            while (states.size() > index) {
                RefPtr<UiState> closing = states[index];
                closeAndDrop(closing.get());
                // The index stays put because each erase moves the next state into it. Removing B
                // from A, B, C, D closes B, C and D in turn and leaves A, even if C or D is
                // persistent.
                states.erase(states.begin() + ptrdiff_t(index));
            }
        }
    }
    queue.erase(std::remove_if(queue.begin(), queue.end(),
                               [state](const RefPtr<UiState>& s) { return s.get() == state; }),
                queue.end());

    // Uncovers what can be seen again, from the top down to the first covering state. Anything
    // under that one, the base included, stays as it was.
    bool stopped = false;
    for (size_t i = states.size(); i-- > 0;) {
        states[i]->setState(UiView::Open);
        if (states[i]->isCovering()) {
            stopped = true;
            break;
        }
    }
    if (!stopped && baseState) {
        baseState->setState(UiView::Open);
    }
}

void UiStack::removeTransient()
{
    bool removed = false;
    for (size_t i = states.size(); i-- > 0;) {
        if (i < states.size() && states[i]->isTransient()) {
            remove(states[i].get());
            removed = true;
        }
    }
    if (removed) {
        refresh();
    }
}

void UiStack::setAsideAll()
{
    removeAll(true);
}

void UiStack::removeAll()
{
    removeAll(false);
}

// With setAside, the returning states that are not persistent are noted before the removal and go
// to the front of the queue in their stacked order, lowest first. They are inserted after the loop
// because remove erases a state from the queue as well.
void UiStack::removeAll(bool setAside)
{
    std::vector<RefPtr<UiState>> returning;
    for (const RefPtr<UiState>& state : states) {
        if (setAside && state->isReturning() && !state->isPersistent()) {
            returning.push_back(state);
        }
    }
    bool removed = false;
    for (size_t i = states.size(); i-- > 0;) {
        // One remove can take several entries, as all those above a state that is not transient go
        // with it, so the index is checked against the current size.
        if (i < states.size() && !states[i]->isPersistent()) {
            remove(states[i].get());
            removed = true;
        }
    }
    // Queued, not attached: push opens them again (their close transition, still running, stops).
    queue.insert(queue.begin(), returning.begin(), returning.end());
    if (removed) {
        refresh();
    }
}

// Unlike removeAll, this closes persistent states too. The base, the overlay and the other queued
// states stay.
void UiStack::clear()
{
    const bool any = !states.empty();
    while (!states.empty()) {
        remove(states.back().get());
    }
    if (any) {
        refresh();
    }
}

// Persistent states are not asked, and an empty pile counts as idle.
bool UiStack::isIdle()
{
    return std::all_of(states.begin(), states.end(),
                       [](const RefPtr<UiState>& s) { return s->isPersistent() || s->isIdle(); });
}

// --- Refresh, focus and layers ---

void UiStack::refresh()
{
    // A refresh hook may drop the last outside reference to the stack, which is still needed for
    // the focus and layer steps after the hooks.
    RefPtr<UiStack> hold(this);
    if (baseState) {
        baseState->onRefresh();
    }
    // A copy: a refresh hook may change the stack.
    const std::vector<RefPtr<UiState>> stacked = states;
    for (const RefPtr<UiState>& state : stacked) {
        state->onRefresh();
    }
    refreshFocus();
    updateLayers();
}

// Prefers the highest stacked state that can take focus. If the search finds none, the last
// focused child gets it back when it still can, and otherwise the entry focus is used. A child
// that already has the focus is not focused again.
void UiStack::refreshFocus()
{
    Widget* candidate = findFocusNeighbour(nullptr, FocusNone);
    if (!candidate) {
        Widget* last = getLastFocusedChild();
        candidate = (last && last->canTakeFocus(FocusNone)) ? last : findEntryFocus(FocusNone);
    }
    if (candidate && candidate != getFocusedChild()) {
        candidate->focusAncestors();
        candidate->focus(FocusNone);
    }
}

// Searches from the top down. A modal state ends the search even when it cannot take focus itself,
// so nothing beneath it is offered, the base included.
Widget* UiStack::findFocusNeighbour(Widget*, int direction)
{
    for (size_t i = states.size(); i-- > 0;) {
        UiState* state = states[i].get();
        if (state->canTakeFocus(direction)) {
            return state;
        }
        if (state->isModal()) {
            return nullptr;
        }
    }
    if (baseState && baseState->canTakeFocus(direction)) {
        return baseState.get();
    }
    return nullptr;
}

// Runs after each change of the pile, as z values follow from list positions. A node that is not a
// child of the stack at the moment is skipped, since reorderChild needs a child.
void UiStack::updateLayers()
{
    const size_t n = states.size();
    if (overlayState && overlayState->getParent() == this) {
        reorderChild(overlayState.get(), stateZ(n));
    }
    int modal = -1;
    int covering = -1;
    for (size_t i = 0; i < n; ++i) {
        if (states[i]->getParent() == this) {
            reorderChild(states[i].get(), stateZ(i));
        }
        if (states[i]->isModal()) {
            modal = int(i);
        }
        if (states[i]->isCovering()) {
            covering = int(i);
        }
    }
    // The loop leaves the highest modal index, or -1 for none. For index 2 the blocker goes to 21,
    // over state 1 at 19 and under state 2 at 29.
    if (modal >= 0) {
        if (!touchBlocker->getParent()) {
            addChild(touchBlocker, modal * 10 + 1);
        } else {
            reorderChild(touchBlocker, modal * 10 + 1);
        }
    } else if (touchBlocker->getParent()) {
        touchBlocker->removeFromParentAndCleanup(false);
    }
    if (covering >= 0) {
        showDimmer(covering * 10 + 2);
    } else {
        hideDimmer();
    }
}

void UiStack::attachDimmerWidget()
{
    Widget* widget = getDimmerWidget();
    if (widget && widget->getParentWidget() != this) {
        // The widget belongs to the stack for layout, but its node hangs under dimmerNode so that
        // the fade reaches it.
        attachChild(widget, dimmerNode);
    }
}

// Null brings back the plain dimmer. The widget shown so far is detached before the member is
// replaced, because that assignment may release it.
void UiStack::setBackgroundWidget(Widget* widget)
{
    if (widget == backgroundWidget.get()) {
        return;
    }
    Widget* shown = getDimmerWidget();
    const bool wasAttached = shown && shown->getParentWidget() == this;
    if (wasAttached) {
        detachChild(shown);
        shown->removeFromParentAndCleanup(false);
    }
    backgroundWidget = widget;
    if (wasAttached || dimmerNode->getParent()) {
        if (!getDimmerWidget()) {
            dimmer = ColorAreaWidget::create();
            dimmer->retain();
            dimmer->setBackgroundColor(DimmerColour);
        }
        attachDimmerWidget();
    }
}

// True when the picture hides all that lies below the dimmer: fully faded in, opaque and visible
// up to the scene. visit then skips drawing those children on the screen.
bool UiStack::coversBackground() const
{
    if (!dimmerShown || dimmerHiding || !backgroundRenderTarget || !dimmerNode->getParent() ||
        dimmerNode->getDisplayedOpacity() < 255) {
        return false;
    }
    const auto* picture = dynamic_cast<const PostProcessRendererWidget*>(backgroundWidget.get());
    if (!picture || picture->getParentWidget() != this || !picture->getSprite() ||
        picture->getSprite()->getDisplayedOpacity() < 255) {
        return false;
    }
    // Drawn only when the whole chain up to the scene is.
    for (const cocos2d::Node* node = picture->getSprite(); node; node = node->getParent()) {
        if (!node->isVisible()) {
            return false;
        }
    }
    return true;
}

void UiStack::showDimmer(int z)
{
    if (!getDimmerWidget()) {
        dimmer = ColorAreaWidget::create();
        if (!dimmer) {
            return;
        }
        dimmer->retain();
        dimmer->setBackgroundColor(DimmerColour);
    }
    attachDimmerWidget();
    if (!dimmerNode->getParent()) {
        addChild(dimmerNode, z);
    } else {
        reorderChild(dimmerNode, z);
    }
    // Already shown or fading in: restarting the fade on each updateLayers would keep it from
    // finishing.
    if (dimmerShown && !dimmerHiding) {
        return;
    }
    // A fade-out still under way has to be stopped, or its callback would take the dimmer off
    // again. The new fade continues from the opacity reached so far.
    if (dimmerFade) {
        dimmerNode->stopAction(dimmerFade);
        dimmerFade->release();
    }
    dimmerFade = cocos2d::FadeIn::create(DimmerFadeSeconds);
    dimmerFade->retain();
    dimmerNode->runAction(dimmerFade);
    dimmerShown = true;
    dimmerHiding = false;
}

void UiStack::hideDimmer()
{
    if (!dimmerNode->getParent() || dimmerHiding) {
        return;
    }
    if (dimmerFade) {
        dimmerNode->stopAction(dimmerFade);
        dimmerFade->release();
    }
    // dimmerShown stays true until the callback, so visit keeps filling the render target while
    // the picture fades out.
    dimmerFade = cocos2d::Sequence::create(cocos2d::FadeOut::create(DimmerFadeSeconds),
                                           cocos2d::CallFunc::create([this]() {
                                               if (dimmerFade) {
                                                   dimmerFade->release();
                                                   dimmerFade = nullptr;
                                               }
                                               dimmerNode->removeFromParentAndCleanup(false);
                                               dimmerShown = false;
                                               dimmerHiding = false;
                                           }),
                                           nullptr);
    dimmerFade->retain();
    dimmerHiding = true;
    dimmerNode->runAction(dimmerFade);
}

// --- Measure, layout, visiting, drawing, commands ---

cocos2d::Size UiStack::computeSize(float maxWidth, float maxHeight)
{
    // Width and height grow separately: states of 300 by 100 and 200 by 250 give 300 by 250. The
    // dimmer is left out and measured in onLayout.
    cocos2d::Size size;
    auto grow = [&size, maxWidth, maxHeight](UiState* state) {
        if (state) {
            const cocos2d::Size s = state->measure(maxWidth, maxHeight);
            size.width = std::max(size.width, s.width);
            size.height = std::max(size.height, s.height);
        }
    };
    grow(baseState.get());
    grow(overlayState.get());
    for (const RefPtr<UiState>& state : states) {
        grow(state.get());
    }
    return size;
}

void UiStack::onLayout(const cocos2d::Rect& rect)
{
    touchBlocker->setPosition(cocos2d::Vec2::ZERO);
    touchBlocker->setContentSize(rect.size);
    if (reservesBackground) {
        // The pixel size the background's widgets find when the dimmer lays them out over the
        // whole stack.
        const cocos2d::Mat4 transform = getNodeToWorldTransform();
        // Elements 0 and 5 of the matrix are the horizontal and vertical scale as long as nothing
        // is rotated. At scale 2 a width of 300.25 gives 600.5, rounded up to 601 pixels.
        const float pixelWidth = std::ceil(transform.m[0] * rect.size.width);
        const float pixelHeight = std::ceil(transform.m[5] * rect.size.height);
        for (auto* target : {dynamic_cast<PostProcessRendererWidget*>(backgroundWidget.get()),
                             dynamic_cast<PostProcessRendererWidget*>(backgroundRenderTarget)}) {
            if (target) {
                target->reserve(pixelWidth, pixelHeight);
            }
        }
    }
    auto place = [&rect](Widget* widget, int defaultAlignment, float band = 0.0f) {
        if (!widget) {
            return;
        }
        const cocos2d::Size size = widget->getMeasuredSize();
        cocos2d::Rect r(rect.origin.x, rect.origin.y, size.width, size.height);
        r = alignHorizontallyOr(rect, r, widget, defaultAlignment);
        r = alignVerticallyOr(rect, r, widget, defaultAlignment);
        if (band > 0.0f && widget->getVerticalAlignment() != AlignFill) {
            // y grows upwards: the band lies below the stack's top edge.
            const float intrusion = r.getMaxY() - (rect.getMaxY() - band);
            if (intrusion > 0.0f) {
                // Moves down by no more than the room beneath. In a stack 100 high with a band of
                // 20, a state from 30 to 90 drops by 10 to end at 80; one from 5 to 95 would need
                // 15 but drops by 5 and rests on the bottom.
                r.origin.y -= std::min(intrusion, std::max(0.0f, r.origin.y - rect.origin.y));
            }
        }
        widget->layout(r);
    };
    place(baseState.get(), AlignFill);
    place(overlayState.get(), AlignFill);
    Widget* dimmerWidget = getDimmerWidget();
    if (dimmerWidget && dimmerWidget->getParentWidget() == this) {
        dimmerWidget->measure(rect.size.width, rect.size.height);
        place(dimmerWidget, AlignFill);
    }
    for (const RefPtr<UiState>& state : states) {
        place(state.get(), AlignCentre, topBand);
    }
}

// preVisit runs from the base upwards and visit from the overlay downwards, so the topmost state
// is visited first. The copies keep the states alive if the visitor changes the pile, and stop is
// tested before each call.
void UiStack::visitChildren(Visitor& visitor)
{
    const std::vector<RefPtr<UiState>> stacked = states;
    const RefPtr<UiState> base = baseState;
    const RefPtr<UiState> overlay = overlayState;
    if (base) {
        if (visitor.stop) {
            return;
        }
        visitor.preVisit(base.get());
    }
    for (const RefPtr<UiState>& state : stacked) {
        if (visitor.stop) {
            return;
        }
        visitor.preVisit(state.get());
    }
    if (overlay) {
        if (visitor.stop) {
            return;
        }
        visitor.preVisit(overlay.get());
        if (visitor.stop) {
            return;
        }
        visitor.visit(overlay.get());
    }
    for (size_t i = stacked.size(); i-- > 0;) {
        if (visitor.stop) {
            return;
        }
        visitor.visit(stacked[i].get());
    }
    if (base && !visitor.stop) {
        visitor.visit(base.get());
    }
}

void UiStack::visit(cocos2d::Renderer* renderer, const cocos2d::Mat4& parentTransform, uint32_t parentFlags)
{
    if (!dimmerShown || !backgroundRenderTarget) {
        Widget::visit(renderer, parentTransform, parentFlags);
        return;
    }
    // The loops below take the children before dimmerNode as those under it, which holds once they
    // are sorted by z.
    sortAllChildren();
    const uint32_t flags = processParentFlags(parentTransform, parentFlags);
    if (!coversBackground()) {
        // The dimmer's picture does not hide them yet (it fades in or out, or has no texture):
        // what lies below it is drawn on the screen as well, so that the picture fades over it
        // rather than over an empty black frame.
        for (ptrdiff_t i = 0; i < getChildren().size(); ++i) {
            cocos2d::Node* child = getChildren().at(i);
            if (child == dimmerNode) {
                break;
            }
            visitHeld(child, renderer, flags);
        }
    }
    backgroundRenderTarget->begin();
    // What the painter and the children below the dimmer queue goes into the target's queue.
    const int queue = renderer->getCurrentRenderQueueID();
    const size_t queued = renderer->getRenderQueueSize(queue);
    if (backgroundPainter) {
        backgroundPainter(renderer);
    }
    auto endTarget = [&]() {
        // Compared before end, while the target's queue is still the one being filled. An
        // unchanged count means that neither the painter nor a child queued anything.
        const bool nothingDrawn = renderer->getRenderQueueSize(queue) == queued;
        backgroundRenderTarget->end();
        backgroundRenderTarget->setNothingDrawn(nothingDrawn);
    };
    bool ended = false;
    for (ptrdiff_t i = 0; i < getChildren().size(); ++i) {
        cocos2d::Node* child = getChildren().at(i);
        if (child == dimmerNode && !ended) {
            endTarget();
            renderer->flush();
            ended = true;
        }
        visitHeld(child, renderer, flags);
    }
    // Keeps begin and end paired if the loop did not come across the dimmer.
    if (!ended) {
        endTarget();
    }
}

// Starts at the focused stacked state and goes down until a result stops the dispatch; states
// above the focused one are not asked. A modal state ends the search before the base. If the
// focused child is not a stacked state, the command goes straight to the base.
Command::Result UiStack::dispatchCommand(const std::string& command, Event& event)
{
    RefPtr<UiStack> hold(this);
    // A copy: a command may close states.
    const std::vector<RefPtr<UiState>> stacked = states;
    Widget* focused = getFocusedChild();
    for (size_t i = stacked.size(); i-- > 0;) {
        if (stacked[i].get() != focused) {
            continue;
        }
        for (size_t j = i + 1; j-- > 0;) {
            UiState* state = stacked[j].get();
            const Command::Result result = state->processCommand(command, event);
            if (Command::stopsDispatch(result)) {
                return result;
            }
            if (state->isModal()) {
                return Command::NotHandled;
            }
        }
        break;
    }
    if (!baseState) {
        return Command::NotHandled;
    }
    // Held because the command may replace the base state while it is still running.
    RefPtr<UiState> base = baseState;
    return base->processCommand(command, event);
}

} // namespace glimmerix::ui

/*
 * Each frame, a tooltip in the scene asks its controller for the anchor's state, lets it refresh,
 * place and glide the content, then tells its container whether to show, cover or close it. The
 * container's list of counted references says which tooltips are open, and hiding or covering acts
 * on listed views only. Content and controller may be set in either order, since controller work
 * is skipped while one is absent or the view carries the NeverLaidOut flag.
 */
#include "ui/framework/TooltipWidget.h"

#include "ui/framework/TooltipControllerWidget.h"

#include <algorithm>

namespace glimmerix::ui {

// --- Container ---

void TooltipContainerWidget::showTooltip(TooltipWidget* view)
{
    if (!view) {
        return;
    }
    // Hiding a listed tooltip drops the list's reference and removal drops the parent's, so this
    // one keeps the view alive until it is listed again.
    RefPtr<TooltipWidget> hold(view);
    // Listed once: a tooltip shown again is hidden first.
    if (std::find(tooltips.begin(), tooltips.end(), RefPtr<UiView>(view)) != tooltips.end()) {
        hideTooltip(view);
    }
    // A tooltip closed a moment ago still has its parent while the close transition runs, because
    // close() removes the node in the callback.
    if (view->getParent()) {
        view->abortTransition();
        view->removeFromParentAndCleanup(true);
    }
    view->setContainer(this);
    view->setParentView(this);
    attachChild(view, this);
    view->setState(UiView::Open);
    tooltips.emplace_back(view);
}

// Leaves the list alone: each caller drops the entry itself and holds a reference meanwhile.
void TooltipContainerWidget::close(UiView* view)
{
    detachChild(view);
    view->setState(UiView::Closed, [view]() { view->removeFromParentAndCleanup(true); });
}

void TooltipContainerWidget::hideTooltip(UiView* view)
{
    auto it = std::find(tooltips.begin(), tooltips.end(), RefPtr<UiView>(view));
    if (it == tooltips.end()) {
        return;
    }
    RefPtr<UiView> hold(view);
    close(view);
    tooltips.erase(std::find(tooltips.begin(), tooltips.end(), hold));
}

void TooltipContainerWidget::setTooltipVisible(UiView* view, bool visible)
{
    // Walks a copy, so a state change that leads back into this container cannot upset the loop.
    for (const RefPtr<UiView>& entry : std::vector<RefPtr<UiView>>(tooltips)) {
        if (entry.get() == view) {
            view->setState(visible ? UiView::Open : UiView::Covered);
        }
    }
}

void TooltipContainerWidget::hideAllTooltips()
{
    // The list is emptied before the first close, so a nested hideTooltip() finds nothing and
    // returns.
    const std::vector<RefPtr<UiView>> shown = std::move(tooltips);
    tooltips.clear();
    for (const RefPtr<UiView>& view : shown) {
        close(view.get());
    }
}

cocos2d::Size TooltipContainerWidget::computeSize(float maxWidth, float maxHeight)
{
    // Width and height are taken separately: 200 by 50 and 120 by 90 give 200 by 90.
    cocos2d::Size size;
    for (const RefPtr<UiView>& view : tooltips) {
        const cocos2d::Size s = view->measure(maxWidth, maxHeight);
        size.width = std::max(size.width, s.width);
        size.height = std::max(size.height, s.height);
    }
    return size;
}

void TooltipContainerWidget::onLayout(const cocos2d::Rect& rect)
{
    for (const RefPtr<UiView>& view : tooltips) {
        view->layout(rect);
    }
}

// --- Tooltip view ---

TooltipWidget::~TooltipWidget()
{
    // Others may still hold the controller, whose host is a plain pointer.
    if (controller) {
        controller->setHost(nullptr);
    }
}

void TooltipWidget::setContent(TooltipContentWidget* value)
{
    if (value == content.get()) {
        return;
    }
    if (content && content->getParentWidget() == this) {
        detachChild(content.get());
        // Without cleanup the old content keeps its actions and schedules, so it can be used again
        // elsewhere.
        content->removeFromParentAndCleanup(false);
    }
    content = value;
    if (value) {
        attachChild(value, this);
    }
    invalidateLayout();
}

void TooltipWidget::setController(TooltipControllerWidget* value)
{
    if (value == controller.get()) {
        return;
    }
    if (controller) {
        controller->removeFromParentAndCleanup(false);
        controller->setHost(nullptr);
    }
    controller = value;
    if (value) {
        value->setHost(this);
        addChild(value, 1);
    }
    invalidateLayout();
}

void TooltipWidget::build()
{
    setHorizontalAlignment(AlignFill);
    setVerticalAlignment(AlignFill);
}

bool TooltipWidget::ready() const
{
    return (getLayoutFlags() & NeverLaidOut) == 0 && controller && content;
}

cocos2d::Size TooltipWidget::computeSize(float maxWidth, float maxHeight)
{
    if (ready()) {
        controller->measureTooltip(content.get(), maxWidth, maxHeight);
    }
    // The view claims all the room offered; the controller places the content inside it.
    return cocos2d::Size(maxWidth, maxHeight);
}

void TooltipWidget::onLayout(const cocos2d::Rect& rect)
{
    if (ready()) {
        controller->layoutTooltip(content.get(), rect);
    }
}

void TooltipWidget::onEnter()
{
    UiView::onEnter();
    scheduleUpdate();
}

void TooltipWidget::onExit()
{
    unscheduleUpdate();
    UiView::onExit();
}

void TooltipWidget::update(float dt)
{
    UiView::update(dt);
    if (!ready()) {
        return;
    }
    // The controller may close this view, which may drop the last reference.
    RefPtr<TooltipWidget> hold(this);
    const int state = controller->getAnchorState();
    if (state == TooltipControllerWidget::AnchorVisible) {
        controller->refreshAnchorRect();
        controller->relayoutIfNeeded(content.get());
    }
    // Runs for a hidden anchor too, so a glide already begun can go on.
    controller->glide(dt, content.get());
    if (getState() == Closed) {
        return;
    }
    if (container) {
        // givesWay() is asked only while the anchor is visible.
        container->setTooltipVisible(this, state == TooltipControllerWidget::AnchorVisible &&
                                               !controller->givesWay(content.get()));
    }
    if (state == TooltipControllerWidget::AnchorGone && container) {
        container->hideTooltip(this);
    }
}

void TooltipWidget::onFirstShow()
{
    if (content && getTransitionTarget()) {
        content->prepareTarget(getTransitionTarget());
    }
}

cocos2d::FiniteTimeAction* TooltipWidget::createTransitionAction(int kind)
{
    return content ? content->createTransitionAction(kind) : nullptr;
}

} // namespace glimmerix::ui

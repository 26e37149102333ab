#include "ui/framework/UiView.h"

#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "ui/framework/UiManager.h"

namespace glimmerix::ui {

UiView::UiView() : transitionTarget(this)
{
    setFocusable(true);
    setFocusContainer(true);
}

UiView::~UiView()
{
    if (runningTransition) {
        if (transitionTarget && transitionTarget != this) {
            transitionTarget->stopAction(runningTransition);
        }
        runningTransition->release();
    }
}

cocos2d::FiniteTimeAction* UiView::getTransitionAction(int target)
{
    switch (target) {
    case Closed:
        return createTransitionAction(CloseTransition);
    case Open:
        return createTransitionAction(state == Covered ? UncoverTransition : OpenTransition);
    case Covered:
        return state == Open ? createTransitionAction(CoverTransition) : nullptr;
    default:
        return nullptr;
    }
}

void UiView::setState(int target, std::function<void()> done)
{
    if (target == state) {
        return;
    }
    // Held: a hook may drop the last other reference.
    RefPtr<UiView> hold(this);
    const unsigned change = ++stateChanges;
    if (target == Closed) {
        onHide();
        UiManager::getInstance()->notifyViewClosed(getId(), this);
    } else if (target == Open) {
        if (state == New) {
            onFirstShow();
            onShow();
        } else if (state == Closed) {
            onShow();
        } else if (state == Covered) {
            onUncovered();
        }
    } else if (target == Covered && state == Open) {
        onCovered();
    }
    if (change != stateChanges) {
        // A hook moved the view on: a window closed by what its first page set off as it showed
        // must not open again when the hooks return.
        return;
    }

    cocos2d::FiniteTimeAction* transition = getTransitionAction(target);
    cocos2d::CallFunc* completion = cocos2d::CallFunc::create(
        [this, target, done = std::move(done)]() { completeTransition(target, done); });
    // Without a transition the completion alone runs, on the next engine update at the earliest.
    cocos2d::FiniteTimeAction* sequence =
        transition ? static_cast<cocos2d::FiniteTimeAction*>(
                         cocos2d::Sequence::create(transition, completion, nullptr))
                   : static_cast<cocos2d::FiniteTimeAction*>(completion);

    if (runningTransition) {
        transitionTarget->stopAction(runningTransition);
        runningTransition->release();
        runningTransition = nullptr;
    }
    if (sequence) {
        sequence->retain();
        runningTransition = sequence;
        transitionTarget->runAction(sequence);
    }
    state = target;
}

void UiView::abortTransition()
{
    if (!runningTransition) {
        return;
    }
    if (transitionTarget) {
        transitionTarget->stopAction(runningTransition);
    }
    runningTransition->release();
    runningTransition = nullptr;
}

void UiView::completeTransition(int target, const std::function<void()>& done)
{
    // Held: the completion may drop the last reference to this view.
    RefPtr<UiView> hold(this);
    std::function<void()> call = done;
    if (runningTransition) {
        runningTransition->release();
        runningTransition = nullptr;
    }
    if (target == Closed) {
        onHidden();
    } else if (target == Open) {
        onShown();
        UiManager::getInstance()->notifyViewOpened(getId(), this);
    }
    if (call) {
        call();
    }
}

} // namespace glimmerix::ui

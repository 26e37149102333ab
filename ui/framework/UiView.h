// A widget with a small life cycle: new, open, covered and closed, each change running an
// optional transition action. The state changes at once; the hooks that follow a transition
// (onShown, onHidden and the completion) run when its sequence ends, never in the call that
// started it, and never for a transition that a later one replaced. A change that the hooks of
// another change make (a view closed by what its opening set off) wins over the one that ran them.
#pragma once

#include "ui/framework/Widget.h"

#include <functional>

namespace cocos2d {
class Action;
class FiniteTimeAction;
} // namespace cocos2d

namespace glimmerix::ui {

// A host of views (a UI stack, a tooltip container); it has no behaviour of its own.
class UiViewParent : public Widget {
protected:
    UiViewParent() = default;
};

class UiView : public Widget {
public:
    enum State : int {
        New = 0,
        Closed = 1,
        Open = 2,
        Covered = 4,
    };

    enum TransitionKind : int {
        OpenTransition = 0,
        CloseTransition = 1,
        CoverTransition = 2,
        UncoverTransition = 3,
    };

    // Supplies a view's transitions from outside it (a tooltip's content).
    class AnimationDelegate {
    public:
        virtual ~AnimationDelegate() = default;
        // Prepares the node the transitions run on before the first open (e.g. transparent).
        virtual void prepareTarget(cocos2d::Node* target) {}
        virtual cocos2d::FiniteTimeAction* createTransitionAction(int kind) { return nullptr; }
    };

    // Moves to `target`; `done` runs when the transition has ended (not when target is the
    // current state).
    void setState(int target, std::function<void()> done = nullptr);
    int getState() const { return state; }

    UiViewParent* getParentView() const { return parentView; }
    void setParentView(UiViewParent* parent) { parentView = parent; }
    // The node that runs the transition actions; the view itself by default.
    void setTransitionTarget(cocos2d::Node* node) { transitionTarget = node; }
    cocos2d::Node* getTransitionTarget() const { return transitionTarget; }
    bool isTransitionRunning() const { return runningTransition != nullptr; }
    // Stops the running transition without its completion.
    void abortTransition();

    virtual void onCovered() {}
    virtual void onUncovered() {}
    virtual void onShow() {}
    virtual void onShown() {}
    virtual void onHide() {}
    virtual void onHidden() {}
    virtual void onFirstShow() {}
    // A finite-time action for a kind of transition, or null for none.
    virtual cocos2d::FiniteTimeAction* createTransitionAction(int kind) { return nullptr; }
    virtual cocos2d::FiniteTimeAction* getTransitionAction(int target);

protected:
    UiView();
    ~UiView() override;

private:
    void completeTransition(int target, const std::function<void()>& done);

    UiViewParent* parentView = nullptr;
    int state = New;
    // Counts the calls of setState that changed something, so that a call can tell whether its
    // hooks made another.
    unsigned stateChanges = 0;
    cocos2d::Action* runningTransition = nullptr;
    cocos2d::Node* transitionTarget = nullptr;
};

// The views a UI stack accepts.
class UiStackView : public UiView {
protected:
    UiStackView() = default;
};

} // namespace glimmerix::ui

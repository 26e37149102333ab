// A view that lives on a UI stack: a screen, dialog, popup or map mode. Its flags decide how it
// stacks: modal states block touches and commands below them, covering states cover (and dim)
// what lies below, transient states make way for the next non-transient one, persistent states
// survive removeAll.
#pragma once

#include "ui/framework/UiView.h"

#include <cstdint>

namespace glimmerix::ui {

class UiStack;

class UiState : public UiStackView {
public:
    static constexpr uint8_t ModalFlag = 1u << 0;
    static constexpr uint8_t CoveringFlag = 1u << 1;
    static constexpr uint8_t TransientFlag = 1u << 2;
    static constexpr uint8_t PersistentFlag = 1u << 3;
    // What the player must still read or answer (a conversation, the level end): a window opened
    // over it puts it back in the queue rather than drop it.
    static constexpr uint8_t ReturningFlag = 1u << 4;

    UiStack* getStack() const { return stack; }
    void setStack(UiStack* value) { stack = value; }
    uint8_t getStateFlags() const { return stateFlags; }
    void setStateFlags(uint8_t value) { stateFlags = value; }
    bool isModal() const { return (stateFlags & ModalFlag) != 0; }
    bool isCovering() const { return (stateFlags & CoveringFlag) != 0; }
    bool isTransient() const { return (stateFlags & TransientFlag) != 0; }
    bool isPersistent() const { return (stateFlags & PersistentFlag) != 0; }
    bool isReturning() const { return (stateFlags & ReturningFlag) != 0; }

    // Removes this state from its stack, pushes a queued one and refreshes.
    void close();

    virtual void onPushed() {}
    virtual void onRefresh() {}
    virtual bool isIdle() { return true; }
    virtual Result onClickInside(PointerEvent& event);
    virtual Result onClickOutside(PointerEvent& event);
    virtual Result onSecondaryClickInside(PointerEvent& event);
    virtual Result onSecondaryClickOutside(PointerEvent& event);
    // Modal or covering: the default pointer hooks take what reaches the state.
    virtual bool blocksPointer() const { return isModal() || isCovering(); }

    // A state refuses the commands nothing in it handled.
    Command::Result handleCommand(const std::string& command, Event& event) override;
    Command::Result onBackCommand(const std::string& command) override;

    bool hitTest(const cocos2d::Vec2& worldPoint) override { return true; }
    Result onPointerEnter(PointerEvent& event) override;
    // A blocking state answers Blocked: nothing below it sees the press, and the click that ends
    // it walks the tree again, so that the state's own widgets receive it.
    Result onTouchDown(PointerEvent& event) override;
    Result onClick(PointerEvent& event) override;
    Result onSecondaryClick(PointerEvent& event) override;
    Result onDragBegin(PointerEvent& event) override;
    Result onHoldBegin(PointerEvent& event) override;
    Result onTouchJoin(PointerEvent& gesture, PointerEvent& newTouch) override;
    Result onScroll(PointerEvent& event, float amount) override;

protected:
    UiState() = default;

private:
    bool containsPointer(const PointerEvent& event) const;

    UiStack* stack = nullptr;
    uint8_t stateFlags = ModalFlag | CoveringFlag;
};

} // namespace glimmerix::ui

// The states of a scene's user interface: a base state underneath (the HUD, a menu), an optional
// overlay state always drawn on top, and a stack of states pushed on demand, with a queue of
// states waiting for an empty stack. The stack decides which states are open or covered, which
// receive commands, pointer input and focus; it dims everything under the topmost covering state
// and blocks touches under the topmost modal one.
//
// Z-orders inside the stack's node: base 0; stacked state i at i*10+9; the overlay at n*10+9 for
// n stacked states; the touch blocker at m*10+1 under the topmost modal state m; the dimmer at
// c*10+2 under the topmost covering state c.
#pragma once

#include "ui/framework/UiState.h"

#include <functional>
#include <vector>

namespace cocos2d {
class Action;
class EventListenerTouchOneByOne;
class Renderer;
} // namespace cocos2d

namespace glimmerix::ui {

class ColorAreaWidget;
class IRenderTarget;

class UiStack : public UiViewParent {
public:
    static UiStack* create() { return Widget::create<UiStack>(); }

    static constexpr float DimmerFadeSeconds = 0.5f;

    void setBaseState(UiState* state);
    void setOverlayState(UiState* state);
    void push(UiState* state);
    // Pushes now when only persistent states are stacked, else queues.
    void enqueue(UiState* state);
    // Closes the state and the ones above it (a transient state alone), then re-opens down to the
    // first covering state.
    void remove(UiState* state);
    void pushQueued();
    void refresh();
    // Removes every non-persistent state.
    void removeAll();
    // The same for a window opened over what the player must still read or answer: the returning
    // states among them go back to the queue's front, in their stacked order, so that they show
    // again once the stack empties.
    void setAsideAll();
    void removeTransient();
    void clear();
    bool isIdle();

    UiState* getBaseState() const { return baseState.get(); }
    UiState* getOverlayState() const { return overlayState.get(); }
    const std::vector<RefPtr<UiState>>& getStates() const { return states; }
    const std::vector<RefPtr<UiState>>& getQueue() const { return queue; }

    // Everything below the dimmer is drawn through the target while the dimmer is shown (and on
    // the screen as well until the dimmer covers it, see coversBackground); not owned, set by the
    // scene.
    void setBackgroundRenderTarget(IRenderTarget* target) { backgroundRenderTarget = target; }
    IRenderTarget* getBackgroundRenderTarget() const { return backgroundRenderTarget; }
    // A widget shown in the dimmer's place instead of the dark colour area (a blurred copy of the
    // background, for instance); null goes back to the colour area.
    void setBackgroundWidget(Widget* widget);
    // Draws what lies under the whole stack outside its node tree (a scene's map, which the UI's
    // scale must not scale) into the background target, before the states below the dimmer, so
    // that the background shows it too. Called from the stack's visit while the dimmer is shown;
    // an empty function draws nothing.
    using BackgroundPainter = std::function<void(cocos2d::Renderer*)>;
    void setBackgroundPainter(BackgroundPainter painter) { backgroundPainter = std::move(painter); }
    // Whether the dimmer shows an opaque background widget (a post-process picture, which has no
    // alpha) faded in completely over the whole stack: what lies under the stack is then hidden,
    // and needs to be drawn only through the painter. False while the dimmer fades in or out.
    bool coversBackground() const;
    // With it set, every layout makes the off-screen textures of the background (post-process
    // widgets) for the stack's size at once, so that the first window to open does not wait for
    // them.
    void setReservesBackground(bool reserve) { reservesBackground = reserve; }
    // A band along the stack's top that a stacked state, laid out centred, keeps clear of: one
    // that would reach into it moves down just below it (never below the stack's bottom). The
    // map keeps its top bar there. States that fill the stack, and the base and overlay, are not
    // moved. 0 (the default) moves nothing.
    void setTopBand(float height) { topBand = height; }
    float getTopBand() const { return topBand; }

    cocos2d::Node* getTouchBlocker() const { return touchBlocker; }
    cocos2d::Node* getDimmerNode() const { return dimmerNode; }
    // The widget shown by the dimmer node: the background widget, else the colour area.
    Widget* getDimmerWidget() const;
    bool isDimmerShown() const { return dimmerShown; }

    void build() override;
    cocos2d::Size computeSize(float maxWidth, float maxHeight) override;
    void onLayout(const cocos2d::Rect& rect) override;
    Widget* findFocusNeighbour(Widget* from, int direction) override;
    void visitChildren(Visitor& visitor) override;
    void visit(cocos2d::Renderer* renderer, const cocos2d::Mat4& parentTransform,
               uint32_t parentFlags) override;
    using cocos2d::Node::visit;
    Command::Result dispatchCommand(const std::string& command, Event& event) override;

protected:
    friend class Widget;
    UiStack() = default;
    ~UiStack() override;

private:
    void removeAll(bool setAside);
    void open(UiState* state);
    void closeAndDrop(UiState* state);
    void refreshFocus();
    void updateLayers();
    void showDimmer(int z);
    void hideDimmer();
    void attachDimmerWidget();

    RefPtr<UiState> baseState;
    RefPtr<UiState> overlayState;
    std::vector<RefPtr<UiState>> states;
    std::vector<RefPtr<UiState>> queue;
    IRenderTarget* backgroundRenderTarget = nullptr;
    BackgroundPainter backgroundPainter;
    cocos2d::Node* touchBlocker = nullptr;
    cocos2d::EventListenerTouchOneByOne* touchBlockerListener = nullptr;
    cocos2d::Node* dimmerNode = nullptr;
    cocos2d::Action* dimmerFade = nullptr;
    bool dimmerShown = false;
    bool reservesBackground = false;
    bool dimmerHiding = false;
    float topBand = 0.0f;
    ColorAreaWidget* dimmer = nullptr;
    RefPtr<Widget> backgroundWidget;
};

} // namespace glimmerix::ui

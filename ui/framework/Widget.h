// The base of every element of the user interface. A widget is an engine node (drawn, moved and
// counted by the engine) that also forms a second, logical tree: a parent link, a set of owned
// child widgets, an id, margins, alignment and visibility, a lazy measure-and-layout pass with a
// cached size, the focus model, named command actions and the drawing of its bounds for
// debugging. Every widget is a CommandHandler (keyboard and controller commands) and a
// PointerEventHandler (mouse and touch).
//
// A widget is attached to a logical parent and, at the same time, added as an engine child to a
// node the parent chooses (the parent itself, or a node it owns such as a clipping node).
//
// Layout is lazy: a change that affects size or placement sets the needs-layout bit on the widget
// and its ancestors, and the host lays the root out the next time it is visited. Measuring is
// never cached across calls of measure; the result is kept so that a container's onLayout can
// read its children's sizes back with getMeasuredSize.
#pragma once

#include "engine/core/Node.h"
#include "ui/framework/Action.h"
#include "ui/framework/Command.h"
#include "ui/framework/PointerEventHandler.h"
#include "ui/framework/RefPtr.h"

#include <cstdint>
#include <map>
#include <new>
#include <set>
#include <string>

namespace glimmerix::ui {

enum Alignment : int {
    AlignDefault = 0,
    AlignFill = 1,
    AlignLeft = 2,
    AlignTop = 2,
    AlignCentre = 3,
    AlignRight = 4,
    AlignBottom = 4,
};

enum Visibility : int {
    Visible = 0,
    // Invisible, keeps its space.
    Hidden = 1,
    // Invisible, measures zero.
    Collapsed = 2,
};

enum VisualState : int {
    StateNormal = 0,
    StateHovered = 1,
    StateFocused = 2,
};

class Widget : public cocos2d::Node, public CommandHandler, public PointerEventHandler {
public:
    // Walks children; set stop to end the walk.
    class Visitor {
    public:
        bool stop = false;
        virtual ~Visitor() = default;
        virtual void preVisit(Widget* child) {}
        virtual void visit(Widget* child) {}
    };

    static constexpr uint32_t FocusableFlag = 1u << 0;
    // The widget hands focus to its children and takes neither hover nor clicks itself.
    static constexpr uint32_t FocusContainerFlag = 1u << 1;

    static constexpr uint8_t NeverLaidOut = 1u << 0;
    static constexpr uint8_t NeedsLayout = 1u << 1;

    static constexpr uint8_t HoveredState = 1u << 1;
    static constexpr uint8_t FocusedState = 1u << 2;

    // The usual creation: non-throwing allocation, constructor, init (which runs build),
    // autorelease. Null when init fails.
    template <typename T, typename... Args> static T* create(Args&&... args)
    {
        T* widget = new (std::nothrow) T(std::forward<Args>(args)...);
        if (widget && widget->init()) {
            widget->autorelease();
            return widget;
        }
        delete widget;
        return nullptr;
    }

    // --- Engine node ---
    bool init() override;
    // The engine's visit, then the debug bounds.
    void visit(cocos2d::Renderer* renderer, const cocos2d::Mat4& parentTransform,
               uint32_t parentFlags) override;
    using cocos2d::Node::visit;

    // --- Virtual interface ---
    // Whether a rectangle in the engine parent's space can be seen.
    virtual bool isRectVisible(const cocos2d::Rect& rect);
    // Asks the ancestors to bring a rectangle (engine parent's space) into view.
    virtual void ensureRectVisible(const cocos2d::Rect& rect);
    // Creates the widget's own children; run by init.
    virtual void build() {}
    // Run by the builder once the widget exists.
    virtual void onCreated() {}
    // The content size for the available size (margins already removed; may be negative).
    virtual cocos2d::Size computeSize(float maxWidth, float maxHeight) { return cocos2d::Size::ZERO; }
    // Places the children inside (0, 0, width, height).
    virtual void onLayout(const cocos2d::Rect& rect) {}
    virtual void adjustDescendantBounds(Widget* descendant, cocos2d::Rect& worldBounds) {}
    virtual Widget* findFocusNeighbour(Widget* from, int direction) { return nullptr; }
    virtual Widget* findEntryFocus(int direction) { return nullptr; }
    virtual void onStateChanged(int state) {}
    virtual void onDescendantAdded(Widget* widget) {}
    virtual void onDescendantRemoved(Widget* widget) {}
    virtual void visitChildren(Visitor& visitor);
    // A child's actions on the focus path changed; passed up while the child is the focused one.
    virtual void onChildActionsChanged(Widget* child);

    // --- Identity ---
    void setId(std::string newId) { id = std::move(newId); }
    const std::string& getId() const { return id; }
    // The widget with that id at or below this one; "a/b" finds b below the first a.
    Widget* findById(const std::string& path);
    std::string getDebugName() const;

    uint32_t getFlags() const { return flags; }
    void setFocusable(bool focusable);
    void setFocusContainer(bool container);
    bool isFocusable() const { return (flags & FocusableFlag) != 0; }
    bool isFocusContainer() const { return (flags & FocusContainerFlag) != 0; }

    // --- Geometry ---
    void setMargins(float left, float right, float top, float bottom);
    float getMarginLeft() const { return marginLeft; }
    float getMarginRight() const { return marginRight; }
    float getMarginTop() const { return marginTop; }
    float getMarginBottom() const { return marginBottom; }
    void setHorizontalAlignment(int alignment);
    void setVerticalAlignment(int alignment);
    int getHorizontalAlignment() const { return horizontalAlignment; }
    int getVerticalAlignment() const { return verticalAlignment; }
    void setVisibility(int value);
    int getVisibility() const { return visibility; }

    // Sets needs-layout here and on every ancestor.
    void invalidateLayout();
    bool needsLayout() const { return (layoutFlags & NeedsLayout) != 0; }
    uint8_t getLayoutFlags() const { return layoutFlags; }
    // computeSize inside the margins; the size with margins. A collapsed widget measures zero.
    cocos2d::Size measure(float maxWidth, float maxHeight);
    // The last measured size plus margins, zero when collapsed.
    cocos2d::Size getMeasuredSize() const;
    const cocos2d::Size& getContentMeasuredSize() const { return measuredSize; }
    // Places the widget at `rect` (engine parent's space) minus the margins, then onLayout.
    void layout(const cocos2d::Rect& rect);
    const cocos2d::Rect& getLayoutRect() const { return layoutRect; }

    // --- Tree ---
    Widget* getParentWidget() const { return parentWidget; }
    // Makes `child` a logical child whose node goes into `engineParent`.
    void attachChild(Widget* child, cocos2d::Node* engineParent);
    // Undoes attachChild and repairs the focus; the node stays in its engine parent.
    void detachChild(Widget* child);
    const std::set<RefPtr<Widget>>& getChildWidgets() const { return childWidgets; }
    void setAttached(bool value);
    bool isAttached() const { return attached; }
    bool isDescendantOf(const Widget* ancestor) const;
    cocos2d::Rect getWorldBounds() const;
    cocos2d::Rect getFocusBounds();
    // Visible and inside everything that clips it; a root never is.
    bool isVisibleInTree();
    void ensureVisible();

    // --- Commands (defaults for every widget) ---
    Command::Result dispatchCommand(const std::string& command, Event& event) override;
    Command::Result handleCommand(const std::string& command, Event& event) override;

    // --- Focus ---
    bool focus(int direction);
    void focusAncestors();
    void setFocusedChild(Widget* child);
    bool focusChild(Widget* child, int direction);
    bool focusDescendant(int direction);
    bool moveFocus(int direction);
    Widget* getFocusCandidate(int direction);
    Widget* getFocusCandidateFrom(Widget* from, int direction);
    bool canTakeFocus(int direction);
    void clearFocus();
    void releaseFocusPath(Widget* child, bool upward);
    void releaseFocusFrom(Widget* descendant);
    void unfocus();
    Widget* findFocusedWidget();
    Widget* findFocusableAncestor();
    Widget* getFocusedChild() const { return focusedChild; }
    Widget* getLastFocusedChild() const { return lastFocusedChild; }
    int getVisualState() const { return visualState; }
    uint8_t getStateFlags() const { return stateFlags; }

    // --- Actions ---
    void addAction(const Action& action);
    void removeAction(const Action& action);
    void removeActionById(const std::string& actionId);
    const std::map<std::string, Action>& getActions() const { return actions; }
    // The actions of the focus path from here down; deeper widgets win for one id.
    std::map<std::string, Action> collectActions() const;

    // --- Pointer hooks ---
    bool hitTest(const cocos2d::Vec2& worldPoint) override;
    Result onPointerEnter(PointerEvent& event) override;
    void onPointerLeave(PointerEvent& event) override;
    Result onClick(PointerEvent& event) override;

protected:
    Widget() = default;
    ~Widget() override;

    // Draws the layout rectangle when the UI manager's debug flag is set.
    void drawDebugBounds(cocos2d::Renderer* renderer, uint32_t flags);
    void setStateFlag(uint8_t flag, bool on);

private:
    // A widget node gives its hosted root the node's own parent widget.
    friend class WidgetNode;

    Widget* parentWidget = nullptr;
    bool attached = false;
    std::set<RefPtr<Widget>> childWidgets;
    std::string id;
    uint32_t flags = 0;
    std::map<std::string, Action> actions;
    float marginLeft = 0.0f;
    float marginRight = 0.0f;
    float marginTop = 0.0f;
    float marginBottom = 0.0f;
    int horizontalAlignment = AlignDefault;
    int verticalAlignment = AlignDefault;
    int visibility = Visible;
    cocos2d::Size measuredSize;
    cocos2d::Rect layoutRect;
    uint8_t layoutFlags = NeverLaidOut | NeedsLayout;
    Widget* focusedChild = nullptr;
    Widget* lastFocusedChild = nullptr;
    uint8_t stateFlags = 0;
    int visualState = StateNormal;
};

// Places a child rectangle (x, y, width, height) in a container horizontally; the result keeps y
// and height. Centred positions snap to whole units when the UI manager's snap flag is set.
cocos2d::Rect alignHorizontally(const cocos2d::Rect& container, float x, float y, float width, float height,
                                int alignment);
// The same vertically; keeps x and width. The engine's y axis points up: top is the high end.
cocos2d::Rect alignVertically(const cocos2d::Rect& container, float x, float y, float width, float height,
                              int alignment);
// With the child's own alignment, or `defaultAlignment` when the child's is 0.
cocos2d::Rect alignHorizontallyOr(const cocos2d::Rect& container, const cocos2d::Rect& child,
                                  const Widget* widget, int defaultAlignment);
cocos2d::Rect alignVerticallyOr(const cocos2d::Rect& container, const cocos2d::Rect& child,
                                const Widget* widget, int defaultAlignment);

// Rounds halves away from zero.
float roundHalfAway(float value);

} // namespace glimmerix::ui

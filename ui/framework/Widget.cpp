/*
 * Keeps a tree of widgets beside the engine's node tree and carries layout, visibility, focus
 * repair and lookup through it. A widget's engine parent need not be its parent widget, so
 * rectangles are converted from one engine parent's space to the next on the way up. Layout takes
 * two steps: measure() asks for a size with margins, then layout() assigns the final rectangle,
 * while invalidateLayout() marks the path to the root for another round. The alignment functions
 * at the end place a child's rectangle within a container.
 */
#include "ui/framework/Widget.h"

#include "engine/2d/DrawNode.h"
#include "engine/math/AffineTransform.h"
#include "ui/framework/UiManager.h"

#include <cmath>
#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <typeinfo>
#include <vector>

namespace glimmerix::ui {

namespace {

// The transform from `engineParent`'s space into the space of `ancestor` (the world when null).
cocos2d::AffineTransform parentToAncestor(const cocos2d::Node* engineParent, cocos2d::Node* ancestor)
{
    return engineParent->getNodeToParentAffineTransform(ancestor);
}

// Channels go from 0..255 to 0..1, and only alpha is scaled by the opacity: alpha 128 at opacity
// 0.5 gives about 0.25.
cocos2d::Color4F debugColour(uint8_t r, uint8_t g, uint8_t b, uint8_t a, float opacity)
{
    return cocos2d::Color4F(r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f * opacity);
}

} // namespace

// Halves move away from zero on both sides: 2.5 becomes 3 and -2.5 becomes -3.
float roundHalfAway(float value)
{
    return std::round(value);
}

Widget::~Widget()
{
    // A widget destroyed while it holds the UI-wide focus must not leave a dangling pointer
    // behind; the next focus change then reports no previous widget.
    UiManager* manager = UiManager::getInstance();
    if (manager->getFocusedWidget() == this) {
        manager->setFocusedWidget(nullptr);
    }
    // Action data can outlive the widget, so its pointer back is cleared here.
    for (auto& entry : actions) {
        entry.second.getData()->owner = nullptr;
    }
    // Children that outlive their parent (held elsewhere) lose the link to it.
    for (const RefPtr<Widget>& child : childWidgets) {
        // attachChild overwrites the link without touching a former parent's set, so a child
        // listed here may already belong to another widget, whose link must stay.
        if (child->parentWidget == this) {
            child->parentWidget = nullptr;
        }
    }
}

// build() is virtual and runs here rather than in the constructor, so that a subclass's override
// is reached. It runs after the node is initialised and is skipped when that fails. The cascade
// settings make a widget's opacity and colour apply to its children as well.
bool Widget::init()
{
    if (!cocos2d::Node::init()) {
        return false;
    }
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    build();
    return true;
}

void Widget::visit(cocos2d::Renderer* renderer, const cocos2d::Mat4& parentTransform, uint32_t parentFlags)
{
    // The node is visited first: this updates _modelViewTransform, which the debug drawing uses,
    // and submits the children before the bounds.
    cocos2d::Node::visit(renderer, parentTransform, parentFlags);
    if (_visible && UiManager::getInstance()->hasFlag(UiManager::DebugBoundsFlag)) {
        drawDebugBounds(renderer, parentFlags);
    }
}

void Widget::drawDebugBounds(cocos2d::Renderer* renderer, uint32_t flags)
{
    // Autoreleased and not kept: the frame's pool lets it go after the renderer drew it.
    cocos2d::DrawNode* node = cocos2d::DrawNode::create();
    if (!node) {
        return;
    }
    node->setLineWidth(1.0f);
    const float opacity = getDisplayedOpacity() / 255.0f;
    // The layout rectangle in this node's own space.
    const cocos2d::Vec2 origin(0.0f, 0.0f);
    const cocos2d::Vec2 corner(layoutRect.size.width, layoutRect.size.height);

    if (isFocusable() && !isVisibleInTree()) {
        node->drawSolidRect(origin, corner, debugColour(128, 128, 128, 192, opacity));
    }
    if (visualState == StateHovered) {
        node->drawSolidRect(origin, corner, debugColour(255, 0, 0, 32, opacity));
    } else if (visualState == StateFocused) {
        node->drawSolidRect(origin, corner, debugColour(255, 0, 0, 64, opacity));
    }
    // layoutRect excludes the margins, so their frame starts at negative coordinates. With margins
    // of 10 left and 5 at the bottom it begins at (-10, -5).
    if (marginLeft != 0.0f || marginRight != 0.0f || marginTop != 0.0f || marginBottom != 0.0f) {
        node->drawRect(cocos2d::Vec2(-marginLeft, -marginBottom),
                       cocos2d::Vec2(corner.x + marginRight, corner.y + marginTop),
                       debugColour(0, 0, 255, 255, opacity));
    }
    node->drawRect(origin, corner,
                   visibility == Visible ? debugColour(255, 0, 0, 255, opacity)
                                         : debugColour(192, 0, 0, 128, opacity));
    node->draw(renderer, _modelViewTransform, flags);
}

// The rectangle is given in the space of this widget's engine parent. Each step converts it to the
// space of the parent widget's own engine parent, which is what the next call expects. This
// version tests no bounds: it requires each widget on the way to be Visible and to have an engine
// parent, and a root passes on those two conditions alone.
bool Widget::isRectVisible(const cocos2d::Rect& rect)
{
    if (visibility != Visible) {
        return false;
    }
    if (parentWidget) {
        if (!getParent()) {
            return false;
        }
        const cocos2d::Rect converted =
            cocos2d::RectApplyAffineTransform(rect, parentToAncestor(getParent(), parentWidget->getParent()));
        return parentWidget->isRectVisible(converted);
    }
    return getParent() != nullptr;
}

// Does no scrolling itself; it hands the converted rectangle to the parent widget, and the request
// ends at a widget without one.
void Widget::ensureRectVisible(const cocos2d::Rect& rect)
{
    if (!parentWidget || !getParent()) {
        return;
    }
    parentWidget->ensureRectVisible(
        cocos2d::RectApplyAffineTransform(rect, parentToAncestor(getParent(), parentWidget->getParent())));
}

// Unlike isRectVisible, this answers false for a root, since a parent widget is required. The
// question then climbs with the widget's own layout rectangle.
bool Widget::isVisibleInTree()
{
    if (visibility != Visible || !parentWidget || !getParent()) {
        return false;
    }
    const cocos2d::Rect converted = cocos2d::RectApplyAffineTransform(
        layoutRect, parentToAncestor(getParent(), parentWidget->getParent()));
    return parentWidget->isRectVisible(converted);
}

void Widget::ensureVisible()
{
    if (parentWidget && getParent()) {
        parentWidget->ensureRectVisible(cocos2d::RectApplyAffineTransform(
            layoutRect, parentToAncestor(getParent(), parentWidget->getParent())));
    }
}

// The copy also holds references, so a child that an earlier visit removed stays alive and is
// still visited.
void Widget::visitChildren(Visitor& visitor)
{
    // A copy: a visit may change the set.
    const std::vector<RefPtr<Widget>> children(childWidgets.begin(), childWidgets.end());
    for (const RefPtr<Widget>& child : children) {
        if (visitor.stop) {
            return;
        }
        visitor.preVisit(child.get());
        // Tested again because preVisit may itself end the walk, in which case this child is not
        // visited.
        if (visitor.stop) {
            return;
        }
        visitor.visit(child.get());
    }
}

// Searches depth first, starting with this widget. For "panel/list/title" the first widget called
// "panel" is found at any depth, then "list/title" is searched for beneath it in the same way.
// There is no second try with another "panel" if the rest is not found. The search for the rest
// includes the head itself, so "a/a" can end at a single widget named "a".
Widget* Widget::findById(const std::string& path)
{
    if (id == path) {
        return this;
    }
    const size_t slash = path.find('/');
    if (slash == std::string::npos) {
        for (const RefPtr<Widget>& child : childWidgets) {
            if (Widget* found = child->findById(path)) {
                return found;
            }
        }
        return nullptr;
    }
    Widget* head = findById(path.substr(0, slash));
    return head ? head->findById(path.substr(slash + 1)) : nullptr;
}

std::string Widget::getDebugName() const
{
    const char* mangled = typeid(*this).name();
    int status = 0;
    // The demangler allocates its result with malloc, hence std::free as the deleter. If it fails,
    // the mangled name is used.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                     std::free);
    std::string name = (status == 0 && demangled) ? demangled.get() : mangled;
    static const std::string prefix = "glimmerix::ui::declarative::WidgetBuilder<";
    static const std::string suffix = ">::ThisWidgetClass";
    // The strict size test leaves at least one character between prefix and suffix and keeps the
    // subtraction from wrapping around. A builder's class around Label thus shows as "Label", and
    // with the id "ok" as "Label[ok]".
    if (name.size() > prefix.size() + suffix.size() && name.compare(0, prefix.size(), prefix) == 0 &&
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) {
        name = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    }
    if (!id.empty()) {
        name += "[" + id + "]";
    }
    return name;
}

// Only the flag changes: a widget that has the focus is not made to give it up.
void Widget::setFocusable(bool focusable)
{
    flags = focusable ? (flags | FocusableFlag) : (flags & ~FocusableFlag);
}

void Widget::setFocusContainer(bool container)
{
    flags = container ? (flags | FocusContainerFlag) : (flags & ~FocusContainerFlag);
}

// Equal margins return early, which spares the tree a new layout.
void Widget::setMargins(float left, float right, float top, float bottom)
{
    if (left == marginLeft && right == marginRight && top == marginTop && bottom == marginBottom) {
        return;
    }
    marginLeft = left;
    marginRight = right;
    marginTop = top;
    marginBottom = bottom;
    invalidateLayout();
}

void Widget::setHorizontalAlignment(int alignment)
{
    if (alignment != horizontalAlignment) {
        horizontalAlignment = alignment;
        invalidateLayout();
    }
}

void Widget::setVerticalAlignment(int alignment)
{
    if (alignment != verticalAlignment) {
        verticalAlignment = alignment;
        invalidateLayout();
    }
}

// Hidden and Collapsed both switch off drawing, but a Hidden widget still measures its full size
// and keeps its place, while a Collapsed one measures zero. The layout is therefore invalidated
// along with the engine's flag.
void Widget::setVisibility(int value)
{
    if (value == visibility) {
        return;
    }
    visibility = value;
    if (value == Visible) {
        setVisible(true);
    } else if (value == Hidden || value == Collapsed) {
        setVisible(false);
    }
    invalidateLayout();
}

// Goes up to the root without stopping at an ancestor that is already marked. Nothing is laid out
// here; layout() clears the marks one widget at a time.
void Widget::invalidateLayout()
{
    for (Widget* w = this; w; w = w->parentWidget) {
        w->layoutFlags |= NeedsLayout;
    }
}

// Margins come off the limits before computeSize and are added back to its answer. With a maxWidth
// of 200 and side margins of 10 each, the content may use 180; if it takes 120, the result is 140.
// The limits are not clamped, so margins larger than the space give computeSize negative ones.
cocos2d::Size Widget::measure(float maxWidth, float maxHeight)
{
    if (visibility == Collapsed) {
        return cocos2d::Size::ZERO;
    }
    measuredSize = computeSize(maxWidth - (marginLeft + marginRight), maxHeight - (marginTop + marginBottom));
    return cocos2d::Size(marginLeft + marginRight + measuredSize.width,
                         marginTop + marginBottom + measuredSize.height);
}

// Repeats the result of the last measure() without computing again. Collapsed is checked here too,
// because measuredSize keeps its earlier value while a widget is collapsed.
cocos2d::Size Widget::getMeasuredSize() const
{
    if (visibility == Collapsed) {
        return cocos2d::Size::ZERO;
    }
    return cocos2d::Size(marginLeft + marginRight + measuredSize.width,
                         marginTop + marginBottom + measuredSize.height);
}

// The rectangle includes the margins and lies in the engine parent's space, with y upwards. Given
// (100, 50) and size 200 by 80, with margins left 10, right 10, top 5 and bottom 15, the widget
// lands at (110, 65) with size 180 by 60. onLayout receives that size at origin zero, in the
// widget's own space.
void Widget::layout(const cocos2d::Rect& rect)
{
    const cocos2d::Rect inner(rect.origin.x + marginLeft, rect.origin.y + marginBottom,
                              rect.size.width - (marginLeft + marginRight),
                              rect.size.height - (marginTop + marginBottom));
    layoutRect = inner;
    setPosition(inner.origin);
    setContentSize(inner.size);
    onLayout(cocos2d::Rect(0.0f, 0.0f, inner.size.width, inner.size.height));
    // Cleared after onLayout, so marks that its work sets on this widget do not remain.
    layoutFlags &= uint8_t(~(NeverLaidOut | NeedsLayout));
}

void Widget::attachChild(Widget* child, cocos2d::Node* engineParent)
{
    if (!child || !engineParent) {
        return;
    }
    // Linked before addChild, so that code run as the node enters a running scene already sees its
    // parent widget.
    child->parentWidget = this;
    engineParent->addChild(child);
    child->setAttached(attached);
    // The child is marked separately because invalidateLayout climbs from this widget and does not
    // reach down to it.
    child->layoutFlags |= NeedsLayout;
    invalidateLayout();
    childWidgets.insert(RefPtr<Widget>(child));
    for (Widget* w = this; w; w = w->parentWidget) {
        w->onDescendantAdded(child);
    }
}

// Undoes the widget links and the focus, but does not itself take the node from its engine parent.
// A widget that is not a child of this one is ignored.
void Widget::detachChild(Widget* child)
{
    if (!child || child->parentWidget != this) {
        return;
    }
    // Held through the repair: dropping the last reference comes at the end.
    RefPtr<Widget> hold(child);
    // Ancestors are told while the child is still linked and in the set, so their hooks can still
    // relate it to the tree.
    for (Widget* w = this; w; w = w->parentWidget) {
        w->onDescendantRemoved(child);
    }
    child->parentWidget = nullptr;
    child->setAttached(false);

    // The focus is repaired in steps, each retesting focusedChild because the one before may have
    // settled it: first the focus returns to the previously focused child, else the focused widget
    // inside the departing child is unfocused, and last a path that still points to the child is
    // released.
    if (focusedChild == child && lastFocusedChild && lastFocusedChild != child) {
        focusChild(lastFocusedChild, FocusNone);
    }
    if (focusedChild == child) {
        if (Widget* end = child->findFocusedWidget()) {
            end->unfocus();
        }
    }
    if (focusedChild == child) {
        releaseFocusPath(child, false);
    }
    if (lastFocusedChild == child) {
        lastFocusedChild = nullptr;
    }
    childWidgets.erase(hold);
}

// Stopping at an equal value relies on a subtree agreeing with its top widget. attachChild upholds
// this by passing its own value to each new child.
void Widget::setAttached(bool value)
{
    if (attached == value) {
        return;
    }
    attached = value;
    for (const RefPtr<Widget>& child : childWidgets) {
        child->setAttached(value);
    }
}

// A widget is not its own descendant, and a null ancestor gives false.
bool Widget::isDescendantOf(const Widget* ancestor) const
{
    for (const Widget* w = parentWidget; w; w = w->parentWidget) {
        if (w == ancestor) {
            return true;
        }
    }
    return false;
}

// layoutRect is in the engine parent's space, so the parent's transform applies, not the widget's
// own. Under rotation the result is the upright box around the turned rectangle. Without an engine
// parent the rectangle comes back unconverted.
cocos2d::Rect Widget::getWorldBounds() const
{
    if (!getParent()) {
        return layoutRect;
    }
    return cocos2d::RectApplyAffineTransform(layoutRect, getParent()->getNodeToWorldAffineTransform());
}

// Ancestors adjust the bounds in turn, nearest first, each one working on what the previous left.
cocos2d::Rect Widget::getFocusBounds()
{
    cocos2d::Rect bounds = getWorldBounds();
    for (Widget* w = parentWidget; w; w = w->parentWidget) {
        w->adjustDescendantBounds(this, bounds);
    }
    return bounds;
}

// Only x and width can change; y and height pass through, and an alignment without a case keeps
// the values given. Centring may land on a fraction, which SnapFlag rounds: a width of 50 in a
// container at x 10 with width 101 gives 35.5, snapped to 36. A child wider than the container
// sticks out equally on both sides.
cocos2d::Rect alignHorizontally(const cocos2d::Rect& container, float x, float y, float width, float height,
                                int alignment)
{
    switch (alignment) {
    case AlignFill:
        x = container.origin.x;
        width = container.size.width;
        break;
    case AlignLeft:
        x = container.origin.x;
        break;
    case AlignCentre:
        x = container.origin.x + container.size.width * 0.5f - width * 0.5f;
        if (UiManager::getInstance()->hasFlag(UiManager::SnapFlag)) {
            x = roundHalfAway(x);
        }
        break;
    case AlignRight:
        x = container.origin.x + container.size.width - width;
        break;
    default:
        break;
    }
    return cocos2d::Rect(x, y, width, height);
}

// As y grows upwards, the top is the far end: a height of 30 in a container from 0 to 100 gives y
// 70 for AlignTop and 0 for AlignBottom.
cocos2d::Rect alignVertically(const cocos2d::Rect& container, float x, float y, float width, float height,
                              int alignment)
{
    switch (alignment) {
    case AlignFill:
        y = container.origin.y;
        height = container.size.height;
        break;
    case AlignTop:
        y = container.origin.y + container.size.height - height;
        break;
    case AlignCentre:
        y = container.origin.y + container.size.height * 0.5f - height * 0.5f;
        if (UiManager::getInstance()->hasFlag(UiManager::SnapFlag)) {
            y = roundHalfAway(y);
        }
        break;
    case AlignBottom:
        y = container.origin.y;
        break;
    default:
        break;
    }
    return cocos2d::Rect(x, y, width, height);
}

// The widget's own alignment wins over the default, which applies when it has none or when the
// widget is null.
cocos2d::Rect alignHorizontallyOr(const cocos2d::Rect& container, const cocos2d::Rect& child,
                                  const Widget* widget, int defaultAlignment)
{
    const int own = widget ? widget->getHorizontalAlignment() : AlignDefault;
    return alignHorizontally(container, child.origin.x, child.origin.y, child.size.width, child.size.height,
                             own != AlignDefault ? own : defaultAlignment);
}

// Leaves x and width alone, so the result of the horizontal version can be passed in as the child
// to align both axes.
cocos2d::Rect alignVerticallyOr(const cocos2d::Rect& container, const cocos2d::Rect& child,
                                const Widget* widget, int defaultAlignment)
{
    const int own = widget ? widget->getVerticalAlignment() : AlignDefault;
    return alignVertically(container, child.origin.x, child.origin.y, child.size.width, child.size.height,
                           own != AlignDefault ? own : defaultAlignment);
}

} // namespace glimmerix::ui

/*
 * Places visible children one after another along one axis, from the top down or from left to
 * right. computeSize measures the children, and onLayout relies on those measured sizes, so
 * measuring has to come first. Collapsed children take neither space nor gap in either pass. Focus
 * moves along the same axis through the child order and can wrap at the ends.
 * LinearGridLayoutWidget replaces only the placing: it shares the space left over among cells by
 * weight and aligns each child inside its cell.
 */
#include "ui/framework/LinearLayoutWidget.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace glimmerix::ui {

cocos2d::Size LinearLayoutWidget::computeSize(float maxWidth, float maxHeight)
{
    const int orientation = getOrientation();
    // An orientation that is neither of the two measures as nothing, and onLayout places nothing
    // for it.
    if (orientation != Vertical && orientation != Horizontal) {
        return cocos2d::Size::ZERO;
    }
    const float gap = getGap();
    float along = 0.0f;
    float across = 0.0f;
    for (const RefPtr<Widget>& child : getChildrenWidgets()) {
        if (child->getVisibility() == Collapsed) {
            continue;
        }
        const cocos2d::Size size = child->measure(maxWidth, maxHeight);
        if (orientation == Vertical) {
            along += size.height + gap;
            across = std::max(across, size.width);
        } else {
            along += size.width + gap;
            across = std::max(across, size.height);
        }
    }
    // Each child added a gap after itself, so the last one is taken off. Heights of 20 and 30 with
    // a gap of 5 give 25 + 35 - 5 = 55.
    along -= gap;
    return orientation == Vertical ? cocos2d::Size(across, along) : cocos2d::Size(along, across);
}

void LinearLayoutWidget::onLayout(const cocos2d::Rect& rect)
{
    const int orientation = getOrientation();
    const float gap = getGap();
    if (orientation == Vertical) {
        float cursor = rect.getMaxY();
        for (const RefPtr<Widget>& child : getChildrenWidgets()) {
            if (child->getVisibility() == Collapsed) {
                continue;
            }
            const cocos2d::Size size = child->getMeasuredSize();
            // The y axis points up, so the first child hangs from the top edge and the cursor
            // moves down. With the top at 100, heights of 20 and 30 and a gap of 5, the children
            // cover 80 to 100 and 45 to 75.
            cocos2d::Rect placed(rect.origin.x, cursor - size.height, size.width, size.height);
            placed = alignHorizontallyOr(rect, placed, child.get(), getChildHorizontalAlignment());
            child->layout(placed);
            cursor -= size.height + gap;
        }
    } else if (orientation == Horizontal) {
        float cursor = rect.origin.x;
        for (const RefPtr<Widget>& child : getChildrenWidgets()) {
            if (child->getVisibility() == Collapsed) {
                continue;
            }
            const cocos2d::Size size = child->getMeasuredSize();
            cocos2d::Rect placed(cursor, rect.getMaxY() - size.height, size.width, size.height);
            placed = alignVerticallyOr(rect, placed, child.get(), getChildVerticalAlignment());
            child->layout(placed);
            cursor += size.width + gap;
        }
    }
}

Widget* LinearLayoutWidget::findFocusNeighbour(Widget* from, int direction)
{
    const bool vertical = getOrientation() == Vertical;
    bool forward = false;
    if (direction == (vertical ? FocusDown : FocusRight)) {
        forward = true;
    } else if (direction != (vertical ? FocusUp : FocusLeft)) {
        // Directions across the layout's axis are not handled here; null tells the caller that
        // there is no neighbour.
        return nullptr;
    }
    const auto& children = getChildrenWidgets();
    const int count = int(children.size());
    const int index = indexOf(from);
    if (forward) {
        // A widget that is not in the list gives index -1, and the search then starts at the near
        // end: the first child going forward, the last going back.
        for (int i = index < 0 ? 0 : index + 1; i < count; ++i) {
            if (children[size_t(i)]->canTakeFocus(direction)) {
                return children[size_t(i)].get();
            }
        }
    } else {
        for (int i = index < 0 ? count - 1 : index - 1; i >= 0; --i) {
            if (children[size_t(i)]->canTakeFocus(direction)) {
                return children[size_t(i)].get();
            }
        }
    }
    if (!focusWrap) {
        return nullptr;
    }
    // Wrapping searches the whole list again, so it can return the widget the focus came from when
    // no other child can take it.
    return forward ? findFirstFocusableChild() : findLastFocusableChild();
}

Widget* LinearLayoutWidget::findEntryFocus(int direction)
{
    for (const RefPtr<Widget>& child : getChildrenWidgets()) {
        if (child->canTakeFocus(direction)) {
            return child.get();
        }
    }
    return nullptr;
}

Widget* LinearLayoutWidget::findFirstFocusableChild()
{
    const int direction = getOrientation() == Horizontal ? FocusRight : FocusDown;
    for (const RefPtr<Widget>& child : getChildrenWidgets()) {
        if (child->canTakeFocus(direction)) {
            return child.get();
        }
    }
    return nullptr;
}

Widget* LinearLayoutWidget::findLastFocusableChild()
{
    const int direction = getOrientation() == Horizontal ? FocusLeft : FocusUp;
    const auto& children = getChildrenWidgets();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        if ((*it)->canTakeFocus(direction)) {
            return it->get();
        }
    }
    return nullptr;
}

void LinearGridLayoutWidget::build()
{
    LinearLayoutWidget::build();
    setChildHorizontalAlignment(AlignCentre);
    setChildVerticalAlignment(AlignCentre);
    // The negative gap counts only in computeSize, as this class's onLayout does not read it. Two
    // children 10 wide measure 9 + 9 + 1 = 19.
    setGap(-1.0f);
}

void LinearGridLayoutWidget::setWeight(Widget* child, int weight)
{
    weights[child] = weight;
    flagLayout();
}

// A child without an entry weighs 1, and a negative weight counts as 0, so the total used as a
// divisor never mixes signs.
int LinearGridLayoutWidget::getWeight(Widget* child) const
{
    auto it = weights.find(child);
    if (it == weights.end()) {
        return 1;
    }
    return std::max(0, it->second);
}

void LinearGridLayoutWidget::onChildRemoved(Widget* child)
{
    // A later widget at the same address must not inherit the weight.
    if (indexOf(child) < 0) {
        weights.erase(child);
    }
}

void LinearGridLayoutWidget::onLayout(const cocos2d::Rect& rect)
{
    const int orientation = getOrientation();
    if (orientation != Vertical && orientation != Horizontal) {
        return;
    }
    struct Cell {
        Widget* child;
        int weight;
        float size;
    };
    std::vector<Cell> cells;
    int totalWeight = 0;
    float used = 0.0f;
    for (const RefPtr<Widget>& child : getChildrenWidgets()) {
        if (child->getVisibility() == Collapsed) {
            continue;
        }
        const cocos2d::Size measured = child->getMeasuredSize();
        const float size = orientation == Horizontal ? measured.width : measured.height;
        const int weight = getWeight(child.get());
        cells.push_back(Cell{child.get(), weight, size});
        totalWeight += weight;
        used += size;
    }
    // Shares are worked out in 32-bit floats; the carry after the last cell is dropped, so only
    // whole units are handed out.
    const float remaining = (orientation == Horizontal ? rect.size.width : rect.size.height) - used;
    float carry = 0.0f;
    for (Cell& cell : cells) {
        // A cell of weight 0 keeps its measured size. Skipping it also avoids dividing by zero
        // when all weights are 0.
        if (cell.weight == 0) {
            continue;
        }
        // The fraction cut from one cell passes to the next weighted one. With 10 units left and
        // weights 1 and 3, the first share is 2.5 and gives 2, and the second is 7.5 + 0.5 and
        // gives 8.
        const float share = remaining / float(totalWeight) * float(cell.weight) + carry;
        const float whole = std::floor(share);
        cell.size += whole;
        carry = share - whole;
    }
    if (orientation == Horizontal) {
        float cursor = rect.origin.x;
        for (const Cell& cell : cells) {
            // The cell spans the full height of the rectangle, while the child keeps its measured
            // size and is only aligned within the cell. The cursor advances by the cell's size, so
            // the spare space stays around the child.
            const cocos2d::Rect area(cursor, rect.origin.y, cell.size, rect.size.height);
            cocos2d::Rect placed(area.origin, cell.child->getMeasuredSize());
            placed = alignVerticallyOr(area, placed, cell.child, getChildVerticalAlignment());
            placed = alignHorizontallyOr(area, placed, cell.child, getChildHorizontalAlignment());
            cell.child->layout(placed);
            cursor += cell.size;
        }
    } else {
        float cursor = rect.getMaxY();
        for (const Cell& cell : cells) {
            // As y points up, the cell's lower edge is the cursor minus its size, which puts the
            // first cell at the top.
            const cocos2d::Rect area(rect.origin.x, cursor - cell.size, rect.size.width, cell.size);
            cocos2d::Rect placed(area.origin, cell.child->getMeasuredSize());
            placed = alignHorizontallyOr(area, placed, cell.child, getChildHorizontalAlignment());
            placed = alignVerticallyOr(area, placed, cell.child, getChildVerticalAlignment());
            cell.child->layout(placed);
            cursor -= cell.size;
        }
    }
}

} // namespace glimmerix::ui

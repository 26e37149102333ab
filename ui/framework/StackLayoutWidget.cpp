/*
 * Lays its children over one another in the same area. Measuring takes the largest width and
 * height, layout aligns each child on its own, and focus entry searches from the last child back.
 */
#include "ui/framework/StackLayoutWidget.h"

#include <algorithm>

namespace glimmerix::ui {

StackLayoutWidget::StackLayoutWidget()
{
    setChildHorizontalAlignment(AlignFill);
    setChildVerticalAlignment(AlignFill);
}

cocos2d::Size StackLayoutWidget::computeSize(float maxWidth, float maxHeight)
{
    cocos2d::Size result;
    for (const RefPtr<Widget>& child : getChildrenWidgets()) {
        // The maxima are taken separately: children of 100 by 20 and 40 by 60 give 100 by 60.
        const cocos2d::Size size = child->measure(maxWidth, maxHeight);
        result.width = std::max(result.width, size.width);
        result.height = std::max(result.height, size.height);
    }
    return result;
}

void StackLayoutWidget::onLayout(const cocos2d::Rect& rect)
{
    for (const RefPtr<Widget>& child : getChildrenWidgets()) {
        cocos2d::Rect placed(rect.origin, child->getMeasuredSize());
        placed = alignHorizontallyOr(rect, placed, child.get(), getChildHorizontalAlignment());
        placed = alignVerticallyOr(rect, placed, child.get(), getChildVerticalAlignment());
        child->layout(placed);
    }
}

Widget* StackLayoutWidget::findEntryFocus(int direction)
{
    const auto& children = getChildrenWidgets();
    // Later children lie on top, so the reverse order keeps the focus from entering a covered
    // child first.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        if ((*it)->canTakeFocus(direction)) {
            return it->get();
        }
    }
    return nullptr;
}

} // namespace glimmerix::ui

/*
 * Overlays children on one area, each pinned by a fraction of itself to the same fraction of the
 * area. Adding a child turns its two alignments into an Entry; measuring takes the largest child
 * size in each direction, and layout turns entries and measured sizes into rectangles. Measuring
 * has to come before layout, which reads the children's measured sizes.
 */
#include "ui/framework/RelativeLayoutWidget.h"

#include "ui/framework/UiManager.h"

#include <algorithm>
#include <cmath>

namespace glimmerix::ui {

void RelativeLayoutWidget::addChild(Widget* child, int horizontalAlignment, int verticalAlignment)
{
    if (!child) {
        return;
    }
    Entry entry;
    entry.child = child;
    switch (horizontalAlignment) {
    case AlignFill:
        entry.fillHorizontal = true;
        break;
    case AlignCentre:
        entry.anchorX = 0.5f;
        break;
    case AlignRight:
        entry.anchorX = 1.0f;
        break;
    default:
        break;
    }
    switch (verticalAlignment) {
    // Vertical fill anchors to the top, so a child taller than the area overflows at the bottom;
    // horizontal fill keeps anchor 0 and overflows to the right.
    case AlignFill:
        entry.anchorY = 1.0f;
        entry.fillVertical = true;
        break;
    case AlignTop:
        entry.anchorY = 1.0f;
        break;
    case AlignCentre:
        entry.anchorY = 0.5f;
        break;
    default:
        break;
    }
    entry.positionX = entry.anchorX;
    entry.positionY = entry.anchorY;
    attachChild(child, this);
    entries.push_back(std::move(entry));
    invalidateLayout();
}

cocos2d::Size RelativeLayoutWidget::computeSize(float maxWidth, float maxHeight)
{
    cocos2d::Size result;
    for (const Entry& entry : entries) {
        const cocos2d::Size size = entry.child->measure(maxWidth, maxHeight);
        result.width = std::max(result.width, size.width);
        result.height = std::max(result.height, size.height);
    }
    return result;
}

void RelativeLayoutWidget::onLayout(const cocos2d::Rect& rect)
{
    const bool snap = UiManager::getInstance()->hasFlag(UiManager::SnapFlag);
    for (const Entry& entry : entries) {
        const cocos2d::Size measured = entry.child->getMeasuredSize();
        float cw = entry.fillHorizontal ? std::max(rect.size.width, measured.width) : measured.width;
        float ch = entry.fillVertical ? std::max(rect.size.height, measured.height) : measured.height;
        // A centred child 50 wide in an area 200 wide at x 10 lands at 0.5 * 200 + 10 - 0.5 * 50 =
        // 85.
        float cx = entry.positionX * rect.size.width + rect.origin.x - entry.anchorX * cw;
        float cy = entry.positionY * rect.size.height + rect.origin.y - entry.anchorY * ch;
        if (snap) {
            cx = std::round(cx);
            cy = std::round(cy);
            cw = std::ceil(cw);
            ch = std::ceil(ch);
        }
        entry.child->layout(cocos2d::Rect(cx, cy, cw, ch));
    }
}

} // namespace glimmerix::ui

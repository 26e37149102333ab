/*
 * Measures and places a single content widget inside an inner border. computeSize and onLayout
 * handle the border and leave the inner space to measureContent and placeContent, which subclasses
 * can override. Changing the content reparents the widgets and invalidates the layout.
 */
#include "ui/framework/ContentWidget.h"

namespace glimmerix::ui {

void ContentWidget::flagLayout()
{
    invalidateLayout();
}

bool ContentWidget::hasVisibleContent() const
{
    Widget* content = getContent();
    return content && content->getVisibility() != Collapsed;
}

cocos2d::Size ContentWidget::computeSize(float maxWidth, float maxHeight)
{
    // Absent or collapsed content gives zero without the border, so an empty widget takes no
    // space.
    if (!hasVisibleContent()) {
        return cocos2d::Size::ZERO;
    }
    const Borders& b = getInnerBorder();
    // With a width of 200 and borders of 10 and 20, the content is offered 170; if it answers 100,
    // the result is 130.
    const cocos2d::Size size = measureContent(maxWidth - b.left - b.right, maxHeight - b.top - b.bottom);
    return cocos2d::Size(size.width + b.left + b.right, size.height + b.top + b.bottom);
}

void ContentWidget::onLayout(const cocos2d::Rect& rect)
{
    if (!hasVisibleContent()) {
        return;
    }
    const Borders& b = getInnerBorder();
    placeContent(cocos2d::Rect(rect.origin.x + b.left, rect.origin.y + b.bottom,
                               rect.size.width - b.left - b.right, rect.size.height - b.bottom - b.top));
}

Widget* ContentWidget::findEntryFocus(int direction)
{
    Widget* content = getContent();
    return content && content->canTakeFocus(direction) ? content : nullptr;
}

cocos2d::Size ContentWidget::measureContent(float maxWidth, float maxHeight)
{
    Widget* content = getContent();
    return content ? content->measure(maxWidth, maxHeight) : cocos2d::Size::ZERO;
}

void ContentWidget::placeContent(const cocos2d::Rect& rect)
{
    Widget* content = getContent();
    if (!content) {
        return;
    }
    const cocos2d::Size size = content->getMeasuredSize();
    // Starts from the measured size at the rectangle's origin; the vertical step then works on the
    // result of the horizontal one.
    cocos2d::Rect placed(rect.origin, size);
    placed = alignHorizontallyOr(rect, placed, content, AlignFill);
    placed = alignVerticallyOr(rect, placed, content, AlignFill);
    content->layout(placed);
}

void ContentWidget::onPropertyChanged(IContentProperty*, Widget* oldContent, Widget* newContent)
{
    // Old content that already has another parent must not be detached from it.
    if (oldContent && oldContent->getParentWidget() == this) {
        detachChild(oldContent);
        oldContent->removeFromParentAndCleanup(false);
    }
    if (newContent) {
        // The widget parent is this, while the node may go into an inner node chosen by the
        // subclass.
        attachChild(newContent, contentParent());
    }
    flagLayout();
}

} // namespace glimmerix::ui

#include "ui/toolkit/SimpleTooltipWidget.h"

#include "ui/framework/PropertyKeys.h"
#include "ui/framework/WidgetBuilder.h"

namespace vhui {

namespace dk = glimmerix::ui::declarative;

void SimpleTooltipWidget::build()
{
    TooltipContentWidget::build();
    dk::WidgetBuilder<glimmerix::ui::LinearLayoutWidget> block(
        dk::orientation = 0, dk::WidgetBuilder<glimmerix::ui::TextWidget>(dk::text = ""),
        dk::WidgetBuilder<glimmerix::ui::TextWidget>(dk::text = ""));
    textBlock = block.get();
    attachChild(textBlock.get(), this);
}

cocos2d::Size SimpleTooltipWidget::computeSize(float maxWidth, float maxHeight)
{
    return textBlock ? textBlock->measure(maxWidth, maxHeight) : cocos2d::Size::ZERO;
}

void SimpleTooltipWidget::onLayout(const cocos2d::Rect& rect)
{
    if (textBlock) {
        textBlock->layout(rect);
    }
}

} // namespace vhui

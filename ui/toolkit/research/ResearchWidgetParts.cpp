#include "ui/toolkit/research/ResearchWidgetParts.h"

#include "ui/toolkit/MakeWidget.h"
#include "ui/toolkit/TextStyles.h"

namespace vhui::research {

glimmerix::ui::ImageWidget* image(const std::string& name)
{
    auto* widget = makeWidget<glimmerix::ui::ImageWidget>();
    widget->setImage(name);
    return widget;
}

glimmerix::ui::TextWidget* text(const std::string& value, int style)
{
    auto* widget = makeWidget<glimmerix::ui::TextWidget>();
    widget->setFontStyle(TextStyles::getInstance()->getStyle(style));
    widget->setText(value);
    return widget;
}

glimmerix::ui::FrameWidget* frame(glimmerix::ui::Widget* inner, float left, float right, float top,
                                  float bottom)
{
    auto* widget = makeWidget<glimmerix::ui::FrameWidget>();
    widget->setInnerBorder(left, right, top, bottom);
    widget->setContent(inner);
    return widget;
}

glimmerix::ui::LinearLayoutWidget* row(float gap)
{
    auto* widget = makeWidget<glimmerix::ui::LinearLayoutWidget>();
    widget->setOrientation(glimmerix::ui::LinearLayoutWidget::Horizontal);
    widget->setGap(gap);
    return widget;
}

} // namespace vhui::research

/*
 * Builds small widgets for the research UI. Each function makes one, sets it up and returns a raw
 * pointer for the caller to place in a parent. progressGroup combines text, frame and image with a
 * bar, nesting them from the inside out.
 */
#include "ui/toolkit/research/ResearchWidgetParts.h"

#include "game/instance/Research.h"
#include "ui/toolkit/MakeWidget.h"
#include "ui/toolkit/ProgressBarWidget.h"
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

glimmerix::ui::StackLayoutWidget* progressGroup(const game::Research& research, game::GameInstance* game,
                                                float progress, float minWidth)
{
    const TextStyles* styles = TextStyles::getInstance();
    auto* bar = makeWidget<ProgressBarSmallWidget>();
    bar->setProgress(progress);
    // Progress is a fraction: 0.99 still gets colour 23, while 1.0 and anything above gets 22.
    bar->setForegroundColor(progress >= 1.0f ? styles->getColor4(22) : styles->getColor4(23));
    auto* barStack = makeWidget<glimmerix::ui::StackLayoutWidget>();
    // The values run left, right, top, bottom: 5 above and below make the bar thinner than its
    // stack, while the text gets no such border.
    barStack->addChild(frame(bar, 0, 0, 5, 5));
    auto* remaining = text(research.getRemainingTimeText(game), 9);
    remaining->setHorizontalAlignment(glimmerix::ui::AlignCentre);
    remaining->setVerticalAlignment(glimmerix::ui::AlignCentre);
    barStack->addChild(remaining);
    // The border of 15 on the right ends the bar short of the group's edge, where the badge is
    // aligned.
    auto* barFrame = frame(barStack, 0, 15, 0, 0);
    barFrame->setMinSize(minWidth, 5.0f);
    auto* group = makeWidget<glimmerix::ui::StackLayoutWidget>();
    group->addChild(barFrame);
    auto* badge = image("research_icon_inprogress.png");
    badge->setHorizontalAlignment(glimmerix::ui::AlignRight);
    badge->setVerticalAlignment(glimmerix::ui::AlignCentre);
    // Added after the bar's frame, so the badge lies on top where the two meet.
    group->addChild(badge);
    return group;
}

} // namespace vhui::research

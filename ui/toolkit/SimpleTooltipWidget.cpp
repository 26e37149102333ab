/*
 * Builds a tooltip box with an optional title, a text, a dismiss hint for mouse or gamepad and an
 * arrow toward its anchor. build() has to run first, since it makes the labels, hint rows and
 * arrow that the other methods fill, show and place. The arrow's larger side becomes a margin that
 * measuring, layout and arrow placement share, so the three must change together. The placed
 * rectangle arrives in onTooltipPlaced and goes through placeArrow to computeArrow, which touches
 * no member. Opening and closing are fades.
 */
#include "ui/toolkit/SimpleTooltipWidget.h"

#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "ui/framework/FrameWidget.h"
#include "ui/framework/ImageWidget.h"
#include "ui/framework/UiView.h"
#include "ui/toolkit/BorderFrames.h"
#include "ui/toolkit/ControlModeWidgets.h"
#include "ui/toolkit/MakeWidget.h"
#include "ui/toolkit/TextStyles.h"

#include <algorithm>
#include <cmath>

namespace vhui {

using namespace glimmerix::ui;

namespace {

constexpr int TooltipTitleStyle = 5;
constexpr int TooltipTextStyle = 6;
constexpr int TooltipHintStyle = 7;

// When the range is empty, with low above high, the result is high.
float tooltipClamp(float value, float low, float high)
{
    return std::min(high, std::max(low, value));
}

// The row starts collapsed and stays so until showDismissHints.
LinearLayoutWidget* tooltipHintRow(Widget* glyph, const TextStyles& styles)
{
    auto* row = vhui::makeWidget<LinearLayoutWidget>();
    row->setOrientation(LinearLayoutWidget::Horizontal);
    row->setHorizontalAlignment(AlignRight);
    row->setChildVerticalAlignment(AlignCentre);
    row->setMargins(0.0f, 0.0f, 5.0f, 0.0f);
    row->setVisibility(Collapsed);
    auto* text = vhui::makeWidget<TextWidget>();
    text->setFontStyle(styles.getStyle(TooltipHintStyle));
    text->setText(std::string("{") + SimpleTooltipWidget::DismissText + "}");
    row->addChild(glyph);
    row->addChild(text);
    return row;
}

} // namespace

SimpleTooltipWidget::~SimpleTooltipWidget() = default;

// Finds the arrow's place on the edge that faces the anchor, kept 1.5 margins away from the
// corners. With y 100, height 50 and m 10 the range is 115 to 135, so an anchor at 190 gives 135,
// which is 35 once the origin is taken off. Sides other than 1 to 4 return the placement as
// constructed.
SimpleTooltipWidget::ArrowPlacement SimpleTooltipWidget::computeArrow(int side, const cocos2d::Vec2& anchor,
                                                                      const cocos2d::Rect& rect, float m)
{
    ArrowPlacement placement;
    const float x = rect.origin.x, y = rect.origin.y, w = rect.size.width, h = rect.size.height;
    const float alongY = tooltipClamp(anchor.y, std::ceil(y + 1.5f * m), std::floor(y + h - 1.5f * m));
    const float alongX = tooltipClamp(anchor.x, std::ceil(x + 1.5f * m), std::floor(x + w - 1.5f * m));
    switch (side) {
    case 1:
        // The unrotated arrow points down, as side 3 uses it. Positive angles turn clockwise, so
        // -90 makes it point right.
        placement = {true, -90.0f, cocos2d::Vec2(x + w, alongY)};
        break;
    case 2:
        placement = {true, 90.0f, cocos2d::Vec2(x, alongY)};
        break;
    case 3:
        placement = {true, 0.0f, cocos2d::Vec2(alongX, y)};
        break;
    case 4:
        placement = {true, 180.0f, cocos2d::Vec2(alongX, y + h)};
        break;
    default:
        return placement;
    }
    // The arrow is a child of the tooltip, so its position is made relative to the tooltip's
    // corner.
    placement.position -= rect.origin;
    return placement;
}

void SimpleTooltipWidget::build()
{
    TooltipContentWidget::build();
    setHorizontalAlignment(AlignFill);
    setVerticalAlignment(AlignFill);
    const TextStyles styles = *TextStyles::getInstance();

    titleLabel = vhui::makeWidget<TextWidget>();
    titleLabel->setFontStyle(styles.getStyle(TooltipTitleStyle));
    titleLabel->setVisibility(Collapsed);
    textLabel = vhui::makeWidget<TextAreaWidget>();
    textLabel->setFontStyle(styles.getStyle(TooltipTextStyle));
    textLabel->setVisibility(Collapsed);

    auto* mouseImage = vhui::makeWidget<ImageWidget>();
    mouseImage->setImage("mouse_hint_left.png");
    mouseHints = tooltipHintRow(mouseImage, styles);
    auto* backGlyph = vhui::makeWidget<ControllerDependendImageWidget>();
    backGlyph->setImage("controller_button_command_back.png");
    gamepadHints = tooltipHintRow(backGlyph, styles);
    // Both rows go into one widget that chooses between them by control mode, so the column has a
    // single hint entry.
    auto* hints = vhui::makeWidget<ControlModeDependendWidget>();
    hints->setHorizontalAlignment(AlignRight);
    hints->setMouseKeyboardWidget(mouseHints.get());
    hints->setControllerWidget(gamepadHints.get());

    textBlock = vhui::makeWidget<LinearLayoutWidget>();
    textBlock->setOrientation(LinearLayoutWidget::Vertical);
    textBlock->setHorizontalAlignment(AlignFill);
    textBlock->setVerticalAlignment(AlignFill);
    textBlock->addChild(titleLabel.get());
    textBlock->addChild(textLabel.get());

    auto* column = vhui::makeWidget<LinearLayoutWidget>();
    column->setOrientation(LinearLayoutWidget::Vertical);
    column->setHorizontalAlignment(AlignCentre);
    column->setVerticalAlignment(AlignCentre);
    column->setMargins(5.0f, 5.0f, 5.0f, 5.0f);
    column->addChild(textBlock.get());
    column->addChild(hints);
    auto* frame = vhui::makeWidget<FrameWidget>();
    frame->setContent(column);
    auto* background = vhui::makeWidget<FrameTooltipWidget>();
    background->setSize(300.0f, 200.0f);
    background->setContent(frame);
    contentRoot = background;
    attachChild(contentRoot.get(), this);

    if (cocos2d::SpriteFrame* arrowFrame =
            cocos2d::SpriteFrameCache::getInstance()->getSpriteFrameByName(ArrowImage)) {
        arrow = cocos2d::Sprite::createWithSpriteFrame(arrowFrame);
    } else {
        // An empty sprite keeps the arrow pointer usable when the frame is missing; its size is
        // zero, so the margin becomes 0 too.
        arrow = cocos2d::Sprite::create();
    }
    // The middle of the lower edge is the pivot, so the arrow's tip stays on the tooltip's outer
    // edge at every rotation.
    arrow->setAnchorPoint(cocos2d::Vec2(0.5f, 0.0f));
    arrow->setVisible(false);
    // The larger side is taken because the arrow is turned by 90 degrees for sides 1 and 2: an
    // arrow of 20 by 12 reserves 20 on every edge.
    arrowMargin = std::max(arrow->getContentSize().width, arrow->getContentSize().height);
    arrowEnabled = true;
    addChild(arrow, 1);
}

void SimpleTooltipWidget::onPropertyChanged(ITitleProperty*, const std::string* value)
{
    if (!titleLabel) {
        return;
    }
    titleLabel->setText(*value);
    // An empty title is collapsed so that it takes no room in the column. A new layout is
    // requested here only when the visibility flips.
    const int wanted = value->empty() ? Collapsed : Visible;
    if (titleLabel->getVisibility() != wanted) {
        titleLabel->setVisibility(wanted);
        invalidateLayout();
    }
}

void SimpleTooltipWidget::onPropertyChanged(ITextProperty*, const std::string* value)
{
    if (!textLabel) {
        return;
    }
    textLabel->setText(*value);
    const int wanted = value->empty() ? Collapsed : Visible;
    if (textLabel->getVisibility() != wanted) {
        textLabel->setVisibility(wanted);
        invalidateLayout();
    }
}

// Both rows are shown, since either may be the one in use for the control mode. Nothing here
// collapses them again, and repeated calls request no further layout.
void SimpleTooltipWidget::showDismissHints()
{
    for (Widget* row : {mouseHints.get(), gamepadHints.get()}) {
        if (row && row->getVisibility() != Visible) {
            row->setVisibility(Visible);
            invalidateLayout();
        }
    }
}

cocos2d::Size SimpleTooltipWidget::computeSize(float maxWidth, float maxHeight)
{
    const float m = arrowMargin;
    const cocos2d::Size content = contentRoot ? contentRoot->measure(std::max(0.0f, maxWidth - 2.0f * m),
                                                                     std::max(0.0f, maxHeight - 2.0f * m))
                                              : cocos2d::Size::ZERO;
    // The content counts as at least m wide and high, so the result is never below 3m. That leaves
    // computeArrow a spot 1.5m from both corners: with m 20, content 10 wide gives 20 + 40 = 60
    // and the arrow sits at 30.
    return cocos2d::Size(std::max(content.width, m) + 2.0f * m, std::max(content.height, m) + 2.0f * m);
}

void SimpleTooltipWidget::onLayout(const cocos2d::Rect& rect)
{
    if (contentRoot) {
        const float m = arrowMargin;
        // The inset has to match the 2m added in computeSize, or the content would get a different
        // size than it was measured for.
        contentRoot->layout(cocos2d::Rect(rect.origin.x + m, rect.origin.y + m,
                                          std::max(0.0f, rect.size.width - 2 * m),
                                          std::max(0.0f, rect.size.height - 2 * m)));
    }
}

void SimpleTooltipWidget::placeArrow(int side, const cocos2d::Vec2& anchor, const cocos2d::Rect& rect)
{
    if (!arrow) {
        return;
    }
    const ArrowPlacement placement = computeArrow(side, anchor, rect, arrowMargin);
    arrow->setVisible(placement.visible && arrowEnabled);
    // Rotation and position are left alone while the arrow is hidden, as the placement then holds
    // no useful values.
    if (arrow->isVisible()) {
        arrow->setRotation(placement.rotation);
        arrow->setPosition(placement.position);
    }
}

// Cases without an arrow are turned into side 0, which computeArrow answers with its default
// placement.
void SimpleTooltipWidget::onTooltipPlaced(int arrowMode, int side, const cocos2d::Vec2& arrowPoint,
                                          const cocos2d::Rect& rect)
{
    // The controller's sides: 1 the tooltip left of its anchor (arrow on its right edge), 2 right
    // of it, 3 above it (arrow on its lower edge), 4 below it. A tooltip that stands apart from its
    // anchor (below a list's last entry, for a tip at an entry higher up) has no arrow: it would
    // point at what stands in between.
    placeArrow(side < 0 || arrowMode == ArrowApart ? 0 : side, arrowPoint, rect);
}

void SimpleTooltipWidget::prepareTarget(cocos2d::Node* target)
{
    if (target) {
        // The target starts transparent, so it does not flash at full opacity when Show runs ahead
        // of the fade.
        target->setOpacity(0);
    }
}

cocos2d::FiniteTimeAction* SimpleTooltipWidget::createTransitionAction(int kind)
{
    // Show comes before FadeIn because a hidden node would fade unseen. Every kind other than
    // these two fades out, with Hide last so that the fade can be seen.
    if (kind == UiView::OpenTransition || kind == UiView::UncoverTransition) {
        return cocos2d::Sequence::createWithTwoActions(cocos2d::Show::create(),
                                                       cocos2d::FadeIn::create(FadeSeconds));
    }
    return cocos2d::Sequence::createWithTwoActions(cocos2d::FadeOut::create(FadeSeconds),
                                                   cocos2d::Hide::create());
}

} // namespace vhui

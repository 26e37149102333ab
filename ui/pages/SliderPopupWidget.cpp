/*
 * Gives slider popups their shared layout and focus handling. A subclass calls makeSliderArea,
 * which creates the slider, and passes the result to makeSliderRow to set it beside the resource's
 * badge. The accept button isn't created here: the subclass has to set it before an action command
 * reaches the slider or setAcceptEnabled is called, as both use it unchecked.
 */
#include "ui/pages/SliderPopupWidget.h"

#include "game/eco/Resource.h"
#include "ui/framework/BorderLayoutWidget.h"
#include "ui/framework/ImageWidget.h"
#include "ui/framework/StackLayoutWidget.h"
#include "ui/framework/UiManager.h"
#include "ui/pages/PageParts.h"
#include "ui/toolkit/ButtonWidgets.h"
#include "ui/toolkit/MakeWidget.h"
#include "ui/toolkit/controls/SliderWidget.h"

namespace vhui {

using namespace glimmerix::ui;

SliderPopupWidget::~SliderPopupWidget() = default;

Widget* SliderPopupWidget::findEntryFocus(int direction)
{
    // If the slider doesn't exist yet or can't take the focus from this direction, the base class
    // chooses the entry point.
    if (slider && slider->canTakeFocus(direction)) {
        return slider.get();
    }
    return MessageBoxBaseWidget::findEntryFocus(direction);
}

Command::Result SliderPopupWidget::onActionCommand(const std::string& command)
{
    // Applies just while the slider itself has the focus. The command counts as handled once the
    // focus has moved, so this press doesn't accept; with the focus elsewhere, the base class
    // deals with it.
    if (slider && UiManager::getInstance()->getFocusedWidget() == slider.get()) {
        acceptButton->focusAncestors();
        acceptButton->focus(0);
        return Command::Handled;
    }
    return MessageBoxBaseWidget::onActionCommand(command);
}

FrameWidget* SliderPopupWidget::makeSliderArea(float sliderWidth, RefPtr<TextWidget>& amountText)
{
    // The text goes into the caller's reference, so the subclass can update the amount later
    // without searching the layout.
    amountText = pages::makeText("0", pages::StyleQuiet, AlignCentre);
    amountText->setVerticalAlignment(AlignCentre);
    FrameWidget* amountFrame = pages::makeFrame(amountText.get(), 100.0f, 0.0f);
    amountFrame->setVerticalAlignment(AlignCentre);
    slider = SliderThinWidget::create();
    FrameWidget* sliderFrame = pages::makeFrame(slider.get(), sliderWidth, 0.0f);
    sliderFrame->setMargins(0.0f, 0.0f, 6.0f, 0.0f);
    auto* sliderArea = makeWidget<BorderLayoutWidget>();
    sliderArea->setVerticalAlignment(AlignCentre);
    sliderArea->setHorizontalAlignment(AlignFill);
    sliderArea->setCenter(sliderFrame);
    sliderArea->setRight(amountFrame);
    FrameWidget* sliderAreaFrame = pages::makeFrame(sliderArea);
    sliderAreaFrame->setVerticalAlignment(AlignCentre);
    sliderAreaFrame->setHorizontalAlignment(AlignFill);
    return sliderAreaFrame;
}

Widget* SliderPopupWidget::makeSliderRow(const game::eco::Resource* resource, TextWidget* stockText,
                                         Widget* sliderArea, int columnAlignment)
{
    auto* badgeBackground = makeWidget<ImageNinePatchWidget>();
    badgeBackground->setImage("tooltip_background.png");
    badgeBackground->setVerticalAlignment(AlignCentre);
    badgeBackground->setHorizontalAlignment(AlignFill);
    auto* badgeColumn = pages::makeLinear(0, 0.0f);
    badgeColumn->setMargins(10.0f, 10.0f, 15.0f, 15.0f);
    badgeColumn->setVerticalAlignment(columnAlignment);
    // A null resource gives an empty image name instead of being dereferenced, so the badge keeps
    // its shape.
    ImageWidget* icon = pages::makeImage(resource ? resource->getIconFile() : std::string());
    icon->setHorizontalAlignment(AlignCentre);
    badgeColumn->addChild(icon);
    badgeColumn->addChild(pages::makeFrame(stockText, 100.0f, 0.0f));
    FrameWidget* badgeFrame = pages::makeFrame(badgeColumn);
    badgeFrame->setHorizontalAlignment(AlignCentre);
    badgeFrame->setVerticalAlignment(AlignCentre);
    auto* badge = makeWidget<StackLayoutWidget>();
    badge->setVerticalAlignment(AlignCentre);
    // The background is added before the content so that it lies beneath the icon and the stock
    // text.
    badge->addChild(badgeBackground);
    badge->addChild(badgeFrame);

    auto* sliderRow = pages::makeLinear(1, 0.0f);
    sliderRow->setHorizontalAlignment(AlignFill);
    sliderRow->addChild(badge);
    sliderRow->addChild(sliderArea);
    return sliderRow;
}

void SliderPopupWidget::setAcceptEnabled(bool enabled)
{
    if (acceptButton->isEnabled() != enabled) {
        acceptButton->setEnabled(enabled);
    }
}

} // namespace vhui

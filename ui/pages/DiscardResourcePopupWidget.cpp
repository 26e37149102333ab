/*
 * Lets the player pick how much of one resource to throw away. The setup stores the inputs, build
 * reads the unreserved stock and lays out the slider, and a slider change runs onAmountChanged,
 * which rounds the value and updates both texts and the accept button. accept then passes on the
 * last rounded amount. The stock is read in build only, so the limits do not follow changes made
 * while the popup is open.
 */
#include "ui/pages/DiscardResourcePopupWidget.h"

#include "framework/format/NumberFormatter.h"
#include "game/eco/GlobalStock.h"
#include "game/eco/Resource.h"
#include "game/eco/Stock.h"
#include "ui/framework/BorderLayoutWidget.h"
#include "ui/framework/StackLayoutWidget.h"
#include "ui/pages/PageParts.h"
#include "ui/toolkit/ButtonWidgets.h"
#include "ui/toolkit/MakeWidget.h"
#include "ui/toolkit/controls/SliderWidget.h"

#include <cmath>

namespace vhui {

using namespace glimmerix::ui;

DiscardResourcePopupWidget* DiscardResourcePopupWidget::create(game::eco::GlobalStock* globalStock,
                                                               const game::eco::Resource* resource,
                                                               DiscardCallback callback)
{
    return makeSetUpWidget<DiscardResourcePopupWidget>(globalStock, resource, std::move(callback));
}

DiscardResourcePopupWidget::~DiscardResourcePopupWidget() = default;

// Only stores the inputs; build reads them, so this has to run first. Both pointers are kept
// without ownership and must stay valid while the popup is in use.
void DiscardResourcePopupWidget::setup(game::eco::GlobalStock* global, const game::eco::Resource* discarded,
                                       DiscardCallback callback)
{
    globalStock = global;
    resource = discarded;
    discardCallback = std::move(callback);
}

void DiscardResourcePopupWidget::build()
{
    MessageBoxBaseWidget::build();
    const Borders& border = getContentFrame()->getInnerBorder();
    if (border.left != 20.0f || border.right != 20.0f || border.top != 0.0f || border.bottom != 5.0f) {
        getContentFrame()->setInnerBorder(20.0f, 20.0f, 0.0f, 5.0f);
    }
    amount = 0.0f;
    remaining = 0.0f;
    // Read before the widgets below are filled, since the remaining text and the slider's maximum
    // both come from it.
    stock = pages::unreservedAmount(globalStock ? globalStock->getStock(resource) : nullptr);

    acceptButton = makeWidget<UiButtonWidget>();
    acceptButton->setText("T_MENU_ACTIONS_ACCEPT");
    acceptButton->setOnAction([this] { accept(); });
    FrameWidget* acceptFrame = pages::makeFrame(acceptButton.get(), 200.0f, 0.0f);
    acceptFrame->setInnerBorder(10.0f, 10.0f, 0.0f, 0.0f);
    auto* acceptRow = pages::makeLinear(1, 15.0f);
    acceptRow->setHorizontalAlignment(AlignCentre);
    acceptRow->addChild(acceptFrame);

    FrameWidget* sliderAreaFrame = makeSliderArea(400.0f, amountText);

    remainingText = pages::makeText(pages::decimalText(stock), pages::StyleText, AlignCentre);
    remainingText->setVerticalAlignment(AlignCentre);
    Widget* sliderRow = makeSliderRow(resource, remainingText.get(), sliderAreaFrame, AlignDefault);
    auto* content = pages::makeLinear(0, 0.0f);
    content->addChild(pages::makeText("T_WAREHOUSES_DELETE_RESOURCES", pages::StyleText, AlignCentre));
    content->addChild(sliderRow);
    auto* body = pages::makeLinear(0, 20.0f);
    body->setHorizontalAlignment(AlignFill);
    body->setVerticalAlignment(AlignFill);
    body->addChild(content);
    body->addChild(acceptRow);
    bodyFrame = pages::makeFrame(body);
    getCostsColumn()->addChild(bodyFrame.get());

    // Nothing is chosen at the start, so accepting stays off until onAmountChanged sees an amount
    // other than 0.
    acceptButton->setEnabled(false);
    slider->setMinimum(0.0f);
    slider->setMaximum(stock);
    slider->setStep(1.0f);
    slider->setProgress(0.0f);
    slider->addMarker(0.0f);
    slider->addMarkerAtFraction(0.0f);
    slider->addMarkerAtFraction(1.0f);
    // Attached after the range and the start position are set, so those calls cannot reach
    // onAmountChanged through it.
    slider->setChangeCallback([this](SliderWidget*, float, float value) { onAmountChanged(value); });
    slider->setPointerInputEnabled(stock > 0.0f);
}

// Clamps to the stock, then rounds down to whole units. With 12.7 in stock the far end of the
// slider gives an amount of 12 and leaves 0.7; a value of 0.6 gives 0, which turns accepting off
// again.
void DiscardResourcePopupWidget::onAmountChanged(float value)
{
    // An empty range (no stock) keeps the amount at 0.
    amount = stock > 0.0f ? std::floor(std::min(std::max(value, 0.0f), stock)) : 0.0f;
    remaining = stock - amount;
    remainingText->setText(pages::decimalText(remaining));
    remainingText->setFontStyle(pages::fontStyle(remaining < stock ? pages::StyleLoss : pages::StyleText));
    // The minus sign is added only above 0, so an untouched slider shows a plain zero.
    amountText->setText(amount > 0.0f ? "-" + pages::decimalText(amount) : pages::decimalText(amount));
    amountText->setFontStyle(pages::fontStyle(amount != 0.0f ? pages::StyleText : pages::StyleQuiet));
    setAcceptEnabled(amount != 0.0f);
}

void DiscardResourcePopupWidget::accept()
{
    pages::leaveStackAndCall(this, discardCallback, resource, amount);
}

} // namespace vhui

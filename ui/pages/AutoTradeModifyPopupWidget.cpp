/*
 * Edits a working copy of one automatic-trade order with two sliders and reports the outcome
 * through callbacks. The order's mode and amount are folded into one signed number, so a single
 * slider covers buying and selling. The stock, order and callbacks must be stored by setup before
 * build runs, since build derives the start values, the slider ranges and the stock text from
 * them. After that each slider movement updates the working value, its text and the accept button,
 * which compares the working values with the order. The order itself is only read here; accepting
 * hands over the new numbers and clearing hands over nothing.
 */
#include "ui/pages/AutoTradeModifyPopupWidget.h"

#include "game/eco/AutoTrade.h"
#include "game/eco/GlobalStock.h"
#include "game/eco/Resource.h"
#include "game/eco/Stock.h"
#include "ui/framework/BorderLayoutWidget.h"
#include "ui/framework/StackLayoutWidget.h"
#include "ui/framework/UiManager.h"
#include "ui/pages/PageParts.h"
#include "ui/toolkit/ButtonWidgets.h"
#include "ui/toolkit/MakeWidget.h"
#include "ui/toolkit/controls/SliderWidget.h"

#include <algorithm>
#include <cmath>

namespace vhui {

using namespace glimmerix::ui;

namespace {

// The order stores its amount without a direction, and any mode other than Buy counts as selling.
// A sell order of 25 becomes -25, and one of 0 becomes negative zero, which build has to tidy up.
float signedOrderAmount(const game::eco::AutoTradeItem& order)
{
    return order.mode == game::eco::AutoTradeItem::Buy ? order.amount : -order.amount;
}

// Adds the plus sign for buying, as in +25; zero and negative amounts get no prefix here.
std::string amountLabel(float amount)
{
    return (amount > 0.0f ? "+" : "") + pages::decimalText(amount);
}

// The slider's position for a value, 0 for an empty range.
float positionOf(float value, float minimum, float maximum)
{
    // Written as a negation so that a NaN bound ends here too, along with equal or reversed
    // bounds. Without it an empty range would divide by zero.
    if (!(maximum > minimum)) {
        return 0.0f;
    }
    // An amount of 25 between -100 and 100 gives (25 + 100) / 200 = 0.625. Values outside the
    // range land on the nearer end.
    return (std::clamp(value, minimum, maximum) - minimum) / (maximum - minimum);
}

} // namespace

AutoTradeModifyPopupWidget*
AutoTradeModifyPopupWidget::create(game::eco::GlobalStock* globalStock,
                                   std::shared_ptr<game::eco::AutoTradeItem> order, Confirm confirm,
                                   Clear clear)
{
    return makeSetUpWidget<AutoTradeModifyPopupWidget>(globalStock, std::move(order), std::move(confirm),
                                                       std::move(clear));
}

int AutoTradeModifyPopupWidget::thresholdStepCount(int repeatCount)
{
    // The slider's step stays 1, so this count is what lets a held key cross a range of up to
    // 100000 in reasonable time. Repeat 4 still moves by 1, repeats 5 to 7 by 5, and repeat 8 by
    // 10.
    if (repeatCount <= 4) {
        return 1;
    }
    return repeatCount < 8 ? 5 : 10;
}

float AutoTradeModifyPopupWidget::thresholdMaximum(game::eco::GlobalStock* global,
                                                   const game::eco::AutoTradeItem& item)
{
    const game::eco::Stock* stock = global ? global->getStock(item.resource) : nullptr;
    if (!stock || !stock->getStockyard()) {
        return 0.0f;
    }
    const float capacity = stock->getStockyard()->getCapacity();
    // Infinity and NaN both fail the finite test and give the cap, as does a finite capacity above
    // it. A capacity of 250 stays 250, and a negative one becomes 0 below, which leaves the slider
    // with an empty range.
    if (!std::isfinite(capacity) || capacity > ThresholdCap) {
        return ThresholdCap;
    }
    return std::max(capacity, 0.0f);
}

// Only stores its arguments. A null order is accepted: build and updateAcceptButton then work with
// a default-constructed one.
void AutoTradeModifyPopupWidget::setup(game::eco::GlobalStock* global,
                                       std::shared_ptr<game::eco::AutoTradeItem> item, Confirm onConfirm,
                                       Clear onClear)
{
    globalStock = global;
    order = std::move(item);
    confirm = std::move(onConfirm);
    clear = std::move(onClear);
}

// Puts the label above the slider in the centre of the row and the value text to its right. The
// text and the slider are made by the caller, which keeps them so that the change handlers can
// reach them later.
Widget* AutoTradeModifyPopupWidget::sliderRow(const std::string& label, TextWidget* text,
                                              SliderWidget* slider)
{
    text->setVerticalAlignment(AlignBottom);
    FrameWidget* textFrame = pages::makeFrame(text, 80.0f, 0.0f);
    textFrame->setVerticalAlignment(AlignBottom);
    FrameWidget* labelFrame = pages::makeFrame(pages::makeText(label, 7, AlignLeft));
    labelFrame->setInnerBorder(7.0f, 0.0f, 0.0f, 0.0f);
    FrameWidget* sliderFrame = pages::makeFrame(slider, 400.0f, 0.0f);
    sliderFrame->setMargins(0.0f, 0.0f, 0.0f, 5.0f);
    auto* column = pages::makeLinear(0);
    column->addChild(labelFrame);
    column->addChild(sliderFrame);
    auto* row = makeWidget<BorderLayoutWidget>();
    row->setHorizontalAlignment(AlignFill);
    row->setCenter(column);
    row->setRight(textFrame);
    return row;
}

void AutoTradeModifyPopupWidget::build()
{
    // The base class has to build first, because the content frame and the costs column used below
    // come from it.
    MessageBoxBaseWidget::build();
    const Borders& border = getContentFrame()->getInnerBorder();
    if (border.left != 20.0f || border.right != 20.0f || border.top != 0.0f || border.bottom != 5.0f) {
        getContentFrame()->setInnerBorder(20.0f, 20.0f, 0.0f, 5.0f);
    }
    const game::eco::AutoTradeItem item = order ? *order : game::eco::AutoTradeItem();
    amount = signedOrderAmount(item);
    // Negative zero compares equal to zero, so this catches the -0 of a sell order without an
    // amount.
    if (amount == 0.0f) {
        amount = 0.0f; // no negative zero in the text
    }
    threshold = static_cast<float>(item.limit);

    clearButton = makeWidget<UiButtonWidget>();
    clearButton->setText("T_AUTOTRADE_CLEAR_SLOT");
    clearButton->setOnAction([this] { clearSlot(); });
    acceptButton = makeWidget<UiButtonWidget>();
    acceptButton->setText("T_MENU_ACTIONS_ACCEPT");
    acceptButton->setOnAction([this] { accept(); });
    auto* buttons = pages::makeLinear(1, 15.0f);
    buttons->setHorizontalAlignment(AlignCentre);
    for (UiButtonWidget* button : {acceptButton.get(), clearButton.get()}) {
        FrameWidget* frame = pages::makeFrame(button, 200.0f, 0.0f);
        frame->setInnerBorder(10.0f, 10.0f, 0.0f, 0.0f);
        buttons->addChild(frame);
    }

    thresholdText = pages::makeText(pages::decimalText(threshold), pages::StyleText, AlignCentre);
    // An amount whose whole part is 0 is drawn in the quiet style, to show that the order trades
    // nothing as it stands.
    amountText = pages::makeText(
        amountLabel(amount), std::trunc(amount) != 0.0f ? pages::StyleText : pages::StyleQuiet, AlignCentre);
    amountSlider = SliderThinWidget::create();
    thresholdSlider = SliderThinWidget::create();
    auto* rows = pages::makeLinear(0);
    rows->setHorizontalAlignment(AlignFill);
    rows->setVerticalAlignment(AlignCentre);
    rows->addChild(sliderRow("T_AUTOTRADE_TRADE_AMOUNT_PER_TRADE", amountText.get(), amountSlider.get()));
    rows->addChild(sliderRow("T_AUTOTRADE_THRESHOLD", thresholdText.get(), thresholdSlider.get()));
    FrameWidget* rowsFrame = pages::makeFrame(rows);
    rowsFrame->setHorizontalAlignment(AlignFill);
    rowsFrame->setVerticalAlignment(AlignCentre);

    const game::eco::Stock* stock = globalStock ? globalStock->getStock(item.resource) : nullptr;
    // The unreserved stock is read once here; none of the handlers refreshes it while the popup is
    // open.
    stockText =
        pages::makeText(pages::decimalText(pages::unreservedAmount(stock)), pages::StyleText, AlignCentre);
    auto* badgeBackground = makeWidget<ImageNinePatchWidget>();
    badgeBackground->setImage("tooltip_background.png");
    badgeBackground->setHorizontalAlignment(AlignFill);
    badgeBackground->setVerticalAlignment(AlignFill);
    auto* badgeColumn = pages::makeLinear(0);
    badgeColumn->setVerticalAlignment(AlignCentre);
    badgeColumn->setMargins(10.0f, 10.0f, 15.0f, 15.0f);
    ImageWidget* icon = pages::makeImage(item.resource ? item.resource->getIconFile() : std::string());
    icon->setHorizontalAlignment(AlignCentre);
    badgeColumn->addChild(icon);
    badgeColumn->addChild(pages::makeFrame(stockText.get(), 100.0f, 0.0f));
    FrameWidget* badgeFrame = pages::makeFrame(badgeColumn);
    badgeFrame->setHorizontalAlignment(AlignCentre);
    badgeFrame->setVerticalAlignment(AlignCentre);
    auto* badge = makeWidget<StackLayoutWidget>();
    badge->setVerticalAlignment(AlignCentre);
    badge->addChild(badgeBackground);
    badge->addChild(badgeFrame);

    auto* middle = pages::makeLinear(1);
    middle->setHorizontalAlignment(AlignFill);
    middle->addChild(badge);
    middle->addChild(rowsFrame);
    auto* block = pages::makeLinear(0, 10.0f);
    block->setHorizontalAlignment(AlignFill);
    block->setVerticalAlignment(AlignFill);
    block->addChild(pages::makeText("T_TRADEMENU_SETUP_TRADE", pages::StyleText, AlignCentre));
    block->addChild(middle);
    auto* whole = pages::makeLinear(0, 20.0f);
    whole->setHorizontalAlignment(AlignFill);
    whole->setVerticalAlignment(AlignFill);
    whole->addChild(block);
    whole->addChild(buttons);
    contentFrame = pages::makeFrame(whole);
    getCostsColumn()->addChild(contentFrame.get());

    // The working values have just been read from the order, so there is nothing to accept until a
    // slider moves.
    acceptButton->setEnabled(false);

    amountSlider->setMinimum(-AmountLimit);
    amountSlider->setMaximum(AmountLimit);
    amountSlider->setStep(1.0f);
    // The slider takes its position as a fraction of its range, not as an amount. It is placed
    // before the change callback is installed, so that this first placement does not run
    // onAmountChanged and is not taken for an edit by the player.
    amountSlider->setProgress(positionOf(amount, -AmountLimit, AmountLimit));
    // This marker is given as a value, so 0 is the middle of the range, where selling turns into
    // buying. The next two are fractions and mark the ends, -100 and 100.
    amountSlider->addMarker(0.0f);
    amountSlider->addMarkerAtFraction(0.0f);
    amountSlider->addMarkerAtFraction(1.0f);
    amountSlider->setChangeCallback([this](SliderWidget*, float, float value) { onAmountChanged(value); });

    const float maximum = thresholdMaximum(globalStock, item);
    thresholdSlider->setMinimum(0.0f);
    thresholdSlider->setMaximum(maximum);
    thresholdSlider->setStep(1.0f);
    // A limit above the present capacity puts the slider at its right end, while the working
    // threshold and its text keep the order's number until the slider is moved. With a limit of
    // 500 and a capacity of 200 the position is 1 and the text still shows 500.
    thresholdSlider->setProgress(positionOf(threshold, 0.0f, maximum));
    thresholdSlider->addMarkerAtFraction(0.0f);
    thresholdSlider->addMarkerAtFraction(1.0f);
    thresholdSlider->setChangeCallback(
        [this](SliderWidget*, float, float value) { onThresholdChanged(value); });
    thresholdSlider->setStepCountFunction(&AutoTradeModifyPopupWidget::thresholdStepCount);
}

void AutoTradeModifyPopupWidget::onAmountChanged(float value)
{
    // Cutting the fraction off towards zero keeps whole units in both directions: 12.7 becomes 12
    // and -12.7 becomes -12. A value such as -0.4 becomes negative zero, which the next step
    // replaces with plain zero.
    amount = std::trunc(std::clamp(value, -AmountLimit, AmountLimit));
    if (amount == 0.0f) {
        amount = 0.0f;
    }
    amountText->setText(amountLabel(amount));
    amountText->setFontStyle(pages::fontStyle(amount != 0.0f ? pages::StyleText : pages::StyleQuiet));
    updateAcceptButton();
}

void AutoTradeModifyPopupWidget::onThresholdChanged(float value)
{
    // An empty range (no room at all) keeps the threshold at 0.
    const float maximum = thresholdSlider ? thresholdSlider->getMaximum() : 0.0f;
    // The test also keeps clamp from being called with an upper bound below its lower one, which
    // is undefined. Unlike the amount, the threshold is not cut to a whole number here; accept
    // converts it.
    threshold = maximum > 0.0f ? std::clamp(value, 0.0f, maximum) : 0.0f;
    thresholdText->setText(pages::decimalText(threshold));
    updateAcceptButton();
}

void AutoTradeModifyPopupWidget::updateAcceptButton()
{
    const game::eco::AutoTradeItem item = order ? *order : game::eco::AutoTradeItem();
    // Compares with the order as it is now, not with a record of earlier edits, so moving a slider
    // back to its old value disables the button again. For an order buying 10, going to 11 enables
    // it and returning to 10 disables it.
    const bool changed = amount != signedOrderAmount(item) || threshold != static_cast<float>(item.limit);
    if (acceptButton->isEnabled() != changed) {
        acceptButton->setEnabled(changed);
    }
}

Widget* AutoTradeModifyPopupWidget::findEntryFocus(int direction)
{
    if (amountSlider && amountSlider->canTakeFocus(direction)) {
        return amountSlider.get();
    }
    return MessageBoxBaseWidget::findEntryFocus(direction);
}

void AutoTradeModifyPopupWidget::accept()
{
    // The sign carries the direction, so -25 tells the receiver to sell 25 per trade.
    pages::leaveStackAndCall(this, confirm, amount, pages::toInt(threshold));
}

void AutoTradeModifyPopupWidget::clearSlot()
{
    pages::leaveStackAndCall(this, clear);
}

// Walks the focus through the form, from amount to threshold to the accept button, whatever the
// command's name is. With the focus anywhere else, the accept button included, the command is
// reported as not handled and stays free for another handler.
Command::Result AutoTradeModifyPopupWidget::onActionCommand(const std::string& command)
{
    Widget* focused = UiManager::getInstance()->getFocusedWidget();
    Widget* next = nullptr;
    // The null test matters because the slider references are empty before build; without it, no
    // focus at all would match an empty slider.
    if (focused && focused == amountSlider.get()) {
        next = thresholdSlider.get();
    } else if (focused && focused == thresholdSlider.get()) {
        next = acceptButton.get();
    }
    if (!next) {
        return Command::NotHandled;
    }
    next->focusAncestors();
    next->focus(0);
    return Command::Handled;
}

} // namespace vhui

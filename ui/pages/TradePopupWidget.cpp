/*
 * Lets the player pick a target stock on a slider and shows what reaching it would cost or earn.
 * setup() stores the game, resource and callback; build() then fixes the current stock and the
 * slider's range, creates the widgets and ends with refresh(). Each slider move goes through
 * onTargetChanged(), which sets the target and calls refresh() to derive the signed amount and
 * everything displayed from it. A positive amount means the town buys, a negative one that it
 * sells. accept() passes on the amount the last refresh() computed.
 */
#include "ui/pages/TradePopupWidget.h"

#include "framework/format/NumberFormatter.h"
#include "game/eco/GlobalStock.h"
#include "game/eco/Merchant.h"
#include "game/eco/PriceList.h"
#include "game/eco/Resource.h"
#include "game/eco/Stock.h"
#include "game/instance/GameInstance.h"
#include "ui/framework/BorderLayoutWidget.h"
#include "ui/framework/StackLayoutWidget.h"
#include "ui/hud/values/DisplayValueWidget.h"
#include "ui/pages/PageParts.h"
#include "ui/toolkit/ButtonWidgets.h"
#include "ui/toolkit/DividerWidgets.h"
#include "ui/toolkit/MakeWidget.h"
#include "ui/toolkit/controls/SliderWidget.h"

#include <algorithm>
#include <cmath>

namespace vhui {

using namespace glimmerix::ui;
using game::widgets::DisplayValueWidget;

namespace {

DisplayValueWidget* popupDisplay(const std::string& icon, const std::string& format, float textWidth)
{
    auto* display = makeWidget<DisplayValueWidget>();
    display->setIcon(icon);
    display->setFormat(format);
    display->setFontStyle(pages::fontStyle(pages::StyleText));
    display->setMinimumTextWidth(textWidth);
    display->setImmediate(true);
    return display;
}

// Shows a value against its limit and switches to StyleLoss when the two are equal, for example 40
// of 40. The comparison uses the doubles as passed in, before pages::toInt makes the displayed
// numbers.
void showPair(DisplayValueWidget* display, const char* first, double firstValue, const char* second,
              double secondValue)
{
    display->setAttribute(first, pages::toInt(firstValue), true);
    display->setAttribute(second, pages::toInt(secondValue), true);
    display->setFontStyle(pages::fontStyle(firstValue == secondValue ? pages::StyleLoss : pages::StyleText));
}

} // namespace

TradePopupWidget* TradePopupWidget::create(game::GameInstance* game, const game::eco::Resource* resource,
                                           TradeCallback callback)
{
    return makeSetUpWidget<TradePopupWidget>(game, resource, std::move(callback));
}

// The header only forward-declares DisplayValueWidget; its full type is included here, where the
// RefPtr members that hold such widgets are destroyed.
TradePopupWidget::~TradePopupWidget() = default;

void TradePopupWidget::setup(game::GameInstance* gameInstance, const game::eco::Resource* traded,
                             TradeCallback callback)
{
    game = gameInstance;
    // Everything below copes with a null globalStock. build() reads these fields, so setup() has
    // to run first.
    globalStock = game ? game->getGlobalStock() : nullptr;
    resource = traded;
    tradeCallback = std::move(callback);
}

TradePopupWidget::TargetRange TradePopupWidget::computeTargetRange(int current, float remainingBuyVolume,
                                                                   float remainingSellVolume,
                                                                   float freeStorage)
{
    // For a stock of 50, takes of 20.7, offers of 30 and free storage of 12.5, the bounds become
    // 20, 30 and 12, and the range 30 to 62.
    const std::int64_t takes = pages::toInt64(remainingBuyVolume);
    const std::int64_t offers = pages::toInt64(remainingSellVolume);
    // An unlimited stockyard leaves the merchant's offer as the only bound.
    const std::int64_t room = std::isfinite(freeStorage) ? pages::toInt64(freeStorage) : offers;
    TargetRange range;
    // The town cannot sell more than it has: with a stock of 50 and takes of 60 the lowest target
    // is 0.
    range.lowest = takes > current ? 0.0f : static_cast<float>(current - takes);
    // An overfull stockyard gives a negative room; the max with 0 turns that into no purchase
    // instead of a forced sale.
    range.highest = static_cast<float>(current + std::max<std::int64_t>(0, std::min(room, offers)));
    range.highest = std::max(range.highest, static_cast<float>(current));
    // If more was sold than the merchant's buy volume, takes is negative: a stock of 50 and takes
    // of -5 give 55, which this brings back to 50. The current stock thus stays inside the range.
    range.lowest = std::min(range.lowest, static_cast<float>(current));
    return range;
}

int TradePopupWidget::roundTarget(float value)
{
    // 12.5 becomes 13 and -2.5 becomes -3.
    return pages::toInt(std::round(double(value)));
}

void TradePopupWidget::build()
{
    MessageBoxBaseWidget::build();
    const Borders& border = getContentFrame()->getInnerBorder();
    if (border.left != 20.0f || border.right != 20.0f || border.top != 0.0f || border.bottom != 5.0f) {
        getContentFrame()->setInnerBorder(20.0f, 20.0f, 0.0f, 5.0f);
    }
    game::eco::Stock* stock = globalStock ? globalStock->getStock(resource) : nullptr;
    // Target and current start equal, so the first refresh() shows a trade of 0. Neither current
    // nor range is computed again after build().
    current = target = pages::toInt(pages::unreservedAmount(stock));
    const game::eco::Merchant* merchant = game ? game->getMerchant() : nullptr;
    // The merchant's buy volume limits what the town sells, and its sell volume limits what the
    // town buys. With a buy volume of 100 and 30 already sold, 70 can still be sold. Without a
    // merchant both are 0, and the range shrinks to the current stock.
    const float takes = merchant ? merchant->getBuyVolume() - merchant->getSoldVolume() : 0.0f;
    const float offers = merchant ? merchant->getSellVolume() - merchant->getBoughtVolume() : 0.0f;
    // Without a stockyard there is no room, so the range allows no purchase.
    const float room =
        globalStock && globalStock->getStockyard()
            ? globalStock->getStockyard()->getCapacity() - globalStock->getStockyard()->getTotalAmount()
            : 0.0f;
    range = computeTargetRange(current, takes, offers, room);

    acceptButton = makeWidget<UiButtonWidget>();
    acceptButton->setText(AcceptText);
    acceptButton->setOnAction([this] { accept(); });
    FrameWidget* acceptFrame = pages::makeFrame(acceptButton.get(), 200.0f, 0.0f);
    acceptFrame->setInnerBorder(10.0f, 10.0f, 0.0f, 0.0f);
    auto* acceptRow = pages::makeLinear(1, 15.0f);
    acceptRow->setHorizontalAlignment(AlignCentre);
    acceptRow->addChild(acceptFrame);

    // refresh() writes to the displays and prices made by these two calls, so both must come
    // before it.
    Widget* capacityRow = createCapacityRow();
    Widget* priceRow = createPriceRow();

    FrameWidget* sliderAreaFrame = makeSliderArea(500.0f, changeText);

    targetText = pages::makeText(pages::decimalText(current), pages::StyleText, AlignCentre);
    targetText->setVerticalAlignment(AlignCentre);
    Widget* sliderRow = makeSliderRow(resource, targetText.get(), sliderAreaFrame, AlignCentre);

    auto* content = pages::makeLinear(0, 0.0f);
    content->setHorizontalAlignment(AlignFill);
    content->setVerticalAlignment(AlignFill);
    content->addChild(pages::makeText("T_TRADEMENU_TRADEAMOUNT", pages::StyleText, AlignCentre));
    content->addChild(sliderRow);
    content->addChild(priceRow);
    content->addChild(capacityRow);
    auto* body = pages::makeLinear(0, 20.0f);
    body->setHorizontalAlignment(AlignFill);
    body->setVerticalAlignment(AlignFill);
    body->addChild(content);
    body->addChild(acceptRow);
    bodyFrame = pages::makeFrame(body);
    getCostsColumn()->addChild(bodyFrame.get());

    acceptButton->setEnabled(false);

    slider->setMinimum(range.lowest);
    slider->setMaximum(range.highest);
    slider->setStep(1.0f);
    // The slider takes its position as a fraction of the range: for 30 to 62 and a stock of 50 it
    // is 20 / 32 = 0.625. A range of one value has a span of 0 and would divide by zero, hence the
    // test.
    const float clamped =
        range.lowest > float(current) ? range.lowest : std::min(range.highest, float(current));
    const float span = range.highest - range.lowest;
    slider->setProgress(span > 0.0f ? (clamped - range.lowest) / span : 0.0f);
    slider->addMarker(float(current));
    slider->addMarkerAtFraction(0.0f);
    slider->addMarkerAtFraction(1.0f);
    // The callback is set after the starting position, so placing the slider does not run
    // onTargetChanged(); refresh() below fills the texts instead. The lambda holds a plain this
    // and must not outlive the popup.
    slider->setChangeCallback([this](SliderWidget*, float, float value) { onTargetChanged(value); });
    slider->setPointerInputEnabled(span > 0.0f);
    refresh();
}

Widget* TradePopupWidget::createCapacityRow()
{
    // The names in braces are the attribute names refresh() sets on each display, so a change here
    // needs the same change there.
    soldDisplay = popupDisplay("trade_icon_merchant_output.png", "{consumed} / {max}", 100.0f);
    boughtDisplay = popupDisplay("trade_icon_merchant_input.png", "{consumed} / {max}", 100.0f);
    storageDisplay = popupDisplay("info_icon_stock_crates.png", "{used} / {total}", 125.0f);
    coinsDisplay = popupDisplay("res_coins.png", "{coins}", 100.0f);
    auto* grid = makeWidget<LinearGridLayoutWidget>();
    grid->setOrientation(1);
    grid->setHorizontalAlignment(AlignFill);
    grid->addChild(soldDisplay.get());
    grid->addChild(boughtDisplay.get());
    grid->addChild(storageDisplay.get());
    grid->addChild(coinsDisplay.get());
    auto* row = pages::makeLinear(0, 0.0f);
    row->setHorizontalAlignment(AlignFill);
    auto* divider = makeWidget<DividerHorizontalSoftWidget>();
    divider->setHorizontalAlignment(AlignFill);
    row->addChild(divider);
    row->addChild(grid);
    return row;
}

Widget* TradePopupWidget::createPriceRow()
{
    // The "0" is a placeholder until refresh() writes the price of a single unit, which does not
    // depend on the chosen amount.
    auto makePrice = [](const std::string& icon) {
        auto* price = makeWidget<IconWithTextWidget>();
        price->setIcon(icon);
        price->setText("0");
        price->setFontStyle(pages::fontStyle(pages::StyleText));
        return price;
    };
    sellPrice = makePrice("trade_sell_price.png");
    buyPrice = makePrice("trade_buy_price.png");
    auto* row = pages::makeLinear(1, 15.0f);
    row->setHorizontalAlignment(AlignCentre);
    row->setMargins(0.0f, 0.0f, 0.0f, 5.0f);
    for (IconWithTextWidget* price : {sellPrice.get(), buyPrice.get()}) {
        auto* holder = pages::makeLinear(1, 0.0f);
        holder->addChild(price);
        row->addChild(holder);
    }
    return row;
}

void TradePopupWidget::onTargetChanged(float value)
{
    // The slider's value is rounded to whole units, then held within the range. std::clamp needs
    // its lower bound not to exceed the upper one, which computeTargetRange() guarantees by
    // keeping current between them.
    target = std::clamp(roundTarget(value), pages::toInt(range.lowest), pages::toInt(range.highest));
    refresh();
}

void TradePopupWidget::refresh()
{
    // A target of 42 with a stock of 50 gives -8, a sale of 8 units; a target of 58 gives a
    // purchase of 8.
    amount = target - current;
    targetText->setText(pages::decimalText(target));
    targetText->setFontStyle(
        pages::fontStyle(amount < 0 ? pages::StyleLoss : (amount > 0 ? pages::StyleGain : pages::StyleText)));
    changeText->setText(pages::decimalText(amount));
    changeText->setFontStyle(pages::fontStyle(amount != 0 ? pages::StyleText : pages::StyleQuiet));

    const game::eco::PriceList* prices = game ? game->getPriceList() : nullptr;
    sellPrice->setText(std::to_string(pages::toInt64(prices ? prices->getSellPrice(resource, 1) : 0.0f)));
    buyPrice->setText(std::to_string(pages::toInt64(prices ? prices->getBuyPrice(resource, 1) : 0.0f)));

    const game::eco::Merchant* merchant = game ? game->getMerchant() : nullptr;
    if (merchant) {
        // Only the side being traded moves. With 30 already sold, an amount of -8 shows 38 here
        // and leaves the bought volume as it is, while +8 adds 8 to the bought volume alone.
        showPair(soldDisplay.get(), "consumed", double(merchant->getSoldVolume()) - std::min(amount, 0),
                 "max", merchant->getBuyVolume());
        showPair(boughtDisplay.get(), "consumed", double(merchant->getBoughtVolume()) + std::max(amount, 0),
                 "max", merchant->getSellVolume());
    }
    if (globalStock && globalStock->getStockyard()) {
        const auto& yard = *globalStock->getStockyard();
        // The signed amount is added to the total of all goods in the yard, so a sale lowers the
        // used storage.
        showPair(storageDisplay.get(), "used", double(amount) + yard.getTotalAmount(), "total",
                 yard.getCapacity());
    }

    // The value is the change in the town's coins: positive for a sale, negative for a purchase.
    // The price list is asked for a positive count, hence -amount for a sale.
    double value = 0.0;
    if (prices && amount < 0) {
        value = prices->getSellPrice(resource, -amount);
    } else if (prices && amount > 0) {
        value = -prices->getBuyPrice(resource, amount);
    }
    coinsDisplay->setAttribute("coins", pages::toInt(value), true);
    // Buying for 35 gives a value of -35 and a cost of 35, which needs 35 unreserved coins;
    // exactly 35 is enough. A sale that earns 20 has a cost of -20.
    const double cost = -value;
    const double available =
        pages::unreservedAmount(globalStock ? globalStock->getStock(&game::eco::Resources::coins) : nullptr);
    coinsDisplay->setFontStyle(pages::fontStyle(cost > available ? pages::StyleLoss : pages::StyleText));
    setAcceptEnabled(amount != 0 && cost <= available);
}

void TradePopupWidget::accept()
{
    // The tests for an empty trade and for too few coins are made in refresh(), through the state
    // of the accept button, and not repeated here.
    pages::leaveStackAndCall(this, tradeCallback, resource, amount);
}

} // namespace vhui

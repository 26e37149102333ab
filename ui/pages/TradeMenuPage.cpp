/*
 * Fills the hooks of the resource list with trading: each entry gets a stock listener, a trade
 * action, price cells with trend arrows and a more-info row, and the footer shows how much volume
 * is used. Choosing a row leads through openTradePopup() to executeTrade(), which checks again,
 * trades, books the volume with the merchant and refreshes the page. Stock changes from elsewhere
 * arrive through stockChanged() and refresh the same texts. The destructor undoes the listener
 * registrations and the references taken on the footer displays.
 */
#include "ui/pages/TradeMenuPage.h"

#include "framework/format/NumberFormatter.h"
#include "framework/l10n/Localization.h"
#include "game/eco/GlobalStock.h"
#include "game/eco/Merchant.h"
#include "game/eco/PriceList.h"
#include "game/eco/Resource.h"
#include "game/eco/Stock.h"
#include "game/eco/Trader.h"
#include "game/instance/GameInstance.h"
#include "game/instance/ModifierSet.h"
#include "ui/framework/TooltipControllerWidget.h"
#include "ui/framework/TooltipWidget.h"
#include "ui/framework/UiStack.h"
#include "ui/hud/values/DisplayValueWidget.h"
#include "ui/pages/PageParts.h"
#include "ui/pages/TradePopupWidget.h"
#include "ui/toolkit/DividerWidgets.h"
#include "ui/toolkit/MakeWidget.h"
#include "ui/toolkit/UiSoundPlayer.h"
#include "ui/window/MoreInfoWidget.h"

#include <cmath>

namespace vhui {

using namespace glimmerix::ui;
using game::widgets::DisplayValueWidget;

namespace {

// The names in braces in the format must be the attribute names that refreshFooter() passes to
// setDisplay(), or the values would not reach the text.
DisplayValueWidget* makeDisplay(const std::string& icon, const std::string& format, float textWidth)
{
    auto* display = makeWidget<DisplayValueWidget>();
    display->setIcon(icon);
    display->setFormat(format);
    display->setFontStyle(pages::fontStyle(pages::StyleText));
    display->setMinimumTextWidth(textWidth);
    display->setImmediate(true);
    return display;
}

// The values are compared before toInt() changes them, so only exact equality gives the loss
// style: 100 of 100 does, 99.5 of 100 does not, whatever numbers are displayed. A limit of 0 with
// nothing used counts as full too.
void setDisplay(DisplayValueWidget* display, const char* used, float usedValue, const char* total,
                float totalValue)
{
    if (!display) {
        return;
    }
    display->setAttribute(used, pages::toInt(usedValue), true);
    display->setAttribute(total, pages::toInt(totalValue), true);
    display->setFontStyle(pages::fontStyle(usedValue == totalValue ? pages::StyleLoss : pages::StyleText));
}

} // namespace

TradeMenuPage::~TradeMenuPage()
{
    // The stocks keep a pointer to this page, so it must be taken out before the page goes. The
    // entries still exist here, as a derived destructor runs before the base members are
    // destroyed.
    for (const auto& [resource, entry] : entries) {
        if (game::eco::Stock* stock = entry->getStock()) {
            stock->removeListener(this);
        }
    }
    if (soldDisplay) {
        soldDisplay->release();
    }
    if (boughtDisplay) {
        boughtDisplay->release();
    }
    if (storageDisplay) {
        storageDisplay->release();
    }
}

void TradeMenuPage::build()
{
    ResourceListPageBase::build();
    // The displays are made without values, so the footer needs this first fill; later ones follow
    // stock changes and trades.
    refreshFooter();
}

TableLayoutWidget* TradeMenuPage::createTable()
{
    auto* table = makeWidget<TableLayoutWidget>();
    table->setHorizontalAlignment(AlignFill);
    table->addColumn(TableLayoutWidget::Column("resource", 3, AlignLeft));
    table->addColumn(TableLayoutWidget::Column("stock", 1, AlignCentre));
    table->addColumn(TableLayoutWidget::Column("price_sell", 1, AlignCentre));
    table->addColumn(TableLayoutWidget::Column("price_buy", 1, AlignCentre));
    return table;
}

void TradeMenuPage::createHeaderCells(std::map<std::string, Widget*>& cells)
{
    cells["resource"] = pages::makeText(
        qvutil::Localization::getTextRef("T_STATISTICS_MENU_SUBCATEGORY_TRADE_RESOURCES"), 2, AlignLeft);
    // Each first part must be a column id from createTable(), since the header cells are matched
    // to columns by it.
    const std::pair<const char*, const char*> images[] = {{"stock", "info_icon_stock_crates.png"},
                                                          {"price_sell", "trade_sell_price.png"},
                                                          {"price_buy", "trade_buy_price.png"}};
    for (const auto& [column, image] : images) {
        ImageWidget* widget = pages::makeImage(image);
        widget->setHorizontalAlignment(AlignCentre);
        cells[column] = widget;
    }
}

ResourceListPageBase::TradeEntryWidget* TradeMenuPage::createEntryWidget(const game::eco::Resource* resource)
{
    TradeEntryWidget* entry = ResourceListPageBase::createEntryWidget(resource);
    if (!entry) {
        return nullptr;
    }
    if (game::eco::Stock* stock = entry->getStock()) {
        // Entries can share a stock, and a second registration would bring each change to the page
        // twice, so the page is added only if it is not yet listed.
        const auto& listeners = stock->getListeners();
        if (std::find(listeners.begin(), listeners.end(), this) == listeners.end()) {
            stock->addListener(this);
        }
    }
    Action action("command.action");
    action.setText("T_MENU_ACTIONS_TRADE");
    // The action keeps the plain resource pointer, so the resource must live as long as the row
    // can be chosen.
    action.setHandler([this, resource] { openTradePopup(resource); });
    entry->setRowAction(action);
    return entry;
}

// Multiplies three factors, each 1 when its source is missing, and lets trendOf() compare the
// product with 1. A group factor of 1.5 and an own factor of 0.5 give 0.75, hence 0 for falling; 2
// and 0.5 cancel out to 1, hence flat. The flat case needs exact equality, so a tiny rest already
// shows an arrow.
int TradeMenuPage::buyTrend(game::GameInstance* game, const game::eco::Resource* resource)
{
    const game::ModifierSet* modifiers = game ? game->getModifiers() : nullptr;
    const game::eco::PriceList* prices = game ? game->getPriceList() : nullptr;
    const float group = modifiers ? modifiers->getMerchantBuyGroupFactor(resource) : 1.0f;
    const float own = modifiers ? modifiers->getMerchantBuyFactor(resource) : 1.0f;
    const float dynamic =
        prices && prices->getDynamicPrices() ? prices->getDynamicPrices()->getFactor(resource) : 1.0f;
    return trendOf(group * own * dynamic);
}

// Works like buyTrend() with the merchant's sell factors; the dynamic factor is the same for both
// directions.
int TradeMenuPage::sellTrend(game::GameInstance* game, const game::eco::Resource* resource)
{
    const game::ModifierSet* modifiers = game ? game->getModifiers() : nullptr;
    const game::eco::PriceList* prices = game ? game->getPriceList() : nullptr;
    const float group = modifiers ? modifiers->getMerchantSellGroupFactor(resource) : 1.0f;
    const float own = modifiers ? modifiers->getMerchantSellFactor(resource) : 1.0f;
    const float dynamic =
        prices && prices->getDynamicPrices() ? prices->getDynamicPrices()->getFactor(resource) : 1.0f;
    return trendOf(group * own * dynamic);
}

Widget* TradeMenuPage::createPriceCell(const game::eco::Resource* resource, bool buy, float price)
{
    const int trend = buy ? buyTrend(getGame(), resource) : sellTrend(getGame(), resource);
    // A rising buy price and a falling sell price are bad news (red); a fall is the arrow turned.
    const char* rising = buy ? "trade_arrow_red.png" : "trade_arrow_green.png";
    const char* falling = buy ? "trade_arrow_green.png" : "trade_arrow_red.png";
    // A flat trend takes the rising image too, but it is hidden below. For a sell price, trend 2
    // gives the green arrow upright and trend 0 the red one turned.
    ImageWidget* arrow = pages::makeImage(trend == 0 ? falling : rising);
    if (trend == 0) {
        arrow->setImageTransform(ImageWidget::Turned180);
    } else if (trend == 1) {
        arrow->setVisibility(Hidden);
    }
    TextWidget* text = pages::makeText(glimmerix::NumberFormatter::getInstance()->formatDecimal(price, 0),
                                       pages::StyleText, AlignRight);
    auto* cell = pages::makeLinear(1, 0.0f);
    cell->setId(makeResourceWidgetId(resource, buy ? "price_buy" : "price_sell"));
    cell->setChildVerticalAlignment(AlignCentre);
    cell->addChild(pages::makeFrame(text, 40.0f, 0.0f));
    cell->addChild(arrow);
    return cell;
}

void TradeMenuPage::createRowCells(TableLayoutWidget::Row& row, const game::eco::Resource* resource,
                                   TradeEntryWidget* entry)
{
    const game::eco::PriceList* prices = getGame() ? getGame()->getPriceList() : nullptr;
    // Prices are asked for a quantity of 1, whereas executeTrade() asks for the whole amount.
    // Without a price list both cells show 0.
    const float buy = prices ? prices->getBuyPrice(resource, 1) : 0.0f;
    const float sell = prices ? prices->getSellPrice(resource, 1) : 0.0f;
    // The name and amount widgets belong to the entry but are placed in table cells, while the
    // entry itself becomes the content of the row's more-info widget. refreshStockAmounts() can
    // therefore update the cells through the entry.
    row.cells["resource"] = entry->getNameWidget();
    FrameWidget* stockFrame = pages::makeFrame(entry->getAmountText(), 40.0f, 0.0f);
    stockFrame->setId(makeResourceWidgetId(resource, "stock_amount"));
    row.cells["stock"] = stockFrame;
    row.cells["price_buy"] = createPriceCell(resource, true, buy);
    row.cells["price_sell"] = createPriceCell(resource, false, sell);

    auto* moreInfo = makeWidget<MoreInfoWidget>();
    moreInfo->setHorizontalAlignment(AlignFill);
    moreInfo->setVerticalAlignment(AlignFill);
    moreInfo->setTitle(resource->getName());
    moreInfo->setContent(entry);
    moreInfo->setExtraWidget(createPriceModifierBreakdown(getGame(), resource));
    row.rowWidget = moreInfo;
}

Widget* TradeMenuPage::createFooter()
{
    soldDisplay = makeDisplay("trade_icon_merchant_output.png", "{consumed} / {max}", 100.0f);
    // The displays are kept as raw pointers, so each is retained here and released in the
    // destructor. They stay valid for refreshFooter() even if the widget tree lets go of them
    // first.
    soldDisplay->retain();
    boughtDisplay = makeDisplay("trade_icon_merchant_input.png", "{consumed} / {max}", 100.0f);
    boughtDisplay->retain();
    storageDisplay = makeDisplay("info_icon_stock_crates.png", "{used} / {total}", 125.0f);
    storageDisplay->retain();
    auto* grid = makeWidget<LinearGridLayoutWidget>();
    grid->setOrientation(1);
    grid->setHorizontalAlignment(AlignFill);
    grid->addChild(soldDisplay);
    grid->addChild(boughtDisplay);
    grid->addChild(storageDisplay);
    auto* footer = pages::makeLinear(0, 0.0f);
    footer->setHorizontalAlignment(AlignFill);
    auto* divider = makeWidget<DividerHorizontalSoftWidget>();
    divider->setHorizontalAlignment(AlignFill);
    footer->addChild(divider);
    footer->addChild(grid);
    return footer;
}

// The arguments are not needed: amounts are read afresh from the stocks, and the storage total in
// the footer can change with any of them.
void TradeMenuPage::stockChanged(game::eco::Stock*, float, float)
{
    refreshStockAmounts();
    refreshFooter();
}

void TradeMenuPage::refreshStockAmounts()
{
    for (const auto& [resource, entry] : entries) {
        if (TextWidget* text = entry->getAmountText()) {
            text->setText(amountText(entry->getStock()));
            text->setFontStyle(pages::fontStyle(pages::StyleText));
        }
    }
}

void TradeMenuPage::refreshAfterChange()
{
    refreshStockAmounts();
    refreshFooter();
}

// A missing game, stockyard or merchant leaves the matching displays with their earlier values.
// The displays themselves may also be null, which setDisplay() skips.
void TradeMenuPage::refreshFooter()
{
    game::GameInstance* game = getGame();
    game::eco::GlobalStock* global = game ? game->getGlobalStock() : nullptr;
    if (global && global->getStockyard()) {
        const auto& yard = *global->getStockyard();
        setDisplay(storageDisplay, "used", yard.getTotalAmount(), "total", yard.getCapacity());
    }
    if (game::eco::Merchant* merchant = game ? game->getMerchant() : nullptr) {
        // The volumes are crossed on purpose: what the town has sold counts against what the
        // merchant buys, and what the town has bought against what the merchant sells.
        setDisplay(soldDisplay, "consumed", merchant->getSoldVolume(), "max", merchant->getBuyVolume());
        setDisplay(boughtDisplay, "consumed", merchant->getBoughtVolume(), "max", merchant->getSellVolume());
    }
}

void TradeMenuPage::openTradePopup(const game::eco::Resource* resource)
{
    UiStack* stack = pages::windowStack(getPageContext());
    if (!stack) {
        return;
    }
    // The callback holds a reference to the page, so a confirmation can still call executeTrade()
    // if the page has meanwhile left the window. Note that the popup passes resource then amount,
    // while executeTrade() takes them the other way round.
    RefPtr<TradeMenuPage> self(this);
    TradePopupWidget* popup =
        TradePopupWidget::create(getGame(), resource, [self](const game::eco::Resource* traded, int amount) {
            self->executeTrade(amount, traded);
        });
    if (popup) {
        stack->push(popup);
    }
}

bool TradeMenuPage::executeTrade(int amount, const game::eco::Resource* resource)
{
    game::GameInstance* game = getGame();
    game::eco::Merchant* merchant = game ? game->getMerchant() : nullptr;
    game::eco::Trader* trader = game ? game->getTrader() : nullptr;
    game::eco::GlobalStock* global = game ? game->getGlobalStock() : nullptr;
    game::eco::PriceList* prices = game ? game->getPriceList() : nullptr;
    // An amount of 0 or a missing game part ends the call silently; the blocked sound is kept for
    // trades that are refused.
    if (amount == 0 || !merchant || !trader || !global || !prices) {
        return false;
    }
    // The popup checked the coins when it was built; the game may have spent them since, and
    // the trader checks nothing.
    bool refused = merchant->getState() != game::eco::Merchant::StateAvailable;
    if (amount > 0) {
        // This is the cost of the whole amount, held against coins that are not reserved. A cost
        // of 120 is refused with 100 free coins and passes with exactly 120. Sales cost no coins
        // and skip this test.
        const float cost = prices->getBuyPrice(resource, amount);
        refused = refused || cost > pages::unreservedAmount(global->getStock(&game::eco::Resources::coins));
    }
    if (refused) {
        UiSoundPlayer::play(BlockedSound);
        return false;
    }
    game::eco::ResourceList goods;
    // The sign carries the direction into the trader: 5 brings five units into the town, -5 takes
    // five out.
    goods.add(resource, static_cast<float>(amount));
    trader->trade(goods);
    // Volumes are booked as positive numbers, so -5 becomes a sold volume of 5.
    if (amount < 0) {
        merchant->addSoldVolume(static_cast<float>(-amount));
    } else {
        merchant->addBoughtVolume(static_cast<float>(amount));
    }
    UiSoundPlayer::play(TradeSound);
    // Needed even though stock changes refresh the page: a refresh set off during trade() reads
    // the merchant's volumes before they are booked above.
    refreshAfterChange();
    return true;
}

} // namespace vhui

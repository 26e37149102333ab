/*
 * Shows the automatic-trade slots of a game as table rows and lets the player fill, change or
 * empty them. The factory first looks for a trade guild and returns a plain message page when
 * there is none. The page makes one row per slot, and a row's action opens the resource popup for
 * an empty slot or the modify popup for a filled one. The popups report back through callbacks
 * that hold a reference to the page; the page then changes the game's automatic trade and
 * refreshes the row of that slot. The rows do not watch the orders themselves, so each change of a
 * slot has to be followed by an update of its row.
 */
#include "ui/pages/AutoTradePage.h"

#include "content/buildings/StaticBuildings.h"
#include "framework/format/NumberFormatter.h"
#include "framework/l10n/Localization.h"
#include "game/eco/AutoTrade.h"
#include "game/eco/GlobalStock.h"
#include "game/eco/Resource.h"
#include "game/eco/Stock.h"
#include "game/instance/GameInstance.h"
#include "game/world/Building.h"
#include "game/world/BuildingsPerClassCache.h"
#include "game/world/TileMap.h"
#include "ui/framework/BorderLayoutWidget.h"
#include "ui/framework/StackLayoutWidget.h"
#include "ui/framework/TableExtensions.h"
#include "ui/framework/UiStack.h"
#include "ui/pages/AutoTradeModifyPopupWidget.h"
#include "ui/pages/AutoTradeResourcePopupWidget.h"
#include "ui/pages/PageParts.h"
#include "ui/toolkit/MakeWidget.h"
#include "ui/toolkit/SelectorWidgets.h"
#include "ui/window/MenuWindowPattern.h"
#include "ui/window/SimpleMessagePage.h"

#include <algorithm>

namespace vhui {

using namespace glimmerix::ui;

namespace {

void setStyledText(TextWidget* widget, const std::string& text, int style)
{
    widget->setText(text);
    widget->setFontStyle(pages::fontStyle(style));
}

} // namespace

// --- factory ---

int AutoTradePageFactory::bestTradeGuildLevel(game::GameInstance* game)
{
    // Without a game or a map the level is 0, the same as with no guild built.
    game::map::TileMap* map = game ? game->getMap() : nullptr;
    if (!map) {
        return 0;
    }
    int level = 0;
    // The level-1 class lists the higher levels as its members.
    for (game::map::Building* guild :
         map->getBuildingsPerClass().getBuildings(varnholt::getStaticBuildings().tradeGuilds[0].get())) {
        // The highest level counts, not the number of guilds: guilds of levels 1, 3 and 2 give 3.
        level = std::max(level, guild->getBuildingClass()->getLevel());
    }
    return level;
}

bool AutoTradePageFactory::hasTradeGuild(game::GameInstance* game)
{
    game::map::TileMap* map = game ? game->getMap() : nullptr;
    return map && !map->getBuildingsPerClass()
                       .getBuildings(varnholt::getStaticBuildings().tradeGuilds[0].get())
                       .empty();
}

window::PageView* AutoTradePageFactory::operator()(const window::Tab& tab, window::PageContext context) const
{
    // The guild is looked for when the page is made. A guild built while the message page is open
    // shows its effect once the factory runs again.
    if (!hasTradeGuild(context.gameInstance)) {
        return SimpleMessagePage::create(tab, context, "T_AUTOTRADE_NO_TRADEGUILD");
    }
    RefPtr<AutoTradePage> page = window::makePage<AutoTradePage>(tab, context);
    return window::nameAfterTab(page.get(), tab);
}

// --- slot rows ---

AutoTradePage::SlotRowEntryWidget::SlotRowEntryWidget(AutoTradePage* owner, int slot,
                                                      game::eco::AutoTradeItem* order, bool open)
    : page(owner), index(slot), item(order), unlocked(open)
{
}

// Has to be called before the first useful update, since update without cells merely remembers the
// order.
void AutoTradePage::SlotRowEntryWidget::setCells(IconWithTextWidget* resource, TextWidget* buy,
                                                 TextWidget* sell, TextWidget* threshold, TextWidget* stock)
{
    resourceCell = resource;
    buyCell = buy;
    sellCell = sell;
    thresholdCell = threshold;
    stockCell = stock;
}

void AutoTradePage::SlotRowEntryWidget::build()
{
    Widget::build();
    setFocusable(true);
    // Both actions answer to the same command, so a row may offer just one of them at a time;
    // update does the switching. The handlers pass on the slot's index and not its order, so the
    // page looks up what the slot holds when the action runs.
    addAction = Action("command.action");
    addAction.setText("T_AUTOTRADE_ADD_RESOURCE");
    addAction.setHandler([this] { page->openResourcePopup(index); });
    modifyAction = Action("command.action");
    modifyAction.setText("T_AUTOTRADE_MODIFY_SLOT");
    modifyAction.setHandler([this] { page->openModifyPopup(index); });
}

// Shows one of three states: a filled slot with its order, an empty unlocked slot with a plus
// icon, or an empty locked slot with a lock. Passing null empties the row. The order comes as a
// plain pointer, so the row must be updated again whenever the slot gets another order or loses
// its own.
void AutoTradePage::SlotRowEntryWidget::update(game::eco::AutoTradeItem* order)
{
    item = order;
    if (!resourceCell) {
        return;
    }
    // The order is tested before the lock, so a filled slot shows its order and can be modified
    // even when the guild level no longer unlocks it.
    if (item && item->resource) {
        const game::eco::Resource* resource = item->resource;
        resourceCell->setIcon(resource->getIconFile());
        resourceCell->setText(resource->getName());
        game::GameInstance* game = page->getGame();
        const game::eco::GlobalStock* global = game ? game->getGlobalStock() : nullptr;
        const game::eco::Stock* stock = global ? global->getStock(resource) : nullptr;
        // A dash means there is no stock entry for the resource, which differs from a stock of 0.
        stockCell->setText(stock ? glimmerix::NumberFormatter::getInstance()->formatInteger(
                                       pages::toInt64(pages::unreservedAmount(stock)))
                                 : "-");
        // The stored amount has no sign; the mode decides the column and the prefix. Selling 25
        // shows -25 under sell and a dash under buy, while an amount of 0 shows a dash in both.
        const std::string amount = pages::decimalText(item->amount);
        if (item->mode == game::eco::AutoTradeItem::Buy) {
            if (item->amount > 0.0f) {
                setStyledText(buyCell.get(), "+" + amount, pages::StyleGain);
            } else {
                setStyledText(buyCell.get(), "-", pages::StyleText);
            }
            setStyledText(sellCell.get(), "-", pages::StyleText);
        } else {
            setStyledText(buyCell.get(), "-", pages::StyleText);
            if (item->amount > 0.0f) {
                setStyledText(sellCell.get(), "-" + amount, pages::StyleSale);
            } else {
                setStyledText(sellCell.get(), "-", pages::StyleText);
            }
        }
        thresholdCell->setText(pages::decimalText(item->limit));
        removeAction(addAction);
        // The qualified name is needed because the row's own addAction field hides the inherited
        // method of that name.
        Widget::addAction(modifyAction);
        return;
    }
    resourceCell->setIcon(unlocked ? "hud_plus.png" : "info_icon_locked.png");
    resourceCell->setText("");
    stockCell->setText("-");
    setStyledText(buyCell.get(), "-", pages::StyleText);
    setStyledText(sellCell.get(), "-", pages::StyleText);
    thresholdCell->setText("-");
    removeAction(modifyAction);
    // A locked row ends up with neither action, so the command does nothing on it.
    if (unlocked) {
        Widget::addAction(addAction);
    } else {
        removeAction(addAction);
    }
}

// --- page ---

TableLayoutWidget* AutoTradePage::createTable()
{
    auto* made = makeWidget<TableLayoutWidget>();
    made->setHorizontalAlignment(AlignFill);
    made->addColumn(TableLayoutWidget::Column("resource", 3, AlignLeft, AlignCentre));
    made->addColumn(TableLayoutWidget::Column("stock", 1, AlignCentre, AlignCentre));
    made->addColumn(TableLayoutWidget::Column("buy_amount", 1, AlignCentre, AlignCentre));
    made->addColumn(TableLayoutWidget::Column("sell_amount", 1, AlignCentre, AlignCentre));
    made->addColumn(TableLayoutWidget::Column("treshold", 2, AlignCentre, AlignCentre));
    return made;
}

// Creates a row and its cells, fills them and appends the row to the table. The table must exist
// already, and the calls have to come in slot order, because slotRows is later indexed by slot
// number.
void AutoTradePage::addSlotRow(int index, game::eco::AutoTradeItem* item, bool unlocked)
{
    auto* resource = makeWidget<IconWithTextWidget>();
    resource->setFontStyle(pages::fontStyle(pages::StyleText));
    resource->setHorizontalAlignment(AlignLeft);
    resource->setVerticalAlignment(AlignCentre);
    TextWidget* stock = pages::makeText("", pages::StyleText);
    TextWidget* buy = pages::makeText("", pages::StyleText);
    TextWidget* sell = pages::makeText("", pages::StyleText);
    TextWidget* threshold = pages::makeText("", pages::StyleText);

    auto* row = new SlotRowEntryWidget(this, index, item, unlocked);
    if (!row->init()) {
        row->release();
        return;
    }
    row->autorelease();
    // The cells have to be handed over before update, which writes the first texts into them. The
    // same widgets then go into the table row below, so later updates of the row change what the
    // table shows.
    row->setCells(resource, buy, sell, threshold, stock);
    row->update(item);
    slotRows.emplace_back(row);

    TableLayoutWidget::Row tableRow;
    tableRow.cells["resource"] = resource;
    tableRow.cells["stock"] = stock;
    tableRow.cells["buy_amount"] = buy;
    tableRow.cells["sell_amount"] = sell;
    tableRow.cells["treshold"] = threshold;
    tableRow.rowWidget = row;
    table->addRow(tableRow);
}

void AutoTradePage::build()
{
    PageContentWidget::build();
    game::GameInstance* game = getGame();
    // Without a game there is no automatic trade; the rows are still made, all of them empty.
    autoTrade = game ? game->getAutoTrade() : nullptr;
    table = createTable();
    // Found once for all rows, so a guild upgraded while the page is open does not unlock further
    // slots until the page is built again.
    const int best = AutoTradePageFactory::bestTradeGuildLevel(game);
    for (int i = 0; i < SlotCount; ++i) {
        game::eco::AutoTradeItem* item = nullptr;
        // The number of rows is fixed at SlotCount, while the list of orders may be shorter; slots
        // past its end start out empty.
        if (autoTrade && i < int(autoTrade->getItems().size())) {
            item = autoTrade->getItems()[size_t(i)].get();
        }
        addSlotRow(i, item, isSlotUnlocked(i, best));
    }

    // The header is a separate row tied to the table, which is why its cells use the table's
    // column ids.
    auto* header = makeWidget<TableLayoutExternalRowWidget>();
    header->setTable(table.get());
    header->setCell("resource",
                    pages::makeText("T_STATISTICS_MENU_SUBCATEGORY_TRADE_RESOURCES", 2, AlignLeft));
    header->setCell("stock", pages::makeImage("info_icon_stock_crates.png"));
    header->setCell("buy_amount", pages::makeImage("trade_stock_single_buy.png"));
    header->setCell("sell_amount", pages::makeImage("trade_stock_single_sell.png"));
    header->setCell("treshold", pages::makeText("T_AUTOTRADE_THRESHOLD_SHORT", 2));
    LinearLayoutWidget* top = pages::makeTableTop(table.get(), header);

    StackLayoutWidget* body = pages::makeTableBody(table.get(), table.get());
    body->setVerticalAlignment(AlignTop);
    auto* selector = makeWidget<SubmenuSelectorWidget>();
    selector->setHorizontalAlignment(AlignFill);
    selector->setContent(body);

    auto* border = makeWidget<BorderLayoutWidget>();
    border->setHorizontalAlignment(AlignFill);
    border->setVerticalAlignment(AlignFill);
    border->setTop(top);
    border->setCenter(selector);
    getContentBody()->setContent(border);
}

// Keeps a resource from being offered for a second slot: it is refused as soon as any slot has an
// order for it. Without automatic trade nothing is refused, but assignResource then stores nothing
// either.
bool AutoTradePage::canSelectResource(const game::eco::Resource* resource) const
{
    if (!autoTrade) {
        return true;
    }
    for (const auto& item : autoTrade->getItems()) {
        if (item && item->resource == resource) {
            return false;
        }
    }
    return true;
}

void AutoTradePage::assignResource(int index, const game::eco::Resource* resource)
{
    if (!resource || !autoTrade) {
        return;
    }
    // The new order starts with an amount and a limit of 0, so it names a resource but trades
    // nothing until the modify popup gives it numbers. Its row shows dashes under both buy and
    // sell.
    auto order = std::make_shared<game::eco::AutoTradeItem>();
    order->limit = 0;
    order->mode = 0;
    order->resource = resource;
    order->amount = 0.0f;
    autoTrade->setItem(index, order);
    // The access is checked, so an index without a row throws instead of touching memory outside
    // the list.
    slotRows.at(size_t(index))->update(order.get());
}

void AutoTradePage::openResourcePopup(int index)
{
    UiStack* stack = pages::windowStack(getPageContext());
    game::GameInstance* game = getGame();
    if (!stack || !game) {
        return;
    }
    // The callbacks hold this reference, so the page stays alive for as long as the popup keeps
    // them, even if the window drops it meanwhile.
    RefPtr<AutoTradePage> self(this);
    auto* popup = AutoTradeResourcePopupWidget::create(
        game->getGlobalStock(), [self](const game::eco::Resource* r) { return self->canSelectResource(r); },
        [self, index](const game::eco::Resource* r) { self->assignResource(index, r); },
        [self, index] { self->openModifyPopup(index); });
    if (popup) {
        stack->push(popup);
    }
}

void AutoTradePage::openModifyPopup(int index)
{
    UiStack* stack = pages::windowStack(getPageContext());
    game::GameInstance* game = getGame();
    // Both the list and the slot are checked here, because this is reached from the row's action
    // as well as from the resource popup. An index past the orders, an empty slot or an order
    // without a resource opens nothing.
    if (!stack || !game || !autoTrade || index < 0 || index >= int(autoTrade->getItems().size())) {
        return;
    }
    std::shared_ptr<game::eco::AutoTradeItem> order = autoTrade->getItems()[size_t(index)];
    if (!order || !order->resource) {
        return;
    }
    RefPtr<AutoTradePage> self(this);
    auto* popup = AutoTradeModifyPopupWidget::create(
        game->getGlobalStock(), order,
        [self, index, order](float amount, int threshold) {
            self->onOrderConfirmed(index, amount, threshold);
        },
        [self, index, order] { self->onOrderCleared(index); });
    if (popup) {
        stack->push(popup);
    }
}

// Takes the popup's signed amount and passes it on with its sign, so -25 with a threshold of 50
// sells 25 per trade.
void AutoTradePage::onOrderConfirmed(int index, float signedAmount, int threshold)
{
    if (!autoTrade) {
        return;
    }
    autoTrade->changeItem(signedAmount, index, threshold);
    const auto& items = autoTrade->getItems();
    // The order is fetched again after the change instead of reusing an earlier pointer, so the
    // row shows what the slot holds now. A slot past the end of the list is shown as empty.
    slotRows.at(size_t(index))->update(size_t(index) < items.size() ? items[size_t(index)].get() : nullptr);
}

void AutoTradePage::onOrderCleared(int index)
{
    if (!autoTrade) {
        return;
    }
    autoTrade->setItem(index, nullptr);
    // The slot has no order left, so the row returns to its plus or lock icon, by the lock state
    // it was made with.
    slotRows.at(size_t(index))->update(nullptr);
}

} // namespace vhui

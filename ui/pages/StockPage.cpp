/*
 * Fills the resource list with stock amounts and keeps them current. Making an entry registers the
 * page as a listener on that resource's stock and gives the row its discard action. The action
 * opens a popup, whose callback leads to discardResource, and that takes the amount from the
 * stock. A change reported by a stock, like the end of a discard, rewrites the amount texts and
 * the storage display in place, without rebuilding the table.
 */
#include "ui/pages/StockPage.h"

#include "framework/format/NumberFormatter.h"
#include "framework/l10n/Localization.h"
#include "game/eco/GlobalStock.h"
#include "game/eco/Resource.h"
#include "game/eco/Stock.h"
#include "game/instance/GameInstance.h"
#include "ui/framework/UiStack.h"
#include "ui/hud/values/DisplayValueWidget.h"
#include "ui/pages/DiscardResourcePopupWidget.h"
#include "ui/pages/PageParts.h"
#include "ui/toolkit/DividerWidgets.h"
#include "ui/toolkit/MakeWidget.h"
#include "ui/toolkit/UiSoundPlayer.h"

#include <algorithm>

namespace vhui {

using namespace glimmerix::ui;
using game::widgets::DisplayValueWidget;

StockPage::~StockPage()
{
    // The stocks were given a plain pointer to this page, so it must be taken back before the page
    // is gone. This has to happen here, as the base destructor clears the entries afterwards.
    for (const auto& [resource, entry] : entries) {
        if (game::eco::Stock* stock = entry->getStock()) {
            stock->removeListener(this);
        }
    }
    // Balances the retain() in createFooter; the pointer is null if the footer was never made.
    if (storageDisplay) {
        storageDisplay->release();
    }
}

TableLayoutWidget* StockPage::createTable()
{
    auto* table = makeWidget<TableLayoutWidget>();
    table->setHorizontalAlignment(AlignFill);
    // The header and row cells are keyed by these column names, so a renamed column has to be
    // renamed in createHeaderCells and createRowCells as well.
    table->addColumn(TableLayoutWidget::Column("resource", 3, AlignLeft));
    table->addColumn(TableLayoutWidget::Column("stock", 1, AlignCentre));
    table->addColumn(TableLayoutWidget::Column("building_stock", 1, AlignCentre));
    return table;
}

void StockPage::createHeaderCells(std::map<std::string, Widget*>& cells)
{
    cells["resource"] = pages::makeText(
        qvutil::Localization::getTextRef("T_STATISTICS_MENU_SUBCATEGORY_TRADE_RESOURCES"), 2, AlignLeft);
    ImageWidget* stock = pages::makeImage("info_icon_stock_crates.png");
    stock->setHorizontalAlignment(AlignCentre);
    cells["stock"] = stock;
    ImageWidget* buildings = pages::makeImage("info_icon_buildingstock.png");
    buildings->setHorizontalAlignment(AlignCentre);
    cells["building_stock"] = buildings;
}

ResourceListPageBase::TradeEntryWidget* StockPage::createEntryWidget(const game::eco::Resource* resource)
{
    TradeEntryWidget* entry = ResourceListPageBase::createEntryWidget(resource);
    if (!entry) {
        return nullptr;
    }
    if (game::eco::Stock* stock = entry->getStock()) {
        const auto& listeners = stock->getListeners();
        // The page registers at most once per stock, which keeps one change from being reported to
        // it twice and lets the single removeListener in the destructor undo it.
        if (std::find(listeners.begin(), listeners.end(), this) == listeners.end()) {
            stock->addListener(this);
        }
    }
    Action action("command.action");
    action.setText("T_MENU_ACTIONS_TRASH");
    // The handler holds the page by plain pointer: a counted reference would form a cycle, since
    // the page's table holds the row and the row holds this action.
    action.setHandler([this, resource] { openDiscardPopup(resource); });
    entry->setRowAction(action);
    return entry;
}

void StockPage::createRowCells(TableLayoutWidget::Row& row, const game::eco::Resource* resource,
                               TradeEntryWidget* entry)
{
    const float inBuildings = getGame() ? getGame()->getResourceAmountInBuildings(resource) : 0.0f;
    TextWidget* buildingText = pages::makeText(
        glimmerix::NumberFormatter::getInstance()->formatDecimal(inBuildings, 0), pages::StyleText);
    // The name and amount widgets are the entry's own, not copies, so refreshStockAmounts can
    // change the shown amount through the entry.
    row.cells["resource"] = entry->getNameWidget();
    FrameWidget* stockFrame = pages::makeFrame(entry->getAmountText(), 60.0f, 0.0f);
    stockFrame->setId(makeResourceWidgetId(resource, "stock_amount"));
    row.cells["stock"] = stockFrame;
    FrameWidget* buildingFrame = pages::makeFrame(buildingText, 60.0f, 0.0f);
    buildingFrame->setId(makeResourceWidgetId(resource, "building_stock_amount"));
    row.cells["building_stock"] = buildingFrame;
    row.rowWidget = entry;
}

Widget* StockPage::createFooter()
{
    storageDisplay = makeWidget<DisplayValueWidget>();
    // The member is a plain pointer, so the page takes a reference of its own to keep the display
    // valid for later refreshes.
    storageDisplay->retain();
    storageDisplay->setIcon("info_icon_stock_crates.png");
    storageDisplay->setFormat("{used} / {total}");
    storageDisplay->setFontStyle(pages::fontStyle(pages::StyleText));
    storageDisplay->setMinimumTextWidth(125.0f);
    storageDisplay->setImmediate(true);
    // Must follow the assignment of storageDisplay, as refreshStorage returns early without one.
    // The attributes set there fill the format by name: 340 used of 500 reads "340 / 500".
    refreshStorage();
    auto* grid = makeWidget<LinearGridLayoutWidget>();
    grid->setOrientation(1);
    grid->setHorizontalAlignment(AlignFill);
    grid->setMargins(0.0f, 0.0f, 5.0f, 8.0f);
    grid->addChild(storageDisplay);
    auto* footer = pages::makeLinear(0, 0.0f);
    footer->setHorizontalAlignment(AlignFill);
    auto* divider = makeWidget<DividerHorizontalSoftWidget>();
    divider->setHorizontalAlignment(AlignFill);
    footer->addChild(divider);
    footer->addChild(grid);
    return footer;
}

void StockPage::refreshStorage()
{
    const game::eco::GlobalStock* global = getGame() ? getGame()->getGlobalStock() : nullptr;
    // With no display, stock or stockyard the call does nothing, so a display that already exists
    // keeps its last values.
    if (!storageDisplay || !global || !global->getStockyard()) {
        return;
    }
    storageDisplay->setAttribute("used", pages::toInt(global->getStockyard()->getTotalAmount()), true);
    storageDisplay->setAttribute("total", pages::toInt(global->getStockyard()->getCapacity()), true);
}

// The arguments are ignored and every row is refreshed. onStockChanged passes a null stock, so
// code added here must not rely on the pointer.
void StockPage::stockChanged(game::eco::Stock*, float, float)
{
    refreshStockAmounts();
    refreshStorage();
}

void StockPage::refreshStockAmounts()
{
    for (const auto& [resource, entry] : entries) {
        if (TextWidget* text = entry->getAmountText()) {
            text->setText(amountText(entry->getStock()));
            text->setFontStyle(pages::fontStyle(pages::StyleText));
        }
    }
}

void StockPage::refreshAfterChange()
{
    refreshStockAmounts();
    refreshStorage();
}

void StockPage::openDiscardPopup(const game::eco::Resource* resource)
{
    UiStack* stack = pages::windowStack(getPageContext());
    game::eco::GlobalStock* global = getGame() ? getGame()->getGlobalStock() : nullptr;
    if (!stack || !global) {
        return;
    }
    // The popup's callback holds a counted reference, so the page stays alive while the popup can
    // still report a discard.
    RefPtr<StockPage> self(this);
    DiscardResourcePopupWidget* popup = DiscardResourcePopupWidget::create(
        global, resource, [self](const game::eco::Resource* discarded, float amount) {
            // The callback delivers the resource first and the amount second, while
            // discardResource takes them the other way round.
            self->discardResource(amount, discarded);
        });
    if (popup) {
        stack->push(popup);
    }
}

// The sound plays first, even if no stock is found for the resource. A negative amount is raised
// to 0, so a discard can't add to the stock.
void StockPage::discardResource(float amount, const game::eco::Resource* resource)
{
    UiSoundPlayer::play(DiscardSound);
    game::eco::GlobalStock* global = getGame() ? getGame()->getGlobalStock() : nullptr;
    if (game::eco::Stock* stock = global ? global->getStock(resource) : nullptr) {
        // A stock's take clamps to 0 and to the room the other stocks leave, and tells the
        // listeners when the whole-unit amount changed.
        stock->take(std::max(amount, 0.0f));
    }
    // Refreshes without relying on the listeners, which stay silent when the whole-unit amount is
    // unchanged, as when 12.6 drops to 12.2.
    refreshAfterChange();
}

} // namespace vhui

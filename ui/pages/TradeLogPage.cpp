/*
 * Turns the log of the automatic trade into a table. The factory chooses between a message page
 * and the log page; build() then creates the table, walks a copy of the log through addEntryRow()
 * and puts a header above the scrolling rows. The column ids set in createTable() tie everything
 * together, since row cells and header cells are placed by the same strings. lastPass carries the
 * pass id from one entry to the next, so entries must be added in log order.
 */
#include "ui/pages/TradeLogPage.h"

#include "framework/format/NumberFormatter.h"
#include "game/eco/AutoTrade.h"
#include "game/eco/Resource.h"
#include "game/instance/GameInstance.h"
#include "ui/framework/BorderLayoutWidget.h"
#include "ui/framework/IconWithTextWidget.h"
#include "ui/framework/StackLayoutWidget.h"
#include "ui/framework/TableExtensions.h"
#include "ui/pages/PageParts.h"
#include "ui/toolkit/DividerWidgets.h"
#include "ui/toolkit/MakeWidget.h"
#include "ui/toolkit/SelectorWidgets.h"
#include "ui/toolkit/UiScrollLayerWidget.h"
#include "ui/window/MenuWindowPattern.h"
#include "ui/window/SimpleMessagePage.h"

#include <cmath>

namespace vhui {

using namespace glimmerix::ui;

namespace {

std::string integerText(double value)
{
    return glimmerix::NumberFormatter::getInstance()->formatInteger(pages::toInt64(value));
}

// The transform lets the two headers differ in direction as well as in image: the buy arrow is
// shown as it is, the sell arrow mirrored.
Widget* arrowOverStock(const char* arrow, int transform)
{
    auto* stack = makeWidget<StackLayoutWidget>();
    stack->addChild(pages::makeImage("info_icon_stock_single.png"));
    ImageWidget* image = pages::makeImage(arrow);
    image->setHorizontalAlignment(AlignRight);
    image->setVerticalAlignment(AlignBottom);
    image->setImageTransform(transform);
    stack->addChild(image);
    return stack;
}

} // namespace

window::PageView* TradeLogPageFactory::operator()(const window::Tab& tab, window::PageContext context) const
{
    const game::eco::AutoTrade* autoTrade =
        context.gameInstance ? context.gameInstance->getAutoTrade() : nullptr;
    // A missing automatic trade is treated like an empty log, so the log page is made only when
    // there is at least one entry.
    if (!autoTrade || autoTrade->getLog().empty()) {
        return SimpleMessagePage::create(tab, context, "T_AUTOTRADE_NO_TRADES_YET");
    }
    RefPtr<TradeLogPage> page = window::makePage<TradeLogPage>(tab, context);
    return window::nameAfterTab(page.get(), tab);
}

TableLayoutWidget* TradeLogPage::createTable()
{
    auto* made = makeWidget<TableLayoutWidget>();
    made->setHorizontalAlignment(AlignFill);
    made->addColumn(TableLayoutWidget::Column("resource", 3, AlignLeft, AlignCentre));
    made->addColumn(TableLayoutWidget::Column("buy_amount", 1, AlignCentre, AlignCentre));
    made->addColumn(TableLayoutWidget::Column("sell_amount", 1, AlignCentre, AlignCentre));
    made->addColumn(TableLayoutWidget::Column("coins", 2, AlignRight, AlignCentre));
    return made;
}

void TradeLogPage::addEntryRow(const game::eco::AutoTradeLogEntry& entry)
{
    // A change of id starts a new group. With ids 7, 7, 6 and lastPass set to 7 by build(), only
    // the third entry gets the divider and gap rows before it.
    if (entry.id != lastPass) {
        lastPass = entry.id;
        TableLayoutWidget::Row dividers;
        TableLayoutWidget::Row gap;
        // Every column needs its own divider and empty frame, because each cell holds a separate
        // widget.
        for (const TableLayoutWidget::Column& column : table->getColumns()) {
            auto* divider = makeWidget<DividerHorizontalSoftWidget>();
            divider->setHorizontalAlignment(AlignFill);
            dividers.cells[column.id] = divider;
            gap.cells[column.id] = pages::makeFrame(nullptr);
        }
        table->addRow(dividers);
        table->addRow(gap);
    }
    TableLayoutWidget::Row row;
    auto* resource = makeWidget<IconWithTextWidget>();
    resource->setIcon(entry.resource ? entry.resource->getIconFile() : std::string());
    resource->setText(entry.resource ? entry.resource->getName() : std::string());
    resource->setFontStyle(pages::fontStyle(pages::StyleText));
    resource->setHorizontalAlignment(AlignLeft);
    row.cells["resource"] = resource;
    // Cuts towards zero, so 3.7 units show as 3 and -3.7 as -3. The sign tests below use the uncut
    // amount: 0.4 bought units show as "+0", while an amount of exactly 0 gives "-" in both
    // columns.
    const double units = std::trunc(double(entry.amount));
    row.cells["buy_amount"] = entry.amount > 0.0f
                                  ? pages::makeText("+" + integerText(units), pages::StyleGain)
                                  : pages::makeText("-", pages::StyleText);
    row.cells["sell_amount"] = entry.amount < 0.0f ? pages::makeText(integerText(units), pages::StyleSale)
                                                   : pages::makeText("-", pages::StyleText);
    auto* coins = makeWidget<IconWithTextWidget>();
    coins->setIcon(game::eco::Resources::coins.getIconFile());
    // Only the plus sign is added by hand; a negative price brings its own minus. A price of 0
    // gets no sign and the sale style.
    coins->setText((entry.price > 0 ? "+" : "") + integerText(entry.price));
    coins->setFontStyle(pages::fontStyle(entry.price > 0 ? pages::StyleGain : pages::StyleSale));
    coins->setHorizontalAlignment(AlignRight);
    row.cells["coins"] = coins;
    auto* widget = makeWidget<TradeLogEntryWidget>();
    // The row widget is what makes a row focusable; the list keeps a reference to each for
    // getEntryWidgets().
    entryWidgets.emplace_back(widget);
    row.rowWidget = widget;
    table->addRow(row);
}

void TradeLogPage::build()
{
    PageContentWidget::build();
    table = createTable();
    const game::GameInstance* game = getPageContext().gameInstance;
    const game::eco::AutoTrade* autoTrade = game ? game->getAutoTrade() : nullptr;
    if (autoTrade && !autoTrade->getLog().empty()) {
        const std::deque<game::eco::AutoTradeLogEntry> log = autoTrade->getLog();
        // Starting from the first entry's own id keeps a divider from appearing above the first
        // row.
        lastPass = log.front().id;
        for (const game::eco::AutoTradeLogEntry& entry : log) {
            addEntryRow(entry);
        }
    }

    auto* header = makeWidget<TableLayoutExternalRowWidget>();
    header->setTable(table.get());
    header->setCell("resource",
                    pages::makeText("T_STATISTICS_MENU_SUBCATEGORY_TRADE_RESOURCES", 2, AlignLeft));
    header->setCell("buy_amount", arrowOverStock("trade_arrow_green.png", ImageWidget::TransformNone));
    header->setCell("sell_amount", arrowOverStock("trade_arrow_red.png", ImageWidget::MirroredVertically));
    header->setCell("coins", pages::makeText(game::eco::Resources::coins.getName(), 2, AlignRight));
    LinearLayoutWidget* top = pages::makeTableTop(table.get(), header);

    StackLayoutWidget* body = pages::makeTableBody(table.get(), table.get());
    auto* selector = makeWidget<SubmenuSelectorWidget>();
    selector->setContent(body);
    auto* scroll = makeWidget<UiScrollLayerWidget>();
    scroll->setHorizontalAlignment(AlignFill);
    scroll->setVerticalAlignment(AlignFill);
    scroll->setContent(selector);

    auto* border = makeWidget<BorderLayoutWidget>();
    border->setHorizontalAlignment(AlignFill);
    // The header sits outside the scroll layer, so it stays in view while the rows move.
    border->setTop(top);
    border->setCenter(scroll);
    getContentBody()->setContent(border);
}

} // namespace vhui

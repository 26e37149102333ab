/*
 * Fills a table with one focusable row per listed resource and reports the chosen one to the
 * opener through callbacks. setup() has to store the stock and the callbacks before build() runs,
 * because build() reads the amounts and asks canSelect just once for each row. A row's action goes
 * through select() to choose(), which calls onSelect and takes the popup off its stack; onHidden()
 * then tells the opener that it is gone.
 */
#include "ui/pages/AutoTradeResourcePopupWidget.h"

#include "framework/resources/ResourceManager.h"
#include "game/eco/GlobalStock.h"
#include "game/eco/Resource.h"
#include "game/eco/Stock.h"
#include "ui/framework/BorderLayoutWidget.h"
#include "ui/framework/StackLayoutWidget.h"
#include "ui/pages/PageParts.h"
#include "ui/toolkit/DividerWidgets.h"
#include "ui/toolkit/MakeWidget.h"
#include "ui/toolkit/SelectorWidgets.h"
#include "ui/toolkit/UiScrollLayerWidget.h"

#include <algorithm>

namespace vhui {

using namespace glimmerix::ui;

namespace {

// A function-local static is built on first use, so a source can be set at any point of start-up.
// While it holds no function, greyed icons take their state from the ResourceManager.
AutoTradeResourcePopupWidget::ShaderSource& grayscaleSource()
{
    static AutoTradeResourcePopupWidget::ShaderSource source;
    return source;
}

} // namespace

void AutoTradeResourcePopupWidget::setGrayscaleSource(ShaderSource source)
{
    grayscaleSource() = std::move(source);
}

// The row keeps a plain pointer to the popup: the popup already holds its rows through RefPtr, and
// a counted reference back would form a cycle that is never freed.
AutoTradeResourcePopupWidget::ResourceRowEntry::ResourceRowEntry(AutoTradeResourcePopupWidget* owner,
                                                                 const game::eco::Resource* listed,
                                                                 bool canChoose)
    : popup(owner), resource(listed), selectable(canChoose)
{
}

void AutoTradeResourcePopupWidget::ResourceRowEntry::build()
{
    Widget::build();
    setFocusable(true);
    selectAction = Action("command.action");
    selectAction.setText("T_AUTOTRADE_SELECT_RESOURCE");
    selectAction.setEnabled(selectable);
    selectAction.setHandler([this] { select(); });
    addAction(selectAction);
}

void AutoTradeResourcePopupWidget::ResourceRowEntry::select()
{
    // select() is public and can be reached without the action, so the refusal is checked here
    // again.
    if (selectable && popup) {
        popup->choose(resource);
    }
}

AutoTradeResourcePopupWidget* AutoTradeResourcePopupWidget::create(game::eco::GlobalStock* globalStock,
                                                                   CanSelect canSelect, OnSelect onSelect,
                                                                   OnClosed onClosed)
{
    return makeSetUpWidget<AutoTradeResourcePopupWidget>(globalStock, std::move(canSelect),
                                                         std::move(onSelect), std::move(onClosed));
}

void AutoTradeResourcePopupWidget::setup(game::eco::GlobalStock* global, CanSelect select, OnSelect selected,
                                         OnClosed closed)
{
    globalStock = global;
    canSelect = std::move(select);
    onSelect = std::move(selected);
    onClosed = std::move(closed);
}

void AutoTradeResourcePopupWidget::build()
{
    MessageBoxBaseWidget::build();
    const Borders& border = getContentFrame()->getInnerBorder();
    if (border.left != 20.0f || border.right != 20.0f || border.top != 20.0f || border.bottom != 20.0f) {
        getContentFrame()->setInnerBorder(20.0f, 20.0f, 20.0f, 20.0f);
    }
    table = makeWidget<TableLayoutWidget>();
    table->setHorizontalAlignment(AlignFill);
    table->setHGap(10.0f);
    table->setVGap(4.0f);
    table->setTableSelectionHighlight(2);
    table->addColumn(TableLayoutWidget::Column("icon"));
    table->addColumn(TableLayoutWidget::Column("name"));
    table->addColumn(TableLayoutWidget::Column("stock"));
    table->setFocusable(true);
    table->setFocusContainer(true);

    // The resources are gathered in a separate list, so sorting leaves the stock's own order
    // alone. Without a stock the list stays empty and the popup opens with no rows.
    std::vector<const game::eco::Resource*> listed;
    if (globalStock) {
        for (const game::eco::Stock* stock : globalStock->getStocks()) {
            listed.push_back(stock->getResource());
        }
    }
    // std::sort is not stable: two resources with the same sort key may come in either order.
    std::sort(listed.begin(), listed.end(), [](const game::eco::Resource* a, const game::eco::Resource* b) {
        return a->getSortKey() < b->getSortKey();
    });
    for (const game::eco::Resource* resource : listed) {
        // Compared by address, so this relies on the stocks pointing at the shared Resources
        // objects.
        if (resource != &game::eco::Resources::prestige && resource != &game::eco::Resources::coins) {
            addResourceRow(resource);
        }
    }

    auto* top = pages::makeLinear(0);
    top->setHorizontalAlignment(AlignFill);
    top->addChild(pages::makeText("T_AUTOTRADE_SELECT_RESOURCE", 2, AlignCentre));
    auto* upper = makeWidget<DividerHorizontalSoftWidget>();
    upper->setHorizontalAlignment(AlignFill);
    top->addChild(upper);
    auto* selector = makeWidget<SubmenuSelectorWidget>();
    selector->setContent(table.get());
    auto* scroll = makeWidget<UiScrollLayerWidget>();
    scroll->setHorizontalAlignment(AlignFill);
    scroll->setVerticalAlignment(AlignFill);
    scroll->setContent(selector);
    auto* lower = makeWidget<DividerHorizontalSoftWidget>();
    lower->setHorizontalAlignment(AlignFill);
    auto* layout = makeWidget<BorderLayoutWidget>();
    layout->setHorizontalAlignment(AlignFill);
    layout->setTop(top);
    layout->setCenter(scroll);
    layout->setBottom(lower);
    contentFrame = pages::makeFrame(layout, 400.0f, 400.0f);
    getCostsColumn()->addChild(contentFrame.get());
}

void AutoTradeResourcePopupWidget::addResourceRow(const game::eco::Resource* resource)
{
    // Without a canSelect function every listed resource can be chosen. The answer is fixed once
    // the row is built; it sets the text style, the icon's shader and the row's action.
    const bool selectable = canSelect ? canSelect(resource) : true;
    const int style = selectable ? pages::StyleText : pages::StyleQuiet;
    ImageWidget* icon = pages::makeImage(resource->getIconFile());
    icon->setVerticalAlignment(AlignCentre);
    icon->setHorizontalAlignment(AlignRight);
    if (!selectable) {
        icon->setShader(grayscaleSource()
                            ? grayscaleSource()()
                            : util::ResourceManager::getInstance()->getGLProgramState("grayscale", 1));
    }
    auto* iconStack = makeWidget<StackLayoutWidget>();
    iconStack->addChild(icon);
    TextWidget* name = pages::makeText(resource->getName(), style, AlignLeft);
    const game::eco::Stock* stock = globalStock ? globalStock->getStock(resource) : nullptr;
    TextWidget* amount =
        pages::makeText(pages::decimalText(pages::unreservedAmount(stock)), style, AlignRight);
    amount->setMargins(0.0f, 10.0f, 0.0f, 0.0f);

    auto* row = new ResourceRowEntry(this, resource, selectable);
    // A new object starts with one reference. If init() fails, that one is released and the
    // resource gets no row; otherwise autorelease() gives it up later and rows keeps the widget
    // alive.
    if (!row->init()) {
        row->release();
        return;
    }
    row->autorelease();
    rows.emplace_back(row);
    TableLayoutWidget::Row tableRow;
    tableRow.cells["icon"] = iconStack;
    tableRow.cells["name"] = name;
    tableRow.cells["stock"] = amount;
    tableRow.rowWidget = row;
    table->addRow(tableRow);
}

void AutoTradeResourcePopupWidget::choose(const game::eco::Resource* resource)
{
    // The callback or leaving the stack may drop the last other reference to the popup, so hold
    // keeps it alive until the end of the function.
    RefPtr<AutoTradeResourcePopupWidget> hold(this);
    if (onSelect) {
        // Calling a copy keeps the running function intact if the callback leads to setup()
        // replacing onSelect.
        const OnSelect callback = onSelect;
        callback(resource);
    }
    pages::leaveStack(this);
}

void AutoTradeResourcePopupWidget::onHidden()
{
    RefPtr<AutoTradeResourcePopupWidget> hold(this);
    // The base class finishes its own hiding first, so the opener's callback, which may let go of
    // the popup, runs last.
    MessageBoxBaseWidget::onHidden();
    if (onClosed) {
        const OnClosed callback = onClosed;
        callback();
    }
}

} // namespace vhui

/*
 * Builds a resource list page from a fixed skeleton into which subclasses put their own parts.
 * build() asks the subclass for the table and header cells, makes one entry per listed resource,
 * lets the subclass fill the row, and then sets header, scrolling table and footer into a border
 * layout. The entries map ties a resource to its row widget by plain pointer, so that later code
 * can reach a row without searching the table. An entry gets its page and stock through setup()
 * before init() runs.
 */
#include "ui/pages/ResourceListPageBase.h"

#include "engine/2d/Sprite.h"
#include "framework/format/NumberFormatter.h"
#include "game/eco/GlobalStock.h"
#include "game/eco/PriceList.h"
#include "game/eco/Resource.h"
#include "game/eco/Stock.h"
#include "game/instance/GameInstance.h"
#include "ui/framework/BorderLayoutWidget.h"
#include "ui/framework/StackLayoutWidget.h"
#include "ui/framework/TableExtensions.h"
#include "ui/pages/PageParts.h"
#include "ui/toolkit/MakeWidget.h"
#include "ui/toolkit/SelectorWidgets.h"
#include "ui/toolkit/TextStyles.h"
#include "ui/toolkit/ToolkitImages.h"
#include "ui/toolkit/UiScrollLayerWidget.h"

#include <algorithm>
#include <sstream>

namespace vhui {

using namespace glimmerix::ui;

namespace {

constexpr int SelectionColour = 18;

} // namespace

// --- TradeEntryWidget ---

ResourceListPageBase::TradeEntryWidget::~TradeEntryWidget()
{
    // Gives back the reference taken in build(); the pointer is still null if build() never ran.
    if (selectionFrame) {
        selectionFrame->release();
    }
}

void ResourceListPageBase::TradeEntryWidget::build()
{
    Widget::build();
    setFocusable(true);
    selectionFrame = createSprite(SelectionImage);
    // An empty sprite stands in when the image can't be made, so the calls below have an object to
    // work on.
    if (!selectionFrame) {
        selectionFrame = cocos2d::Sprite::create();
    }
    // The entry keeps a plain pointer to the sprite, so it holds a reference of its own; the
    // sprite then outlives its removal from the children and is still valid in onLayout and the
    // destructor.
    selectionFrame->retain();
    selectionFrame->setColor(pages::colorRgb(SelectionColour));
    selectionFrame->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
    selectionFrame->setVisible(false);
    // The negative z order draws the frame behind the row's content instead of over it.
    addChild(selectionFrame, -1);
}

// The frame is anchored at its centre, so it is placed at half the size: a row of 400 by 40 puts
// it at 200, 20 and stretches it to 400 by 40.
void ResourceListPageBase::TradeEntryWidget::onLayout(const cocos2d::Rect& rect)
{
    Widget::onLayout(rect);
    if (selectionFrame) {
        selectionFrame->setPosition(rect.size.width * 0.5f, rect.size.height * 0.5f);
        selectionFrame->setContentSize(rect.size);
    }
}

void ResourceListPageBase::TradeEntryWidget::setRowAction(const Action& action)
{
    // The old action is taken off first, or the row would answer to both. A row that had none yet
    // skips this step.
    if (rowAction) {
        removeAction(rowAction);
    }
    rowAction = action;
    addAction(rowAction);
}

// --- ResourceListPageBase ---

ResourceListPageBase::~ResourceListPageBase()
{
    table = nullptr;
    // The map holds plain pointers, so clearing it releases no widget. A subclass destructor runs
    // before this one and can still walk the entries.
    entries.clear();
}

// An id of "wood" with the suffix "icon" gives "res_wood_icon"; a null resource leaves the middle
// part empty.
std::string ResourceListPageBase::makeResourceWidgetId(const game::eco::Resource* resource,
                                                       const std::string& suffix)
{
    std::ostringstream out;
    out << "res_" << (resource ? resource->getId() : std::string()) << "_" << suffix;
    return out.str();
}

std::vector<const game::eco::Resource*> ResourceListPageBase::listedResources(game::GameInstance* game)
{
    std::vector<const game::eco::Resource*> listed;
    const game::eco::GlobalStock* global = game ? game->getGlobalStock() : nullptr;
    const game::eco::PriceList* prices = game ? game->getPriceList() : nullptr;
    // Without a stock or a price list the list is empty, and the page is still built, with its
    // header but no rows.
    if (!global || !prices) {
        return listed;
    }
    for (const game::eco::Stock* stock : global->getStocks()) {
        const game::eco::Resource* resource = stock->getResource();
        // Coins are ruled out by address and also by id, so another object with the same id is
        // left out too.
        if (resource && resource != &game::eco::Resources::coins && resource->getId() != "coins" &&
            prices->isTradeGood(resource)) {
            listed.push_back(resource);
        }
    }
    // std::sort isn't stable, so resources with equal sort keys may come in either order.
    std::sort(listed.begin(), listed.end(), [](const game::eco::Resource* a, const game::eco::Resource* b) {
        return a->getSortKey() < b->getSortKey();
    });
    return listed;
}

std::string ResourceListPageBase::amountText(const game::eco::Stock* stock)
{
    return glimmerix::NumberFormatter::getInstance()->formatInteger(
        pages::toInt64(pages::unreservedAmount(stock)));
}

ResourceListPageBase::TradeEntryWidget*
ResourceListPageBase::findEntry(const game::eco::Resource* resource) const
{
    // Uses find because operator[] would insert a null entry for an unlisted resource and isn't
    // allowed in a const method.
    const auto it = entries.find(resource);
    return it == entries.end() ? nullptr : it->second;
}

// A new entry starts with one reference. If init fails, release() destroys it; otherwise
// autorelease() hands that reference to the pool, and the entry lives on only if something retains
// it, such as the table its row goes into.
ResourceListPageBase::TradeEntryWidget*
ResourceListPageBase::createEntryWidget(const game::eco::Resource* resource)
{
    game::eco::GlobalStock* global = getGame() ? getGame()->getGlobalStock() : nullptr;
    game::eco::Stock* stock = global ? global->getStock(resource) : nullptr;
    auto* entry = new TradeEntryWidget();
    entry->setup(this, stock);
    if (!entry->init()) {
        entry->release();
        return nullptr;
    }
    entry->autorelease();
    auto* name = makeWidget<IconWithTextWidget>();
    name->setIcon(resource->getIconFile());
    name->setText(resource->getName());
    name->setFontStyle(pages::fontStyle(EntryTextStyle));
    name->setId(makeResourceWidgetId(resource, "icon"));
    entry->setNameWidget(name);
    entry->setAmountText(pages::makeText(amountText(stock), EntryTextStyle, AlignCentre));
    return entry;
}

void ResourceListPageBase::build()
{
    PageContentWidget::build();
    table = createTable();
    std::map<std::string, Widget*> header;
    createHeaderCells(header);

    for (const game::eco::Resource* resource : listedResources(getGame())) {
        TradeEntryWidget* entry = createEntryWidget(resource);
        // A resource whose entry fails is skipped whole: it gets neither a row nor a place in the
        // map.
        if (!entry) {
            continue;
        }
        TableLayoutWidget::Row row;
        createRowCells(row, resource, entry);
        if (!row.rowWidget) {
            row.rowWidget = entry;
        }
        // StockPage stops listening to its stocks by walking this map, so an entry that is made
        // but not recorded here would leave a listener behind.
        entries[resource] = entry;
        table->addRow(row);
    }

    // The header row is tied to the table but lies outside the scroll layer, so it stays in view
    // while the rows move.
    auto* headerRow = makeWidget<TableLayoutExternalRowWidget>();
    headerRow->setTable(table.get());
    for (const auto& [column, cell] : header) {
        headerRow->setCell(column, cell);
    }
    LinearLayoutWidget* top = pages::makeTableTop(table.get(), headerRow);

    auto* selector = makeWidget<SubmenuSelectorWidget>();
    selector->setContent(table.get());
    StackLayoutWidget* bodyStack = pages::makeTableBody(table.get(), selector);
    auto* scroll = makeWidget<UiScrollLayerWidget>();
    scroll->setHorizontalAlignment(AlignFill);
    scroll->setVerticalAlignment(AlignFill);
    scroll->setContent(bodyStack);

    auto* border = makeWidget<BorderLayoutWidget>();
    border->setHorizontalAlignment(AlignFill);
    border->setVerticalAlignment(AlignFill);
    border->setTop(top);
    border->setCenter(scroll);
    // A subclass may return null here, and the page then has no bottom part.
    if (Widget* footer = createFooter()) {
        border->setBottom(footer);
    }
    getContentBody()->setContent(border);
}

} // namespace vhui

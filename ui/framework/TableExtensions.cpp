/*
 * Widgets that align themselves with the columns or rows of a separate table: grid lines, row
 * backgrounds and a row of cells outside it. The base listens to the table, marks itself dirty on
 * a layout change and calls redraw once its own layout is valid, either at once or during a later
 * visit. Subclasses put their drawing, or the placing of their cells, into redraw and have to cope
 * with a null table. The link to the table is a plain pointer, kept valid by the listener calls.
 */
#include "ui/framework/TableExtensions.h"

#include "engine/2d/DrawNode.h"
#include "engine/2d/LayerColor.h"

#include <algorithm>
#include <cmath>

namespace glimmerix::ui {

// --- Base ---

TableLayoutExtensionBase::~TableLayoutExtensionBase()
{
    // Without this the table would go on notifying a destroyed listener.
    if (table) {
        table->removeListener(this);
    }
}

void TableLayoutExtensionBase::setTable(TableLayoutWidget* value)
{
    if (table && table != value) {
        table->removeListener(this);
    }
    table = value;
    if (table) {
        table->addListener(this);
    }
}

void TableLayoutExtensionBase::onTableLayoutChanged()
{
    dirty = true;
    refresh();
}

void TableLayoutExtensionBase::onTableLayoutDestroyed(TableLayoutWidget* destroyed)
{
    // The table is going away, so the pointer is only dropped; the destructor then has nothing to
    // unregister from.
    if (table == destroyed) {
        table = nullptr;
    }
}

void TableLayoutExtensionBase::refresh()
{
    // While this widget still waits for its own layout its rectangle is out of date, so the dirty
    // flag stays set and a later visit tries again.
    if (!dirty || needsLayout()) {
        return;
    }
    const cocos2d::Rect& rect = getLayoutRect();
    redraw(rect.origin.x, rect.origin.y, rect.size.width, rect.size.height, table);
    dirty = false;
}

void TableLayoutExtensionBase::visit(cocos2d::Renderer* renderer, const cocos2d::Mat4& parentTransform,
                                     uint32_t parentFlags)
{
    Widget::visit(renderer, parentTransform, parentFlags);
    refresh();
}

// --- Vertical grid ---

TableVerticalGridWidget::~TableVerticalGridWidget()
{
    if (drawNode) {
        drawNode->release();
    }
}

void TableVerticalGridWidget::build()
{
    drawNode = cocos2d::DrawNode::create(2.0f);
    if (drawNode) {
        drawNode->retain();
        addChild(drawNode);
    }
    // Build sets the mode, so a different one has to be chosen after it.
    mode = InnerBoundaries;
}

void TableVerticalGridWidget::onPropertyChanged(IForegroundColorProperty*, const cocos2d::Color4B*)
{
    if (TableLayoutWidget* t = getTable()) {
        // The colour is read only in redraw, which follows the table's layout notification, so the
        // change goes through the table.
        t->invalidateLayout();
    }
}

void TableVerticalGridWidget::redraw(float x, float y, float width, float height, TableLayoutWidget* table)
{
    // Clearing comes before the test for a table, so losing the table also removes the old lines.
    lineXs.clear();
    if (drawNode) {
        drawNode->clear();
    }
    const cocos2d::Color4B& c = getForegroundColor();
    const cocos2d::Color4F colour(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f);
    std::vector<int> listed = boundaries;
    if (mode == ListedBoundaries) {
        // The binary search below needs sorted input; sorting a copy leaves the order of the
        // member as it was given.
        std::sort(listed.begin(), listed.end());
    }
    if (!table) {
        return;
    }
    auto isListed = [&listed](int i) { return std::binary_search(listed.begin(), listed.end(), i); };
    auto line = [this, &colour](float lineX, const cocos2d::Vec2& from, const cocos2d::Vec2& to) {
        lineXs.push_back(lineX);
        if (drawNode) {
            drawNode->drawLine(from, to, colour);
        }
    };
    const auto& columns = table->getColumns();
    float previousRight = 0.0f;
    float lastX = -1.0f;
    for (size_t i = 0; i < columns.size(); ++i) {
        // Boundary i lies left of column i, in the middle of the gap: a column ending at 100 and
        // the next starting at 110 give a line at 105. Boundary 0 is measured from x 0.
        const float lineX = std::round((columns[i].left + previousRight) * 0.5f);
        // Updated before the skips below, so a boundary that is not drawn still provides the edge
        // for the next one.
        previousRight = columns[i].right;
        if (mode == InnerBoundaries && i == 0) {
            continue;
        }
        if (mode == ListedBoundaries && !isListed(int(i))) {
            continue;
        }
        // Very narrow columns can round to the same x; a second line there would darken a
        // translucent colour.
        if (lineX == lastX) {
            continue;
        }
        line(lineX, cocos2d::Vec2(lineX, 0.0f), cocos2d::Vec2(lineX, height));
        lastX = lineX;
    }
    // The boundary after the last column has the index columns.size(). With three columns,
    // InnerBoundaries draws 1 and 2, while AllBoundaries draws 0 to 3.
    const bool last = mode == AllBoundaries || (mode == ListedBoundaries && isListed(int(columns.size())));
    if (last) {
        const float lineX = std::round((width + previousRight) * 0.5f);
        if (lineX != lastX) {
            line(lineX, cocos2d::Vec2(lineX, height), cocos2d::Vec2(lineX, 0.0f));
        }
    }
}

// --- Rows background ---

TableRowsBackgroundWidgetBase::~TableRowsBackgroundWidgetBase()
{
    // Each non-null entry holds one reference taken in redraw.
    for (cocos2d::LayerColor* layer : rowLayers) {
        if (layer) {
            layer->release();
        }
    }
}

void TableRowsBackgroundWidgetBase::redraw(float x, float y, float width, float height,
                                           TableLayoutWidget* table)
{
    // Layers that rows no longer need collect here and are handed to later rows before new ones
    // are created. Entry i of rowLayers belongs to row i and is null when that row has no
    // background.
    std::vector<cocos2d::LayerColor*> pool;
    const size_t rowCount = table ? table->getRows().size() : 0;
    while (rowLayers.size() > rowCount) {
        if (rowLayers.back()) {
            pool.push_back(rowLayers.back());
        }
        rowLayers.pop_back();
    }
    rowLayers.resize(rowCount, nullptr);
    for (size_t i = 0; i < rowCount; ++i) {
        const TableLayoutWidget::Row& row = table->getRows()[i];
        const cocos2d::Color4B* colour = rowBackgroundColor(int(i), row);
        // A fully transparent colour counts as no background, so no layer is spent on it.
        const bool wanted = colour && colour->a != 0;
        if (wanted && !rowLayers[i]) {
            cocos2d::LayerColor* layer = nullptr;
            if (!pool.empty()) {
                // A pooled layer is still a child and still holds its reference, so it must be
                // neither added nor retained again.
                layer = pool.back();
                pool.pop_back();
                layer->setLocalZOrder(-2);
            } else {
                layer = cocos2d::LayerColor::create();
                // The entry stays null on failure, so the next redraw tries this row again.
                if (!layer) {
                    continue;
                }
                layer->retain();
                layer->setAnchorPoint(cocos2d::Vec2(0.0f, 0.0f));
                layer->setIgnoreAnchorPointForPosition(false);
                layer->setCascadeOpacityEnabled(true);
                layer->setCascadeColorEnabled(true);
                // The negative order draws the background behind siblings of order 0 and above.
                addChild(layer, -2);
            }
            layer->setPosition(cocos2d::Vec2(x, row.bottom));
            layer->setContentSize(cocos2d::Size(width, row.top - row.bottom));
            layer->setColor(cocos2d::Color3B(colour->r, colour->g, colour->b));
            layer->setOpacity(colour->a);
            rowLayers[i] = layer;
        } else if (!wanted && rowLayers[i]) {
            pool.push_back(rowLayers[i]);
            rowLayers[i] = nullptr;
        }
    }
    // What no row took over leaves the tree and gives up the reference held here.
    for (cocos2d::LayerColor* layer : pool) {
        layer->removeFromParentAndCleanup(true);
        layer->release();
    }
}

const cocos2d::Color4B*
TableRowsBackgroundInterleavedWidget::rowBackgroundColor(int index, const TableLayoutWidget::Row&)
{
    // Rows count from 0, so the second, fourth and so on are coloured.
    return index % 2 == 1 ? &getBackgroundColor() : nullptr;
}

void TableRowsBackgroundInterleavedWidget::onPropertyChanged(IBackgroundColorProperty*,
                                                             const cocos2d::Color4B*)
{
    if (TableLayoutWidget* t = getTable()) {
        t->invalidateLayout();
    }
}

// --- External row ---

void TableLayoutExternalRowWidget::build()
{
    // computeSize reports a width of 0, so the row relies on filling to get the full width.
    setHorizontalAlignment(AlignFill);
}

void TableLayoutExternalRowWidget::setCell(const std::string& column, Widget* cell)
{
    auto it = row.cells.find(column);
    if (it != row.cells.end() && it->second) {
        Widget* old = it->second.get();
        if (old == cell) {
            return;
        }
        // The old cell may have moved to another parent already; then it is no longer this row's
        // to detach.
        if (old->getParentWidget() == this) {
            detachChild(old);
            old->removeFromParentAndCleanup(false);
        }
    }
    if (cell) {
        attachChild(cell, this);
        row.cells[column] = cell;
    } else {
        // A null cell removes the entry instead of being stored, because computeSize and redraw
        // dereference each entry without a test.
        row.cells.erase(column);
    }
    invalidateLayout();
}

void TableLayoutExternalRowWidget::setRowWidget(Widget* widget)
{
    if (row.rowWidget.get() == widget) {
        return;
    }
    if (row.rowWidget && row.rowWidget->getParentWidget() == this) {
        detachChild(row.rowWidget.get());
        row.rowWidget->removeFromParentAndCleanup(false);
    }
    if (widget) {
        attachChild(widget, this);
    }
    row.rowWidget = widget;
    invalidateLayout();
}

cocos2d::Size TableLayoutExternalRowWidget::computeSize(float maxWidth, float maxHeight)
{
    float height = 0.0f;
    if (row.rowWidget) {
        height = std::max(height, row.rowWidget->measure(maxWidth, maxHeight).height);
    }
    for (const auto& cell : row.cells) {
        height = std::max(height, cell.second->measure(maxWidth, maxHeight).height);
    }
    // The table's columns decide the widths, so only the height counts: cells of 20 and 30 with a
    // row widget of 24 give 30.
    return cocos2d::Size(0.0f, height);
}

void TableLayoutExternalRowWidget::redraw(float x, float y, float width, float height,
                                          TableLayoutWidget* table)
{
    // The cells are placed here rather than in a layout method because they need the table's
    // finished columns. The row widget spans the whole row and is placed even without a table.
    if (row.rowWidget) {
        row.rowWidget->layout(cocos2d::Rect(0.0f, 0.0f, width, height));
    }
    if (!table) {
        return;
    }
    for (const auto& cell : row.cells) {
        const int index = table->indexOfColumn(cell.first);
        // A cell of a column the table does not have stays where it is.
        if (index < 0) {
            continue;
        }
        const TableLayoutWidget::Column& column = table->getColumns()[size_t(index)];
        // Each cell is aligned inside its column's span at full row height: a column from 40 to
        // 100 gives an area 60 wide.
        const cocos2d::Rect area(column.left, 0.0f, column.right - column.left, height);
        cocos2d::Rect placed(area.origin, cell.second->getMeasuredSize());
        placed = alignHorizontallyOr(area, placed, cell.second.get(), column.horizontalAlignment);
        placed = alignVerticallyOr(area, placed, cell.second.get(), column.verticalAlignment);
        cell.second->layout(placed);
    }
}

Widget* TableLayoutExternalRowWidget::findFocusNeighbour(Widget* from, int direction)
{
    TableLayoutWidget* table = getTable();
    // The row widget belongs to no column, so it has no neighbour to the left or right.
    if (!from || from == row.rowWidget.get() || !table) {
        return nullptr;
    }
    std::string columnId;
    bool found = false;
    for (const auto& cell : row.cells) {
        if (cell.second.get() == from) {
            columnId = cell.first;
            found = true;
            break;
        }
    }
    // A widget that is not a cell here, or whose column the table lacks, has no position to search
    // from.
    const int index = found ? table->indexOfColumn(columnId) : -1;
    if (index < 0) {
        return nullptr;
    }
    const auto& columns = table->getColumns();
    auto cellOf = [this](const std::string& id) -> Widget* {
        auto it = row.cells.find(id);
        return it == row.cells.end() ? nullptr : it->second.get();
    };
    // The walk follows the table's column order, not the order of the cell map, and passes over
    // empty columns and cells that refuse the focus. Other directions leave the row and return
    // null.
    if (direction == FocusLeft) {
        for (int c = index - 1; c >= 0; --c) {
            Widget* w = cellOf(columns[size_t(c)].id);
            if (w && w->canTakeFocus(direction)) {
                return w;
            }
        }
    } else if (direction == FocusRight) {
        for (int c = index + 1; c < int(columns.size()); ++c) {
            Widget* w = cellOf(columns[size_t(c)].id);
            if (w && w->canTakeFocus(direction)) {
                return w;
            }
        }
    }
    return nullptr;
}

Widget* TableLayoutExternalRowWidget::findEntryFocus(int direction)
{
    if (TableLayoutWidget* table = getTable()) {
        const auto& columns = table->getColumns();
        const int count = int(columns.size());
        for (int k = 0; k < count; ++k) {
            // Focus moving left enters from the right: with three columns the order is 2, 1, 0,
            // and for other directions 0, 1, 2.
            const int c = direction == FocusLeft ? count - 1 - k : k;
            auto it = row.cells.find(columns[size_t(c)].id);
            if (it != row.cells.end() && it->second && it->second->canTakeFocus(direction)) {
                return it->second.get();
            }
        }
    }
    // The row widget is the fallback when no cell takes the focus, and the only candidate without
    // a table.
    if (row.rowWidget && row.rowWidget->canTakeFocus(direction)) {
        return row.rowWidget.get();
    }
    return nullptr;
}

} // namespace glimmerix::ui

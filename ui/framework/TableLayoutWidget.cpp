/*
 * Measures a table's cells, shares the width among the columns by weight, places cells and row
 * widgets, and answers focus and highlight requests on the same grid. computeSize and onLayout
 * both start from measureCells; onLayout then gets the column widths from distributeColumnWidths,
 * stores the edges in columns and rows, and tells the listeners if an edge moved.
 * adjustDescendantBounds reads those stored edges, so it depends on an earlier layout. The focus
 * searches go by row and column index through getCell, and findFocusNeighbour also keeps a column
 * between calls in rememberedColumn.
 */
#include "ui/framework/TableLayoutWidget.h"

#include "ui/framework/UiManager.h"

#include <algorithm>
#include <cmath>

namespace glimmerix::ui {

TableLayoutWidget::~TableLayoutWidget()
{
    // Siblings die in no fixed order: extensions that outlive the table must not call it.
    const std::vector<TableLayoutListener*> listeners = getListeners();
    // The loop runs over a copy, so a listener that unregisters during the call does not disturb
    // it.
    for (TableLayoutListener* listener : listeners) {
        listener->onTableLayoutDestroyed(this);
    }
}

// A known id replaces the column in place, so its index and the column order stay the same and ids
// stay unique. The stored edges are overwritten too (0 for a fresh Column) until the next onLayout
// sets them.
void TableLayoutWidget::addColumn(const Column& column)
{
    const int index = indexOfColumn(column.id);
    if (index >= 0) {
        columns[size_t(index)] = column;
    } else {
        columns.push_back(column);
    }
    flagLayout();
}

void TableLayoutWidget::addRow(const Row& row)
{
    // Row widget and cells all become children of the table; a null cell is skipped here but keeps
    // its entry in the map.
    if (row.rowWidget) {
        attachChild(row.rowWidget.get(), this);
    }
    for (const auto& cell : row.cells) {
        if (cell.second) {
            attachChild(cell.second.get(), this);
        }
    }
    // Only the widgets are taken over. The edges start at 0 whatever the argument holds, and
    // onLayout sets them.
    Row copy;
    copy.cells = row.cells;
    copy.rowWidget = row.rowWidget;
    rows.push_back(std::move(copy));
    flagLayout();
}

// Returns -1 for an unknown id, which callers must test before indexing. Because addColumn keeps
// ids unique, the search direction does not affect the result.
int TableLayoutWidget::indexOfColumn(const std::string& id) const
{
    for (int i = int(columns.size()) - 1; i >= 0; --i) {
        if (columns[size_t(i)].id == id) {
            return i;
        }
    }
    return -1;
}

// Matches only the cells and row widgets themselves, not widgets nested inside them. Callers must
// test `table` first, since the "nowhere" result also has column 0 and row 0. Column -1 is
// ambiguous: it marks a row widget, but also a cell whose column id is unknown, so callers compare
// with the row's rowWidget to tell them apart.
TableLayoutWidget::CellPosition TableLayoutWidget::findCell(const Widget* widget) const
{
    if (!widget) {
        return CellPosition{};
    }
    for (size_t r = 0; r < rows.size(); ++r) {
        for (const auto& cell : rows[r].cells) {
            if (cell.second.get() == widget) {
                return CellPosition{const_cast<TableLayoutWidget*>(this), indexOfColumn(cell.first), int(r)};
            }
        }
        if (rows[r].rowWidget.get() == widget) {
            return CellPosition{const_cast<TableLayoutWidget*>(this), -1, int(r)};
        }
    }
    return CellPosition{};
}

// Falls back to the row widget when the column is out of range or the row has no cell there, so
// column -1 or the column count asks for the row widget directly. The result may be null, and a
// row out of range gives null.
Widget* TableLayoutWidget::getCell(int column, int row) const
{
    if (row < 0 || row >= int(rows.size())) {
        return nullptr;
    }
    const Row& r = rows[size_t(row)];
    if (column < 0 || column >= int(columns.size())) {
        return r.rowWidget.get();
    }
    auto it = r.cells.find(columns[size_t(column)].id);
    if (it == r.cells.end() || !it->second) {
        return r.rowWidget.get();
    }
    return it->second.get();
}

// Each widget is offered the full width, not a column's share. Row widget widths are kept apart
// because they span the row and must not widen a single column, yet they raise the row's height
// like a cell does.
TableLayoutWidget::Measurements TableLayoutWidget::measureCells(float maxWidth, float maxHeight)
{
    Measurements m;
    m.columnWidths.assign(columns.size(), 0.0f);
    m.rowWidgetWidths.assign(rows.size(), 0.0f);
    m.rowHeights.assign(rows.size(), 0.0f);
    for (size_t r = 0; r < rows.size(); ++r) {
        const Row& row = rows[r];
        if (row.rowWidget) {
            const cocos2d::Size size = row.rowWidget->measure(maxWidth, maxHeight);
            m.rowWidgetWidths[r] = size.width;
            m.rowHeights[r] = std::max(m.rowHeights[r], size.height);
        }
        for (const auto& cell : row.cells) {
            const int column = indexOfColumn(cell.first);
            if (column < 0 || !cell.second) {
                continue;
            }
            const cocos2d::Size size = cell.second->measure(maxWidth, maxHeight);
            m.columnWidths[size_t(column)] = std::max(m.columnWidths[size_t(column)], size.width);
            m.rowHeights[r] = std::max(m.rowHeights[r], size.height);
        }
    }
    return m;
}

// Works in passes: each shares the remaining width by weight among the open columns, then fixes
// those whose share is below their measured width and takes that width off the rest. With 100
// available, no gaps, weights 1, 1, 2 and measured widths 40, 10, 10, the shares are 25, 25, 50;
// the first column is fixed at 40, and the other 60 splits into 20 and 40. If the measured widths
// do not fit, the result is wider than `available`.
std::vector<float> TableLayoutWidget::distributeColumnWidths(float available,
                                                             const std::vector<float>& measured) const
{
    const size_t count = std::min(columns.size(), measured.size());
    std::vector<float> widths(measured.begin(), measured.begin() + ptrdiff_t(count));
    std::vector<bool> fixed(count, false);
    const bool snap = UiManager::getInstance()->hasFlag(UiManager::SnapFlag);
    float remaining = available - float(count > 0 ? count - 1 : 0) * getHGap();
    bool finalPass = false;
    size_t fixedCount = 0;
    while (fixedCount < count) {
        int weightSum = 0;
        for (size_t i = 0; i < count; ++i) {
            if (!fixed[i]) {
                weightSum += std::max(0, columns[i].weight);
            }
        }
        float taken = 0.0f;
        float carry = 0.0f;
        for (size_t k = count; k-- > 0;) {
            if (fixed[k]) {
                continue;
            }
            const int weight = std::max(0, columns[k].weight);
            // Only weight-0 columns left: they have no share and keep their measured widths.
            float share = weightSum == 0 ? 0.0f : float(weight) * remaining / float(weightSum);
            if (carry != 0.0f) {
                share += carry;
                carry = 0.0f;
            }
            // Snapping keeps widths whole: the fraction cut off moves on to the next open column
            // to the left. Two columns of weight 1 in 101 get 50.5 each; the right one becomes 50
            // and the left one 51.
            if (snap) {
                const float whole = std::floor(share);
                carry += share - whole;
                share = whole;
            }
            if (finalPass) {
                widths[k] = std::max(share, measured[k]);
                fixed[k] = true;
                ++fixedCount;
                taken += widths[k];
            } else if (share < measured[k]) {
                widths[k] = measured[k];
                fixed[k] = true;
                ++fixedCount;
                taken += widths[k];
            } else {
                // Provisional: the column stays open, because a column fixed in this pass shrinks
                // what the next pass can share.
                widths[k] = share;
            }
        }
        // No width was taken, so the shares have settled and one last pass fixes every open
        // column. Without it the loop would not end, as columns with enough share are never fixed
        // otherwise.
        if (taken == 0.0f) {
            finalPass = true;
        }
        remaining -= taken;
    }
    return widths;
}

cocos2d::Size TableLayoutWidget::computeSize(float maxWidth, float maxHeight)
{
    const Borders& b = getInnerBorder();
    const Measurements m = measureCells(maxWidth - b.left - b.right, maxHeight - b.top - b.bottom);
    float width = 0.0f;
    for (float w : m.columnWidths) {
        width += w;
    }
    for (float w : m.rowWidgetWidths) {
        width = std::max(width, w);
    }
    // The check keeps the unsigned size() - 1 from wrapping around when there are no columns; the
    // rows below need the same.
    if (!columns.empty()) {
        width += float(columns.size() - 1) * getHGap();
    }
    float height = 0.0f;
    for (float h : m.rowHeights) {
        height += h;
    }
    if (!rows.empty()) {
        height += float(rows.size() - 1) * getVGap();
    }
    return cocos2d::Size(width + b.left + b.right, height + b.top + b.bottom);
}

// Measures again, since the width given here can differ from the one computeSize was asked about.
// All edges are stored before any child is placed, and listeners are called last, so they find the
// finished geometry.
void TableLayoutWidget::onLayout(const cocos2d::Rect& rect)
{
    const Borders& b = getInnerBorder();
    const cocos2d::Rect inner(rect.origin.x + b.left, rect.origin.y + b.bottom,
                              rect.size.width - b.left - b.right, rect.size.height - b.top - b.bottom);
    const Measurements m = measureCells(inner.size.width, inner.size.height);
    const std::vector<float> widths = distributeColumnWidths(inner.size.width, m.columnWidths);

    bool changed = false;
    // Compares exactly, so a layout that yields the same edges does not notify the listeners.
    auto store = [&changed](float& field, float value) {
        if (field != value) {
            field = value;
            changed = true;
        }
    };
    float left = inner.origin.x;
    for (size_t i = 0; i < columns.size(); ++i) {
        store(columns[i].left, left);
        store(columns[i].right, left + widths[i]);
        left += widths[i] + getHGap();
    }
    float bottom = inner.origin.y;
    // y grows upwards, so stacking starts with the last row at the bottom and row 0 ends on top.
    // Heights 20 and 30 with a gap of 5 from y 0 put row 1 at 0 to 30 and row 0 at 35 to 55. Rows
    // are not stretched; spare height stays above row 0.
    for (size_t r = rows.size(); r-- > 0;) {
        store(rows[r].bottom, bottom);
        store(rows[r].top, bottom + m.rowHeights[r]);
        bottom += m.rowHeights[r] + getVGap();
    }

    for (Row& row : rows) {
        const float rowHeight = row.top - row.bottom;
        if (row.rowWidget) {
            row.rowWidget->layout(cocos2d::Rect(inner.origin.x, row.bottom, inner.size.width, rowHeight));
        }
        for (const auto& cell : row.cells) {
            const int index = indexOfColumn(cell.first);
            if (index < 0 || !cell.second) {
                continue;
            }
            const Column& column = columns[size_t(index)];
            const cocos2d::Rect area(column.left, row.bottom, column.right - column.left, rowHeight);
            // Uses the size left by measureCells above: a cell keeps its measured size and is
            // aligned within its area, while a row widget gets the full inner width and row
            // height.
            cocos2d::Rect placed(area.origin, cell.second->getMeasuredSize());
            placed = alignHorizontallyOr(area, placed, cell.second.get(), column.horizontalAlignment);
            placed = alignVerticallyOr(area, placed, cell.second.get(), column.verticalAlignment);
            cell.second->layout(placed);
        }
    }

    if (changed) {
        // A copy: a listener may unregister itself.
        const std::vector<TableLayoutListener*> listeners = getListeners();
        for (TableLayoutListener* listener : listeners) {
            listener->onTableLayoutChanged();
        }
    }
}

// Highlight 1 widens a cell's bounds to its column and row, 2 to the whole row, 3 to the column
// over the full table height. A row widget gets the full width, and with 3 the full height as
// well. Other values, and widgets findCell does not know, leave the bounds untouched.
void TableLayoutWidget::adjustDescendantBounds(Widget* descendant, cocos2d::Rect& worldBounds)
{
    const CellPosition position = findCell(descendant);
    const int highlight = getTableSelectionHighlight();
    if (!position.table || highlight < 1 || highlight > 3) {
        return;
    }
    const bool isCell = position.column >= 0;
    // A cell of a column the table does not have is not widened.
    if (!isCell && descendant != rows[size_t(position.row)].rowWidget.get()) {
        return;
    }
    // The stored edges are in the table's own space, so the bounds are converted to it and back at
    // the end.
    cocos2d::Rect local = cocos2d::RectApplyAffineTransform(worldBounds, getWorldToNodeAffineTransform());
    float l = local.getMinX();
    float r = local.getMaxX();
    float bo = local.getMinY();
    float t = local.getMaxY();
    const Row& row = rows[size_t(position.row)];
    const float width = getLayoutRect().size.width;
    const float height = getLayoutRect().size.height;
    const bool columnSpan = isCell && highlight != 2;
    if (columnSpan) {
        const Column& column = columns[size_t(position.column)];
        // min and max only ever enlarge: in a column from 100 to 160, bounds of 90 to 130 become
        // 90 to 160.
        l = std::min(l, column.left);
        r = std::max(r, column.right);
    } else {
        l = std::min(l, 0.0f);
        r = std::max(r, width);
    }
    if (highlight == 3) {
        bo = std::min(bo, 0.0f);
        t = std::max(t, height);
    } else {
        bo = std::min(bo, row.bottom);
        t = std::max(t, row.top);
    }
    worldBounds = cocos2d::RectApplyAffineTransform(cocos2d::Rect(l, bo, r - l, t - bo),
                                                    getNodeToWorldAffineTransform());
}

Widget* TableLayoutWidget::findFocusNeighbour(Widget* from, int direction)
{
    const CellPosition position = findCell(from);
    if (!position.table) {
        return nullptr;
    }
    const bool isRowWidget = from == rows[size_t(position.row)].rowWidget.get();
    // A cell whose column the table does not have has no place to move from.
    if (!isRowWidget && position.column < 0) {
        return nullptr;
    }
    int dc = 0;
    int dr = 0;
    switch (direction) {
    case FocusLeft:
        dc = -1;
        break;
    case FocusRight:
        dc = 1;
        break;
    case FocusUp:
        dr = -1;
        break;
    case FocusDown:
        dr = 1;
        break;
    default:
        return nullptr;
    }
    // A row widget spans all columns, so it has no neighbour to the side within the table.
    if (isRowWidget && dc != 0) {
        return nullptr;
    }
    // A row widget has no column of its own, so a vertical move from it resumes in the remembered
    // one, or in -1 if there is none.
    int column = isRowWidget ? rememberedColumn : position.column;
    int row = position.row;
    column += dc;
    row += dr;
    const int columnCount = int(columns.size());
    const int rowCount = int(rows.size());
    while (row >= 0 && row < rowCount && column >= -1 && column < columnCount) {
        Widget* cell = getCell(column, row);
        if (cell && cell->canTakeFocus(direction)) {
            return cell;
        }
        // Column -1 names no single cell, so the row is searched from the left and the column
        // found is remembered. The row widget is excluded because getCell returns it for empty
        // cells.
        if (column == -1) {
            for (int c = 0; c < columnCount; ++c) {
                Widget* candidate = getCell(c, row);
                if (candidate && candidate != from && candidate != rows[size_t(row)].rowWidget.get() &&
                    candidate->canTakeFocus(direction)) {
                    rememberedColumn = c;
                    return candidate;
                }
            }
        }
        Widget* rowWidget = rows[size_t(row)].rowWidget.get();
        if (rowWidget && rowWidget->canTakeFocus(direction)) {
            // Remembers the column whose cell refused the focus: after moving down column 2 onto
            // this row widget, the next move down tries column 2 again.
            if (column != -1) {
                rememberedColumn = column;
            }
            return rowWidget;
        }
        column += dc;
        row += dr;
    }
    return nullptr;
}

Widget* TableLayoutWidget::findEntryFocus(int direction)
{
    const int columnCount = int(columns.size());
    const int rowCount = int(rows.size());
    auto takes = [direction](Widget* w) { return w && w->canTakeFocus(direction); };
    switch (direction) {
    case FocusLeft:
        // Starts one past the last column, where getCell gives the row widgets, so these are tried
        // before the cells from right to left.
        for (int c = columnCount; c >= 0; --c) {
            for (int r = 0; r < rowCount; ++r) {
                Widget* w = getCell(c, r);
                if (takes(w)) {
                    return w;
                }
            }
        }
        return nullptr;
    case FocusRight:
        for (int c = 0; c < columnCount; ++c) {
            for (int r = 0; r < rowCount; ++r) {
                Widget* w = getCell(c, r);
                if (takes(w)) {
                    return w;
                }
            }
        }
        return nullptr;
    case FocusUp:
    case FocusNone:
    case FocusDown: {
        const bool up = direction == FocusUp;
        // Moving up enters from the last row, otherwise from the first. The upward start of
        // rowCount is one too high and is skipped by the check below.
        for (int r = up ? rowCount : 0; up ? r >= 0 : r < rowCount; r += up ? -1 : 1) {
            if (r >= rowCount) {
                continue;
            }
            for (int c = 0; c < columnCount; ++c) {
                Widget* w = getCell(c, r);
                if (takes(w)) {
                    return w;
                }
            }
            // Reached when the cells all refused or the table has no columns; an empty cell would
            // already have offered the row widget through getCell.
            if (takes(rows[size_t(r)].rowWidget.get())) {
                return rows[size_t(r)].rowWidget.get();
            }
        }
        return nullptr;
    }
    default:
        return nullptr;
    }
}

} // namespace glimmerix::ui

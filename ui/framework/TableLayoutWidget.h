// Rows and named columns. Columns share the table's width by integer weight but never become
// narrower than their widest cell; rows take the height of their tallest cell and stack from the
// top. A row may carry a row widget spanning the whole row. Listeners hear when the edges of the
// columns or rows moved (the table extensions redraw then); the focus highlight of a cell widens
// to the cell, row or column, and the focus moves cell by cell.
//
// A cell whose column id names no column of the table is kept but neither measured nor placed.
#pragma once

#include "framework/core/ListenerSupport.h"
#include "ui/framework/Properties.h"
#include "ui/framework/Widget.h"

#include <map>
#include <string>
#include <vector>

namespace glimmerix::ui {

class TableLayoutWidget;

class TableLayoutListener {
public:
    virtual ~TableLayoutListener() = default;
    virtual void onTableLayoutChanged() {}
    // The table is being destroyed; a listener that keeps a pointer to it lets go.
    virtual void onTableLayoutDestroyed(TableLayoutWidget* table) {}
};

class TableLayoutWidget : public Widget,
                          public ITableSelectionHighlightProperty,
                          public IInnerBorderProperty,
                          public IHGapProperty,
                          public IVGapProperty,
                          public glimmerix::ListenerSupport<TableLayoutListener> {
public:
    struct Column {
        Column() = default;
        Column(std::string id, int weight = 1, int horizontalAlignment = AlignCentre,
               int verticalAlignment = AlignCentre)
            : id(std::move(id)), weight(weight), horizontalAlignment(horizontalAlignment),
              verticalAlignment(verticalAlignment)
        {
        }
        std::string id;
        int weight = 1;
        int horizontalAlignment = AlignCentre;
        int verticalAlignment = AlignCentre;
        float left = 0.0f;
        float right = 0.0f;
    };

    struct Row {
        std::map<std::string, RefPtr<Widget>> cells;
        RefPtr<Widget> rowWidget;
        float top = 0.0f;
        float bottom = 0.0f;
    };

    // Where a widget sits: a cell (column >= 0), a row widget (column -1) or nowhere (table null).
    struct CellPosition {
        TableLayoutWidget* table = nullptr;
        int column = 0;
        int row = 0;
    };

    struct Measurements {
        std::vector<float> columnWidths;
        std::vector<float> rowWidgetWidths;
        std::vector<float> rowHeights;
    };

    void addColumn(const Column& column);
    void addRow(const Row& row);
    int indexOfColumn(const std::string& id) const;
    CellPosition findCell(const Widget* widget) const;
    Widget* getCell(int column, int row) const;
    Measurements measureCells(float maxWidth, float maxHeight);
    // The widths the columns get in `available`, starting from the measured widths.
    std::vector<float> distributeColumnWidths(float available, const std::vector<float>& measured) const;

    const std::vector<Column>& getColumns() const { return columns; }
    const std::vector<Row>& getRows() const { return rows; }
    int getRememberedColumn() const { return rememberedColumn; }
    void setRememberedColumn(int column) { rememberedColumn = column; }

    cocos2d::Size computeSize(float maxWidth, float maxHeight) override;
    void onLayout(const cocos2d::Rect& rect) override;
    void adjustDescendantBounds(Widget* descendant, cocos2d::Rect& worldBounds) override;
    Widget* findFocusNeighbour(Widget* from, int direction) override;
    Widget* findEntryFocus(int direction) override;

protected:
    TableLayoutWidget() = default;
    ~TableLayoutWidget() override;

    void flagLayout() { invalidateLayout(); }
    void onPropertyChanged(ITableSelectionHighlightProperty*, const int*) override { flagLayout(); }
    void onPropertyChanged(IInnerBorderProperty*, const Borders*) override { flagLayout(); }
    void onPropertyChanged(IHGapProperty*, const float*) override { flagLayout(); }
    void onPropertyChanged(IVGapProperty*, const float*) override { flagLayout(); }

private:
    int rememberedColumn = -1;
    std::vector<Column> columns;
    std::vector<Row> rows;
};

} // namespace glimmerix::ui

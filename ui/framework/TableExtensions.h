// Widgets that follow a table's geometry and draw what lines up with its columns and rows: grid
// lines between columns, a background on every second row, and one more row (a header or a
// footer) outside the table laid out by its columns. They sit over the table with the same
// origin (a sibling in a stack, say) and redraw when the table reports moved edges, or at their
// next draw when their own layout is still pending then.
#pragma once

#include "ui/framework/Properties.h"
#include "ui/framework/TableLayoutWidget.h"

#include <vector>

namespace cocos2d {
class DrawNode;
class LayerColor;
} // namespace cocos2d

namespace glimmerix::ui {

class TableLayoutExtensionBase : public Widget, public TableLayoutListener {
public:
    // Follows `table` (not owned) and registers with it once.
    void setTable(TableLayoutWidget* table);
    TableLayoutWidget* getTable() const { return table; }
    bool isDirty() const { return dirty; }

    void onTableLayoutChanged() override;
    void onTableLayoutDestroyed(TableLayoutWidget* destroyed) override;
    void visit(cocos2d::Renderer* renderer, const cocos2d::Mat4& parentTransform,
               uint32_t parentFlags) override;
    using Widget::visit;

    // Draws for the table's current edges inside (x, y, width, height) of this widget.
    virtual void redraw(float x, float y, float width, float height, TableLayoutWidget* table) = 0;

    // Redraws when a redraw is pending and this widget's own layout is not.
    void refresh();

protected:
    TableLayoutExtensionBase() = default;
    ~TableLayoutExtensionBase() override;

private:
    TableLayoutWidget* table = nullptr;
    bool dirty = true;
};

class TableVerticalGridWidget : public TableLayoutExtensionBase, public IForegroundColorProperty {
public:
    static constexpr int AllBoundaries = 0;
    static constexpr int InnerBoundaries = 1;
    static constexpr int ListedBoundaries = 2;

    void build() override;
    void redraw(float x, float y, float width, float height, TableLayoutWidget* table) override;

    void setMode(int value) { mode = value; }
    int getMode() const { return mode; }
    // For the listed mode: index i is the boundary before column i, the column count the last one.
    void setBoundaries(std::vector<int> value) { boundaries = std::move(value); }
    cocos2d::DrawNode* getDrawNode() const { return drawNode; }
    // The x positions of the lines of the last redraw, in drawing order.
    const std::vector<float>& getLineXs() const { return lineXs; }

protected:
    TableVerticalGridWidget() = default;
    ~TableVerticalGridWidget() override;

    void onPropertyChanged(IForegroundColorProperty*, const cocos2d::Color4B*) override;

private:
    cocos2d::DrawNode* drawNode = nullptr;
    int mode = InnerBoundaries;
    std::vector<int> boundaries;
    std::vector<float> lineXs;
};

class TableRowsBackgroundWidgetBase : public TableLayoutExtensionBase {
public:
    void redraw(float x, float y, float width, float height, TableLayoutWidget* table) override;
    // The colour of a row's background, null for none.
    virtual const cocos2d::Color4B* rowBackgroundColor(int index, const TableLayoutWidget::Row& row) = 0;

    const std::vector<cocos2d::LayerColor*>& getRowLayers() const { return rowLayers; }

protected:
    TableRowsBackgroundWidgetBase() = default;
    ~TableRowsBackgroundWidgetBase() override;

private:
    std::vector<cocos2d::LayerColor*> rowLayers;
};

class TableRowsBackgroundInterleavedWidget : public TableRowsBackgroundWidgetBase,
                                             public IBackgroundColorProperty {
public:
    // The colour on odd rows (1, 3, ...); even rows have none.
    const cocos2d::Color4B* rowBackgroundColor(int index, const TableLayoutWidget::Row& row) override;

protected:
    TableRowsBackgroundInterleavedWidget() = default;

    void onPropertyChanged(IBackgroundColorProperty*, const cocos2d::Color4B*) override;
};

class TableLayoutExternalRowWidget : public TableLayoutExtensionBase {
public:
    void build() override;
    cocos2d::Size computeSize(float maxWidth, float maxHeight) override;
    Widget* findFocusNeighbour(Widget* from, int direction) override;
    Widget* findEntryFocus(int direction) override;
    void redraw(float x, float y, float width, float height, TableLayoutWidget* table) override;

    // Adds a cell under a column id of the followed table.
    void setCell(const std::string& column, Widget* cell);
    void setRowWidget(Widget* widget);
    const TableLayoutWidget::Row& getRow() const { return row; }

protected:
    TableLayoutExternalRowWidget() = default;

private:
    TableLayoutWidget::Row row;
};

} // namespace glimmerix::ui

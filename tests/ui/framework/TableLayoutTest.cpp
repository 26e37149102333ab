// The table layout's column shares, edges, listeners, focus and highlight, and the extensions
// that follow it.
#include "engine/2d/LayerColor.h"
#include "tests/ui/framework/UiTestSupport.h"
#include "ui/framework/PropertyKeys.h"
#include "ui/framework/TableExtensions.h"
#include "ui/framework/TableLayoutWidget.h"

namespace {

using namespace uitest;
namespace dk = glimmerix::ui::declarative;
using cocos2d::Rect;
using cocos2d::Size;
using Column = TableLayoutWidget::Column;
using Row = TableLayoutWidget::Row;

// The tests build small widget trees from fixed-size probes, run them through measure and then
// layout, and compare the resulting edges and rectangles with sums worked out by hand. The helpers
// here create a widget through a short-lived builder and bundle cells keyed by column id into a
// row. Extensions such as the grid, the row background and the external row are linked to a table
// and laid out before it, so what they show afterwards comes from the table's report of its new
// edges. Focus and highlight tests share one fixture with a mixed grid of cells and row widgets.
template <typename T> T* make()
{
    dk::WidgetBuilder<T> builder;
    return builder.widgetPtr();
}

// Cells are matched to columns by id, not by position, so a row may leave columns out, or hold
// only a row widget and no cells.
Row row(std::map<std::string, Widget*> cells, Widget* rowWidget = nullptr)
{
    Row r;
    for (auto& cell : cells) {
        r.cells[cell.first] = cell.second;
    }
    r.rowWidget = rowWidget;
    return r;
}

// Counts the reports, so a test can tell one report from a repeated or a missing one.
class CountingListener : public TableLayoutListener {
public:
    void onTableLayoutChanged() override { ++calls; }
    int calls = 0;
};

TEST_F(UiTest, ColumnWidthsAreSharedByWeight)
{
    struct Case {
        const char* name;
        std::vector<int> weights;
        std::vector<float> measured;
        float available;
        float gap;
        bool snap;
        std::vector<float> expected;
    };
    // In the first case an equal share would be 50, less than the third column's 100; that column
    // is fixed at 100 and the other two split the remaining 50. With snapping, 10 over four
    // columns is 2.5 each: the first takes 3, the next 2 to make up for it, and so on, keeping the
    // sum at 10.
    const Case cases[] = {
        {"a wide column is fixed first, the rest share what is left",
         {1, 1, 1},
         {10, 10, 100},
         150,
         0,
         false,
         {25, 25, 100}},
        {"gaps come off first", {1, 1}, {0, 0}, 110, 10, false, {50, 50}},
        {"weights", {1, 3}, {0, 0}, 100, 0, false, {25, 75}},
        {"weight-0 columns keep their measured widths", {0, 0}, {40, 60}, 150, 0, false, {40, 60}},
        {"a weight-0 column beside a weighted one", {0, 1}, {40, 10}, 150, 0, false, {40, 110}},
        {"snapping: fractions move to the column visited next",
         {1, 1, 1, 1},
         {0, 0, 0, 0},
         10,
         0,
         true,
         {3, 2, 3, 2}},
        {"narrower than the cells: overflow to the right", {1, 1}, {80, 80}, 100, 0, false, {80, 80}},
    };
    for (const Case& c : cases) {
        TableLayoutWidget* table = make<TableLayoutWidget>();
        table->setHGap(c.gap);
        for (size_t i = 0; i < c.weights.size(); ++i) {
            // The ids must differ, since adding a column with an id already present replaces the
            // earlier one.
            table->addColumn(Column("c" + std::to_string(i), c.weights[i]));
        }
        // The flags live in the shared manager rather than in the table, so each case sets them
        // anew and the test clears them at the end; otherwise snapping would carry over into other
        // tests.
        UiManager::getInstance()->setFlags(c.snap ? UiManager::SnapFlag : 0);
        const std::vector<float> widths = table->distributeColumnWidths(c.available, c.measured);
        // Stops here on a wrong count, because the loop below indexes both vectors.
        ASSERT_EQ(widths.size(), c.expected.size()) << c.name;
        for (size_t i = 0; i < widths.size(); ++i) {
            EXPECT_FLOAT_EQ(widths[i], c.expected[i]) << c.name << " column " << i;
        }
    }
    UiManager::getInstance()->setFlags(0);
}

TEST_F(UiTest, ATableMeasuresCellsWithTheFullSpaceAndPlacesThemInTheirColumns)
{
    TableLayoutWidget* table = make<TableLayoutWidget>();
    table->addColumn(Column("name", 1, AlignLeft));
    table->addColumn(Column("value", 0, AlignRight));
    Probe* a = Probe::make(30, 10);
    Probe* b = Probe::make(20, 14);
    Probe* c = Probe::make(10, 10);
    table->addRow(row({{"name", a}, {"value", b}}));
    table->addRow(row({{"name", c}}));
    table->setHGap(5);
    table->setVGap(2);
    // The columns take their widest cells, 30 and 20, plus the gap of 5, giving 55; the rows take
    // their tallest, 14 and 10, plus the gap of 2, giving 26.
    EXPECT_EQ(table->measure(300, 300), Size(55, 26));
    EXPECT_EQ(a->lastMax, Size(300, 300)) << "not the column's width";
    // Of the 100 units the weight-0 column keeps its 20 and the gap takes 5, which leaves 75 for
    // the weighted one.
    table->layout(Rect(0, 0, 100, 40));
    // Columns: 75 and 20 wide; rows from the top, 14 and 10 tall.
    EXPECT_EQ(table->getColumns()[0].right, 75.0f);
    EXPECT_EQ(table->getColumns()[1].left, 80.0f);
    // With y running upwards the last row starts at 0; its height of 10 and the gap of 2 put the
    // first row's bottom at 12.
    EXPECT_EQ(table->getRows()[1].bottom, 0.0f);
    EXPECT_EQ(table->getRows()[0].bottom, 12.0f);
    // The cell is 10 tall in a row of 14, so it is centred at 12 + 2 = 14, while its left
    // alignment keeps x at 0.
    EXPECT_EQ(a->getLayoutRect(), Rect(0, 14, 30, 10));
    EXPECT_EQ(b->getLayoutRect(), Rect(80, 12, 20, 14));
    EXPECT_EQ(c->getLayoutRect(), Rect(0, 0, 10, 10));

    // A row widget wider than the columns sets the width.
    Probe* wide = Probe::make(200, 5);
    table->addRow(row({}, wide));
    // The row widget's 200 plus the one column gap of 5.
    EXPECT_EQ(table->measure(300, 300).width, 205.0f);

    // Adding a column of an existing id replaces it.
    table->addColumn(Column("name", 4, AlignCentre));
    ASSERT_EQ(table->getColumns().size(), 2u);
    // The replacement takes the old column's place at index 0, so the column order survives.
    EXPECT_EQ(table->getColumns()[0].weight, 4);
}

TEST_F(UiTest, ACellOfAnUnknownColumnIsLeftOut)
{
    // Builds two tables that differ only in the stray cell, so any difference in size or edges
    // must come from it. The out pointer is written only when a stray is asked for, which is why
    // the plain table can pass null.
    auto build = [](bool withStray, Probe** stray) {
        TableLayoutWidget* table = make<TableLayoutWidget>();
        table->addColumn(Column("a"));
        table->addColumn(Column("b"));
        std::map<std::string, Widget*> cells{{"a", Probe::make(20, 10)}, {"b", Probe::make(30, 12)}};
        // The stray is far larger than the other cells and wider than the 200 offered, so it could
        // not be counted without changing the results.
        if (withStray) {
            *stray = Probe::make(500, 90);
            cells["nope"] = *stray;
        }
        table->addRow(row(cells));
        return table;
    };
    Probe* stray = nullptr;
    TableLayoutWidget* plain = build(false, nullptr);
    TableLayoutWidget* withStray = build(true, &stray);
    EXPECT_EQ(withStray->measure(200, 200), plain->measure(200, 200));
    plain->layout(Rect(0, 0, 200, 50));
    withStray->layout(Rect(0, 0, 200, 50));
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(withStray->getColumns()[i].left, plain->getColumns()[i].left);
        EXPECT_EQ(withStray->getColumns()[i].right, plain->getColumns()[i].right);
    }
    EXPECT_EQ(withStray->getRows()[0].top, plain->getRows()[0].top);
    EXPECT_EQ(stray->computeCalls, 0) << "never measured";
    EXPECT_EQ(stray->getLayoutRect(), Rect()) << "never placed";
    // Nor does the focus or the highlight use it.
    EXPECT_EQ(withStray->findFocusNeighbour(stray, FocusRight), nullptr);
}

TEST_F(UiTest, ListenersHearOnlyOfChangedEdges)
{
    TableLayoutWidget* table = make<TableLayoutWidget>();
    table->addColumn(Column("a"));
    Probe* cell = Probe::make(20, 10);
    table->addRow(row({{"a", cell}}));
    CountingListener listener;
    table->addListener(&listener);
    // Registering the same listener twice must still give one call per change, as the count of 1
    // below checks.
    table->addListener(&listener);
    table->measure(100, 100);
    table->layout(Rect(0, 0, 100, 100));
    EXPECT_EQ(listener.calls, 1);
    table->layout(Rect(0, 0, 100, 100));
    EXPECT_EQ(listener.calls, 1) << "nothing moved";
    // Only the height changes, from 10 to 30, so the column edges stay put and the second report
    // comes from the row's edges.
    cell->preferred = Size(20, 30);
    table->measure(100, 100);
    table->layout(Rect(0, 0, 100, 100));
    EXPECT_EQ(listener.calls, 2);
    // The listener is a local object known to the table by its address, so it has to be taken out
    // before it goes out of scope.
    table->removeListener(&listener);
}

// Three columns by three rows, where the outer rows can be entered only through their cells and
// the middle row only through its row widget.
class TableFocusTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        host = cocos2d::Node::create();
        // The host is in no scene, so this reference keeps it, and the table added to it as a
        // child, alive until TearDown.
        host->retain();
        table = make<TableLayoutWidget>();
        for (const char* id : {"a", "b", "c"}) {
            table->addColumn(Column(id));
        }
        for (int r = 0; r < 3; ++r) {
            std::map<std::string, Widget*> cells;
            for (const char* id : {"a", "b", "c"}) {
                Probe* p = Probe::make(10, 10);
                p->setId(std::string(id) + std::to_string(r));
                p->setFocusable(true);
                cells[id] = p;
            }
            Probe* line = Probe::make(10, 10);
            line->setId("row" + std::to_string(r));
            // Only the middle row widget takes the focus. In the outer rows it is the cells that
            // do, so a result of row0 or row2 would be wrong.
            line->setFocusable(r == 1);
            if (r == 1) {
                // Leaves the middle row without cells, so moving up or down has to pass through
                // its row widget; the ids a1, b1 and c1 do not exist in the table.
                cells.clear();
            }
            table->addRow(row(cells, line));
        }
        host->addChild(table);
        // The focus and highlight tests read the edges this pass produces, and the highlight cases
        // count on the table being 200 by 200 at the origin.
        table->measure(200, 200);
        table->layout(Rect(0, 0, 200, 200));
    }
    void TearDown() override
    {
        // Gives back the reference taken in SetUp before the base fixture is torn down.
        host->release();
        UiTest::TearDown();
    }
    Widget* w(const char* id) { return table->findById(id); }

    cocos2d::Node* host = nullptr;
    TableLayoutWidget* table = nullptr;
};

TEST_F(TableFocusTest, TheFocusMovesCellByCellAndThroughRowWidgets)
{
    EXPECT_EQ(table->findEntryFocus(FocusNone), w("a0"));
    // A focus moving up comes in from below, so the search begins at the last row.
    EXPECT_EQ(table->findEntryFocus(FocusUp), w("a2"));
    EXPECT_EQ(table->findEntryFocus(FocusLeft), w("row1"))
        << "the out-of-range column yields the row widgets";
    EXPECT_EQ(table->findFocusNeighbour(w("a0"), FocusRight), w("b0"));
    // There is no wrapping at the end of a row: past the last column the answer is null.
    EXPECT_EQ(table->findFocusNeighbour(w("c0"), FocusRight), nullptr);
    // Down from column 2 reaches the middle row's widget and remembers the column.
    EXPECT_EQ(table->findFocusNeighbour(w("c0"), FocusDown), w("row1"));
    // From a row widget the remembered column is tried first; without one the first cell.
    EXPECT_EQ(table->findFocusNeighbour(w("row1"), FocusDown), w("a2"));
    // The remembered column reads 0 after these queries, in line with the landing on a2; once 2 is
    // set by hand, the same step from row1 lands on c2.
    EXPECT_EQ(table->getRememberedColumn(), 0);
    table->setRememberedColumn(2);
    EXPECT_EQ(table->findFocusNeighbour(w("row1"), FocusDown), w("c2"));
    // The middle row has no cells, so there is nothing to the side of its row widget.
    EXPECT_EQ(table->findFocusNeighbour(w("row1"), FocusLeft), nullptr);
}

TEST_F(TableFocusTest, CursorCommandsMoveTheFocusThroughTheTable)
{
    ASSERT_TRUE(table->focus(FocusNone));
    EXPECT_EQ(table->findFocusedWidget(), w("a0"));
    EXPECT_EQ(table->processCommand(Command::CursorLRight, Event::shared()), Command::Handled);
    EXPECT_EQ(table->findFocusedWidget(), w("b0"));
    table->processCommand(Command::CursorLDown, Event::shared());
    EXPECT_EQ(table->findFocusedWidget(), w("row1"));
    table->processCommand(Command::CursorLDown, Event::shared());
    // The way led from b0 through row1, yet it ends in the first column, as in the query test
    // above.
    EXPECT_EQ(table->findFocusedWidget(), w("a2"));
    // No row lies below a2, so the command is returned as not handled instead of being swallowed.
    EXPECT_EQ(table->processCommand(Command::CursorLDown, Event::shared()), Command::NotHandled);
}

TEST_F(TableFocusTest, TheHighlightWidensToTheCellRowOrColumn)
{
    Widget* cell = w("b0");
    // World bounds can be compared with the table's own edges here because both the host and the
    // table stand at the origin.
    const Rect own = cell->getWorldBounds();
    const TableLayoutWidget::Column& column = table->getColumns()[1];
    const TableLayoutWidget::Row& first = table->getRows()[0];
    struct Case {
        int highlight;
        Rect expected;
    };
    // In order: the cell's own bounds, its column crossed with its row, the whole row over the
    // table's width of 200, and the whole column over its height of 200.
    const Case cases[] = {
        {0, own},
        {1, Rect(column.left, first.bottom, column.right - column.left, first.top - first.bottom)},
        {2, Rect(0, first.bottom, 200, first.top - first.bottom)},
        {3, Rect(column.left, 0, column.right - column.left, 200)},
    };
    for (const Case& c : cases) {
        table->setTableSelectionHighlight(c.highlight);
        // The bounds are changed in place, so each case starts from a fresh copy.
        Rect bounds = own;
        table->adjustDescendantBounds(cell, bounds);
        EXPECT_EQ(bounds, c.expected) << "highlight " << c.highlight;
    }
}

// --- Extensions ---

TEST_F(UiTest, TheVerticalGridDrawsItsLinesInTheGapsBetweenColumns)
{
    struct Case {
        int mode;
        std::vector<int> boundaries;
        std::vector<float> lines;
    };
    // Columns at 0-20, 30-50, 60-80 under a grid 90 wide.
    const Case cases[] = {
        {TableVerticalGridWidget::InnerBoundaries, {}, {25, 55}},
        {TableVerticalGridWidget::AllBoundaries, {}, {0, 25, 55, 85}},
        {TableVerticalGridWidget::ListedBoundaries, {3, 1}, {25, 85}},
    };
    for (const Case& c : cases) {
        // Weight 0 keeps the columns 20 wide even though the table is later laid out 200 wide;
        // with weights they would grow and the line positions would shift.
        dk::WidgetBuilder<TableLayoutWidget> table(dk::horizontalGap = 10.0f, Column("a", 0), Column("b", 0),
                                                   Column("c", 0));
        table.widgetPtr()->addRow(
            row({{"a", Probe::make(20, 10)}, {"b", Probe::make(20, 10)}, {"c", Probe::make(20, 10)}}));
        dk::WidgetBuilder<TableVerticalGridWidget> grid(table);
        // Checks the default mode before the case overrides it.
        EXPECT_EQ(grid.widgetPtr()->getMode(), TableVerticalGridWidget::InnerBoundaries);
        grid.widgetPtr()->setMode(c.mode);
        // Boundary 0 is the left edge and 3 the one after the last column. The list {3, 1} gives
        // lines at 25 and 85, so the result runs from left to right whatever the order of the
        // list.
        grid.widgetPtr()->setBoundaries(c.boundaries);
        grid.widgetPtr()->measure(90, 10);
        grid.widgetPtr()->layout(Rect(0, 0, 90, 10));
        table.widgetPtr()->measure(200, 200);
        table.widgetPtr()->layout(Rect(0, 0, 200, 10));
        // Inner lines stand in the middle of a gap: 20 + 5 = 25 and 50 + 5 = 55. With all
        // boundaries the first is at 0 and the last at 80 + 5 = 85. The grid was laid out before
        // the table, so these values come from the table's later layout.
        EXPECT_EQ(grid.widgetPtr()->getLineXs(), c.lines) << "mode " << c.mode;
    }
}

TEST_F(UiTest, InterleavedRowsGetLayersOnOddRowsAndDropThemWhenTheTableShrinks)
{
    dk::WidgetBuilder<TableLayoutWidget> table;
    table.widgetPtr()->addColumn(Column("a"));
    for (int r = 0; r < 5; ++r) {
        table.widgetPtr()->addRow(row({{"a", Probe::make(10, 10)}}));
    }
    dk::WidgetBuilder<TableRowsBackgroundInterleavedWidget> rows(
        dk::backgroundColor = cocos2d::Color4B(1, 2, 3, 200), table);
    // Linking the same table again adds no second listener entry.
    rows.apply(table);
    EXPECT_EQ(table.widgetPtr()->getListeners().size(), 1u);
    rows.widgetPtr()->measure(100, 100);
    rows.widgetPtr()->layout(Rect(0, 0, 100, 100));
    table.widgetPtr()->measure(100, 100);
    table.widgetPtr()->layout(Rect(0, 0, 100, 100));
    const auto& layers = rows.widgetPtr()->getRowLayers();
    // There is one entry per row, with null for the even ones, so an index here is also a row
    // index. The assertion protects the indexing below.
    ASSERT_EQ(layers.size(), 5u);
    EXPECT_EQ(layers[0], nullptr);
    // This must hold before the layer is dereferenced further down, hence an assertion that ends
    // the test.
    ASSERT_NE(layers[1], nullptr);
    EXPECT_EQ(layers[2], nullptr);
    EXPECT_NE(layers[3], nullptr);
    // The layer's opacity is the alpha of the background colour, 200.
    EXPECT_EQ(layers[1]->getOpacity(), 200);
    EXPECT_EQ(layers[1]->getPosition().y, table.widgetPtr()->getRows()[1].bottom);
}

TEST_F(UiTest, AnExternalRowFollowsTheTablesColumnsAndWaitsForItsOwnLayout)
{
    dk::WidgetBuilder<TableLayoutWidget> table;
    for (const char* id : {"a", "b", "c"}) {
        table.widgetPtr()->addColumn(Column(id, 1, AlignLeft));
    }
    table.widgetPtr()->addRow(row({{"a", Probe::make(10, 10)}}));
    dk::WidgetBuilder<TableLayoutExternalRowWidget> header(table);
    TableLayoutExternalRowWidget* external = header.widgetPtr();
    EXPECT_EQ(external->getHorizontalAlignment(), AlignFill);
    std::map<std::string, Probe*> cells;
    for (const char* id : {"a", "b", "c", "nope"}) {
        cells[id] = Probe::make(8, 6);
        cells[id]->setFocusable(true);
        // The cell for "nope" is accepted although the table has no such column; the checks below
        // show it is neither placed nor reached by the focus.
        external->setCell(id, cells[id]);
    }
    // The table has no column edges yet: the row reports a width of 0 and takes only its height,
    // 6, from its cells.
    EXPECT_EQ(external->measure(90, 50), Size(0, 6));
    // The table reports while the row's layout is pending: the redraw waits.
    table.widgetPtr()->measure(90, 50);
    table.widgetPtr()->layout(Rect(0, 0, 90, 50));
    EXPECT_TRUE(external->isDirty());
    external->layout(Rect(0, 0, 90, 6));
    // The redraw put off above can run now that the row has its own layout, and it clears the
    // dirty mark.
    external->refresh();
    EXPECT_FALSE(external->isDirty());
    // Three columns of equal weight share 90, so each is 30 wide and b starts at 30, c at 60; left
    // alignment leaves the cells at their own width of 8.
    EXPECT_EQ(cells["b"]->getLayoutRect(), Rect(30, 0, 8, 6));
    EXPECT_EQ(cells["c"]->getLayoutRect(), Rect(60, 0, 8, 6));
    EXPECT_EQ(cells["nope"]->getLayoutRect(), Rect()) << "a cell of no column stays unplaced";
    EXPECT_EQ(external->findFocusNeighbour(cells["c"], FocusLeft), cells["b"]);
    EXPECT_EQ(external->findFocusNeighbour(cells["a"], FocusLeft), nullptr);
    EXPECT_EQ(external->findFocusNeighbour(cells["nope"], FocusLeft), nullptr);
    // Moving left enters from the right-hand end, so the last real column is found first.
    EXPECT_EQ(external->findEntryFocus(FocusLeft), cells["c"]);
}

TEST_F(UiTest, AnExtensionOutlivingItsTableLetsGoOfIt)
{
    // Declared outside the block so that the grid survives the table's builder.
    dk::WidgetBuilder<TableVerticalGridWidget> grid;
    {
        dk::WidgetBuilder<TableLayoutWidget> table;
        grid.apply(table);
        EXPECT_EQ(grid.widgetPtr()->getTable(), table.widgetPtr());
    }
    // The table is let go of only when the pool is drained, so the check for null has to come
    // after this.
    drainPool();
    EXPECT_EQ(grid.widgetPtr()->getTable(), nullptr);
}

} // namespace

// A table of 400 rows by 5 text cells (2,000 labels) built through the declarative builder
// (target: 100,000 widgets a second at least), laid out the first time, labels included (target:
// 8 ms at most), and laid out again after one cell's text changed (target: a quarter of the first
// layout at most, measured in the same run).
#include "engine/base/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "platform/enginefiles/EngineFileDelegate.h"
#include "platform/files/FileRoots.h"
#include "tests/support/GlTestContext.h"
#include "ui/framework/PropertyKeys.h"
#include "ui/framework/TableLayoutWidget.h"
#include "ui/framework/TextWidget.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

using namespace glimmerix::ui;
namespace dk = glimmerix::ui::declarative;

namespace {

constexpr int Rows = 400;
constexpr int Columns = 5;

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Every iteration builds a fresh table and times three parts with its own clock: the build, the
// first layout and the layout after one changed text. The counters come from these sums and not
// from the library's timer.
void BM_TableOfTextCells(benchmark::State& state)
{
    vhtest::GlTestContext context(64, 64);
    if (!context.ok()) {
        state.SkipWithError("no GL context (run under Xvfb)");
        return;
    }
    qvutil::setLocationRoot(qvutil::Resources, VH_RESOURCE_DIR);
    qvutil::installEngineFileDelegate();
    // Creates the director ahead of the loop, so that its construction does not fall into the
    // first iteration's build time.
    cocos2d::Director::getInstance();
    const cocos2d::FontStyle style(qvutil::FilePath("fonts/NotoSerif.fnt", qvutil::Resources), 18, false);
    const std::string ids[Columns] = {"name", "kind", "amount", "price", "state"};

    double buildSeconds = 0.0;
    double firstSeconds = 0.0;
    double againSeconds = 0.0;
    double worstRatio = 0.0;
    for (auto _ : state) {
        const Clock::time_point buildStart = Clock::now();
        // The column ids double as the keys of row.cells below, so both must come from the same
        // array.
        dk::WidgetBuilder<TableLayoutWidget> table(
            dk::horizontalGap = 8.0f, TableLayoutWidget::Column(ids[0], 1, AlignLeft),
            TableLayoutWidget::Column(ids[1]), TableLayoutWidget::Column(ids[2], 0, AlignRight),
            TableLayoutWidget::Column(ids[3], 0, AlignRight), TableLayoutWidget::Column(ids[4]));
        TextWidget* changed = nullptr;
        for (int r = 0; r < Rows; ++r) {
            TableLayoutWidget::Row row;
            for (int c = 0; c < Columns; ++c) {
                dk::WidgetBuilder<TextWidget> cell(
                    dk::fontStyle = style, dk::text = "Cell " + std::to_string(r) + "." + std::to_string(c));
                row.cells[ids[c]] = cell.widgetPtr();
                // Remembers one cell in the middle of the table, row 200 and column 2, whose text
                // starts as "Cell 200.2". The pointer stays usable because the row hands the cell
                // to the table.
                if (r == Rows / 2 && c == 2) {
                    changed = cell.widgetPtr();
                }
            }
            table.widgetPtr()->addRow(row);
        }
        buildSeconds += secondsSince(buildStart);

        TableLayoutWidget* t = table.widgetPtr();
        const Clock::time_point firstStart = Clock::now();
        // The height of 100,000 leaves the 400 rows practically unlimited. The layout then uses
        // the height that this measuring found, so the order of the two calls matters.
        t->measure(1280, 100000);
        t->layout(cocos2d::Rect(0, 0, 1280, t->getContentMeasuredSize().height));
        const double first = secondsSince(firstStart);
        firstSeconds += first;

        // The new text is longer than the old one, so the cell's size changes and the table cannot
        // just keep its former result. Setting the text is not part of the timed layout.
        changed->setText("Changed 123456");
        const Clock::time_point againStart = Clock::now();
        t->measure(1280, 100000);
        t->layout(cocos2d::Rect(0, 0, 1280, t->getContentMeasuredSize().height));
        const double again = secondsSince(againStart);
        againSeconds += again;
        // Both times come from the same iteration, so the machine's speed largely cancels out. The
        // largest share is kept, because an average could hide a single slow relayout.
        worstRatio = std::max(worstRatio, again / first);

        state.PauseTiming();
        // Frees the widgets of this iteration so that they do not pile up over the run. The
        // counters' clocks are not running here.
        cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
        state.ResumeTiming();
    }
    const double n = double(state.iterations());
    // 400 rows of 5 cells plus the table itself make 2,001 widgets per iteration.
    state.counters["widgets_per_s"] = double(Rows * Columns + 1) * n / buildSeconds;
    state.counters["first_layout_ms"] = firstSeconds / n * 1000.0;
    state.counters["relayout_ms"] = againSeconds / n * 1000.0;
    state.counters["worst_relayout_share"] = worstRatio;
}

} // namespace

BENCHMARK(BM_TableOfTextCells)->Unit(benchmark::kMillisecond)->Iterations(20);

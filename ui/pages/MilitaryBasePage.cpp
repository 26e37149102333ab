/*
 * Builds the two lists that the military pages fill and the rows that go into them. build sets a
 * top list above a scroll layer inside a submenu selector and keeps both lists, so a derived page
 * has to run it before adding anything. A progress figure passes through progressRatio once and
 * then feeds the bar, its colour and its percentage text, so the three agree. Name and value rows
 * take another path: a table is created, filled row by row and then laid over its striped
 * background in the scroll list.
 */
#include "ui/pages/MilitaryBasePage.h"

#include "framework/format/NumberFormatter.h"
#include "ui/framework/FrameWidget.h"
#include "ui/framework/ImageWidget.h"
#include "ui/framework/StackLayoutWidget.h"
#include "ui/framework/TableExtensions.h"
#include "ui/framework/TextWidget.h"
#include "ui/framework/TooltipControllerWidget.h"
#include "ui/framework/TooltipWidget.h"
#include "ui/pages/HappinessBasePage.h"
#include "ui/toolkit/DividerWidgets.h"
#include "ui/toolkit/MakeWidget.h"
#include "ui/toolkit/ProgressBarWidget.h"
#include "ui/toolkit/SelectorWidgets.h"
#include "ui/toolkit/TextStyles.h"
#include "ui/toolkit/UiScrollLayerWidget.h"
#include "ui/window/MoreInfoWidget.h"

#include <cmath>
#include <cstdint>

namespace vhui {

using namespace glimmerix::ui;

namespace {

// The style is an index into the shared TextStyles table. No alignment is set here, so a caller
// that needs one sets it on the returned widget.
TextWidget* militaryText(const std::string& text, int style)
{
    auto* widget = makeWidget<TextWidget>();
    widget->setFontStyle(TextStyles::getInstance()->getStyle(style));
    widget->setText(text);
    return widget;
}

// Makes a new divider on each call, because a progress row needs one above and a second one
// beneath itself.
Widget* softDivider()
{
    auto* divider = makeWidget<DividerHorizontalSoftWidget>();
    divider->setHorizontalAlignment(AlignFill);
    return divider;
}

} // namespace

MilitaryBasePage::~MilitaryBasePage() = default;

// maximum has to differ from minimum, as their difference is the divisor. Between 20 and 40, a
// value of 30 gives 0.5 and a value of 50 gives 1.5.
float MilitaryBasePage::progressRatio(float value, float minimum, float maximum)
{
    return (value - minimum) / (maximum - minimum);
}

cocos2d::Color4B MilitaryBasePage::progressColour(float ratio)
{
    return rampRedYellowGreen(ratio);
}

std::string MilitaryBasePage::progressText(float ratio)
{
    // Truncating instead of rounding means 100% appears only once the ratio reaches 1: 0.996 gives
    // 99%. Nothing is clamped, so 1.25 gives 125%.
    const auto percent = static_cast<std::int64_t>(std::trunc(double(ratio) * 100.0));
    return glimmerix::NumberFormatter::getInstance()->formatInteger(percent) + "%";
}

// Derived pages call this first in their own build, since the top and scroll lists are created
// here.
void MilitaryBasePage::build()
{
    PageContentWidget::build();
    // Both lists are kept in members because derived pages go on adding to them after this method
    // returns.
    topList = makeWidget<LinearLayoutWidget>();
    topList->setOrientation(0);
    topList->setHorizontalAlignment(AlignFill);
    topList->setGap(10.0f);
    scrollList = makeWidget<LinearLayoutWidget>();
    scrollList->setOrientation(0);
    scrollList->setHorizontalAlignment(AlignFill);
    scrollList->setGap(10.0f);
    auto* scroll = makeWidget<UiScrollLayerWidget>();
    scroll->setHorizontalAlignment(AlignFill);
    scroll->setVerticalAlignment(AlignFill);
    scroll->setContent(scrollList.get());
    auto* column = makeWidget<LinearLayoutWidget>();
    column->setOrientation(0);
    column->setHorizontalAlignment(AlignFill);
    column->setVerticalAlignment(AlignFill);
    column->setGap(20.0f);
    // The top list is a sibling of the scroll layer, not part of its content, so its rows stay in
    // place while the tables scroll.
    column->addChild(topList.get());
    column->addChild(scroll);
    auto* selector = makeWidget<SubmenuSelectorWidget>();
    selector->setHorizontalAlignment(AlignFill);
    selector->setVerticalAlignment(AlignFill);
    selector->setContent(column);
    getContentBody()->setContent(selector);
}

void MilitaryBasePage::addProgressRow(LinearLayoutWidget* target, const std::string& icon,
                                      const std::string& name, const std::string& explanation, float value,
                                      float minimum, float maximum)
{
    const float ratio = progressRatio(value, minimum, maximum);
    auto* table = makeWidget<TableLayoutWidget>();
    table->setHorizontalAlignment(AlignFill);
    table->setVerticalAlignment(AlignFill);
    table->setHGap(14.0f);
    table->addColumn(TableLayoutWidget::Column("icon", 0, AlignCentre, AlignCentre));
    table->addColumn(TableLayoutWidget::Column("name_progress", 1, AlignLeft, AlignCentre));
    table->addColumn(TableLayoutWidget::Column("value", 0, AlignRight, AlignCentre));

    auto* image = makeWidget<ImageWidget>();
    image->setImage(icon);
    image->setHorizontalAlignment(AlignCentre);
    image->setVerticalAlignment(AlignCentre);
    auto* iconFrame = makeWidget<FrameWidget>();
    // Each progress row is a table of its own and shares no column widths with its neighbours. The
    // fixed icon frame and the minimum width of the value frame keep the bars of stacked rows
    // lined up.
    iconFrame->setMinSize(60.0f, 60.0f);
    iconFrame->setSize(60.0f, 60.0f);
    iconFrame->setContent(image);

    auto* column = makeWidget<LinearLayoutWidget>();
    column->setOrientation(0);
    column->setHorizontalAlignment(AlignFill);
    column->setVerticalAlignment(AlignBottom);
    TextWidget* title = militaryText(name, 1);
    title->setHorizontalAlignment(AlignCentre);
    column->addChild(title);
    ProgressBarWidget* bar = ProgressBarWidget::create(16.0f);
    bar->setId("progress_bar");
    bar->setHorizontalAlignment(AlignFill);
    bar->setProgress(ratio);
    bar->setForegroundColor(progressColour(ratio));
    column->addChild(bar);
    // An empty frame that keeps 12 units free beneath the bar, as the column is aligned to the
    // bottom of its cell.
    auto* spacer = makeWidget<FrameWidget>();
    spacer->setMinSize(0.0f, 12.0f);
    column->addChild(spacer);

    TextWidget* valueText = militaryText(progressText(ratio), 9);
    valueText->setId("value_text");
    valueText->setHorizontalAlignment(AlignRight);
    valueText->setVerticalAlignment(AlignBottom);
    valueText->setMargins(0.0f, 10.0f, 0.0f, 6.0f);
    auto* valueFrame = makeWidget<FrameWidget>();
    valueFrame->setMinSize(64.0f, 0.0f);
    valueFrame->setVerticalAlignment(AlignBottom);
    valueFrame->setContent(valueText);

    TableLayoutWidget::Row row;
    // The cell keys have to match the column ids declared above.
    row.cells["icon"] = iconFrame;
    row.cells["name_progress"] = column;
    row.cells["value"] = valueFrame;
    table->addRow(row);

    // The tooltip widget wraps the whole table, so the explanation belongs to icon, bar and
    // percentage alike.
    auto* info = makeWidget<MoreInfoWidget>();
    info->setHorizontalAlignment(AlignFill);
    info->setTitle(name);
    info->setText(explanation);
    info->setContent(table);

    auto* block = makeWidget<LinearLayoutWidget>();
    block->setOrientation(0);
    block->setHorizontalAlignment(AlignFill);
    block->addChild(softDivider());
    block->addChild(info);
    block->addChild(softDivider());
    target->addChild(block);
}

// The column ids are the keys that addNameValueRow fills, so a renamed column has to be renamed
// there too.
TableLayoutWidget* MilitaryBasePage::createNameValueTable()
{
    auto* table = makeWidget<TableLayoutWidget>();
    table->setHorizontalAlignment(AlignFill);
    table->addColumn(TableLayoutWidget::Column("name", 1, AlignLeft, AlignCentre));
    table->addColumn(TableLayoutWidget::Column("value", 1, AlignRight, AlignCentre));
    return table;
}

void MilitaryBasePage::addNameValueRow(TableLayoutWidget* table, const std::string& label,
                                       const std::string& explanation, const std::string& value)
{
    // The tooltip sits on the row widget, around an empty focusable frame, and not on the texts.
    // The row as a whole therefore takes the focus, and the two cells stay plain text.
    auto* focus = makeWidget<FrameWidget>();
    focus->setFocusable(true);
    auto* info = makeWidget<MoreInfoWidget>();
    info->setTitle(label);
    info->setText(explanation);
    info->setContent(focus);
    TableLayoutWidget::Row row;
    row.rowWidget = info;
    row.cells["name"] = militaryText(label, 9);
    TextWidget* valueText = militaryText(value, 9);
    // Every row uses this same id, as the progress rows do, so a search for it has to start from a
    // single row.
    valueText->setId("value_text");
    row.cells["value"] = valueText;
    table->addRow(row);
}

// The background is given the table so that it can follow its rows, and is added first so that it
// lies beneath the texts. The table itself must not have been placed elsewhere.
void MilitaryBasePage::addTableToScrollList(TableLayoutWidget* table)
{
    auto* background = makeWidget<TableRowsBackgroundInterleavedWidget>();
    background->setTable(table);
    // White at an alpha of 16 out of 255, about 6 percent, so the stripes only tint the page.
    background->setBackgroundColor(cocos2d::Color4B(255, 255, 255, 16));
    auto* stack = makeWidget<StackLayoutWidget>();
    stack->setHorizontalAlignment(AlignFill);
    stack->addChild(background);
    stack->addChild(table);
    scrollList->addChild(stack);
}

} // namespace vhui

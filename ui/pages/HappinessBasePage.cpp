/*
 * Builds table rows that show a number as an icon, a coloured bar or slider and a percentage.
 * build creates the empty header and body tables and must run before rows are added. addRow then
 * reads the functions of a RowSpec once to fill the widgets and keeps both functions and widgets
 * in a row object, which updateRow finds by id to repeat the reading. Satisfaction rows are
 * ordinary body rows whose functions read the economy. The colour ramps at the top serve as colour
 * functions for the rows.
 */
#include "ui/pages/HappinessBasePage.h"

#include "framework/core/StringUtils.h"
#include "framework/format/NumberFormatter.h"
#include "game/eco/Economy.h"
#include "game/eco/Satisfaction.h"
#include "game/instance/GameInstance.h"
#include "ui/framework/BorderLayoutWidget.h"
#include "ui/framework/FrameWidget.h"
#include "ui/framework/ImageWidget.h"
#include "ui/framework/StackLayoutWidget.h"
#include "ui/framework/TableExtensions.h"
#include "ui/framework/TextWidget.h"
#include "ui/framework/TooltipControllerWidget.h"
#include "ui/framework/TooltipWidget.h"
#include "ui/toolkit/DividerWidgets.h"
#include "ui/toolkit/MakeWidget.h"
#include "ui/toolkit/ProgressBarWidget.h"
#include "ui/toolkit/SelectorWidgets.h"
#include "ui/toolkit/TextStyles.h"
#include "ui/toolkit/UiScrollLayerWidget.h"
#include "ui/toolkit/controls/SliderWidget.h"
#include "ui/window/MoreInfoWidget.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace vhui {

using namespace glimmerix::ui;

namespace {

const cocos2d::Color4B RowTint(255, 255, 255, 16);

// Turns a factor from 0 to 1 into a colour byte, cutting off the fraction: 0.5 gives 127.5 and so
// 127. The factor must lie within that range to fit the byte; the ramps below ensure it by
// clamping first.
std::uint8_t channel(float factor)
{
    return static_cast<std::uint8_t>(static_cast<int>(255.0f * factor));
}

} // namespace

// One channel moves in each half while the other stays full. At 0.25 green is channel(0.5), giving
// (255, 127, 0); at 0.5 the second branch gives (255, 255, 0); at 0.75 red has dropped to 127.
cocos2d::Color4B rampRedYellowGreen(float x)
{
    const float a = std::clamp(x, 0.0f, 1.0f);
    if (a < 0.5f) {
        return cocos2d::Color4B(255, channel(2.0f * a), 0, 255);
    }
    return cocos2d::Color4B(channel(2.0f * (1.0f - a)), 255, 0, 255);
}

// The lower half is the three-colour ramp run at double speed, so 0.25 becomes its 0.5, yellow.
// The upper half is stretched to u: 0.625 gives u = 0.25 and (0, 255, 127), while 0.75 gives u =
// 0.5 and full cyan. Both halves meet at green, so there is no jump at 0.5.
cocos2d::Color4B rampRedYellowGreenCyanBlue(float x)
{
    const float a = std::clamp(x, 0.0f, 1.0f);
    if (a < 0.5f) {
        return rampRedYellowGreen(2.0f * a);
    }
    const float u = 2.0f * (a - 0.5f);
    if (u < 0.5f) {
        return cocos2d::Color4B(0, 255, channel(2.0f * u), 255);
    }
    return cocos2d::Color4B(0, channel(2.0f * (1.0f - u)), 255, 255);
}

std::string percentText(float value)
{
    return glimmerix::NumberFormatter::getInstance()->formatDecimal(double(value) * 100.0, 0) + "%";
}

int scaleImageNumber(float x)
{
    return static_cast<int>(std::clamp(x, 0.0f, 4.9f));
}

HappinessBasePage::~HappinessBasePage() = default;

// Prefers the page's own copy and falls back to the shared table for an index outside it, which
// includes every index before build has filled the copy. A reference into the copy does not
// survive another build, which clears the vector.
const cocos2d::FontStyle& HappinessBasePage::style(int index) const
{
    if (index >= 0 && size_t(index) < styles.size()) {
        return styles[size_t(index)];
    }
    return TextStyles::getInstance()->getStyle(index);
}

TextWidget* HappinessBasePage::makeText(const std::string& text, int styleIndex) const
{
    auto* widget = makeWidget<TextWidget>();
    widget->setFontStyle(style(styleIndex));
    widget->setText(text);
    return widget;
}

void HappinessBasePage::build()
{
    PageContentWidget::build();
    styles.clear();
    for (int i = 0; i < FontStyleTable::Count; ++i) {
        styles.push_back(TextStyles::getInstance()->getStyle(i));
    }

    // Header and body tables get the same columns. addRow fills its cells under these exact names,
    // so a renamed column has to be renamed there too.
    const TableLayoutWidget::Column columns[] = {
        TableLayoutWidget::Column("icon", 0, AlignCentre, AlignCentre),
        TableLayoutWidget::Column("name_progress", 1, AlignLeft, AlignCentre),
        TableLayoutWidget::Column("value", 0, AlignRight, AlignCentre),
    };
    auto makeTable = [&columns](const char* id, float gap) {
        auto* table = makeWidget<TableLayoutWidget>();
        table->setId(id);
        table->setHorizontalAlignment(AlignFill);
        table->setVerticalAlignment(AlignFill);
        table->setTableSelectionHighlight(2);
        table->setHGap(gap);
        for (const auto& column : columns) {
            table->addColumn(column);
        }
        return table;
    };
    headerTable = makeTable(HeaderTableId, 14.0f);
    bodyTable = makeTable(BodyTableId, 10.0f);

    extraContent = makeWidget<LinearLayoutWidget>();
    extraContent->setOrientation(0);
    extraContent->setHorizontalAlignment(AlignFill);
    extraContent->setVerticalAlignment(AlignFill);

    // The background takes its rows from the body table and is stacked before it, so the tint lies
    // beneath the row contents.
    auto* background = makeWidget<TableRowsBackgroundInterleavedWidget>();
    background->setTable(bodyTable.get());
    background->setBackgroundColor(RowTint);
    auto* tableStack = makeWidget<StackLayoutWidget>();
    tableStack->setId("happiness_page_body_table_stack");
    tableStack->setHorizontalAlignment(AlignFill);
    tableStack->setVerticalAlignment(AlignFill);
    tableStack->addChild(background);
    tableStack->addChild(bodyTable.get());

    // The extra content shares the scrolled body with the table, so whatever a derived page adds
    // there scrolls along with the rows.
    auto* body = makeWidget<LinearLayoutWidget>();
    body->setId("happiness_page_body");
    body->setOrientation(0);
    body->setHorizontalAlignment(AlignFill);
    body->setVerticalAlignment(AlignFill);
    body->addChild(tableStack);
    body->addChild(extraContent.get());

    auto* scroll = makeWidget<UiScrollLayerWidget>();
    scroll->setId("happiness_page_scroll_layer");
    scroll->setHorizontalAlignment(AlignFill);
    scroll->setContent(body);

    auto* header = makeWidget<LinearLayoutWidget>();
    header->setId("happiness_page_header");
    header->setOrientation(0);
    header->setHorizontalAlignment(AlignFill);
    auto* topDivider = makeWidget<DividerHorizontalSoftWidget>();
    topDivider->setHorizontalAlignment(AlignFill);
    header->addChild(topDivider);
    header->addChild(headerTable.get());
    auto* bottomDivider = makeWidget<DividerHorizontalSoftWidget>();
    bottomDivider->setHorizontalAlignment(AlignFill);
    header->addChild(bottomDivider);

    // Only the centre scrolls; the header table sits in the top part, outside the scroll layer,
    // and so stays in view.
    auto* border = makeWidget<BorderLayoutWidget>();
    border->setHorizontalAlignment(AlignFill);
    border->setVerticalAlignment(AlignFill);
    border->setTop(header);
    border->setCenter(scroll);
    auto* selector = makeWidget<SubmenuSelectorWidget>();
    selector->setHorizontalAlignment(AlignFill);
    selector->setVerticalAlignment(AlignFill);
    selector->setContent(border);
    getContentBody()->setContent(selector);
}

// Takes the id without the prefix: "food" is looked up as "row_entry_food". Header and body rows
// share one list, so an id can be used only once across both tables. Returns null when there is no
// such row.
HappinessBasePage::RowEntrySliderProgressWidget* HappinessBasePage::findRow(const std::string& id) const
{
    const std::string rowId = RowPrefix + id;
    for (const auto& row : rows) {
        if (row->getRowId() == rowId) {
            return row.get();
        }
    }
    return nullptr;
}

// Also returns false before build, when there is no table to add to. The spec's value, icon and
// colour functions are called right here and must be set, because calling an empty std::function
// throws.
bool HappinessBasePage::addRow(const RowSpec& spec)
{
    if (findRow(spec.id) || !bodyTable) {
        return false;
    }
    // The kind decides the table as well as the sizes and the title style; any kind other than the
    // two header ones becomes a body row with a big bar.
    const bool header = spec.kind == HeaderBar || spec.kind == HeaderSlider;
    TableLayoutWidget* table = header ? headerTable.get() : bodyTable.get();
    const float iconBox = header ? 72.0f : 60.0f;
    const float spacing = header ? 12.0f : 6.0f;

    TextWidget* title = makeText(spec.title, header ? 1 : 9);
    if (header) {
        title->setHorizontalAlignment(AlignCentre);
    }

    const float v = spec.value();
    auto* iconImage = makeWidget<ImageWidget>();
    iconImage->setImage(spec.icon(v));
    iconImage->setHorizontalAlignment(AlignCentre);
    iconImage->setVerticalAlignment(AlignCentre);
    auto* iconCell = makeWidget<FrameWidget>();
    iconCell->setMinSize(iconBox, iconBox);
    iconCell->setHorizontalAlignment(AlignCentre);
    iconCell->setVerticalAlignment(AlignCentre);
    iconCell->setContent(iconImage);

    // The bar and the colour work on the position within the range, the icon and the text on the
    // raw value. With a range of -1 to 1, a value of 0.5 fills the bar to 0.75 but reads "50%".
    // The range must not be empty, as its width is the divisor.
    const float ratio = (v - spec.min) / (spec.max - spec.min);
    const cocos2d::Color4B colour = spec.colour(ratio);

    auto* column = makeWidget<LinearLayoutWidget>();
    column->setOrientation(0);
    column->setHorizontalAlignment(AlignFill);
    column->setVerticalAlignment(AlignBottom);
    column->addChild(title);

    ProgressBarWidget* bar = nullptr;
    SliderWidget* slider = nullptr;
    if (spec.kind == HeaderSlider) {
        auto* thin = makeWidget<SliderThinWidget>();
        thin->setId(spec.id + "_slider");
        thin->setHorizontalAlignment(AlignFill);
        thin->setMinimum(spec.min);
        thin->setMaximum(spec.max);
        thin->setStep(0.01f);
        for (float fraction : {0.0f, 0.5f, 1.0f}) {
            thin->addMarkerAtFraction(fraction);
        }
        thin->setProgress(ratio);
        thin->setForegroundColor(colour);
        // Set after the starting progress, so placing the slider here does not run the page's
        // handler.
        thin->setChangeCallback(spec.onSliderChanged);
        slider = thin;
        column->addChild(thin);
    } else if (spec.kind == HeaderBar) {
        auto* small = makeWidget<ProgressBarSmallWidget>();
        small->setId(spec.id + "_progress_bar");
        small->setHorizontalAlignment(AlignFill);
        small->setProgress(ratio);
        small->setForegroundColor(colour);
        auto* frame = makeWidget<FrameWidget>();
        frame->setMinSize(0.0f, 24.0f);
        frame->setHorizontalAlignment(AlignFill);
        frame->setContent(small);
        bar = small;
        column->addChild(frame);
    } else {
        auto* big = makeWidget<ProgressBarBigWidget>();
        big->setId(spec.id + "_progress_bar");
        big->setHorizontalAlignment(AlignFill);
        big->setVerticalAlignment(AlignCentre);
        big->setProgress(ratio);
        big->setForegroundColor(colour);
        bar = big;
        column->addChild(big);
    }
    // Keeps room below the bar or slider: 18 in a header row, 12 in a body row.
    auto* spacer = makeWidget<FrameWidget>();
    spacer->setMinSize(0.0f, spacing + 6.0f);
    column->addChild(spacer);

    auto* nameCell = makeWidget<MoreInfoWidget>();
    nameCell->setHorizontalAlignment(AlignFill);
    nameCell->setTitle(spec.title);
    nameCell->setText(spec.tooltip);
    nameCell->setContent(column);

    TextWidget* valueText = makeText(percentText(v), 9);
    valueText->setId(ValueTextId);
    valueText->setMargins(0.0f, 10.0f, 0.0f, spacing);
    valueText->setHorizontalAlignment(AlignRight);
    valueText->setVerticalAlignment(AlignBottom);
    auto* valueCell = makeWidget<FrameWidget>();
    valueCell->setMinSize(72.0f, 0.0f);
    valueCell->setVerticalAlignment(AlignBottom);
    valueCell->setContent(valueText);

    // The row refers to its widgets by plain pointers, which do not keep them alive; they are
    // usable as long as the table holds the cells. Either bar or slider stays null, depending on
    // the kind, and updateRow tests for that.
    auto* row = makeWidget<RowEntrySliderProgressWidget>();
    row->setRowId(RowPrefix + spec.id);
    row->bar = bar;
    row->slider = slider;
    row->valueText = valueText;
    row->value = spec.value;
    row->icon = iconImage;
    row->iconFunction = spec.icon;
    row->min = spec.min;
    row->max = spec.max;
    row->colour = spec.colour;
    rows.emplace_back(row);

    TableLayoutWidget::Row entry;
    entry.rowWidget = row;
    entry.cells["icon"] = iconCell;
    entry.cells["name_progress"] = nameCell;
    entry.cells["value"] = valueCell;
    table->addRow(entry);
    return true;
}

// The spec is taken by value, so setting the kind here overrides the caller's choice without
// changing the caller's object.
bool HappinessBasePage::addBodyBarRow(RowSpec spec)
{
    spec.kind = BodyBar;
    return addRow(spec);
}

bool HappinessBasePage::addHeaderBarRow(RowSpec spec)
{
    spec.kind = HeaderBar;
    return addRow(spec);
}

bool HappinessBasePage::addHeaderSliderRow(RowSpec spec)
{
    spec.kind = HeaderSlider;
    return addRow(spec);
}

bool HappinessBasePage::updateRow(const std::string& id)
{
    RowEntrySliderProgressWidget* row = findRow(id);
    if (!row) {
        return false;
    }
    // Read once, so that icon, bar, colour and text all show the same value even if the function
    // would answer differently a moment later.
    const float v = row->value();
    const float ratio = (v - row->min) / (row->max - row->min);
    if (row->icon) {
        row->icon->setImage(row->iconFunction(v));
    }
    if (row->bar) {
        row->bar->setProgress(ratio);
        row->bar->setForegroundColor(row->colour(ratio));
    }
    // A slider's handler may itself call updateRow. While the slider is notifying, its position
    // and colour are left alone so the refresh does not work against the move in progress; the
    // icon and the text still follow.
    if (row->slider && !row->slider->isNotifying()) {
        row->slider->setProgress(ratio);
        row->slider->setForegroundColor(row->colour(ratio));
    }
    if (row->valueText) {
        row->valueText->setText(percentText(v));
    }
    return true;
}

HappinessBasePage::IconFunction HappinessBasePage::makeConstantIcon(const std::string& file)
{
    return [file](float) { return file; };
}

void HappinessBasePage::addSatisfactionRow(const std::string& name)
{
    addSatisfactionRowWithIcon(name, "satisfaction_icon_" + name + ".png");
}

// Works without a game or an economy too: the title is then the bare name and the value 0. For
// "market" the keys are T_GAME_NEED_NAME_MARKET and T_STATISTIC_MENU_MARKET_TOOLTIP. A second call
// with the same name adds nothing, since addRow refuses the id.
void HappinessBasePage::addSatisfactionRowWithIcon(const std::string& name, const std::string& icon)
{
    game::GameInstance* game = getPageContext().gameInstance;
    game::eco::Economy* economy = game ? game->getEconomy() : nullptr;
    const game::eco::Satisfaction* satisfaction = economy ? economy->getSatisfaction(name) : nullptr;
    RowSpec spec;
    spec.kind = BodyBar;
    spec.id = name;
    spec.icon = makeConstantIcon(icon);
    // The title is the name's text key, not its text: the row's tooltip resolves it as a
    // placeholder. A name the economy lacks keeps its own name as title.
    spec.title = satisfaction ? "T_GAME_NEED_NAME_" + qvutil::toUpper(name) : name;
    spec.tooltip = "T_STATISTIC_MENU_" + qvutil::toUpper(name) + "_TOOLTIP";
    // Looks the value up by name on each reading, so updateRow shows the current state. The
    // economy is held as a plain pointer and must outlive the last reading.
    spec.value = [economy, name]() { return economy ? economy->getSatisfactionValue(name) : 0.0f; };
    spec.min = 0.0f;
    spec.max = 1.0f;
    spec.colour = rampRedYellowGreen;
    addRow(spec);
}

// Needs the extra content made by build. The background goes into the stack before the table, as
// for the body rows.
void HappinessBasePage::addExtraTable(TableLayoutWidget* table, bool withMargins)
{
    auto* background = makeWidget<TableRowsBackgroundInterleavedWidget>();
    background->setTable(table);
    background->setBackgroundColor(RowTint);
    auto* stack = makeWidget<StackLayoutWidget>();
    stack->setHorizontalAlignment(AlignFill);
    stack->setVerticalAlignment(AlignFill);
    if (withMargins) {
        stack->setMargins(0.0f, 0.0f, 5.0f, 5.0f);
    }
    stack->addChild(background);
    stack->addChild(table);
    extraContent->addChild(stack);
}

} // namespace vhui

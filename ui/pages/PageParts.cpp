/*
 * Makes the small widgets, table surroundings and number conversions that several pages need, and
 * takes popups off their stack. The widget makers return new widgets that the caller still has to
 * place. A table is dressed in two parts, a top with the header row and a body with stripes and
 * grid, and both are given the same table so that their lines follow its columns. Styles and
 * colours are looked up by index in the shared TextStyles.
 */
#include "ui/pages/PageParts.h"

#include "framework/format/NumberFormatter.h"
#include "game/eco/Stock.h"
#include "ui/framework/StackLayoutWidget.h"
#include "ui/framework/TableExtensions.h"
#include "ui/framework/UiStack.h"
#include "ui/toolkit/DividerWidgets.h"
#include "ui/toolkit/MakeWidget.h"
#include "ui/toolkit/TextStyles.h"
#include "ui/window/WindowBaseWidget.h"

#include <cmath>
#include <limits>

namespace vhui::pages {

using namespace glimmerix::ui;

const cocos2d::FontStyle& fontStyle(int index)
{
    return TextStyles::getInstance()->getStyle(index);
}

cocos2d::Color4B colorEntry(int index)
{
    return TextStyles::getInstance()->getColor4(index);
}

cocos2d::Color3B colorRgb(int index)
{
    return TextStyles::getInstance()->getColor(index);
}

std::string decimalText(double value)
{
    return glimmerix::NumberFormatter::getInstance()->formatDecimal(value, 0);
}

TextWidget* makeText(const std::string& text, int style, int horizontalAlignment)
{
    auto* widget = makeWidget<TextWidget>();
    widget->setFontStyle(fontStyle(style));
    widget->setText(text);
    widget->setHorizontalAlignment(horizontalAlignment);
    return widget;
}

ImageWidget* makeImage(const std::string& image)
{
    auto* widget = makeWidget<ImageWidget>();
    widget->setImage(image);
    return widget;
}

// Null content leaves the frame empty, which makes it usable as a spacer. The minimum size is set
// when either side is positive, so a frame can be limited in one direction and have 0 in the
// other.
FrameWidget* makeFrame(Widget* content, float minWidth, float minHeight)
{
    auto* frame = makeWidget<FrameWidget>();
    if (content) {
        frame->setContent(content);
    }
    if (minWidth > 0.0f || minHeight > 0.0f) {
        frame->setMinSize(minWidth, minHeight);
    }
    return frame;
}

LinearLayoutWidget* makeLinear(int orientation, float gap)
{
    auto* layout = makeWidget<LinearLayoutWidget>();
    layout->setOrientation(orientation);
    layout->setGap(gap);
    return layout;
}

// The table is only handed to the grid, for its columns, and is not added here; the caller places
// it beneath the result.
LinearLayoutWidget* makeTableTop(TableLayoutWidget* table, Widget* headerRow)
{
    auto* headerGrid = makeWidget<TableVerticalGridWidget>();
    headerGrid->setTable(table);
    headerGrid->setMargins(0.0f, 0.0f, 16.0f, 0.0f);
    headerGrid->setForegroundColor(colorEntry(ColourGrid));
    auto* headerStack = makeWidget<StackLayoutWidget>();
    headerStack->setHorizontalAlignment(AlignFill);
    headerStack->addChild(headerRow);
    headerStack->addChild(headerGrid);
    auto* top = makeLinear(0);
    top->setHorizontalAlignment(AlignFill);
    top->addChild(headerStack);
    auto* divider = makeWidget<DividerHorizontalSoftWidget>();
    divider->setHorizontalAlignment(AlignFill);
    top->addChild(divider);
    return top;
}

// Children are added from back to front: stripes, grid, then rows. The table has to be inside
// rows, as nothing else here places it.
StackLayoutWidget* makeTableBody(TableLayoutWidget* table, Widget* rows)
{
    auto* rowsBackground = makeWidget<TableRowsBackgroundInterleavedWidget>();
    rowsBackground->setTable(table);
    rowsBackground->setBackgroundColor(colorEntry(ColourRowTint));
    auto* grid = makeWidget<TableVerticalGridWidget>();
    grid->setTable(table);
    grid->setForegroundColor(colorEntry(ColourGrid));
    auto* body = makeWidget<StackLayoutWidget>();
    body->setHorizontalAlignment(AlignFill);
    body->addChild(rowsBackground);
    body->addChild(grid);
    body->addChild(rows);
    return body;
}

float unreservedAmount(const game::eco::Stock* stock)
{
    return stock ? stock->getUnreservedAmount() : 0.0f;
}

std::int64_t toInt64(double value)
{
    // NaN is tested first, since it compares false with both limits and would reach the cast,
    // which is undefined for it.
    if (std::isnan(value)) {
        return 0;
    }
    constexpr double low = double(std::numeric_limits<std::int64_t>::min());
    // The largest 64-bit integer has no exact double and would round up to 2^63, which is out of
    // range. This lower bound keeps the cast valid, and values from it upwards become the maximum.
    constexpr double high = 9.2e18;
    if (value <= low) {
        return std::numeric_limits<std::int64_t>::min();
    }
    if (value >= high) {
        return std::numeric_limits<std::int64_t>::max();
    }
    return static_cast<std::int64_t>(value);
}

// Narrows in two steps, so NaN and infinities are settled before the 32-bit limits apply: 3e9
// gives 2147483647 and -2.7 gives -2.
std::int32_t toInt(double value)
{
    const std::int64_t wide = toInt64(value);
    if (wide < std::numeric_limits<std::int32_t>::min()) {
        return std::numeric_limits<std::int32_t>::min();
    }
    if (wide > std::numeric_limits<std::int32_t>::max()) {
        return std::numeric_limits<std::int32_t>::max();
    }
    return static_cast<std::int32_t>(wide);
}

UiStack* windowStack(const window::PageContext& context)
{
    return context.window ? context.window->getStack() : nullptr;
}

// Does nothing for a null popup or one that is on no stack. The stack is fetched before the
// removal, and the popup is not touched after it.
void leaveStack(UiState* popup)
{
    UiStack* stack = popup ? popup->getStack() : nullptr;
    if (!stack) {
        return;
    }
    stack->remove(popup);
    // A queued state is pushed only when no other state is left, so it does not cover one that is
    // still open.
    if (stack->getStates().empty()) {
        stack->pushQueued();
    }
    stack->refresh();
}

} // namespace vhui::pages

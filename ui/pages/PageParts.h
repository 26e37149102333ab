// Pieces the trade and stock pages share: texts, images and frames made the way the pages use
// them, the header and the body around a table, the unreserved amount of a stock, whole numbers
// from floats that may be unbounded, and the way a popup leaves its stack before it calls back.
#pragma once

#include "ui/framework/FrameWidget.h"
#include "ui/framework/ImageWidget.h"
#include "ui/framework/LinearLayoutWidget.h"
#include "ui/framework/RefPtr.h"
#include "ui/framework/TextWidget.h"
#include "ui/window/PageContext.h"

#include <cstdint>
#include <string>

namespace game::eco {
class Stock;
}

namespace glimmerix::ui {
class StackLayoutWidget;
class TableLayoutWidget;
class UiStack;
class UiState;
} // namespace glimmerix::ui

namespace vhui::pages {

// The font styles the pages use.
constexpr int StyleText = 9;
constexpr int StyleGain = 12;
constexpr int StyleLoss = 14;
constexpr int StyleSale = 15;
constexpr int StyleQuiet = 16;
// Colour entries of the tables: the grid lines and the tint of every second row.
constexpr int ColourGrid = 29;
constexpr int ColourRowTint = 28;

// Font style n of the installed text-style table.
const cocos2d::FontStyle& fontStyle(int index);
// Colour entry n of the installed text-style table, with its alpha, and without it.
cocos2d::Color4B colorEntry(int index);
cocos2d::Color3B colorRgb(int index);
// formatDecimal with 0 decimals.
std::string decimalText(double value);

glimmerix::ui::TextWidget* makeText(const std::string& text, int style,
                                    int horizontalAlignment = glimmerix::ui::AlignCentre);
glimmerix::ui::ImageWidget* makeImage(const std::string& image);
glimmerix::ui::FrameWidget* makeFrame(glimmerix::ui::Widget* content, float minWidth = 0.0f,
                                      float minHeight = 0.0f);
// orientation 0 vertical, 1 horizontal.
glimmerix::ui::LinearLayoutWidget* makeLinear(int orientation, float gap = 0.0f);

// What stands above a table: the header row (cells lined up with the table's columns) over the
// column grid, and a soft divider beneath.
glimmerix::ui::LinearLayoutWidget* makeTableTop(glimmerix::ui::TableLayoutWidget* table,
                                                glimmerix::ui::Widget* headerRow);
// The table's body: `rows` (the table, or a widget holding it) over the tint of every second row
// and the column grid.
glimmerix::ui::StackLayoutWidget* makeTableBody(glimmerix::ui::TableLayoutWidget* table,
                                                glimmerix::ui::Widget* rows);

// max(0, amount - outgoing reservations); 0 for no stock.
float unreservedAmount(const game::eco::Stock* stock);
// Truncated toward zero and clamped to the 32-bit range; NaN gives 0.
std::int32_t toInt(double value);
std::int64_t toInt64(double value);

// The UI stack of the window that shows the page; null outside a window.
glimmerix::ui::UiStack* windowStack(const window::PageContext& context);

// Removes the popup from its stack, pushes the first queued state when the stack is empty and
// refreshes it. The caller keeps the popup alive while it goes on.
void leaveStack(glimmerix::ui::UiState* popup);

// Leaves the stack, then calls a copy of the callback, when there is one, with the arguments; the
// popup stays alive until the callback returns.
template <typename Popup, typename Callback, typename... Args>
void leaveStackAndCall(Popup* popup, const Callback& callback, const Args&... args)
{
    glimmerix::ui::RefPtr<Popup> hold(popup);
    leaveStack(popup);
    if (callback) {
        const Callback call = callback;
        call(args...);
    }
}

} // namespace vhui::pages

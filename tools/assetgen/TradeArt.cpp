#include "tools/assetgen/TradeArt.h"

#include "tools/assetgen/Canvas.h"
#include "tools/assetgen/IconArt.h"

#include <string>

namespace assetgen {

namespace {

// An upward arrow with a dark outline, readable on both light and dark rows and when turned.
Raster trendArrow(uint32_t colour)
{
    Canvas c(18, 22);
    const std::vector<Pt> arrow = {{9, 1}, {17, 10}, {12, 10}, {12, 21}, {6, 21}, {6, 10}, {1, 10}};
    c.fillStroke(arrow, colour, rgba(20, 16, 12, 230), 1.5);
    return c.toRaster();
}

// A Game Icons glyph in a colour of its own, a plain disc when the set is missing.
Raster glyph(const char* icon, int size, uint32_t colour)
{
    Canvas c(size, size);
    Raster raster;
    std::string error;
    if (gameIcons().loaded() && gameIcons().render(icon, size - 2, colour, raster, error)) {
        c.drawRaster(raster, 1, 1);
    } else {
        c.disc(size * 0.5, size * 0.5, size * 0.35, colour);
    }
    return c.toRaster();
}

// A glyph with a small arrow in its lower right corner (green up for buying, red down for selling).
Raster glyphWithArrow(const char* icon, bool up)
{
    Canvas c(32, 32);
    c.drawRaster(glyph(icon, 28, rgba(215, 170, 110)), 0, 0);
    const uint32_t colour = up ? rgba(90, 220, 90) : rgba(230, 70, 60);
    const std::vector<Pt> arrow =
        up ? std::vector<Pt>{{25, 16}, {31, 23}, {27, 23}, {27, 31}, {23, 31}, {23, 23}, {19, 23}}
           : std::vector<Pt>{{25, 31}, {31, 24}, {27, 24}, {27, 16}, {23, 16}, {23, 24}, {19, 24}};
    c.fillStroke(arrow, colour, rgba(20, 16, 12, 230), 1.0);
    return c.toRaster();
}

Raster plus()
{
    Canvas c(32, 32);
    c.disc(16, 16, 15, rgba(36, 30, 26, 200));
    c.rect(14, 7, 4, 18, rgba(235, 225, 200));
    c.rect(7, 14, 18, 4, rgba(235, 225, 200));
    return c.toRaster();
}

} // namespace

void appendTradeFrames(std::vector<SheetFrame>& frames)
{
    frames.push_back({"trade_arrow_green.png", trendArrow(rgba(80, 215, 80))});
    frames.push_back({"trade_arrow_red.png", trendArrow(rgba(230, 70, 60))});
    frames.push_back({"trade_sell_price.png", glyph("receive-money", 30, rgba(120, 220, 110))});
    frames.push_back({"trade_buy_price.png", glyph("pay-money", 30, rgba(240, 190, 80))});
    frames.push_back({"trade_icon_merchant_output.png", glyphWithArrow("caravan", false)});
    frames.push_back({"trade_icon_merchant_input.png", glyphWithArrow("caravan", true)});
    frames.push_back({"info_icon_buildingstock.png", glyph("house", 30, rgba(200, 185, 150))});
    frames.push_back({"info_icon_stock_single.png", glyph("cardboard-box", 30, rgba(215, 170, 110))});
    frames.push_back({"trade_stock_single_buy.png", glyphWithArrow("cardboard-box", true)});
    frames.push_back({"trade_stock_single_sell.png", glyphWithArrow("cardboard-box", false)});
    frames.push_back({"hud_plus.png", plus()});
}

} // namespace assetgen

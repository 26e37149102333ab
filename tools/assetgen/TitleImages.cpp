// The nine-slice placeholders of the title screen's menu: a button, the panel of the language
// list and the selector frame around the focused button. Each is 48 x 48 and sliced in thirds,
// with corner blocks that stay visible at any size.
#include "tools/assetgen/AssetGen.h"

namespace {

constexpr int Size = 48;
constexpr int Corner = 10;

void corners(assetgen::Raster& r, uint32_t colour)
{
    r.fillRect(0, 0, Corner, Corner, colour);
    r.fillRect(Size - Corner, 0, Corner, Corner, colour);
    r.fillRect(0, Size - Corner, Corner, Corner, colour);
    r.fillRect(Size - Corner, Size - Corner, Corner, Corner, colour);
}

bool generateTitleButton(assetgen::Context& ctx)
{
    assetgen::Raster r(Size, Size, assetgen::rgba(74, 54, 38));
    r.strokeRect(0, 0, Size, Size, 3, assetgen::rgba(214, 184, 120));
    corners(r, assetgen::rgba(246, 226, 170));
    return ctx.writePng("images/ui/title_button.png", r);
}

bool generateTitlePanel(assetgen::Context& ctx)
{
    assetgen::Raster r(Size, Size, assetgen::rgba(38, 42, 66, 240));
    r.strokeRect(0, 0, Size, Size, 3, assetgen::rgba(196, 200, 222));
    corners(r, assetgen::rgba(150, 156, 190));
    return ctx.writePng("images/ui/title_panel.png", r);
}

// Transparent inside: only the frame is drawn around what it selects.
bool generateTitleSelector(assetgen::Context& ctx)
{
    assetgen::Raster r(Size, Size, assetgen::rgba(0, 0, 0, 0));
    r.strokeRect(0, 0, Size, Size, 4, assetgen::rgba(255, 214, 0));
    corners(r, assetgen::rgba(255, 214, 0));
    return ctx.writePng("images/ui/title_selector.png", r);
}

} // namespace

ASSETGEN_REGISTER("title_button", generateTitleButton);
ASSETGEN_REGISTER("title_panel", generateTitlePanel);
ASSETGEN_REGISTER("title_selector", generateTitleSelector);

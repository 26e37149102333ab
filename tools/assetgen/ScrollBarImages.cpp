// The scroll bar's placeholders: the light track and its knob, both drawn for a vertical bar and
// sliced in thirds, and the arrow of the page buttons, pointing up. Each is written as a file of
// its own and as a frame of the UI sheet "images/ui/scroll_bar" (a simple XML sheet) that the
// toolkit loads with its other sheets.
#include "tools/assetgen/AssetGen.h"

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace {

using assetgen::Raster;
using assetgen::rgba;

constexpr int BarWidth = 16;
constexpr int BarHeight = 48;
constexpr int ArrowSize = 24;

// A rounded strip: the corners of a vertical bar are cut by a circle of half its width.
Raster roundedBar(uint32_t fill, uint32_t rim)
{
    Raster r(BarWidth, BarHeight, rgba(0, 0, 0, 0));
    const float radius = BarWidth / 2.0f;
    r.fillCircle(radius, radius, radius, rim);
    r.fillCircle(radius, BarHeight - radius, radius, rim);
    r.fillRect(0, int(radius), BarWidth, BarHeight - 2 * int(radius), rim);
    r.fillCircle(radius, radius, radius - 2.0f, fill);
    r.fillCircle(radius, BarHeight - radius, radius - 2.0f, fill);
    r.fillRect(2, int(radius), BarWidth - 4, BarHeight - 2 * int(radius), fill);
    return r;
}

Raster track()
{
    return roundedBar(rgba(214, 206, 186, 160), rgba(120, 110, 92, 200));
}

Raster knob()
{
    return roundedBar(rgba(246, 226, 170), rgba(120, 84, 40));
}

// A filled triangle with its tip at the top, on a transparent square.
Raster arrow()
{
    Raster r(ArrowSize, ArrowSize, rgba(0, 0, 0, 0));
    const int top = 5;
    const int bottom = ArrowSize - 6;
    for (int y = top; y <= bottom; ++y) {
        const int half = (y - top) * (ArrowSize / 2 - 3) / (bottom - top);
        r.fillRect(ArrowSize / 2 - 1 - half, y, 2 + 2 * half, 1, rgba(246, 226, 170));
    }
    return r;
}

struct Frame {
    std::string name;
    Raster image;
};

bool generateScrollBarImages(assetgen::Context& ctx)
{
    const std::vector<Frame> frames = {
        {"slider_light_bar.png", track()},
        {"slider_light_regulator.png", knob()},
        {"scroll_bar_arrow.png", arrow()},
    };
    bool ok = true;
    int sheetWidth = 0;
    int sheetHeight = 0;
    for (const Frame& frame : frames) {
        ok = ctx.writePng("images/ui/" + frame.name, frame.image) && ok;
        sheetWidth += frame.image.width + 2;
        sheetHeight = std::max(sheetHeight, frame.image.height);
    }
    // The sheet: the frames side by side, two pixels apart.
    Raster sheet(sheetWidth, sheetHeight, rgba(0, 0, 0, 0));
    std::ostringstream xml;
    xml << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    xml << "<TextureAtlas imagePath=\"scroll_bar.png\" width=\"" << sheetWidth << "\" height=\""
        << sheetHeight << "\">\n";
    int x = 0;
    for (const Frame& frame : frames) {
        sheet.blit(frame.image, x, 0);
        xml << "    <sprite n=\"" << frame.name << "\" x=\"" << x << "\" y=\"0\" w=\"" << frame.image.width
            << "\" h=\"" << frame.image.height << "\"/>\n";
        x += frame.image.width + 2;
    }
    xml << "</TextureAtlas>\n";
    return ctx.writePng("images/ui/scroll_bar.png", sheet) &&
           ctx.writeText("images/ui/scroll_bar.xml", xml.str()) && ok;
}

} // namespace

ASSETGEN_REGISTER("scroll_bar_images", generateScrollBarImages);

// Placeholder icons of the goods: one "res_<id>.png" frame per resource in the simple XML sheet
// "images/hud/resources", a coloured disc with a darker rim and a mark per goods family.
#include "tools/assetgen/AssetGen.h"

#include <sstream>
#include <string>
#include <vector>

namespace {

using assetgen::Raster;
using assetgen::rgba;

// Paints one disc per goods entry into a grid and writes it as resources.png with an XML index
// beside it. generateResourceIcons walks the table from icons() in order, and an entry's index
// decides its cell, the place of its white mark and its coordinates in the XML, so moving an entry
// changes them together. The id only forms the frame name, such as res_coal.png, and darker()
// derives the rim from the entry's own colour.
struct Icon {
    const char* id;
    uint32_t colour;
};

// Every resource but "none", in the order of the resource table.
const std::vector<Icon>& icons()
{
    // Built on the first call and kept, so the returned reference stays valid for later calls.
    static const std::vector<Icon> list = {
        {"prestige", rgba(180, 90, 200)}, {"coins", rgba(240, 200, 40)},  {"gold", rgba(250, 215, 70)},
        {"wood", rgba(150, 100, 50)},     {"planks", rgba(200, 150, 90)}, {"stone", rgba(150, 150, 150)},
        {"iron", rgba(110, 120, 135)},    {"tools", rgba(90, 90, 100)},   {"fabric", rgba(200, 190, 160)},
        {"ore", rgba(120, 80, 70)},       {"coal", rgba(50, 50, 55)},     {"nuggets", rgba(230, 190, 60)},
        {"water", rgba(70, 140, 230)},    {"corn", rgba(230, 200, 80)},   {"flour", rgba(245, 240, 225)},
        {"bread", rgba(210, 150, 80)},    {"fish", rgba(120, 170, 200)},  {"wool", rgba(240, 240, 235)},
        {"grapes", rgba(120, 60, 140)},   {"juice", rgba(170, 40, 90)},   {"cloths", rgba(90, 130, 200)},
        {"jewelry", rgba(80, 210, 200)},  {"meat", rgba(190, 70, 70)},    {"herbs", rgba(90, 170, 80)},
        {"sausage", rgba(170, 90, 60)},   {"skins", rgba(160, 120, 90)},  {"armor", rgba(160, 165, 175)},
        {"weapons", rgba(130, 130, 150)}, {"leather", rgba(140, 90, 50)}, {"hops", rgba(150, 200, 90)},
        {"brew", rgba(200, 140, 40)},     {"pig", rgba(240, 170, 170)},
    };
    return list;
}

uint32_t darker(uint32_t colour)
{
    // Takes three fifths of each colour channel: 240, 200, 40 becomes 144, 120, 24. The product is
    // formed in 32 bits before the division, so 255 times 3 doesn't wrap.
    const auto part = [colour](int shift) {
        return static_cast<uint8_t>(((colour >> shift) & 0xFF) * 3 / 5);
    };
    return rgba(part(24), part(16), part(8));
}

bool generateResourceIcons(assetgen::Context& ctx)
{
    const int cell = 32;
    const int columns = 8;
    // Rounds up, so a part-filled last row still gets its space; the 32 entries fill 4 rows
    // exactly, and a 33rd would add a fifth.
    const int rows = static_cast<int>((icons().size() + columns - 1) / columns);
    Raster sheet(columns * cell, rows * cell, 0);
    std::ostringstream xml;
    xml << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    xml << "<TextureAtlas imagePath=\"resources.png\" width=\"" << sheet.width << "\" height=\""
        << sheet.height << "\">\n";
    for (size_t i = 0; i < icons().size(); ++i) {
        const Icon& icon = icons()[i];
        const int x = static_cast<int>(i % columns) * cell;
        const int y = static_cast<int>(i / columns) * cell;
        Raster image(cell, cell, 0);
        // The dark disc goes first and the smaller one covers its middle, leaving a rim 2.5 pixels
        // wide.
        image.fillCircle(15.5f, 15.5f, 14.0f, darker(icon.colour));
        image.fillCircle(15.5f, 15.5f, 11.5f, icon.colour);
        // A small mark that differs from neighbour to neighbour, so that icons tell apart.
        image.fillRect(10 + static_cast<int>(i % 3) * 4, 10 + static_cast<int>(i % 4) * 3, 4, 4,
                       rgba(255, 255, 255, 180));
        sheet.blit(image, x, y);
        xml << "    <sprite n=\"res_" << icon.id << ".png\" x=\"" << x << "\" y=\"" << y << "\" w=\"" << cell
            << "\" h=\"" << cell << "\"/>\n";
    }
    xml << "</TextureAtlas>\n";
    return ctx.writePng("images/hud/resources.png", sheet) &&
           ctx.writeText("images/hud/resources.xml", xml.str());
}

} // namespace

ASSETGEN_REGISTER("resource_icons", generateResourceIcons);

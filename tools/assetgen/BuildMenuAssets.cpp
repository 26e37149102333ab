// The build menu's pictures on "images/ui/buildmenu": for each entry of the shipped build-menu
// definition its tab icon, its tab background and its page preview, drawn from the building art of
// the entry's class (a group's from its first member), so every class keeps its silhouette and
// colours in the menu; a distinct icon per category; the fade over the tab pictures; and the
// symbols of the building-information rows and the build button that no other sheet draws.
#include "tools/assetgen/AssetGen.h"
#include "tools/assetgen/BuildingArt.h"
#include "tools/assetgen/Canvas.h"
#include "tools/assetgen/InfoSymbols.h"
#include "tools/assetgen/SheetPacker.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using assetgen::Canvas;
using assetgen::Raster;
using assetgen::rgba;

struct MenuEntry {
    std::string id;
    std::string icon;
    std::string preview;
    std::vector<std::string> items;
};

struct MenuCategory {
    std::string id;
    std::string icon;
};

// The quoted value that follows `opening` (which ends with the opening quote) in the line, if the
// line holds it.
bool quotedAfter(const std::string& line, const std::string& opening, std::string& value, size_t from = 0)
{
    const size_t at = line.find(opening, from);
    if (at == std::string::npos) {
        return false;
    }
    const size_t begin = at + opening.size();
    const size_t close = line.find('"', begin);
    if (close == std::string::npos || close == begin) {
        return false;
    }
    value = line.substr(begin, close - begin);
    return true;
}

// The entries and categories of the definition file, read by a plain scan of its attributes.
void readMenu(const std::string& path, std::vector<MenuEntry>& entries, std::vector<MenuCategory>& categories)
{
    std::ifstream in(path);
    std::string line;
    std::string value;
    while (std::getline(in, line)) {
        const std::string categoryOpening = "<category id=\"";
        const size_t categoryAt = line.find(categoryOpening);
        std::string icon;
        if (categoryAt != std::string::npos && quotedAfter(line, categoryOpening, value, categoryAt) &&
            line.compare(categoryAt + categoryOpening.size() + value.size(), 8, "\" icon=\"") == 0 &&
            quotedAfter(line, "\" icon=\"", icon, categoryAt + categoryOpening.size() + value.size())) {
            categories.push_back({value, icon});
        } else if (quotedAfter(line, "<building id=\"", value) || quotedAfter(line, "<group id=\"", value)) {
            entries.push_back({value, "", "", {}});
        } else if (entries.empty()) {
            continue;
        } else if (quotedAfter(line, "<image_icon name=\"", value)) {
            entries.back().icon = value;
        } else if (quotedAfter(line, "<image_preview name=\"", value)) {
            entries.back().preview = value;
        } else if (quotedAfter(line, "<item name=\"", value)) {
            entries.back().items.push_back(value);
        }
    }
}

// Ground-bound classes without a building look: streets, fields, forests and decorations, drawn as
// their tile with what grows or stands on it.
uint32_t groundColour(const std::string& id)
{
    if (id.find("street_stone") != std::string::npos) {
        return rgba(150, 150, 145);
    }
    if (id.find("street") != std::string::npos) {
        return rgba(160, 120, 80);
    }
    if (id.find("cornfield") != std::string::npos) {
        return rgba(225, 190, 70);
    }
    if (id.find("hopfield") != std::string::npos) {
        return rgba(120, 170, 70);
    }
    if (id.find("vinefield") != std::string::npos) {
        return rgba(130, 70, 130);
    }
    if (id.find("forest") != std::string::npos) {
        return rgba(50, 110, 55);
    }
    return rgba(90 + int(assetgen::hashString(id.c_str()) % 120), 140, 110);
}

Raster paintGround(const std::string& id, int width, int height)
{
    Canvas canvas(width, height);
    const double cx = width / 2.0;
    const double cy = height * 0.62;
    const double rx = width * 0.42;
    const double ry = height * 0.28;
    const uint32_t colour = groundColour(id);
    canvas.fillStroke({{cx, cy - ry}, {cx + rx, cy}, {cx, cy + ry}, {cx - rx, cy}}, colour,
                      assetgen::shade(colour, 0.6), std::max(1.0, width / 60.0));
    const uint32_t seed = assetgen::hashString(id.c_str());
    const bool street = id.find("street") != std::string::npos;
    const bool deco = id.rfind("deco_", 0) == 0;
    for (int i = 0; i < 7; ++i) {
        const double t = (i + 1) / 8.0;
        if (street) {
            canvas.line({cx - rx * (1 - t), cy - ry * t}, {cx + rx * t, cy + ry * (1 - t)},
                        assetgen::shade(colour, 0.8), std::max(1.0, width / 80.0));
        } else if (!deco) {
            const double x = cx - rx * 0.7 + rx * 1.4 * t;
            const double h = height * (0.12 + 0.08 * double(assetgen::hash32(seed, i) % 100) / 100.0);
            canvas.ellipse(x, cy - h * 0.5, width / 30.0 + 1.0, h * 0.6,
                           assetgen::shade(colour, 0.75 + 0.05 * (i % 3)));
        }
    }
    if (deco) {
        // A statue-like column or a flower ring, in the class's own colour.
        canvas.rect(cx - width * 0.08, cy - height * 0.45, width * 0.16, height * 0.45,
                    assetgen::shade(colour, 1.3));
        canvas.disc(cx, cy - height * 0.5, width * 0.12, assetgen::shade(colour, 0.9));
    }
    return canvas.toRaster();
}

// The building look of a class, or nullptr for a class drawn as its ground.
const assetgen::BuildingLook* findLook(const std::string& id)
{
    const std::string base = id.rfind("building_", 0) == 0 ? id.substr(9) : id;
    const assetgen::BuildingLook* look = assetgen::findBuildingLook(base);
    return look && (look->id == base || base.rfind(look->id, 0) == 0) ? look : nullptr;
}

Raster paintClass(const std::string& id, int width, int height)
{
    if (const assetgen::BuildingLook* look = findLook(id)) {
        return assetgen::paintBuilding(*look, width, height);
    }
    return paintGround(id, width, height);
}

// The class's whole picture scaled into the box (x, y, width, height), its foot on the box's
// bottom and its right side on the box's right: a building is painted with room above it and cut to
// what it draws, since a tower or a chimney rises beyond a picture of the menu's proportions.
void drawWholeClass(Canvas& canvas, const std::string& id, double x, double y, double width, double height)
{
    const bool building = findLook(id) != nullptr;
    const Raster art = paintClass(id, 120, building ? 140 : 110);
    int left = art.width, right = -1, top = art.height, bottom = -1;
    for (int py = 0; py < art.height; ++py) {
        for (int px = 0; px < art.width; ++px) {
            if ((art.get(px, py) & 0xFF) != 0) {
                left = std::min(left, px);
                right = std::max(right, px);
                top = std::min(top, py);
                bottom = std::max(bottom, py);
            }
        }
    }
    if (right < 0) {
        return;
    }
    const double scale = std::min(width / (right - left + 1), height / (bottom - top + 1));
    canvas.drawRaster(art, x + width - (right + 1) * scale, y + height - (bottom + 1) * scale, scale);
}

// The tab's background: a dark band fading to the right, the whole building on its right side.
// The building context menu shows the same picture under its fade, which is 200 wide: the
// building keeps inside the band and left of that edge, so that neither frame cuts it.
Raster paintTabBackground(const std::string& id)
{
    const int width = 230;
    const int height = 64;
    const int fadeWidth = 200;
    Canvas canvas(width, height);
    canvas.fillGradient(0, height, rgba(38, 42, 60), rgba(24, 26, 38));
    drawWholeClass(canvas, id, 96, 2, fadeWidth - 96 - 6, height - 4);
    return canvas.toRaster();
}

Raster paintIcon(const std::string& id)
{
    Canvas canvas(40, 40);
    canvas.disc(20, 20, 19, rgba(30, 34, 48, 200));
    canvas.drawRaster(paintClass(id, 64, 64), 0, -2, 40.0 / 64.0);
    return canvas.toRaster();
}

Raster paintPreview(const std::string& id)
{
    return paintClass(id, 180, 150);
}

// A badge per category with the building art of a class that stands for it.
Raster paintCategoryIcon(const std::string& category)
{
    static const std::map<std::string, std::pair<const char*, uint32_t>> looks = {
        {"infrastructure", {"building_residence_00", rgba(90, 120, 170)}},
        {"harvesting", {"building_lumberjack", rgba(90, 140, 80)}},
        {"food", {"building_farm", rgba(200, 160, 60)}},
        {"processing", {"building_blacksmith", rgba(140, 110, 90)}},
        {"happiness", {"building_church", rgba(170, 90, 150)}},
        {"special", {"building_watchtower", rgba(170, 70, 60)}},
        {"decorations", {"deco_statue", rgba(80, 160, 150)}},
        {"invisible", {"building_hq", rgba(100, 100, 100)}},
    };
    const auto it = looks.find(category);
    const std::string id = it != looks.end() ? it->second.first : category;
    const uint32_t ring = it != looks.end() ? it->second.second : rgba(120, 120, 120);
    Canvas canvas(48, 48);
    canvas.disc(24, 24, 23, ring);
    canvas.disc(24, 24, 20, rgba(28, 30, 44));
    canvas.drawRaster(paintClass(id, 64, 64), 4, 2, 40.0 / 64.0);
    return canvas.toRaster();
}

Raster paintFade()
{
    Raster r(48, 48, 0);
    for (int x = 0; x < 48; ++x) {
        const int alpha = int(220 * (1.0 - x / 47.0));
        r.fillRect(x, 0, 1, 48, assetgen::withAlpha(rgba(20, 22, 32), uint8_t(alpha)));
    }
    return r;
}

Raster paintArrow()
{
    Canvas canvas(24, 20);
    canvas.fill({{2, 7}, {13, 7}, {13, 2}, {22, 10}, {13, 18}, {13, 13}, {2, 13}}, rgba(220, 200, 150));
    return canvas.toRaster();
}

bool generateBuildMenuImages(assetgen::Context& ctx)
{
    std::vector<MenuEntry> entries;
    std::vector<MenuCategory> categories;
    readMenu(ctx.sourceRoot() + "/resources/data/buildings/buildmenu.xml", entries, categories);
    std::vector<assetgen::SheetFrame> frames;
    for (const MenuEntry& entry : entries) {
        const std::string shown = entry.items.empty() ? entry.id : entry.items.front();
        if (!entry.icon.empty()) {
            frames.push_back({entry.icon, paintIcon(shown)});
        }
        if (!entry.preview.empty()) {
            frames.push_back({entry.preview, paintTabBackground(shown)});
            const size_t png = entry.preview.rfind(".png");
            frames.push_back(
                {(png == std::string::npos ? entry.preview : entry.preview.substr(0, png)) + "_preview.png",
                 paintPreview(shown)});
        }
    }
    for (const MenuCategory& category : categories) {
        const std::string prefix = "buildmenu_category_";
        const size_t at = category.icon.find(prefix);
        const std::string name =
            at == std::string::npos ? category.icon : category.icon.substr(at + prefix.size());
        frames.push_back({category.icon, paintCategoryIcon(name.substr(0, name.rfind(".png")))});
    }
    frames.push_back({"building_preview_fade.png", paintFade()});
    frames.push_back({"production_property_arrow.png", paintArrow()});
    // The symbols of the information rows and the build button that no other sheet draws, each
    // with a drawing of its own.
    const char* const symbols[] = {
        "info_icon_healing.png",
        "info_icon_tree.png",
        "building_icon_field_wheat.png",
        "building_icon_field_herbs.png",
        "building_icon_sheep_pasture.png",
        "building_icon_field_hops.png",
        "building_icon_field_grape.png",
        "info_icon_shore.png",
        "res_deer.png",
        "info_icon_street.png",
        "info_icon_street_stone.png",
        "info_icon_bridge.png",
        "info_icon_extinguish.png",
        "res_cloths_n_juwelry.png",
        "info_icon_merchant.png",
        "info_icon_juice_brew.png",
        "info_icon_soldier_needs.png",
        "info_icon_geologist.png",
        "trade_autotrade.png",
        "info_icon_capacity.png",
        "res_townie.png",
        "info_icon_deposit_ore.png",
        "info_icon_deposit_stone.png",
        "info_icon_deposit_nuggets.png",
        "subcat_icon_repair_s.png",
    };
    for (const char* name : symbols) {
        std::string error;
        const assetgen::InfoSymbol* symbol = assetgen::drawableInfoSymbol(name, error);
        if (!symbol) {
            std::fprintf(stderr, "assetgen: buildmenu: %s\n", error.c_str());
            return false;
        }
        frames.push_back({name, assetgen::paintInfoSymbol(*symbol, 32)});
    }
    return assetgen::writeSpriteSheet(ctx, "images/ui/buildmenu", frames, 2048);
}

} // namespace

ASSETGEN_REGISTER("buildmenu", generateBuildMenuImages);

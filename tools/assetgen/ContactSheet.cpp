/*
 * Builds one large picture that shows samples of the generated art with captions. sections()
 * paints the samples into rasters up front and groups them by cell size; sitePicture() and
 * ruinPicture() compose the scenes that need several pieces on one tile grid. renderContactSheet()
 * then walks the groups twice, first to add up the height and then to draw, and both passes rest
 * on sectionHeight(). A change to the title, caption or margin sizes there must be matched in the
 * drawing loop, or sections overlap.
 */
#include "tools/assetgen/ContactSheet.h"

#include "tools/assetgen/BuildingArt.h"
#include "tools/assetgen/Canvas.h"
#include "tools/assetgen/FigureArt.h"
#include "tools/assetgen/FrameArt.h"
#include "tools/assetgen/GroundArt.h"
#include "tools/assetgen/IconArt.h"
#include "tools/assetgen/SiteArt.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace assetgen {

namespace {

constexpr int kWidth = 2000;
constexpr int kMargin = 8;

struct Cell {
    std::string label;
    Raster picture;
};

// A group drawn as a grid. The cell size covers the picture only; a caption strip of 14 pixels is
// added below each row.
struct Section {
    std::string title;
    int cellWidth;
    int cellHeight;
    std::vector<Cell> cells;
};

// Rounds the row count up and adds the title, captions and bottom margin. The 32 construction
// stage cells are 108 wide, so 1984 / 108 gives 18 a row and 2 rows: 24 + 2 * 126 + 8 = 284.
int sectionHeight(const Section& section)
{
    const int perRow = std::max(1, (kWidth - 2 * kMargin) / section.cellWidth);
    const int rows = (int(section.cells.size()) + perRow - 1) / perRow;
    return 24 + rows * (section.cellHeight + 14) + kMargin;
}

// Centres the text on x with its baseline at y. Text wider than maxWidth is squeezed sideways
// only: 130 pixels into 104 gives a scale of 0.8 and a start 52 left of x.
void label(const Canvas& c, double x, double y, double maxWidth, const std::string& text, double size)
{
    cairo_select_font_face(c.cr(), "sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(c.cr(), size);
    cairo_text_extents_t extents;
    cairo_text_extents(c.cr(), text.c_str(), &extents);
    const double scale = extents.width > maxWidth ? maxWidth / extents.width : 1.0;
    cairo_save(c.cr());
    // Placed before the scale is applied, so the start point stays in unscaled coordinates.
    cairo_move_to(c.cr(), x - extents.width * scale * 0.5, y);
    cairo_scale(c.cr(), scale, 1.0);
    c.setColour(rgba(30, 26, 22));
    cairo_show_text(c.cr(), text.c_str());
    cairo_restore(c.cr());
}

// The builder animation the game shows on a site piece while a builder works there, by the
// piece's name; -1 for none.
int builderTask(const std::string& piece)
{
    // Pieces are matched by full name, variant included, so a bare middle piece of variant 1
    // yields -1 and offers no spot for a builder.
    static const std::pair<const char*, int> table[] = {
        {"tile_1x1_cccc_1_0_00", 0}, {"tile_1x1_cccc_1_0_02", 2}, {"tile_1x1_cccc_1_0_03", 3},
        {"tile_1x1_cccc_1_0_04", 0}, {"tile_1x1_cccc_1_0_05", 1}, {"tile_1x1_gggc_1_0_00", 5},
        {"tile_1x1_gcgc_1_0_01", 2}, {"tile_1x1_gcgc_1_0_00", 0}, {"tile_1x1_ggcc_1_0_01", 1},
    };
    for (const auto& [name, task] : table) {
        if (piece == name) {
            return task;
        }
    }
    return -1;
}

// A construction site (mark 'c') or a placeholder ('p') of w x h tiles as the map shows it, at two
// pixels per point: a ring of grass, the patch's pieces over it, `builders` builders at work, the
// progress bar above or, with no builder, the sleeping sign.
Raster sitePicture(int w, int h, char mark, int builders, double progress)
{
    constexpr int kTile = 64;
    constexpr int kAbove = 76;
    // One extra tile on every side for the grass ring. A 3 x 3 site makes 5 x 5 tiles, so the
    // picture is 10 * 32 = 320 wide and 10 * 16 + 76 = 236 high.
    const int cols = w + 2;
    const int rows = h + 2;
    const int width = (cols + rows) * kTile / 2;
    const int height = (cols + rows) * kTile / 4 + kAbove;
    Canvas c(width, height);
    // Starting `rows` half-tiles in puts the leftmost corner of the grid exactly at x = 0; the 76
    // pixels above leave room for the bar.
    const Iso iso{{rows * kTile * 0.5, double(kAbove)}, double(kTile), kTile * 0.5};
    for (int ty = 0; ty < rows; ++ty) {
        for (int tx = 0; tx < cols; ++tx) {
            const Pt top = iso.at(tx, ty);
            c.drawRaster(paintGroundTile("gggg", 1 + (tx * 3 + ty) % 3, kTile, kTile / 2), top.x - kTile / 2,
                         top.y);
        }
    }
    // The patch, laid back to front as the game's layout does; bare middle pieces take turns
    // through their variants.
    auto key = [&](int vx, int vy) { return vx >= 1 && vy >= 1 && vx <= w - 1 && vy <= h - 1 ? mark : 'g'; };
    std::vector<std::pair<Pt, int>> spots;
    int bare = 0;
    for (int ty = 0; ty < h; ++ty) {
        for (int tx = 0; tx < w; ++tx) {
            // The corner order is top, right, left, bottom. Points on the patch's rim count as
            // grass, so the first tile of a 3 x 3 construction site reads gggc and only its centre
            // reads cccc.
            const std::string corners{key(tx, ty), key(tx + 1, ty), key(tx, ty + 1), key(tx + 1, ty + 1)};
            int variant = 0;
            if (corners == "cccc") {
                // Steps of 5 modulo 6 visit all six variants before repeating. A 4 x 3 site with 2
                // builders starts at 17 % 6 = 5, and its second bare piece gets 22 % 6 = 4.
                variant = (bare++ * 5 + w * 3 + h + builders) % 6;
            }
            const Pt top = iso.at(tx + 1, ty + 1);
            c.drawRaster(paintSitePiece(corners, variant, kTile * 2, kTile), top.x - kTile / 2, top.y, 0.5);
            const int task = builderTask("tile_1x1_" + corners + "_1_0_0" + std::to_string(variant));
            if (task >= 0) {
                // Spots are kept for later so that no piece laid afterwards covers a builder. The
                // foot is the tile's bottom corner.
                spots.push_back({iso.at(tx + 2, ty + 2), task});
            }
        }
    }
    // Spreads the builders over the spots: the 4 x 3 site has 4 spots, so the step is 2 and its
    // builders take spots 0 and 2. Builders beyond the number of spots are dropped, and the size
    // test also keeps the modulo from dividing by zero.
    for (int i = 0; i < builders && i < int(spots.size()); ++i) {
        const auto& [foot, task] = spots[std::size_t(i * std::max(1, int(spots.size()) / 2)) % spots.size()];
        c.drawRaster(paintBuilder(task, i, 24, 24), foot.x - 24, foot.y - 48, 2.0);
    }
    if (mark == 'c') {
        const Pt centre = iso.at(1 + w * 0.5, 1 + h * 0.5);
        const double barY = iso.at(1, 1).y - 40;
        c.drawRaster(paintNamedFrame("construction_site_bg.png", 40, 12, rgba(40, 30, 20)), centre.x - 40,
                     barY, 2.0);
        if (progress > 0.0) {
            Raster bar = paintNamedFrame("construction_site_bar.png", 40, 12, rgba(255, 255, 255));
            // Runs from red through yellow at one half to green: 0.2 gives green 102 beside full
            // red, and 0.5 gives 255 of both.
            const uint32_t tint = progress < 0.5
                                      ? rgba(255, uint8_t(2 * progress * 255), 0)
                                      : rgba(uint8_t((1.0 - (progress - 0.5) * 2.0) * 255), 255, 0);
            Canvas fill(40, 12);
            fill.drawRaster(bar, 0, 0);
            cairo_set_operator(fill.cr(), CAIRO_OPERATOR_MULTIPLY);
            fill.rect(0, 0, 40, 12, tint);
            // Multiplying also left the tint where the bar is transparent; this pass keeps it only
            // as far as the bar's own alpha.
            cairo_set_operator(fill.cr(), CAIRO_OPERATOR_DEST_IN);
            fill.drawRaster(bar, 0, 0);
            Canvas part(40, 12);
            part.drawRaster(fill.toRaster(), 0, 0);
            // Erases the part not yet reached: at 0.5 everything from x = 20 on goes. The
            // rectangle runs past the canvas edge, where it is clipped, and this operator ignores
            // its colour.
            cairo_set_operator(part.cr(), CAIRO_OPERATOR_CLEAR);
            part.rect(40 * progress, 0, 40, 12, 0);
            c.drawRaster(part.toRaster(), centre.x - 40, barY, 2.0);
        }
        if (builders == 0) {
            // The doubled bar ends at centre.x + 40, so the sign starts 4 pixels to its right.
            c.drawRaster(paintNamedFrame("notification_building_noworker.png", 16, 16, rgba(90, 90, 220)),
                         centre.x + 44, barY - 6, 2.0);
        }
    }
    return c.toRaster();
}

// A ruin pile on its tile amid grass, at two pixels per point.
Raster ruinPicture(int variant)
{
    constexpr int kTile = 64;
    Canvas c(3 * kTile, 3 * kTile / 2 + 40);
    const Iso iso{{1.5 * kTile, 40.0}, double(kTile), kTile * 0.5};
    for (int ty = 0; ty < 3; ++ty) {
        for (int tx = 0; tx < 3; ++tx) {
            const Pt top = iso.at(tx, ty);
            c.drawRaster(paintGroundTile("gggg", 1 + (tx + ty) % 3, kTile, kTile / 2), top.x - kTile / 2,
                         top.y);
        }
    }
    // The bottom corner of the middle tile, at (96, 104). The doubled pile is 64 x 60, so the
    // offsets below stand its bottom centre there.
    const Pt foot = iso.at(2, 2);
    c.drawRaster(paintRuinPile(variant, 32, 30), foot.x - 32, foot.y - 60, 2.0);
    return c.toRaster();
}

// The order here is the order on the sheet. Each finished section is moved into the result, so its
// rasters need not be copied.
std::vector<Section> sections()
{
    std::vector<Section> out;
    Section buildings{"Buildings by class, levels 1 to 3 (roof and colour by family)", 108, 112, {}};
    for (const BuildingLook& look : buildingLooks()) {
        for (int level = 1; level <= 3; ++level) {
            BuildingPose pose;
            pose.level = level;
            buildings.cells.push_back(
                {look.id + " " + std::to_string(level), paintBuilding(look, 104, 110, pose)});
        }
    }
    out.push_back(std::move(buildings));

    Section stages{"Construction, ruin, burnt, decay and snow on the same geometry", 108, 112, {}};
    for (const char* id : {"bakery", "residence_01", "church", "warehouse"}) {
        // Each id listed above must have a look, as the returned pointer is dereferenced at once.
        const BuildingLook& look = *findBuildingLook(id);
        for (double progress : {0.0, 0.5, 1.0}) {
            BuildingPose pose;
            pose.stage = BuildStage::Construction;
            pose.progress = progress;
            stages.cells.push_back({std::string(id) + " site " + std::to_string(int(progress * 100)) + "%",
                                    paintBuilding(look, 104, 110, pose)});
        }
        for (BuildStage stage : {BuildStage::Ruin, BuildStage::Burnt}) {
            BuildingPose pose;
            pose.stage = stage;
            stages.cells.push_back({std::string(id) + (stage == BuildStage::Ruin ? " ruin" : " burnt"),
                                    paintBuilding(look, 104, 110, pose)});
        }
        // Overlays go over a finished building. The y offset and the size argument add up to its
        // height of 110, 55 + 55 for decay and 73 + 37 for snow, so they have to change together.
        for (int overlay = 0; overlay < 3; ++overlay) {
            Canvas c(104, 110);
            c.drawRaster(paintBuilding(look, 104, 110), 0, 0);
            if (overlay < 2) {
                c.drawRaster(paintDecayOverlay(look, 104, 110, 55, overlay), 0, 55);
            } else {
                c.drawRaster(paintSnowOverlay(look, 104, 110, 37), 0, 73);
            }
            stages.cells.push_back({std::string(id) + (overlay == 2 ? " snow"
                                                       : overlay    ? " decay 2"
                                                                    : " decay 1"),
                                    c.toRaster()});
        }
    }
    out.push_back(std::move(stages));

    // The widest scene, 4 x 3, is (6 + 5) * 32 = 352 pixels, which sets the least cell width. Five
    // cells fit a row, so the placeholder starts a second one.
    Section sites{
        "Construction sites on the map: placed, at work, nearly done; sizes; a placeholder", 370, 250, {}};
    sites.cells.push_back({"3 x 3 site placed, no builder yet", sitePicture(3, 3, 'c', 0, 0.0)});
    sites.cells.push_back({"3 x 3 site at work, 50 %", sitePicture(3, 3, 'c', 2, 0.5)});
    sites.cells.push_back({"3 x 3 site nearly done, 90 %", sitePicture(3, 3, 'c', 2, 0.9)});
    sites.cells.push_back({"2 x 2 site at work, 20 %", sitePicture(2, 2, 'c', 1, 0.2)});
    sites.cells.push_back({"4 x 3 site at work, 70 %", sitePicture(4, 3, 'c', 2, 0.7)});
    sites.cells.push_back({"3 x 3 placeholder", sitePicture(3, 3, 'p', 0, 0.0)});
    out.push_back(std::move(sites));

    Section ruins{"Ruin piles on their tile", 200, 140, {}};
    for (int variant = 0; variant <= 4; ++variant) {
        ruins.cells.push_back({"ruins_0" + std::to_string(variant), ruinPicture(variant)});
    }
    out.push_back(std::move(ruins));

    Section units{"Unit skins: walk south, walk west, work, carry, knocked out", 52, 52, {}};
    const std::pair<const char*, uint32_t> jobs[] = {
        {"male", rgba(70, 110, 170)},        {"female", rgba(180, 70, 110)},
        {"townie", rgba(40, 60, 50)},        {"craftsman", rgba(93, 157, 81)},
        {"farmer", rgba(146, 74, 112)},      {"monk", rgba(199, 171, 143)},
        {"miller", rgba(52, 88, 174)},       {"juicer", rgba(105, 185, 205)},
        {"lumberjack", rgba(158, 102, 236)}, {"sheriff", rgba(211, 199, 77)},
        {"soldier", rgba(64, 116, 108)},     {"interceptor", rgba(117, 213, 139)},
        {"hunter", rgba(170, 130, 170)},     {"bandit", rgba(223, 227, 201)},
    };
    for (const auto& [job, colour] : jobs) {
        const char* anims[][3] = {{"walk", "s", "walk s"},
                                  {"walk", "w", "walk w"},
                                  {"work", "sw", "work"},
                                  {"carry", "s", "carry"},
                                  {"ko_3", "s", "ko"}};
        for (const auto& a : anims) {
            Canvas c(48, 48);
            c.drawRaster(paintTownieBody(job, colour, a[0], a[1], 1), 0, 0, 2.0);
            // Compared as a std::string because == on two char pointers would compare addresses.
            // The goods go on after the body and so appear in front of it.
            if (std::string(a[0]) == "carry") {
                c.drawRaster(paintCarriedGoods("wood", 0), 8, 14, 2.0);
            }
            units.cells.push_back({std::string(job) + " " + a[2], c.toRaster()});
        }
    }
    for (const char* hat : {"straw", "cap", "scarf", "bonnet", "firefighter", "fire"}) {
        Canvas c(48, 48);
        // Body and hat get the same animation, direction and last argument so that they match, and
        // the hat must be drawn second to lie on top.
        c.drawRaster(paintTownieBody("male", rgba(70, 110, 170), "walk", "s", 0), 0, 0, 2.0);
        c.drawRaster(paintTownieHat(hat, hat == std::string("fire") ? rgba(250, 140, 20) : rgba(200, 60, 50),
                                    "walk", "s", 0),
                     0, 0, 2.0);
        units.cells.push_back({std::string("hat ") + hat, c.toRaster()});
    }
    for (const char* animal : {"deer", "bunny"}) {
        Canvas c(48, 48);
        c.drawRaster(paintAnimal(animal,
                                 animal == std::string("deer") ? rgba(170, 110, 60) : rgba(200, 190, 170),
                                 "walk", 1, false),
                     4, 10, 2.0);
        units.cells.push_back({animal, c.toRaster()});
    }
    for (const char* pet : {"dog", "cat"}) {
        Canvas c(48, 48);
        c.drawRaster(paintPet(pet, pet == std::string("dog") ? rgba(160, 120, 70) : rgba(120, 120, 120),
                              "walk", 1, false),
                     6, 12, 3.0);
        units.cells.push_back({pet, c.toRaster()});
    }
    for (const char* goods : {"wood", "planks", "stone", "fish", "bread", "corn", "flour", "meat", "water",
                              "coins", "tools", "wool", "grapes", "jewelry"}) {
        Canvas c(48, 48);
        c.drawRaster(paintCarriedGoods(goods, 0), 8, 8, 4.0);
        units.cells.push_back({std::string("carried ") + goods, c.toRaster()});
    }
    out.push_back(std::move(units));

    Section ground{"Ground: types, corner transitions, winter, forests, fields, veins", 76, 60, {}};
    const std::pair<const char*, const char*> tiles[] = {
        {"gggg", "grass"},          {"cccc", "earth"},         {"ssss", "street"},
        {"wwww", "water"},          {"rrrr", "rock"},          {"ffff", "field"},
        {"pppp", "placement"},      {"gggc", "grass/earth 1"}, {"ggcc", "grass/earth 2"},
        {"gcgc", "grass/earth x"},  {"gccc", "grass/earth 3"}, {"ggww", "shore"},
        {"gwww", "shore 3"},        {"ggss", "street edge"},   {"ggrr", "cliff foot"},
        {"ggpp", "placement edge"},
    };
    for (const auto& [corners, name] : tiles) {
        ground.cells.push_back({name, paintGroundTile(corners, 1, 64, 32)});
    }
    for (const auto& [corners, name] : {std::pair<const char*, const char*>{"gggg", "winter grass"},
                                        {"ggcc", "winter earth"},
                                        {"ggww", "winter shore"}}) {
        ground.cells.push_back({name, paintGroundTile(corners, 1, 64, 32, true)});
    }
    for (int stage = 0; stage < 4; ++stage) {
        ground.cells.push_back({"forest " + std::to_string(stage), paintForest(56, 60, 4, stage, 1, 0)});
    }
    ground.cells.push_back({"forest winter", paintForest(56, 60, 4, 0, 1, 0, true)});
    for (char kind : {'c', 'h', 'v'}) {
        for (int stage = 0; stage < 4; ++stage) {
            ground.cells.push_back({std::string(kind == 'c'   ? "corn "
                                                : kind == 'h' ? "hops "
                                                              : "vines ") +
                                        std::to_string(stage),
                                    paintField(kind, stage, false, 0, 32, 40)});
        }
        // The rotten sample reuses the last stage shown above, 3, with the flag switched on.
        ground.cells.push_back({std::string(kind == 'c'   ? "corn"
                                            : kind == 'h' ? "hops"
                                                          : "vines") +
                                    " rotten",
                                paintField(kind, 3, true, 0, 32, 40)});
    }
    for (char kind : {'o', 'n', 'm'}) {
        ground.cells.push_back({kind == 'o'   ? "ore vein"
                                : kind == 'n' ? "gold vein"
                                              : "metal vein",
                                paintVein(kind, 0, 40, 30)});
    }
    out.push_back(std::move(ground));

    Section icons{"Goods, needs, modifiers, events and HUD icons (Game Icons, CC BY 3.0)", 72, 40, {}};
    for (const IconEntry& entry : iconTable()) {
        icons.cells.push_back({entry.key, paintGoodsIcon(entry.key, 36, 36)});
    }
    out.push_back(std::move(icons));
    return out;
}

} // namespace

Raster renderContactSheet()
{
    const std::vector<Section> all = sections();
    int height = kMargin;
    for (const Section& section : all) {
        height += sectionHeight(section);
    }
    // Caps the sheet; sections below row 4096 are still drawn, but Cairo clips them away.
    height = std::min(height, 4096);
    Canvas c(kWidth, height);
    c.rect(0, 0, kWidth, height, rgba(196, 206, 170));
    int y = kMargin;
    for (const Section& section : all) {
        // Set again for each section because label() leaves its own regular, smaller font on the
        // context.
        cairo_select_font_face(c.cr(), "sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
        cairo_set_font_size(c.cr(), 15);
        cairo_move_to(c.cr(), kMargin, y + 16);
        c.setColour(rgba(40, 30, 20));
        cairo_show_text(c.cr(), section.title.c_str());
        y += 24;
        // Has to match the count in sectionHeight(), which reserved the rows.
        const int perRow = std::max(1, (kWidth - 2 * kMargin) / section.cellWidth);
        for (std::size_t i = 0; i < section.cells.size(); ++i) {
            // Cells fill from left to right, then down: with 18 a row, cell 20 lands in column 2
            // of row 1, at x = 8 + 2 * 108 = 224.
            const int x = kMargin + int(i % std::size_t(perRow)) * section.cellWidth;
            const int top = y + int(i / std::size_t(perRow)) * (section.cellHeight + 14);
            const Raster& picture = section.cells[i].picture;
            // The panel goes first, as it would cover the picture; one pixel less on each side
            // leaves a gap of 2 between neighbours.
            c.rect(x + 1, top, section.cellWidth - 2, section.cellHeight, rgba(214, 222, 192));
            c.drawRaster(picture, x + (section.cellWidth - picture.width) * 0.5,
                         top + (section.cellHeight - picture.height) * 0.5);
            label(c, x + section.cellWidth * 0.5, top + section.cellHeight + 10, section.cellWidth - 4,
                  section.cells[i].label, 9.5);
        }
        // The title's 24 pixels were added above, so only the rest is due.
        y += sectionHeight(section) - 24;
    }
    return c.toRaster();
}

} // namespace assetgen

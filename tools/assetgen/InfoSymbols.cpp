/*
 * Draws the symbols of the build menu and the quest objectives. A table ties each file name either
 * to a function that draws by hand on a grid of 32 x 32 units, or to an icon of the Game Icons set
 * with an optional second icon as accent. drawableInfoSymbol finds a row and checks that its icons
 * exist; paintInfoSymbol then draws it on a transparent ground and paintInfoTile on a round tile.
 * Both painters skip an icon that cannot be rendered without reporting it, so the check belongs
 * before them. Shapes are painted back to front throughout, each covering what lies below.
 */
#include "tools/assetgen/InfoSymbols.h"

#include "tools/assetgen/Canvas.h"
#include "tools/assetgen/IconArt.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace assetgen {

namespace {

// Cairo measures angles in radians from the positive x axis, and since y grows downwards, rising
// angles turn clockwise on screen: kPi / 2 points down and 1.5 * kPi points up. The arcs below
// rely on this.
constexpr double kPi = 3.14159265358979;
// Used for the contours of the hand-drawn shapes and also as the colour of the rim that
// outlinedIcon puts around icons of the set.
constexpr uint32_t kOutline = rgba(40, 30, 22);
constexpr uint32_t kLight = rgba(250, 244, 226);
constexpr uint32_t kSkin = rgba(236, 196, 160);
constexpr uint32_t kWood = rgba(165, 110, 60);
constexpr uint32_t kSteel = rgba(196, 202, 212);
constexpr uint32_t kGrass = rgba(104, 160, 70);

// A standing figure, 26 units tall at scale 1: head over a rounded body.
void person(Canvas& c, double cx, double top, double scale, uint32_t clothes)
{
    // The outline is a larger disc under the skin-coloured one. Its 1.3 units do not grow with
    // `scale`, so a small child has as strong a contour as an adult. The feet come to rest at top
    // + 26 * scale, which is what a caller needs to line figures up.
    c.disc(cx, top + 6 * scale, 5 * scale + 1.3, kOutline);
    c.disc(cx, top + 6 * scale, 5 * scale, kSkin);
    c.fillStroke({{cx - 9 * scale, top + 26 * scale},
                  {cx - 8 * scale, top + 16 * scale},
                  {cx - 4 * scale, top + 12.5 * scale},
                  {cx + 4 * scale, top + 12.5 * scale},
                  {cx + 8 * scale, top + 16 * scale},
                  {cx + 9 * scale, top + 26 * scale}},
                 clothes, kOutline, 1.3);
}

// A hammer held at `grip`, its head across the handle's far end.
void hammer(Canvas& c, Pt grip, Pt end, double headLength, double headWidth)
{
    // The dark line is two units wider than the wooden one over it, which leaves a contour of one
    // unit on either side.
    c.line(grip, end, kOutline, 4.4);
    c.line(grip, end, kWood, 2.4);
    // `grip` and `end` must differ, since both directions are divided by their distance.
    const double length = std::hypot(end.x - grip.x, end.y - grip.y);
    const Pt along{(end.x - grip.x) / length, (end.y - grip.y) / length};
    const Pt across{-along.y, along.x};
    // Turns a position relative to the head into grid coordinates: `a` runs across the handle and
    // `b` along it, counted from the handle's far end. The head can so be given as a plain
    // rectangle and still turns with the handle.
    const auto at = [&](double a, double b) {
        return Pt{end.x + across.x * a + along.x * b, end.y + across.y * a + along.y * b};
    };
    // A block head across the handle, its striking face darker.
    c.fillStroke({at(headLength * 0.5, headWidth * 0.5), at(headLength * 0.5, -headWidth * 0.5),
                  at(-headLength * 0.5, -headWidth * 0.5), at(-headLength * 0.5, headWidth * 0.5)},
                 kSteel, kOutline, 1.2);
    // The striking face covers the outer fifth of the head on its positive side, from 0.3 to 0.5
    // of the length: three units of a head 15 long.
    c.fillStroke({at(headLength * 0.5, headWidth * 0.5), at(headLength * 0.5, -headWidth * 0.5),
                  at(headLength * 0.3, -headWidth * 0.5), at(headLength * 0.3, headWidth * 0.5)},
                 shade(kSteel, 0.7), kOutline, 1.0);
}

// A road running away from the viewer between two grass verges, `width` units wide at the front.
void roadBed(Canvas& c, uint32_t surface, double width)
{
    // The grass narrows from 30 units at the front to 20 at the back, and the road from `width` to
    // 4.4. roadEdges repeats the road's numbers, so the two have to be changed together.
    c.fillStroke({{1, 29}, {31, 29}, {26, 5}, {6, 5}}, kGrass, kOutline, 1.2);
    c.fillStroke({{16 - width / 2, 29}, {16 + width / 2, 29}, {18.2, 5}, {13.8, 5}}, surface, kOutline, 1.2);
}

// The road's left and right edge at height y (5 at the back, 29 at the front).
std::pair<double, double> roadEdges(double y, double width)
{
    // Goes from 0 at the back to 1 at the front. With a width of 20, y = 17 gives t = 0.5 and a
    // half width of 6.1, so the road runs from 9.9 to 22.1 there.
    const double t = (y - 5) / 24.0;
    const double half = 2.2 + (width / 2 - 2.2) * t;
    return {16 - half, 16 + half};
}

void dirtRoad(Canvas& c)
{
    const uint32_t earth = rgba(176, 128, 78);
    roadBed(c, earth, 20);
    // Wheel ruts and a few stones.
    const uint32_t rut = shade(earth, 0.7);
    // The ruts converge like the road's edges, and they end at 28.4 and 5.8, short of the road's
    // own ends at 29 and 5, to leave its outline clean.
    c.line({11.2, 28.4}, {15.1, 5.8}, rut, 1.4);
    c.line({20.8, 28.4}, {16.9, 5.8}, rut, 1.4);
    c.disc(15.9, 24, 1.1, shade(earth, 1.25));
    c.disc(13.2, 16, 0.8, shade(earth, 1.25));
    c.disc(18.6, 12, 0.7, shade(earth, 0.8));
}

// Builds the paving from two sets of lines over the road bed: first the joints across the road,
// then the short ones between neighbouring rows.
void stoneRoad(Canvas& c)
{
    const uint32_t stone = rgba(168, 168, 160);
    const double width = 20;
    roadBed(c, stone, width);
    // Rows of setts, their joints staggered, smaller towards the back.
    const uint32_t joint = rgba(92, 90, 86);
    // Heights of the joints from front to back. The gaps shrink from 4.5 to 1.4 units, which gives
    // the impression of distance.
    const double rows[] = {29, 24.5, 20.6, 17.2, 14.3, 11.8, 9.7, 7.9, 6.4, 5};
    // The first and last height are the road's own ends, already outlined by roadBed, so only the
    // eight between them get a line. Lines thin out from 0.98 units in front to 0.56 at the back.
    for (int i = 1; i < 9; ++i) {
        const auto [left, right] = roadEdges(rows[i], width);
        c.line({left + 0.4, rows[i]}, {right - 0.4, rows[i]}, joint, 0.5 + 0.06 * (9 - i));
    }
    // Takes the rows in pairs up to the height of 6.4; the narrow strip behind it is left
    // undivided.
    for (int i = 0; i + 1 < 9; ++i) {
        const double y0 = rows[i];
        const double y1 = rows[i + 1];
        // The edges are taken at the middle of the row, since the joints are drawn upright and
        // need one x for the whole row.
        const auto [left, right] = roadEdges((y0 + y1) / 2, width);
        const int setts = 4;
        const double step = (right - left) / setts;
        for (int k = 1; k < setts; ++k) {
            // Even rows have their joints at 1, 2 and 3 steps, odd ones at 0.5, 1.5 and 2.5. In
            // the front row the road runs from about 6.7 to 25.3, so a step is 4.6 and the joints
            // stand at 11.4, 16 and 20.6.
            const double x = left + step * (k - (i % 2 ? 0.5 : 0.0));
            // Keeps joints clear of the road's outline. With the present numbers even the
            // narrowest odd row passes, its first joint 0.72 units from the edge; more setts or a
            // narrower road would bring the test into play.
            if (x > left + 0.5 && x < right - 0.5) {
                c.line({x, y0 - 0.3}, {x, y1 + 0.3}, joint, 0.4 + 0.05 * (9 - i));
            }
        }
    }
}

void bridge(Canvas& c)
{
    // Water under a stone arch: the deck with its coping on two abutments, the arch open between.
    const uint32_t stone = rgba(178, 168, 150);
    // The water goes first and spans the full width; the stone then covers all of it except what
    // shows through the arch.
    c.fillStroke({{1, 20}, {31, 20}, {31, 29}, {1, 29}}, rgba(70, 140, 210), kOutline, 1.2);
    c.line({12, 24.5}, {17, 24.5}, rgba(180, 215, 245), 1.0);
    c.line({15, 27}, {21, 27}, rgba(180, 215, 245), 1.0);
    cairo_t* cr = c.cr();
    cairo_new_path(cr);
    cairo_move_to(cr, 1, 8);
    cairo_line_to(cr, 31, 8);
    cairo_line_to(cr, 31, 29);
    cairo_line_to(cr, 27.5, 29);
    // Runs from the right foot at (27.5, 29) over the top at y = 17.5 to the left foot at (4.5,
    // 29). It has to be the negative arc: cairo_arc would go through the lower half and bulge
    // downwards out of the picture.
    cairo_arc_negative(cr, 16, 29, 11.5, 0, kPi);
    cairo_line_to(cr, 1, 29);
    cairo_close_path(cr);
    c.setColour(stone);
    // The path is kept so that the stroke below can follow the same contour.
    cairo_fill_preserve(cr);
    c.setColour(kOutline);
    cairo_set_line_width(cr, 1.3);
    cairo_stroke(cr);
    c.line({1.5, 11}, {30.5, 11}, shade(stone, 0.6), 1.0);
    // Seven joints between the arch stones, spread evenly over the upper half circle and pointing
    // away from its centre. The middle one, i = 4, stands upright at x = 16 from y = 17.5 to 14.5.
    for (int i = 1; i < 8; ++i) {
        const double a = kPi + kPi * i / 8.0;
        c.line({16 + 11.5 * std::cos(a), 29 + 11.5 * std::sin(a)},
               {16 + 14.5 * std::cos(a), 29 + 14.5 * std::sin(a)}, shade(stone, 0.6), 0.9);
    }
}

void families(Canvas& c)
{
    // The house behind, then two parents and their child in front of it.
    c.fillStroke({{5, 12}, {27, 12}, {27, 24}, {5, 24}}, rgba(232, 212, 172), kOutline, 1.2);
    // The chimney is drawn before the roof, which hides its slanted foot.
    c.fillStroke({{22, 9.5}, {22, 3.5}, {25, 3.5}, {25, 11}}, rgba(150, 80, 60), kOutline, 1.0);
    c.fillStroke({{16, 1.5}, {30, 13}, {2, 13}}, rgba(176, 72, 52), kOutline, 1.2);
    // The sizes and tops are matched so that all three stand on nearly the same ground: the
    // parents' feet are at 12.5 + 26 * 0.72 = 31.2 and the child's at 19 + 26 * 0.48 = 31.5. The
    // child comes last to stand in front.
    person(c, 8.5, 12.5, 0.72, rgba(70, 110, 180));
    person(c, 23.5, 12.5, 0.72, rgba(176, 70, 110));
    person(c, 16, 19, 0.48, rgba(90, 160, 80));
}

void worker(Canvas& c)
{
    // The body's right edge lies at about 20.7, so the hammer's grip at x = 20.5 below meets it as
    // if held.
    person(c, 11.5, 4, 1.02, rgba(176, 112, 52));
    // A cap, and the hammer raised beside the figure.
    cairo_t* cr = c.cr();
    cairo_new_path(cr);
    // From kPi to 2 * kPi the arc passes over the top, and closing the path draws the straight
    // brim at y = 9.3. The radius of 5.4 is a little more than the head's 5.1, so the cap covers
    // the hair line completely.
    cairo_arc(cr, 11.5, 9.3, 5.4, kPi, 2 * kPi);
    cairo_close_path(cr);
    c.setColour(rgba(200, 160, 60));
    cairo_fill_preserve(cr);
    c.setColour(kOutline);
    cairo_set_line_width(cr, 1.0);
    cairo_stroke(cr);
    hammer(c, {20.5, 26}, {25.5, 10.5}, 10, 5);
}

void build(Canvas& c)
{
    // Drawn before the badge, which may then overlap it in the lower right corner.
    hammer(c, {6.5, 28}, {19.5, 9.5}, 15, 7);
    // A green badge with a plus: something new is put up.
    c.disc(25, 24.5, 6.8, kOutline);
    c.disc(25, 24.5, 5.6, rgba(70, 160, 70));
    // Both bars are centred on the badge's middle at (25, 24.5) and are 8 units long and 2 thick.
    c.rect(24, 20.5, 2, 8, kLight);
    c.rect(21, 23.5, 8, 2, kLight);
}

// Draws blade, grip and cross-guard in that order, so that the guard covers the seam where blade
// and grip meet. `hilt` and `tip` must be different points, because the direction is divided by
// their distance.
void sword(Canvas& c, Pt hilt, Pt tip)
{
    const double length = std::hypot(tip.x - hilt.x, tip.y - hilt.y);
    const Pt along{(tip.x - hilt.x) / length, (tip.y - hilt.y) / length};
    const Pt across{-along.y, along.x};
    // The grip takes the first five units from the hilt, whatever the length of the sword; the
    // rest is blade.
    const Pt guard{hilt.x + along.x * 5, hilt.y + along.y * 5};
    c.line(guard, tip, kOutline, 5.0);
    c.line(guard, tip, kSteel, 3.0);
    c.line(hilt, guard, kOutline, 4.2);
    c.line(hilt, guard, rgba(110, 70, 40), 2.2);
    const Pt a{guard.x + across.x * 4.5, guard.y + across.y * 4.5};
    const Pt b{guard.x - across.x * 4.5, guard.y - across.y * 4.5};
    c.line(a, b, kOutline, 4.0);
    c.line(a, b, rgba(214, 176, 80), 2.2);
}

void fendOff(Canvas& c)
{
    // The two swords mirror each other about x = 16 and cross at y = 15.75, a spot the shield then
    // covers.
    sword(c, {4.5, 28}, {27.5, 3.5});
    sword(c, {27.5, 28}, {4.5, 3.5});
    // A heater shield in front: red with a gold rim and a light cross.
    cairo_t* cr = c.cr();
    // Traces the shield's contour, drawn in by `inset` units, so one shape serves both rim and
    // face. The foot is raised by 1.4 times the inset, because the same distance would leave the
    // rim too thin at the point. It only sets the path; filling is up to the caller.
    const auto shieldPath = [cr](double inset) {
        cairo_new_path(cr);
        cairo_move_to(cr, 8.5 + inset, 9.5 + inset);
        cairo_line_to(cr, 23.5 - inset, 9.5 + inset);
        cairo_line_to(cr, 23.5 - inset, 17);
        cairo_curve_to(cr, 23.5 - inset, 23, 19, 26.5 - inset, 16, 29 - inset * 1.4);
        cairo_curve_to(cr, 13, 26.5 - inset, 8.5 + inset, 23, 8.5 + inset, 17);
        cairo_close_path(cr);
    };
    shieldPath(0);
    c.setColour(rgba(214, 176, 80));
    cairo_fill_preserve(cr);
    c.setColour(kOutline);
    cairo_set_line_width(cr, 1.4);
    cairo_stroke(cr);
    // The red face is 1.8 units smaller on each side, and the gold left around it forms the rim.
    shieldPath(1.8);
    c.setColour(rgba(186, 48, 40));
    cairo_fill(cr);
    c.rect(15, 12, 2, 13, kLight);
    c.rect(11.5, 15.5, 9, 2, kLight);
}

void happyFace(Canvas& c)
{
    c.disc(16, 16, 13.5, kOutline);
    c.disc(16, 16, 12.3, rgba(246, 204, 64));
    c.ellipse(11.8, 12.8, 1.6, 2.3, kOutline);
    c.ellipse(20.2, 12.8, 1.6, 2.3, kOutline);
    cairo_t* cr = c.cr();
    cairo_new_path(cr);
    // Passes through kPi / 2, the lowest point at y = 23.5, and so curves into a smile. Both ends
    // stop 0.15 * kPi short of the horizontal.
    cairo_arc(cr, 16, 16.5, 7, 0.15 * kPi, 0.85 * kPi);
    c.setColour(kOutline);
    cairo_set_line_width(cr, 2.0);
    // The round cap stays set on the context after this call; drawScaled undoes it with its
    // restore.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
}

// The icon of the set in a colour, with a dark outline one pixel wide around it.
void outlinedIcon(Canvas& c, const char* id, double x, double y, int size, uint32_t colour)
{
    Raster shape;
    Raster outline;
    std::string error;
    // Both pictures have to succeed before anything is drawn, so a failure leaves the canvas as it
    // was rather than showing an outline alone.
    if (!gameIcons().render(id, size, colour, shape, error) ||
        !gameIcons().render(id, size, kOutline, outline, error)) {
        return;
    }
    // Up to 28 pixels the rim is one pixel wide and then grows with the icon, so that an icon of
    // 56 pixels gets a rim of two.
    const double o = std::max(1.0, size / 28.0);
    for (int dx = -1; dx <= 1; ++dx) {
        for (int dy = -1; dy <= 1; ++dy) {
            // The eight shifted copies together form the rim. The unshifted one is left out, as
            // the coloured icon is drawn exactly there.
            if (dx != 0 || dy != 0) {
                c.drawRaster(outline, x + dx * o, y + dy * o);
            }
        }
    }
    c.drawRaster(shape, x, y);
}

// Puts the accent, if the symbol has one, into the lower right corner at half the symbol's size.
// The margin is a thirty-second of the size: at 64 pixels the accent is 32 wide and starts at 30,
// leaving 2 free for its rim.
void drawAccent(Canvas& c, const InfoSymbol& symbol, int size)
{
    if (symbol.accent) {
        const int small = int(std::lround(size * 0.5));
        outlinedIcon(c, symbol.accent, size - small - size / 32.0, size - small - size / 32.0, small,
                     symbol.accentColour);
    }
}

// Lets a drawing made for the 32-unit grid appear at any place and size. Save and restore keep the
// scaling and any line settings of the drawing from reaching what is painted next.
void drawScaled(Canvas& c, void (*draw)(Canvas&), double x, double y, double size)
{
    cairo_save(c.cr());
    // Moving comes before scaling, so x and y count in pixels and are not scaled themselves.
    cairo_translate(c.cr(), x, y);
    cairo_scale(c.cr(), size / 32.0, size / 32.0);
    draw(c);
    cairo_restore(c.cr());
}

} // namespace

// Each row has either an icon or a drawing function and never both; the painters test the function
// first and otherwise use the icon without a null check, so a new row needs one of them. For a
// hand-drawn symbol the colour serves only to tint the disc of its tile.
const std::vector<InfoSymbol>& infoSymbols()
{
    static const std::vector<InfoSymbol> table = {
        // The build menu's rows and its build button.
        {"res_townie.png", nullptr, rgba(176, 72, 52), nullptr, 0, families},
        {"info_icon_workerslots.png", nullptr, rgba(176, 112, 52), nullptr, 0, worker},
        {"info_icon_street.png", nullptr, rgba(176, 128, 78), nullptr, 0, dirtRoad},
        {"info_icon_street_stone.png", nullptr, rgba(150, 150, 145), nullptr, 0, stoneRoad},
        {"info_icon_bridge.png", nullptr, rgba(150, 150, 145), nullptr, 0, bridge},
        {"subcat_icon_repair_s.png", nullptr, rgba(90, 150, 80), nullptr, 0, build},
        {"info_icon_healing.png", "health-normal", rgba(214, 56, 48), nullptr, 0, nullptr},
        {"info_icon_tree.png", "pine-tree", rgba(60, 136, 64), nullptr, 0, nullptr},
        {"building_icon_field_wheat.png", "wheat", rgba(222, 176, 56), nullptr, 0, nullptr},
        {"building_icon_field_herbs.png", "herbs-bundle", rgba(96, 164, 76), nullptr, 0, nullptr},
        {"building_icon_sheep_pasture.png", "sheep", rgba(238, 232, 216), nullptr, 0, nullptr},
        {"building_icon_field_hops.png", "hops", rgba(132, 180, 64), nullptr, 0, nullptr},
        {"building_icon_field_grape.png", "grapes", rgba(140, 66, 150), nullptr, 0, nullptr},
        {"info_icon_shore.png", "waves", rgba(70, 140, 210), nullptr, 0, nullptr},
        {"res_deer.png", "deer", rgba(176, 120, 64), nullptr, 0, nullptr},
        {"info_icon_extinguish.png", "full-wood-bucket", rgba(168, 112, 60), "water-splash",
         rgba(90, 160, 230), nullptr},
        {"res_cloths_n_juwelry.png", "shirt", rgba(80, 110, 190), "gem-necklace", rgba(60, 190, 210),
         nullptr},
        {"info_icon_merchant.png", "caravan", rgba(200, 150, 76), nullptr, 0, nullptr},
        {"info_icon_juice_brew.png", "beer-stein", rgba(214, 152, 40), "drink-me", rgba(180, 50, 130),
         nullptr},
        {"info_icon_soldier_needs.png", "swords-emblem", rgba(170, 176, 190), nullptr, 0, nullptr},
        {"info_icon_geologist.png", "minerals", rgba(150, 120, 170), "magnifying-glass", rgba(220, 200, 150),
         nullptr},
        {"trade_autotrade.png", "trade", rgba(90, 156, 186), nullptr, 0, nullptr},
        {"info_icon_capacity.png", "meeple-group", rgba(110, 140, 200), nullptr, 0, nullptr},
        {"info_icon_deposit_ore.png", "ore", rgba(168, 90, 66), nullptr, 0, nullptr},
        {"info_icon_deposit_stone.png", "stone-pile", rgba(160, 160, 154), nullptr, 0, nullptr},
        {"info_icon_deposit_nuggets.png", "gold-nuggets", rgba(228, 186, 48), nullptr, 0, nullptr},
        // The quests' objectives.
        {"info_icon_house.png", "house", rgba(206, 150, 90), nullptr, 0, nullptr},
        {"info_icon_repair.png", "hammer-nails", rgba(176, 128, 80), nullptr, 0, nullptr},
        {"quest_icon_categories_street.png", nullptr, rgba(176, 128, 78), nullptr, 0, dirtRoad},
        {"quest_icon_categories_street_dirt.png", nullptr, rgba(176, 128, 78), nullptr, 0, dirtRoad},
        {"quest_icon_categories_street_stone.png", nullptr, rgba(150, 150, 145), nullptr, 0, stoneRoad},
        {"quest_icon_categories_protect_building.png", "house", rgba(90, 130, 200), "checked-shield",
         rgba(90, 130, 210), nullptr},
        {"quest_icon_categories_destroy_building.png", "demolish", rgba(186, 96, 60), nullptr, 0, nullptr},
        {"quest_icon_categories_happiness.png", nullptr, rgba(200, 160, 50), nullptr, 0, happyFace},
        {"info_icon_soldiers.png", "visored-helm", rgba(150, 156, 176), nullptr, 0, nullptr},
        {"info_icon_influence_area.png", "radar-sweep", rgba(90, 166, 176), nullptr, 0, nullptr},
        {"info_icon_burning_buildings.png", "house", rgba(200, 90, 40), "fire", rgba(250, 140, 40), nullptr},
        {"info_icon_fend_off.png", nullptr, rgba(186, 48, 40), nullptr, 0, fendOff},
    };
    return table;
}

// Compares the full name including ".png", unlike findIconEntry, which strips the ending:
// "info_icon_house" alone is not found. The result points into the fixed table and stays valid.
const InfoSymbol* findInfoSymbol(const std::string& name)
{
    for (const InfoSymbol& symbol : infoSymbols()) {
        if (name == symbol.name) {
            return &symbol;
        }
    }
    return nullptr;
}

// Finds a symbol and makes sure the loaded set has what it needs, with a reason in `error` if not.
// It checks that the icons are present, not that librsvg can draw them.
const InfoSymbol* drawableInfoSymbol(const std::string& name, std::string& error)
{
    const InfoSymbol* symbol = findInfoSymbol(name);
    if (!symbol) {
        error = "\"" + name + "\" has no symbol drawn for it";
        return nullptr;
    }
    // Null entries are skipped, so a hand-drawn symbol, which names no icon, passes even while no
    // set is loaded.
    for (const char* icon : {symbol->icon, symbol->accent}) {
        if (icon && !gameIcons().has(icon)) {
            error =
                "the symbol of \"" + name + "\" wants the icon \"" + icon + "\", which the icon set lacks";
            return nullptr;
        }
    }
    return symbol;
}

// The symbol alone on a transparent square. A hand-drawn one fills the whole square and returns
// early, without using the row's colour or accent.
Raster paintInfoSymbol(const InfoSymbol& symbol, int size)
{
    Canvas c(size, size);
    if (symbol.draw) {
        drawScaled(c, symbol.draw, 0, 0, size);
        return c.toRaster();
    }
    // The margin leaves room for the rim of outlinedIcon: at 64 pixels it is 4 on each side, the
    // icon is 56 and its rim 2 wide. Below 32 pixels the margin is held at one pixel, as wide as
    // the rim is at least.
    const int inner = size - 2 * std::max(1, size / 16);
    outlinedIcon(c, symbol.icon, (size - inner) / 2.0, (size - inner) / 2.0, inner, symbol.colour);
    drawAccent(c, symbol, size);
    return c.toRaster();
}

// The symbol on a round tile tinted with its colour. An icon of the set is drawn in the light
// colour here, since its own would hardly stand out from a disc of the same hue.
Raster paintInfoTile(const InfoSymbol& symbol, int size)
{
    Canvas c(size, size);
    const double middle = size / 2.0;
    // These distances are fixed pixels and do not scale: the dark ring is always 3 wide, with
    // radii of 30 and 27 at 64 pixels. The size has to be above 10 for the inner disc to have any
    // radius.
    c.disc(middle, middle, middle - 2, rgba(40, 35, 30));
    c.disc(middle, middle, middle - 5, shade(symbol.colour, 0.55));
    if (symbol.draw) {
        // A hand-drawn symbol takes 78 per cent of the tile and is centred; at 64 pixels that is
        // 49.9, a scale of 1.56 with 7 pixels free on each side.
        const double inner = size * 0.78;
        drawScaled(c, symbol.draw, (size - inner) / 2, (size - inner) / 2, inner);
        return c.toRaster();
    }
    const int inner = int(size * 0.7);
    Raster icon;
    std::string error;
    // If the icon cannot be rendered the tile stays without it, and the accent is still tried
    // below.
    if (gameIcons().render(symbol.icon, inner, kLight, icon, error)) {
        c.drawRaster(icon, (size - inner) / 2.0, (size - inner) / 2.0);
    }
    drawAccent(c, symbol, size);
    return c.toRaster();
}

} // namespace assetgen

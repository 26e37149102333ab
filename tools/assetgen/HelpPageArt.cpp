/*
 * Draws the parts of a help picture onto a Canvas that the caller passes in. One group asks the
 * map's painters for a Raster and places it relative to the caller's point, often its foot or
 * centre; the other builds marks and HUD parts from discs, lines and polygons. Nothing is kept
 * between calls, so later calls cover earlier ones and the caller's order decides what lies in
 * front. Scattered marks come from hashes of a seed, not from a random generator. The last four
 * functions create their own Canvas and return it as a Raster.
 */
#include "tools/assetgen/HelpPageArt.h"

#include "tools/assetgen/FigureArt.h"
#include "tools/assetgen/GroundArt.h"
#include "tools/assetgen/IconArt.h"

#include <cmath>

namespace assetgen::help {

namespace {

constexpr int TileW = 64;
constexpr int TileH = 32;
const uint32_t Gold = rgba(196, 150, 70);

} // namespace

// Lays the tiles in staggered rows half a tile height apart. `type` is called with picture
// coordinates, some of them outside the picture, so it must answer for negative values and values
// past the edge too.
void ground(Canvas& c, uint32_t seed, bool winter, const GroundFn& type)
{
    // The extra rows and columns, with the start at -1, cover the edges. A 400 x 200 picture gives
    // 15 rows and 9 columns, so tile centres run from y -16 to 224 and from x -64 to 544.
    const int rows = c.height() / (TileH / 2) + 3;
    const int columns = c.width() / TileW + 3;
    for (int j = -1; j < rows; ++j) {
        for (int i = -1; i < columns; ++i) {
            // Odd rows move right by half a tile so that the diamonds interlock. Row -1 counts as
            // odd, since -1 & 1 is 1.
            const double cx = i * TileW + ((j & 1) ? TileW / 2.0 : 0.0);
            const double cy = j * (TileH / 2.0);
            // The order is top, right, bottom, left, as paintGroundTile expects. Neighbouring
            // tiles ask for the same points, so a `type` that depends on its arguments alone gives
            // them the same corner and their edges meet.
            std::string corners{type(cx, cy - TileH / 2.0), type(cx + TileW / 2.0, cy),
                                type(cx, cy + TileH / 2.0), type(cx - TileW / 2.0, cy)};
            // Adding 64 keeps the indices from being negative before the cast; the remainder
            // selects one of eight textures, 0 to 7.
            const int variant = int(hash32(seed, uint32_t(i + 64), uint32_t(j + 64)) % 8u);
            c.drawRaster(paintGroundTile(corners, variant, TileW, TileH, winter), cx - TileW / 2.0,
                         cy - TileH / 2.0);
        }
    }
}

void grass(Canvas& c, uint32_t seed, bool winter)
{
    ground(c, seed, winter, [](double, double) { return 'g'; });
}

void building(Canvas& c, const std::string& id, double x, double baseY, int w, int h,
              const BuildingPose& pose)
{
    // An id without a look draws nothing and reports nothing, so a mistyped id shows up just as a
    // gap in the picture.
    if (const BuildingLook* look = findBuildingLook(id)) {
        c.drawRaster(paintBuilding(*look, w, h, pose), x - w / 2.0, baseY - h);
    }
}

void person(Canvas& c, const std::string& job, uint32_t clothing, double x, double y, double scale,
            const std::string& animation, const std::string& direction, int frame)
{
    c.ellipse(x, y, 5.0 * scale, 2.0 * scale, rgba(0, 0, 0, 70));
    // Half of the 12 pixel width and the whole 24 pixel height, scaled, are taken off so that (x,
    // y) is the middle of the feet. At scale 2.5 the figure is 60 high.
    c.drawRaster(paintTownieBody(job, clothing, animation, direction, frame), x - 6.0 * scale,
                 y - 24.0 * scale, scale);
}

void animal(Canvas& c, const std::string& kind, double x, double y, double scale, int frame)
{
    const uint32_t colour = kind == "deer" ? rgba(150, 100, 60) : rgba(170, 160, 150);
    c.drawRaster(paintAnimal(kind, colour, "walk", frame, false), x - 10.0 * scale, y - 16.0 * scale, scale);
}

void carrier(Canvas& c, const std::string& resource, double x, double y, double scale, int frame)
{
    // The goods are drawn over the finished figure, with the same frame and scale, so that the
    // load fits the step the body is in.
    person(c, "male", rgba(150, 120, 80), x, y, scale, "carry", "sw", frame);
    c.drawRaster(paintCarriedGoods(resource, frame), x - 4.0 * scale, y - 17.0 * scale, scale);
}

void icon(Canvas& c, const std::string& key, double x, double y, int size)
{
    c.drawRaster(paintGoodsIcon(key, size, size), x - size / 2.0, y - size / 2.0);
}

void forest(Canvas& c, double x, double y, int w, int h, int trees, bool winter)
{
    c.drawRaster(paintForest(w, h, trees, 3, int(x + y) % 4, 0, winter), x - w / 2.0, y - h);
}

void field(Canvas& c, char kind, double x, double y, int w, int h, int stage, bool rotten)
{
    c.drawRaster(paintField(kind, stage, rotten, 0, w, h), x - w / 2.0, y - h);
}

void vein(Canvas& c, char kind, double x, double y, int w, int h)
{
    c.drawRaster(paintVein(kind, 0, w, h), x - w / 2.0, y - h);
}

void fire(Canvas& c, double x, double y, double size)
{
    smoke(c, x + size * 0.2, y - size * 1.6, size * 0.8);
    for (int i = 0; i < 5; ++i) {
        // Five tongues lie 0.28 of `size` apart, the middle one tallest. For size 10 the heights
        // are 5.6, 7.8, 10, 7.8 and 5.6.
        const double dx = (i - 2) * size * 0.28;
        const double h = size * (1.0 - std::abs(i - 2) * 0.22);
        c.fill({{x + dx - size * 0.22, y}, {x + dx, y - h}, {x + dx + size * 0.22, y}},
               rgba(235, 90, 30, 230));
        c.fill({{x + dx - size * 0.12, y}, {x + dx, y - h * 0.6}, {x + dx + size * 0.12, y}},
               rgba(255, 210, 60, 240));
    }
}

void smoke(Canvas& c, double x, double y, double size, uint32_t colour)
{
    for (int i = 0; i < 4; ++i) {
        c.disc(x + i * size * 0.25, y - i * size * 0.35, size * (0.35 + i * 0.08), colour);
    }
}

void plagueCloud(Canvas& c, double x, double y, double size)
{
    for (int i = 0; i < 5; ++i) {
        const double a = i * 1.3;
        c.disc(x + std::cos(a) * size * 0.5, y + std::sin(a) * size * 0.25, size * 0.4,
               rgba(120, 170, 60, 120));
    }
    c.disc(x, y, size * 0.3, rgba(150, 200, 70, 150));
}

void snowfall(Canvas& c, uint32_t seed, int flakes)
{
    for (int i = 0; i < flakes; ++i) {
        // One hash supplies column, row and size from different bits; the constant 7 here and 11
        // in rain() keep the two patterns apart under one seed. The canvas must not have a zero
        // side, as the remainders divide by it.
        const uint32_t h = hash32(seed, uint32_t(i), 7u);
        c.disc(double(h % uint32_t(c.width())), double((h >> 12) % uint32_t(c.height())),
               1.0 + double((h >> 24) % 3u) * 0.6, rgba(250, 252, 255, 230));
    }
}

void rain(Canvas& c, uint32_t seed, int drops)
{
    for (int i = 0; i < drops; ++i) {
        const uint32_t h = hash32(seed, uint32_t(i), 11u);
        const double x = double(h % uint32_t(c.width()));
        const double y = double((h >> 12) % uint32_t(c.height()));
        c.line({x, y}, {x - 3.0, y + 9.0}, rgba(170, 200, 235, 190), 1.0);
    }
}

void lightning(Canvas& c, double x, double y0, double y1)
{
    // The heights scale with y1 - y0, while the sideways offsets are fixed pixels: from 0 to 70 a
    // step is 17.5.
    const double step = (y1 - y0) / 4.0;
    c.fill({{x, y0},
            {x - 12, y0 + step * 1.6},
            {x - 2, y0 + step * 1.6},
            {x - 14, y0 + step * 3.2},
            {x - 4, y0 + step * 3.0},
            {x - 10, y1},
            {x + 14, y0 + step * 2.4},
            {x + 2, y0 + step * 2.4},
            {x + 12, y0 + step},
            {x + 2, y0 + step}},
           rgba(255, 245, 150, 240));
}

void sunHeat(Canvas& c, double x, double y, double r)
{
    for (int i = 0; i < 12; ++i) {
        // Twelve rays, 30 degrees apart, reach out to 1.7 times the radius, so a caller has to
        // leave that much room around the centre.
        const double a = i * 3.14159265 / 6.0;
        c.line({x + std::cos(a) * r * 1.2, y + std::sin(a) * r * 1.2},
               {x + std::cos(a) * r * 1.7, y + std::sin(a) * r * 1.7}, rgba(255, 200, 60), 2.5);
    }
    c.disc(x, y, r, rgba(255, 210, 70));
}

void range(Canvas& c, double cx, double cy, double rx, double ry, uint32_t colour)
{
    c.ellipse(cx, cy, rx, ry, withAlpha(colour, 60));
    cairo_t* cr = c.cr();
    // The unit circle is stretched to the radii for the path alone. Restoring before the stroke
    // keeps the 2 pixel line equally thick all round; rx and ry must not be zero, as cairo cannot
    // invert such a scale.
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_arc(cr, 0, 0, 1, 0, 2 * 3.14159265);
    cairo_restore(cr);
    c.setColour(withAlpha(colour, 220));
    cairo_set_line_width(cr, 2.0);
    const double dash[] = {6.0, 4.0};
    cairo_set_dash(cr, dash, 2, 0);
    cairo_stroke(cr);
    // The dash is part of the cairo state and would otherwise carry over into later strokes.
    cairo_set_dash(cr, nullptr, 0, 0);
}

void ring(Canvas& c, double cx, double cy, double r, uint32_t colour)
{
    cairo_t* cr = c.cr();
    // Clears a leftover path; otherwise cairo_arc would join it to the circle with a line.
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * 3.14159265);
    c.setColour(colour);
    cairo_set_line_width(cr, 3.0);
    cairo_stroke(cr);
}

void arrow(Canvas& c, Pt from, Pt to, uint32_t colour)
{
    const double dx = to.x - from.x;
    const double dy = to.y - from.y;
    // A length below 1 counts as 1, so equal end points do not divide by zero.
    const double len = std::max(1.0, std::sqrt(dx * dx + dy * dy));
    const double ux = dx / len;
    const double uy = dy / len;
    // The shaft stops 12 pixels short, where the head begins. From (230, 150) to (290, 150) it
    // ends at (278, 150), and the head's rear corners are (278, 158) and (278, 142).
    const Pt base{to.x - ux * 12.0, to.y - uy * 12.0};
    c.line(from, base, rgba(0, 0, 0, 120), 6.0);
    c.line(from, base, colour, 3.5);
    c.fillStroke({to, {base.x - uy * 8.0, base.y + ux * 8.0}, {base.x + uy * 8.0, base.y - ux * 8.0}}, colour,
                 rgba(0, 0, 0, 140), 1.0);
}

void cross(Canvas& c, double cx, double cy, double r, uint32_t colour)
{
    c.disc(cx, cy, r, rgba(30, 20, 20, 200));
    c.line({cx - r * 0.5, cy - r * 0.5}, {cx + r * 0.5, cy + r * 0.5}, colour, r * 0.3);
    c.line({cx - r * 0.5, cy + r * 0.5}, {cx + r * 0.5, cy - r * 0.5}, colour, r * 0.3);
}

void tick(Canvas& c, double cx, double cy, double r, uint32_t colour)
{
    c.disc(cx, cy, r, rgba(20, 30, 20, 200));
    c.line({cx - r * 0.5, cy}, {cx - r * 0.1, cy + r * 0.45}, colour, r * 0.3);
    c.line({cx - r * 0.1, cy + r * 0.45}, {cx + r * 0.55, cy - r * 0.45}, colour, r * 0.3);
}

void panel(Canvas& c, double x, double y, double w, double h)
{
    c.fillStroke({{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}}, rgba(24, 26, 34, 225), Gold, 2.0);
    c.line({x + 4, y + 4}, {x + w - 4, y + 4}, withAlpha(Gold, 120), 1.0);
}

void bar(Canvas& c, double x, double y, double w, double h, double fraction, uint32_t colour)
{
    c.rect(x, y, w, h, rgba(10, 10, 14, 220));
    // The fraction is held to 0..1 so that the filling stays inside the one pixel border. A width
    // of 70 at 0.6 fills 40.8 of the 68 inside.
    c.rect(x + 1, y + 1, (w - 2) * std::max(0.0, std::min(1.0, fraction)), h - 2, colour);
}

void stars(Canvas& c, double x, double y, int filled, int of, double size)
{
    for (int i = 0; i < of; ++i) {
        std::vector<Pt> star;
        for (int k = 0; k < 10; ++k) {
            // Ten points, 36 degrees apart and starting at the top, alternate between `size` and
            // 0.45 of it. Star centres lie 2.3 sizes apart, and x is the centre of the first.
            const double a = -3.14159265 / 2 + k * 3.14159265 / 5;
            const double r = (k % 2 == 0) ? size : size * 0.45;
            star.push_back({x + i * size * 2.3 + std::cos(a) * r, y + std::sin(a) * r});
        }
        c.fillStroke(star, i < filled ? rgba(255, 210, 60) : rgba(70, 70, 80), rgba(20, 20, 20, 200), 1.0);
    }
}

void slot(Canvas& c, double x, double y, double r, bool taken)
{
    c.disc(x, y, r, rgba(40, 40, 50, 230));
    ring(c, x, y, r, taken ? Gold : rgba(120, 120, 130));
    if (taken) {
        c.drawRaster(paintPortrait("male", rgba(90, 120, 170), rgba(230, 190, 160), int(r * 2 - 4)),
                     x - r + 2, y - r + 2);
    }
}

void button(Canvas& c, double x, double y, double w, double h, bool focused)
{
    c.fillStroke({{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}},
                 focused ? rgba(90, 70, 40, 240) : rgba(50, 50, 60, 230),
                 focused ? rgba(255, 220, 120) : withAlpha(Gold, 160), focused ? 2.5 : 1.0);
}

void notification(Canvas& c, double x, double y, double w, uint32_t colour, const std::string& iconKey)
{
    c.fillStroke({{x, y}, {x + w, y}, {x + w, y + 30}, {x, y + 30}}, rgba(24, 26, 34, 220), colour, 2.0);
    c.rect(x, y, 6, 30, colour);
    icon(c, iconKey, x + 24, y + 15, 24);
    textLines(c, x + 42, y + 9, w - 52, 2);
}

void textLines(Canvas& c, double x, double y, double w, int lines, uint32_t colour)
{
    for (int i = 0; i < lines; ++i) {
        // The last of several lines is cut to 0.6, like the end of a paragraph; a single line
        // keeps its full width.
        const double len = w * (i == lines - 1 && lines > 1 ? 0.6 : 1.0);
        c.line({x, y + i * 7.0}, {x + len, y + i * 7.0}, colour, 2.5);
    }
}

void dim(Canvas& c, double alpha)
{
    // Darkens what has been drawn so far, so menus go on top afterwards. alpha must lie in 0..1
    // for the cast: 0.45 gives 114.
    c.rect(0, 0, c.width(), c.height(), rgba(0, 0, 0, uint8_t(alpha * 255)));
}

Raster paintInstantBuildIcon(int size)
{
    Canvas c(size, size);
    const double m = size / 2.0;
    std::vector<Pt> burst;
    for (int k = 0; k < 16; ++k) {
        const double a = k * 3.14159265 / 8;
        const double r = (k % 2 == 0) ? m * 0.95 : m * 0.6;
        burst.push_back({m + std::cos(a) * r, m + std::sin(a) * r});
    }
    c.fillStroke(burst, rgba(250, 200, 60), rgba(120, 70, 20), 1.5);
    c.line({m - m * 0.45, m + m * 0.45}, {m + m * 0.2, m - m * 0.2}, rgba(110, 75, 40), size * 0.09);
    c.fillStroke({{m + m * 0.02, m - m * 0.5},
                  {m + m * 0.5, m - m * 0.02},
                  {m + m * 0.3, m + m * 0.18},
                  {m - m * 0.18, m - m * 0.3}},
                 rgba(150, 150, 160), rgba(40, 40, 50), 1.2);
    return c.toRaster();
}

Raster paintBanditAttackHint(int width, int height)
{
    Canvas c(width, height);
    // The scene is laid out for a height of 120 and scales with the height alone; a wider picture
    // just shows more grass on the right.
    const double s = height / 120.0;
    // Night over the town's grass, a house alight at the left: the flames glow out of the dark.
    c.rect(0, 0, width, height, rgba(70, 110, 50));
    grass(c, 11);
    BuildingPose pose;
    pose.level = 1;
    building(c, "residence_00", 60 * s, 102 * s, int(92 * s), int(92 * s), pose);
    // Dims the house and grass before the flames are added, so glow, fire and bandits keep their
    // full brightness.
    dim(c, 0.4);
    // A soft glow: discs of faint orange, smaller ones over larger ones.
    auto glow = [&c](double x, double y, double r) {
        for (int i = 0; i < 6; ++i) {
            c.disc(x, y, r * (1.0 - i * 0.15), rgba(255, 150, 50, 16));
        }
    };
    glow(56 * s, 36 * s, 36 * s);
    fire(c, 48 * s, 34 * s, 17 * s);
    fire(c, 76 * s, 44 * s, 12 * s);
    // Two masked bandits come at it from the right, their torches raised.
    const uint32_t clothing = rgba(60, 50, 40);
    const uint32_t flame = rgba(250, 130, 30);
    const double scale = 2.9 * s;
    struct Bandit {
        double x, y;
        int frame;
    };
    for (const Bandit& bandit : {Bandit{130 * s, 106 * s, 0}, Bandit{172 * s, 114 * s, 1}}) {
        // The same corner that person() uses, so that this raster lies exactly over the body's;
        // direction and frame have to match as well.
        const double left = bandit.x - 6.0 * scale;
        const double top = bandit.y - 24.0 * scale;
        glow(bandit.x + 4.0 * scale, top + 1.0 * scale, 8.0 * scale);
        person(c, "bandit", clothing, bandit.x, bandit.y, scale, "walk", "w", bandit.frame);
        c.drawRaster(paintTownieHat("fire", flame, "walk", "w", bandit.frame), left, top, scale);
    }
    // The picture's frame.
    c.rect(0, 0, width, 2, Gold);
    c.rect(0, height - 2, width, 2, Gold);
    c.rect(0, 0, 2, height, Gold);
    c.rect(width - 2, 0, 2, height, Gold);
    return c.toRaster();
}

Raster paintHelpTabIcon(int size)
{
    Canvas c(size, size);
    const double m = size / 2.0;
    c.fillStroke({{m * 0.2, m * 0.45}, {m, m * 0.6}, {m, m * 1.65}, {m * 0.2, m * 1.5}}, rgba(230, 220, 190),
                 rgba(90, 60, 30), 1.5);
    c.fillStroke({{m, m * 0.6}, {m * 1.8, m * 0.45}, {m * 1.8, m * 1.5}, {m, m * 1.65}}, rgba(240, 232, 205),
                 rgba(90, 60, 30), 1.5);
    for (int i = 0; i < 3; ++i) {
        c.line({m * 0.35, m * (0.8 + i * 0.25)}, {m * 0.85, m * (0.9 + i * 0.25)}, rgba(120, 100, 80), 1.0);
        c.line({m * 1.15, m * (0.9 + i * 0.25)}, {m * 1.65, m * (0.8 + i * 0.25)}, rgba(120, 100, 80), 1.0);
    }
    return c.toRaster();
}

Raster paintSettingsIcon(int size)
{
    Canvas c(size, size);
    const double m = size / 2.0;
    std::vector<Pt> gear;
    for (int k = 0; k < 32; ++k) {
        const double a = k * 3.14159265 / 16;
        // k / 2 keeps two neighbouring points on one radius, so 32 points make eight flat teeth: 0
        // and 1 lie outside, 2 and 3 inside.
        const double r = ((k / 2) % 2 == 0) ? m * 0.9 : m * 0.68;
        gear.push_back({m + std::cos(a) * r, m + std::sin(a) * r});
    }
    c.fillStroke(gear, rgba(200, 190, 170), rgba(60, 55, 50), 1.2);
    c.disc(m, m, m * 0.3, rgba(40, 40, 45));
    return c.toRaster();
}

} // namespace assetgen::help

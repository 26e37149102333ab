/*
 * Paints the small pictures of the save, load and new-game pages and hands them back by frame
 * name. paintSaveMenuFrames is the one function visible outside; it calls a painter per picture
 * and writes no files, so storing or packing them is left to its caller. Most painters take a size
 * and place their points as fractions of it, with y growing downwards, so a shape keeps its
 * proportions at 32 or 48 pixels, while some outline widths are fixed in pixels. Later strokes
 * cover earlier ones, which makes the order of calls inside a painter part of the picture.
 */
#include "tools/assetgen/SaveMenuArt.h"

#include <cmath>

namespace assetgen::menus {

namespace {

constexpr double Pi = 3.14159265358979;
const uint32_t Outline = rgba(40, 32, 26);
const uint32_t Light = rgba(232, 222, 196);

Raster disc(int size)
{
    Canvas c(size, size);
    const double m = size / 2.0;
    // Drawn from the largest radius to the smallest, as each disc covers the middle of the last;
    // at size 48 the outline ring is left about 1.4 pixels wide.
    c.disc(m, m, m * 0.9, Outline);
    c.disc(m, m, m * 0.84, rgba(150, 170, 200));
    c.disc(m, m, m * 0.6, rgba(190, 205, 225));
    c.disc(m, m, m * 0.22, Outline);
    c.disc(m, m, m * 0.14, rgba(90, 90, 100));
    return c.toRaster();
}

Raster deleteCross(int size)
{
    Canvas c(size, size);
    c.disc(size / 2.0, size / 2.0, size * 0.46, rgba(150, 30, 24));
    const double a = size * 0.28;
    const double b = size * 0.72;
    c.line({a, a}, {b, b}, Light, size * 0.12);
    c.line({a, b}, {b, a}, Light, size * 0.12);
    return c.toRaster();
}

Raster playArrow(int size)
{
    Canvas c(size, size);
    c.fillStroke({{size * 0.25, size * 0.15}, {size * 0.85, size * 0.5}, {size * 0.25, size * 0.85}},
                 rgba(120, 190, 90), Outline, 1.5);
    return c.toRaster();
}

Raster flag(int size)
{
    Canvas c(size, size);
    // The pole is 0.08 wide around 0.25 and so reaches 0.29; the pennant starts at 0.28 and
    // overlaps it, which leaves no gap.
    c.line({size * 0.25, size * 0.1}, {size * 0.25, size * 0.92}, Outline, size * 0.08);
    c.fillStroke({{size * 0.28, size * 0.12}, {size * 0.85, size * 0.28}, {size * 0.28, size * 0.46}},
                 rgba(200, 60, 50), Outline, 1.2);
    return c.toRaster();
}

// A shield with a crossed sword behind it: the soldiers of a military map.
Raster shield(int size)
{
    Canvas c(size, size);
    // The blade is stroked twice, wide and dark, then half as wide and light, which leaves a dark
    // edge on both sides. The shield painted afterwards hides its middle.
    c.line({size * 0.15, size * 0.12}, {size * 0.85, size * 0.88}, Outline, size * 0.08);
    c.line({size * 0.15, size * 0.12}, {size * 0.85, size * 0.88}, rgba(190, 190, 200), size * 0.04);
    c.fillStroke({{size * 0.25, size * 0.2},
                  {size * 0.75, size * 0.2},
                  {size * 0.72, size * 0.6},
                  {size * 0.5, size * 0.9},
                  {size * 0.28, size * 0.6}},
                 rgba(60, 90, 170), Outline, 1.2);
    c.line({size * 0.5, size * 0.24}, {size * 0.5, size * 0.82}, rgba(230, 200, 90), size * 0.07);
    return c.toRaster();
}

Raster bucket(int size)
{
    Canvas c(size, size);
    c.fillStroke({{size * 0.15, size * 0.4},
                  {size * 0.6, size * 0.4},
                  {size * 0.52, size * 0.9},
                  {size * 0.23, size * 0.9}},
                 rgba(220, 180, 80), Outline, 1.2);
    c.line({size * 0.7, size * 0.1}, {size * 0.78, size * 0.75}, Outline, size * 0.07);
    c.fillStroke({{size * 0.68, size * 0.7}, {size * 0.9, size * 0.68}, {size * 0.82, size * 0.92}},
                 rgba(170, 170, 180), Outline, 1.0);
    return c.toRaster();
}

Raster book(int size)
{
    Canvas c(size, size);
    c.fillStroke({{size * 0.08, size * 0.25},
                  {size * 0.5, size * 0.35},
                  {size * 0.5, size * 0.85},
                  {size * 0.08, size * 0.75}},
                 Light, Outline, 1.2);
    c.fillStroke({{size * 0.92, size * 0.25},
                  {size * 0.5, size * 0.35},
                  {size * 0.5, size * 0.85},
                  {size * 0.92, size * 0.75}},
                 rgba(210, 200, 176), Outline, 1.2);
    // The lines drop by 0.05 over a run of 0.26 to follow the tilt of the left page; at size 32, y
    // is 14.4, 17.6 and 20.8.
    for (int i = 0; i < 3; ++i) {
        const double y = size * (0.45 + 0.1 * i);
        c.line({size * 0.16, y - size * 0.02}, {size * 0.42, y + size * 0.03}, rgba(110, 100, 90), 1.0);
    }
    return c.toRaster();
}

Raster flame(int size)
{
    Canvas c(size, size);
    std::vector<Pt> outer;
    std::vector<Pt> inner;
    // Goes once round, from the bottom over the top and back: at t = 0 the outer edge is at 0.92
    // of the size, at t = pi at 0.32. The cos(3 * t) term lets the radius swing between 0.30 and
    // 0.42, which gives the uneven outline; the inner flame uses half of that radius sideways and
    // lies between 0.75 and 0.40.
    for (int k = 0; k <= 24; ++k) {
        const double t = k * 2.0 * Pi / 24;
        const double r = 0.36 + 0.06 * std::cos(3 * t);
        outer.push_back(
            {size * (0.5 + r * std::sin(t)), size * (0.62 - (0.3 + r) * (0.5 - 0.5 * std::cos(t)) + 0.3)});
        inner.push_back(
            {size * (0.5 + 0.5 * r * std::sin(t)), size * (0.75 - 0.35 * (0.5 - 0.5 * std::cos(t)))});
    }
    c.fillStroke(outer, rgba(230, 110, 30), Outline, 1.2);
    c.fill(inner, rgba(250, 220, 90));
    return c.toRaster();
}

Raster mapSize(int size)
{
    Canvas c(size, size);
    c.fillStroke({{size * 0.15, size * 0.15},
                  {size * 0.85, size * 0.15},
                  {size * 0.85, size * 0.85},
                  {size * 0.15, size * 0.85}},
                 rgba(120, 170, 90), Outline, 1.5);
    c.line({size * 0.3, size * 0.5}, {size * 0.7, size * 0.5}, Light, size * 0.06);
    c.line({size * 0.5, size * 0.3}, {size * 0.5, size * 0.7}, Light, size * 0.06);
    return c.toRaster();
}

// A face: 0 smiling (easy), 1 level (medium), 2 frowning (hard); the colour follows too.
Raster face(int size, int mood)
{
    // mood indexes this array directly, so callers must pass 0, 1 or 2.
    const uint32_t colours[] = {rgba(110, 190, 80), rgba(230, 190, 60), rgba(210, 70, 50)};
    Canvas c(size, size);
    const double m = size / 2.0;
    c.disc(m, m, m * 0.9, Outline);
    c.disc(m, m, m * 0.82, colours[mood]);
    c.disc(m * 0.7, m * 0.75, m * 0.1, Outline);
    c.disc(m * 1.3, m * 0.75, m * 0.1, Outline);
    const double bend = mood == 0 ? 0.25 : (mood == 1 ? 0.0 : -0.25);
    std::vector<Pt> mouth;
    for (int k = 0; k <= 8; ++k) {
        const double x = -0.45 + 0.9 * k / 8.0;
        // The offset is largest in the middle of the mouth, and a positive one moves it down: at
        // size 32 a smile has its middle at 24.8 and its ends at about 21.6. A bend of 0 gives a
        // straight line, a negative one a frown.
        mouth.push_back({m + x * m, m * 1.3 + bend * m * (1.0 - 4.0 * x * x)});
    }
    for (size_t i = 1; i < mouth.size(); ++i) {
        c.line(mouth[i - 1], mouth[i], Outline, size * 0.06);
    }
    return c.toRaster();
}

Raster gamepad(int size)
{
    Canvas c(size, size);
    c.fillStroke({{size * 0.1, size * 0.4},
                  {size * 0.9, size * 0.4},
                  {size * 0.8, size * 0.8},
                  {size * 0.2, size * 0.8}},
                 rgba(180, 180, 190), Outline, 1.5);
    c.line({size * 0.25, size * 0.6}, {size * 0.4, size * 0.6}, Outline, size * 0.06);
    c.line({size * 0.325, size * 0.52}, {size * 0.325, size * 0.68}, Outline, size * 0.06);
    c.disc(size * 0.68, size * 0.56, size * 0.05, rgba(200, 60, 50));
    c.disc(size * 0.76, size * 0.64, size * 0.05, rgba(60, 120, 200));
    return c.toRaster();
}

Raster slidersIcon(int size)
{
    Canvas c(size, size);
    for (int i = 0; i < 3; ++i) {
        const double y = size * (0.25 + 0.25 * i);
        c.line({size * 0.12, y}, {size * 0.88, y}, Light, size * 0.06);
        c.disc(size * (0.3 + 0.2 * i), y, size * 0.09, rgba(196, 150, 70));
    }
    return c.toRaster();
}

Raster categoryBackground()
{
    Canvas c(256, 256);
    // The path has to be set first, since fillGradient is given no shape of its own. The fade runs
    // from an alpha of 90 at the top to 0 at the bottom.
    c.path({{0, 0}, {256, 0}, {256, 256}, {0, 256}});
    c.fillGradient(0, 256, rgba(40, 44, 56, 90), rgba(20, 22, 30, 0));
    for (int k = 0; k < 12; ++k) {
        const double a = k * Pi / 6;
        // Twelve rays, 30 degrees apart, with tips 110 pixels from the centre. They are nearly
        // transparent, at alpha 24, so their overlap makes the centre stronger.
        c.line({128, 128}, {128 + std::cos(a) * 110, 128 + std::sin(a) * 110}, rgba(200, 190, 170, 24), 8.0);
    }
    return c.toRaster();
}

Raster screenBackground()
{
    Raster r(48, 48, rgba(18, 20, 26, 230));
    r.strokeRect(0, 0, 48, 48, 2, rgba(120, 100, 70));
    return r;
}

} // namespace

std::vector<std::pair<std::string, Raster>> paintSaveMenuFrames()
{
    std::vector<std::pair<std::string, Raster>> frames;
    frames.emplace_back("subcat_icon_options_saveload_disc.png", disc(48));
    frames.emplace_back("subcat_icon_options_controller.png", gamepad(48));
    frames.emplace_back("tab_icon_settings.png", slidersIcon(48));
    frames.emplace_back("ingame_menu_background_settings.png", categoryBackground());
    frames.emplace_back("quickmenu_icon_delete.png", deleteCross(32));
    frames.emplace_back("subcat_icon_play_s.png", playArrow(32));
    frames.emplace_back("info_icon_scenario.png", flag(32));
    frames.emplace_back("info_icon_sandbox.png", bucket(32));
    frames.emplace_back("info_icon_tutorial.png", book(32));
    frames.emplace_back("info_icon_fire.png", flame(32));
    frames.emplace_back("info_icon_mapsize.png", mapSize(32));
    frames.emplace_back("info_icon_soldiers.png", shield(32));
    // The frame numbers go up by two while mood goes up by one: 00, 02 and 04 are moods 0, 1 and
    // 2.
    frames.emplace_back("satisfaction_icon_happiness_overview_00.png", face(32, 0));
    frames.emplace_back("satisfaction_icon_happiness_overview_02.png", face(32, 1));
    frames.emplace_back("satisfaction_icon_happiness_overview_04.png", face(32, 2));
    frames.emplace_back("screen_bg.png", screenBackground());
    return frames;
}

} // namespace assetgen::menus

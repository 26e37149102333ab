/*
 * Turns the name of a picture, its size and a colour hint into a drawn raster. paintNamedFrame
 * takes the frame number off the name, then tries name prefixes in order and hands the work to the
 * painter for forests, fields, veins, goods, buildings or decorations. Names that no prefix claims
 * go on to smallFx, which draws markers and signs, and from there to paintAnimationFrame, which
 * judges by words in the name, by the hint's colour and at last by size. The order of the tests
 * therefore decides which painter gets a name that several of them would match. Scattered details
 * come from hash32 with fixed seeds and no state is kept here, so that repeated calls place them
 * alike.
 */
#include "tools/assetgen/FrameArt.h"

#include "tools/assetgen/BuildingArt.h"
#include "tools/assetgen/Canvas.h"
#include "tools/assetgen/FigureArt.h"
#include "tools/assetgen/GroundArt.h"
#include "tools/assetgen/IconArt.h"
#include "tools/assetgen/SiteArt.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace assetgen {

namespace {

constexpr uint32_t kOutline = rgba(40, 30, 22, 200);

// A string shorter than the prefix compares as unequal, so short names need no length check before
// the call.
bool startsWith(const std::string& s, const std::string& prefix)
{
    return s.compare(0, prefix.size(), prefix) == 0;
}

bool contains(const std::string& s, const char* part)
{
    return s.find(part) != std::string::npos;
}

// "name.3.png" -> ("name", 3); "name.png" -> ("name", 0).
std::string stripFrame(const std::string& name, int& frame)
{
    std::string base = name;
    // The size test keeps a name that is nothing but ".png" from shrinking to an empty string.
    if (base.size() > 4 && base.compare(base.size() - 4, 4, ".png") == 0) {
        base.resize(base.size() - 4);
    }
    frame = 0;
    const auto dot = base.rfind('.');
    // The test for at least one character after the dot matters because all_of is true for an
    // empty range, and stoi throws on an empty string. A dot followed by anything but digits is
    // left as part of the name, with frame 0.
    if (dot != std::string::npos && dot + 1 < base.size() &&
        std::all_of(base.begin() + long(dot) + 1, base.end(),
                    [](char ch) { return std::isdigit(uint8_t(ch)); })) {
        // For "ani_tailor_01.png.2" the last dot gives frame 2 and the base shrinks to
        // "ani_tailor_01.png", which the next step shortens again.
        frame = std::stoi(base.substr(dot + 1));
        base.resize(dot);
    }
    // "ani_tailor_01.png.2" style names keep their inner ".png".
    if (base.size() > 4 && base.compare(base.size() - 4, 4, ".png") == 0) {
        base.resize(base.size() - 4);
    }
    return base;
}

// Reads the digits after the last underscore: "ani_hq_02" gives 2 and "house_ruin" gives 0. No
// underscore, nothing behind it or a tail with other characters also yields 0, so callers can't
// tell a missing number from a real zero.
int trailingNumber(const std::string& s)
{
    const auto us = s.rfind('_');
    if (us == std::string::npos || us + 1 >= s.size()) {
        return 0;
    }
    const std::string tail = s.substr(us + 1);
    // The cast to uint8_t keeps isdigit defined for characters outside ASCII, which may be
    // negative as plain char.
    if (!std::all_of(tail.begin(), tail.end(), [](char ch) { return std::isdigit(uint8_t(ch)); })) {
        return 0;
    }
    return std::stoi(tail);
}

// The headquarters' lights: a brazier on its three iron legs beside the castle ("ani_hq_00") and
// the two torches on their poles that flank the gate ("ani_hq_01" at the left, "ani_hq_02" at the
// right). The flames stay small and sit in their iron, so that the castle reads as lit, not as
// burning like a building on fire.
Raster paintHeadquartersLight(int index, int w, int h, int frame)
{
    Canvas c(w, h);
    const uint32_t iron = rgba(52, 46, 42);
    const uint32_t ironLight = rgba(96, 88, 80);
    // Two heights alternate: odd frames burn at full height, even ones at 0.8 of it. In the flame
    // below only the tips use this factor, while the shoulders stay still, so the fire licks
    // upwards without changing its width.
    const double flick = (frame % 2) ? 1.0 : 0.8;
    auto flame = [&](double cx, double base, double halfWidth, double height) {
        // The outer orange tongue goes first and the yellow core, half as wide, is laid over it.
        // The shoulders differ a little, 0.55 against 0.6 of the height, which keeps the flame
        // from looking symmetrical.
        c.fill({{cx - halfWidth, base},
                {cx - halfWidth * 0.6, base - height * 0.55},
                {cx, base - height * flick},
                {cx + halfWidth * 0.6, base - height * 0.6},
                {cx + halfWidth, base}},
               rgba(240, 120, 30));
        c.fill(
            {{cx - halfWidth * 0.5, base}, {cx, base - height * 0.55 * flick}, {cx + halfWidth * 0.5, base}},
            rgba(255, 225, 110));
    };
    if (index == 0) {
        const double rim = h * 0.5;
        const double feet = h - 0.5;
        // Three legs splayed from under the bowl, a brace ring, the bowl with its rim and glowing
        // coals, and a flame no wider than the bowl.
        c.line({w * 0.32, rim + 2.0}, {w * 0.1, feet}, iron, 1.6);
        c.line({w * 0.68, rim + 2.0}, {w * 0.9, feet}, iron, 1.6);
        c.line({w * 0.5, rim + 2.5}, {w * 0.5, feet - 1.5}, ironLight, 1.3);
        c.line({w * 0.2, h * 0.8}, {w * 0.8, h * 0.8}, iron, 1.0);
        c.fillStroke({{w * 0.08, rim}, {w * 0.92, rim}, {w * 0.72, rim + 3.5}, {w * 0.28, rim + 3.5}}, iron,
                     kOutline, 0.6);
        c.ellipse(w * 0.5, rim, w * 0.42, 1.2, ironLight);
        c.ellipse(w * 0.5, rim - 0.3, w * 0.3, 0.9, rgba(200, 60, 20));
        // The flame starts half a pixel above the rim and reaches at most 0.34 of the height, so
        // its tip stays near 0.16 of the height and inside the picture. Its half width of 0.26 is
        // less than the coals' 0.3.
        flame(w * 0.5, rim - 0.5, w * 0.26, h * 0.34);
        return c.toRaster();
    }
    // A torch: a wooden pole with an iron cup on top, the flame above the cup.
    const double x = index == 1 ? w * 0.2 : w * 0.8;
    const double cup = h * 0.42;
    c.line({x, h - 0.5}, {x, cup + 1.5}, rgba(110, 74, 44), 1.6);
    c.fillStroke({{x - 2.0, cup}, {x + 2.0, cup}, {x + 1.2, cup + 2.2}, {x - 1.2, cup + 2.2}}, iron, kOutline,
                 0.5);
    flame(x, cup, 1.9, h * 0.34);
    return c.toRaster();
}

// Picks a drawing by the name's prefix, or by a part of it for the notifications. An unmatched
// name falls through to paintAnimationFrame, the only branch that uses the frame and the hint.
Raster smallFx(const std::string& base, int w, int h, int frame, uint32_t hint)
{
    Canvas c(w, h);
    if (startsWith(base, "construction_site_bg")) {
        // An iron frame round an empty trough, the bar's place while nothing has come; grey, so
        // that it stands apart from the site's bare earth below it.
        c.fillStroke({{1, 1}, {w - 1.0, 1}, {w - 1.0, h - 1.0}, {1, h - 1.0}}, rgba(104, 98, 92),
                     rgba(36, 32, 30), 1.0);
        c.fillStroke({{3, 3}, {w - 3.0, 3}, {w - 3.0, h - 3.0}, {3, h - 3.0}}, rgba(46, 36, 28, 235),
                     rgba(230, 200, 140), 0.8);
    } else if (startsWith(base, "construction_site_bar")) {
        // The fill of the trough, as large as the frame so that both line up; white for its tint.
        c.rect(3.5, 3.5, w - 7.0, h - 7.0, rgba(255, 255, 255));
        // The lower 40 percent is a light grey, so that a tint multiplied over the white still
        // shows a shaded underside.
        c.rect(3.5, 3.5 + (h - 7.0) * 0.6, w - 7.0, (h - 7.0) * 0.4, rgba(214, 214, 214));
        c.rect(3.5, 3.5, w - 7.0, 1.0, rgba(255, 255, 255));
    } else if (startsWith(base, "map_marker")) {
        // A quest's flag: a dark pole whose point (the picture's foot) stands on the roof, a gold
        // knob, and a large yellow swallow-tailed pennant with a red dot, outlined to read on any
        // roof or meadow.
        const double pole = w * 0.22;
        // A wide dark line under a narrower brown one makes the pole's outline, 1.1 pixels on
        // either side. Swapping the two would hide the wood.
        c.line({pole, h - 1.0}, {pole, h * 0.07}, kOutline, 4.2);
        c.line({pole, h - 1.5}, {pole, h * 0.07}, rgba(120, 84, 52), 2.0);
        c.fillStroke({{pole - 2.2, h - 7.0}, {pole + 2.2, h - 7.0}, {pole, h - 0.5}}, rgba(120, 84, 52),
                     kOutline, 0.8);
        c.fillStroke({{pole + 1.0, h * 0.1},
                      {w * 0.62, h * 0.07},
                      {w - 1.0, h * 0.13},
                      {w * 0.74, h * 0.26},
                      {w - 1.0, h * 0.4},
                      {w * 0.6, h * 0.45},
                      {pole + 1.0, h * 0.47}},
                     rgba(250, 210, 40), kOutline, 1.3);
        c.disc(w * 0.5, h * 0.275, w * 0.11, rgba(200, 40, 30));
        c.disc(pole, h * 0.07, 2.6, rgba(240, 190, 60));
    } else if (contains(base, "notification_building_noworker")) {
        c.disc(w * 0.5, h * 0.5, w * 0.46, rgba(60, 70, 160));
        c.setColour(rgba(255, 255, 255));
        // The text goes through cairo itself and takes the source colour set just before.
        // cairo_move_to gives the baseline's left end, so the second, smaller letter stands higher
        // and further right.
        cairo_select_font_face(c.cr(), "sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
        cairo_set_font_size(c.cr(), h * 0.5);
        cairo_move_to(c.cr(), w * 0.22, h * 0.7);
        cairo_show_text(c.cr(), "z");
        cairo_set_font_size(c.cr(), h * 0.35);
        cairo_move_to(c.cr(), w * 0.55, h * 0.45);
        cairo_show_text(c.cr(), "z");
    } else if (contains(base, "notification_building_alert")) {
        c.fillStroke({{w * 0.5, 1}, {w - 1.0, h - 1.0}, {1, h - 1.0}}, rgba(230, 30, 30), rgba(255, 255, 255),
                     1.0);
        c.rect(w * 0.45, h * 0.35, w * 0.1, h * 0.35, rgba(255, 255, 255));
        c.disc(w * 0.5, h * 0.8, w * 0.06, rgba(255, 255, 255));
    } else if (startsWith(base, "building_sign")) {
        c.line({w * 0.5, double(h)}, {w * 0.5, h * 0.3}, rgba(110, 80, 50), 1.2);
        c.fillStroke({{1, h * 0.1}, {w - 1.0, h * 0.1}, {w - 1.0, h * 0.45}, {1, h * 0.45}},
                     rgba(200, 160, 100), kOutline, 0.6);
    } else if (startsWith(base, "ambient_1x1_dixi")) {
        c.fillStroke({{w * 0.15, h * 0.35}, {w * 0.85, h * 0.35}, {w * 0.85, h - 1.0}, {w * 0.15, h - 1.0}},
                     rgba(150, 110, 65), kOutline, 0.6);
        c.fill({{w * 0.05, h * 0.38}, {w * 0.5, h * 0.15}, {w * 0.95, h * 0.38}}, rgba(110, 80, 50));
        c.ellipse(w * 0.5, h * 0.5, w * 0.1, w * 0.14, rgba(40, 25, 15));
    } else if (startsWith(base, "burned_ground")) {
        for (int i = 0; i < 30; ++i) {
            // One hash feeds the whole patch of soot: the low byte places it across, the next byte
            // down, and higher bits choose radii of 4 to 9 by 2 to 4 pixels. The seed is the loop
            // index, so the burn looks the same on each call.
            const uint32_t hs = hash32(uint32_t(i), 17);
            const double x = w * (0.1 + 0.8 * double(hs & 0xFF) / 255.0);
            const double y = h * (0.15 + 0.7 * double((hs >> 8) & 0xFF) / 255.0);
            // Keeps the patches within the diamond of an isometric tile: the distances from the
            // middle, as parts of the half width and half height, may add up to 0.95. A point at
            // 0.1 of the width and 0.15 of the height gives 0.8 + 0.7 = 1.5 and is dropped.
            if (std::abs(x - w * 0.5) / (w * 0.5) + std::abs(y - h * 0.5) / (h * 0.5) > 0.95) {
                continue;
            }
            c.ellipse(x, y, 4 + (hs >> 16) % 6, 2 + (hs >> 20) % 3, rgba(30, 26, 22, 170));
        }
        c.disc(w * 0.45, h * 0.5, 1.2, rgba(255, 120, 30, 200));
    } else {
        return paintAnimationFrame(base, w, h, frame, hint);
    }
    return c.toRaster();
}

} // namespace

// Words in the name are tested before the hint's colour, and the colour before the size. A picture
// named for smoke thus becomes smoke even with a fiery hint, and a worker is drawn only if the
// hint is neither pale, warm nor blue.
Raster paintAnimationFrame(const std::string& name, int w, int h, int frame, uint32_t hint)
{
    Canvas c(w, h);
    // The hint is packed with red in the top byte, then green and blue; its lowest byte plays no
    // part in the choice.
    const uint8_t r = uint8_t(hint >> 24), g = uint8_t(hint >> 16), b = uint8_t(hint >> 8);
    // The three classes exclude one another, since warm needs blue below 100, pale needs it above
    // 160 and within 40 of red, and blue needs it more than 40 above red. For example, (240, 120,
    // 30) is warm, (245, 243, 235) is pale and (70, 140, 210) is blue.
    const bool warm = r > 200 && g < 200 && b < 100;
    const bool pale = r > 170 && g > 170 && b > 160 && std::abs(int(r) - int(b)) < 40;
    const bool blue = b > r + 40 && b > g;
    const double t = double(frame);
    if (contains(name, "sheep")) {
        // A sheep grazing: its head dips with the frame.
        const double dip = (frame % 2) ? 1.0 : 0.0;
        for (double x : {w * 0.3, w * 0.42, w * 0.6, w * 0.7}) {
            c.line({x, h * 0.6}, {x, h - 1.0}, rgba(50, 45, 45), 1.0);
        }
        c.ellipse(w * 0.5, h * 0.5, w * 0.3, h * 0.28, rgba(245, 243, 235));
        c.disc(w * 0.4, h * 0.38, h * 0.16, rgba(250, 250, 245));
        c.ellipse(w * 0.82, h * (0.42 + 0.12 * dip), w * 0.1, h * 0.14, rgba(50, 45, 45));
        return c.toRaster();
    }
    if (contains(name, "windmill")) {
        // The windmill's sails turning round their hub.
        const Pt hub{w * 0.5, h * 0.5};
        const double len = std::min(w, h) * 0.48;
        for (int i = 0; i < 4; ++i) {
            // The sails stand a quarter turn apart and move on by a sixteenth of a turn per frame.
            // After four frames each sail has reached its neighbour's place, so a loop of four
            // frames runs without a jump.
            const double a = i * M_PI / 2 + frame * M_PI / 8;
            const Pt tip{hub.x + std::cos(a) * len * 1.6, hub.y + std::sin(a) * len};
            const Pt side{hub.x + std::cos(a + 0.25) * len * 1.5, hub.y + std::sin(a + 0.25) * len * 0.95};
            const Pt inner{hub.x + std::cos(a + 0.5) * len * 0.3, hub.y + std::sin(a + 0.5) * len * 0.2};
            c.fillStroke(
                {inner, side, tip, {hub.x + std::cos(a) * len * 0.3, hub.y + std::sin(a) * len * 0.2}},
                rgba(240, 232, 210, 235), rgba(96, 64, 38), 0.8);
            c.line(hub, tip, rgba(96, 64, 38), 1.4);
        }
        c.disc(hub.x, hub.y, 2.5, rgba(70, 50, 30));
        return c.toRaster();
    }
    if (contains(name, "smoke") || contains(name, "cloud") || contains(name, "fx") || pale) {
        for (int i = 0; i < 3; ++i) {
            // Puffs start at 0.8, 0.55 and 0.3 of the height and rise 1.2 pixels per frame; at a
            // height of 20 the lowest is at 16 in frame 0 and at 13.6 in frame 2. Higher puffs are
            // larger and fainter, with alpha falling from 210 to 160 to 110.
            const double y = h * (0.8 - 0.25 * i) - t * 1.2;
            c.disc(w * (0.4 + 0.15 * std::sin(i + t)), y, std::min(w, h) * (0.18 + 0.06 * i),
                   withAlpha(shade(hint, 1.0 - 0.05 * i), uint8_t(210 - i * 50)));
        }
    } else if (warm) {
        // Flames or glowing metal.
        const double flick = (frame % 2) ? 1.0 : 0.85;
        c.fill({{w * 0.2, h - 1.0},
                {w * 0.35, h * (1 - 0.7 * flick)},
                {w * 0.5, h * 0.55},
                {w * 0.62, h * (1 - 0.9 * flick)},
                {w * 0.8, h - 1.0}},
               hint);
        c.fill({{w * 0.35, h - 1.0}, {w * 0.5, h * (1 - 0.5 * flick)}, {w * 0.65, h - 1.0}},
               rgba(255, 230, 120));
        for (int i = 0; i < 2; ++i) {
            // The sparks climb one pixel per frame and sway with the sine; the index shifts the
            // phase so that the two don't move in step.
            c.disc(w * (0.3 + 0.4 * i) + std::sin(t + i), h * 0.3 - t, 0.7, rgba(255, 220, 120));
        }
    } else if (blue) {
        // Water: ripples or splashes.
        c.ellipse(w * 0.5, h * 0.6, w * (0.2 + 0.08 * (frame % 3)), h * (0.12 + 0.04 * (frame % 3)),
                  withAlpha(hint, 200));
        c.ellipse(w * 0.5, h * 0.6, w * (0.1 + 0.05 * (frame % 3)), h * (0.06 + 0.02 * (frame % 3)),
                  rgba(210, 235, 255, 200));
    } else if (h >= 14 && w >= 10) {
        // A worker at his task, his tool swinging with the frame.
        return paintWorker(w, h, frame, hint);
    } else {
        // The hand moves on by 60 degrees per frame and is back at its start after six.
        const double a = t * M_PI / 3;
        c.disc(w * 0.5, h * 0.5, std::min(w, h) * 0.35, hint);
        c.line({w * 0.5, h * 0.5}, {w * 0.5 + std::cos(a) * w * 0.4, h * 0.5 + std::sin(a) * h * 0.4},
               shade(hint, 0.5), 1.0);
    }
    return c.toRaster();
}

// The entry for pictures known only by name. The hint matters only to names that reach paintWorker
// or smallFx; the other branches choose their own colours.
Raster paintNamedFrame(const std::string& name, int w, int h, uint32_t hint)
{
    int frame = 0;
    const std::string base = stripFrame(name, frame);
    if (startsWith(base, "forest")) {
        // forest_1x1_<variant><stage>, forest_2x2_<variant><stage> or forest<stage>.
        if (startsWith(base, "forest_")) {
            // The code is what follows the last underscore: "forest_1x1_23" gives variant 2 and
            // stage 3. A missing character counts as 0.
            const std::string code = base.substr(base.rfind('_') + 1);
            const int variant = code.size() > 0 ? code[0] - '0' : 0;
            const int stage = code.size() > 1 ? code[1] - '0' : 0;
            const int trees = startsWith(base, "forest_2x2") ? 4 : 1;
            // A single tree is painted at stage 0 when its name says stage 1; groups of four keep
            // their stage 1.
            return paintForest(w, h, trees, stage == 1 && trees == 1 ? 0 : stage, variant, frame);
        }
        // The stage digit follows directly after the six letters, so "forest3" gives stage 3 and a
        // bare "forest" gives 0. These pictures hold two trees and have no variants.
        return paintForest(w, h, 2, base.size() > 6 ? base[6] - '0' : 0, 0, frame);
    }
    for (const auto& [prefix, kind] :
         {std::pair<const char*, char>{"cornfield", 'c'}, {"hopfield", 'h'}, {"vinefield", 'v'}}) {
        if (startsWith(base, prefix)) {
            const bool rotten = contains(base, "rotten");
            // Skips the crop's name and the five characters behind it, then takes the second
            // character of the rest as the stage: a rest of "02" means stage 2. At least five
            // characters must follow the crop's name, because substr throws when it starts past
            // the end.
            const std::string code = base.substr(std::string(prefix).size() + 5);
            const int stage = code.size() > 1 ? code[1] - '0' : 0;
            return paintField(kind, std::clamp(stage, 0, 3), rotten, frame, w, h);
        }
    }
    if (startsWith(base, "ore_vein")) {
        return paintVein('o', frame, w, h);
    }
    if (startsWith(base, "nuggets_vein")) {
        return paintVein('n', frame, w, h);
    }
    if (startsWith(base, "ani_metal_veins")) {
        return paintVein('m', frame, w, h);
    }
    if (startsWith(base, "deposit_marker")) {
        Canvas c(w, h);
        c.fillStroke({{w * 0.5, 0.5}, {w - 0.5, h * 0.5}, {w * 0.5, h - 0.5}, {0.5, h * 0.5}},
                     rgba(250, 240, 120), kOutline, 0.8);
        return c.toRaster();
    }
    if (startsWith(base, "res_") || startsWith(base, "info_icon_")) {
        return paintGoodsIcon(base, w, h);
    }
    if (startsWith(base, "townie_")) {
        return paintWorker(w, h, frame, hint);
    }
    if (startsWith(base, "house_")) {
        // The pointer is dereferenced below without a test, so the table of looks has to contain
        // this id.
        const BuildingLook* look = findBuildingLook("house");
        BuildingPose pose;
        if (base == "house_construction") {
            pose.stage = BuildStage::Construction;
            pose.progress = 0.5;
        } else if (base == "house_ruin") {
            pose.stage = BuildStage::Ruin;
        }
        Raster picture = paintBuilding(*look, w, h, pose);
        if (base == "house_winter") {
            // The snow is a picture of its own with the same size as the house, so it is laid over
            // at the same origin, after the house.
            const Raster snow = paintSnowOverlay(*look, w, h, h, 0);
            Canvas c(w, h);
            c.drawRaster(picture, 0, 0);
            c.drawRaster(snow, 0, 0);
            return c.toRaster();
        }
        if (base == "house_autumn" || base == "house_spring") {
            Canvas c(w, h);
            c.drawRaster(picture, 0, 0);
            const uint32_t leaves = base == "house_autumn" ? rgba(210, 120, 40) : rgba(240, 160, 200);
            for (int i = 0; i < 6; ++i) {
                const uint32_t hs = hash32(uint32_t(i), 3);
                // Blossoms or leaves lie only in the strip from 0.8 to 0.95 of the height, at the
                // foot of the house.
                c.disc(w * (0.1 + 0.8 * double(hs & 0xFF) / 255.0),
                       h * (0.8 + 0.15 * double((hs >> 8) & 0xFF) / 255.0), 1.5, leaves);
            }
            return c.toRaster();
        }
        return picture;
    }
    if (base == "workshop_base") {
        return paintBuilding(*findBuildingLook("carpenter"), w, h);
    }
    if (startsWith(base, "workshop_planks")) {
        Canvas c(w, h);
        const int boards = base == "workshop_planks_full" ? 4 : 2;
        for (int i = 0; i < boards; ++i) {
            // Boards pile up from the bottom edge, each 3 pixels above the last, and later ones
            // cover the upper edge of those beneath.
            const double y = h - 2.5 - i * 3.0;
            c.fillStroke({{1, y}, {w - 1.0, y - 1.5}, {w - 1.0, y + 0.5}, {1, y + 2}},
                         i % 2 ? rgba(220, 180, 120) : rgba(200, 160, 100), kOutline, 0.4);
        }
        return c.toRaster();
    }
    if (base == "mill_sack") {
        Canvas c(w, h);
        // paintCarriedGoods defaults to 8 by 8 pixels; scaled by 1.5 that makes 12 by 12, which is
        // where the 12 in the centring comes from. Changing the default size or the scale means
        // changing the offset as well.
        c.drawRaster(paintCarriedGoods("flour", 0), (w - 12) * 0.5, (h - 12) * 0.5, 1.5);
        return c.toRaster();
    }
    // Higher numbers are not lights of this kind and go on to the later tests.
    if (startsWith(base, "ani_hq_0") && trailingNumber(base) <= 2) {
        return paintHeadquartersLight(trailingNumber(base), w, h, frame);
    }
    if (startsWith(base, "ruins_0")) {
        return paintRuinPile(trailingNumber(base), w, h);
    }
    if (startsWith(base, "build_0")) {
        return paintBuilder(trailingNumber(base), frame, w, h);
    }
    const bool construction = startsWith(base, "const_");
    const bool ruin = startsWith(base, "ruin_");
    if (startsWith(base, "building_") || construction || ruin) {
        // Cuts off the prefix by its length, 6 for "const_", 5 for "ruin_" and 9 for "building_",
        // which leaves the building's id and its suffix.
        std::string rest = base.substr(construction ? 6 : ruin ? 5 : 9);
        const BuildingLook* look = findBuildingLook(rest);
        const bool overlay =
            look && (contains(rest, "snow") || contains(rest, "decay") || look->id == "sheepwalk");
        // Small pictures are not painted as buildings, except overlays and the sheepwalk's fence,
        // which may be low strips. A name without a look, or one too small, leaves this block and
        // can still be met by the later tests, such as the one for "building_sign" in smallFx.
        if (look && ((w >= 30 && h >= 24) || overlay)) {
            // The id must be the beginning of the rest for this to work: with the id "sheepwalk",
            // "sheepwalk_01_snow" leaves "_01_snow".
            const std::string suffix = rest.substr(look->id.size());
            BuildingPose pose;
            pose.frame = frame;
            pose.variant = trailingNumber(rest.substr(0, rest.find("_snow")));
            if (look->prop == Prop::MineEntrance) {
                // Mines tell their two variants apart by "_r" in the suffix, so the number read
                // above is replaced.
                pose.variant = contains(suffix, "_r") ? 1 : 0;
            }
            // Has to come before the general snow test, which would also match this suffix and
            // paint a building's snow on a fence.
            if (look->id == "sheepwalk" && startsWith(suffix, "_01_snow")) {
                // Snow lying on the fence's rails.
                Canvas c(w, h);
                c.line({0, h * 0.5}, {double(w), h * 0.5}, rgba(244, 248, 255), h * 0.5);
                return c.toRaster();
            }
            if (contains(suffix, "snow")) {
                // The overlay covers only part of a building, so the building's height is given as
                // three times that of the picture; the decay overlay below uses twice. Both return
                // before the stage is set, so an overlay's name wins over the "const_" and "ruin_"
                // prefixes.
                return paintSnowOverlay(*look, w, h * 3, h, frame);
            }
            const auto decay = suffix.find("_decay_0");
            if (decay != std::string::npos) {
                // "_decay_0" is eight characters long, so the index points at the digit after it:
                // "_decay_02" gives 2. A digit has to follow.
                return paintDecayOverlay(*look, w, h * 2, h, suffix[decay + 8] - '0');
            }
            if (construction) {
                pose.stage = BuildStage::Construction;
                // Construction has two pictures: frame 0 shows the building at 0.35 of its
                // progress, later frames at 0.7.
                pose.progress = frame == 0 ? 0.35 : 0.7;
            } else if (ruin) {
                pose.stage = BuildStage::Ruin;
            }
            if (look->id == "residence_00") {
                // Three façades of the same house.
                BuildingLook facade = *look;
                const uint32_t walls[] = {look->wall, rgba(206, 176, 146), rgba(236, 222, 196)};
                // The clamp keeps numbers above 2 inside the three colours.
                facade.wall = walls[std::clamp(pose.variant, 0, 2)];
                return paintBuilding(facade, w, h, pose);
            }
            if (look->id == "fairground") {
                // The season replaces the number in the name: spring 0, autumn 2, winter 3, and 1
                // for a suffix that names none of them.
                pose.variant = contains(suffix, "winter")   ? 3
                               : contains(suffix, "autumn") ? 2
                               : contains(suffix, "spring") ? 0
                                                            : 1;
            }
            if (look->id == "hq" && pose.variant > 0) {
                // The castle's place and its front: cobbles and a gate wall.
                Canvas c(w, h);
                if (pose.variant == 1) {
                    // The plain stone diamond lies under the ground tile, so that gaps or
                    // see-through edges in the tile show stone.
                    c.path({{w * 0.5, 1}, {w - 1.0, h * 0.5}, {w * 0.5, h - 1.0}, {1, h * 0.5}});
                    c.setColour(rgba(170, 160, 145));
                    cairo_fill(c.cr());
                    c.drawRaster(paintGroundTile("ssss", 3, w, h), 0, 0);
                } else {
                    c.fillStroke({{0, h * 0.3}, {double(w), h * 0.3}, {double(w), double(h)}, {0, double(h)}},
                                 look->wall, kOutline, 0.8);
                    c.fill(
                        {{w * 0.4, double(h)}, {w * 0.4, h * 0.5}, {w * 0.6, h * 0.5}, {w * 0.6, double(h)}},
                        rgba(60, 40, 25));
                    // Stepping by two over eighths of the width leaves gaps as wide as the
                    // battlements. They end at 0.3 of the height, where the wall begins.
                    for (int i = 0; i < 8; i += 2) {
                        c.rect(w * i / 8.0, h * 0.1, w / 8.0, h * 0.2, look->wall);
                    }
                    for (int row = 0; row < 6; ++row) {
                        const double y = h * (0.35 + row * 0.11);
                        c.line({0, y}, {double(w), y}, withAlpha(shade(look->wall, 0.7), 160), 0.6);
                        for (int k = 0; k < 12; ++k) {
                            // Odd courses shift by half a stone, which gives the bond of a real
                            // wall. The hash of course and stone varies the shade between 0.9 and
                            // 1.1 of the wall's colour.
                            const double x = w * (k + (row % 2) * 0.5) / 12.0;
                            const uint32_t hs = hash32(uint32_t(row), uint32_t(k), 61);
                            c.rect(x + 1, y + 1, w / 12.0 - 2, h * 0.11 - 2,
                                   withAlpha(shade(look->wall, 0.9 + 0.2 * double(hs & 0xFF) / 255.0), 90));
                        }
                    }
                }
                return c.toRaster();
            }
            if (look->id == "sheepwalk" && pose.variant == 1) {
                Canvas c(w, h);
                // Nine posts for eight gaps, so that one stands on each side edge and neighbouring
                // pieces of fence meet at a post.
                for (int i = 0; i <= 8; ++i) {
                    c.line({w * i / 8.0, h - 1.0}, {w * i / 8.0, h * 0.2}, rgba(120, 85, 50), 1.2);
                }
                c.line({0, h * 0.4}, {double(w), h * 0.4}, rgba(130, 95, 55), 1.0);
                c.line({0, h * 0.7}, {double(w), h * 0.7}, rgba(130, 95, 55), 1.0);
                return c.toRaster();
            }
            return paintBuilding(*look, w, h, pose);
        }
    }
    if (startsWith(base, "stilts_fishing_lodge")) {
        Canvas c(w, h);
        const bool snow = contains(base, "snow");
        for (int i = 0; i < 5; ++i) {
            const double x = w * (0.1 + 0.2 * i);
            // The snow picture holds only the caps, at the same five positions as the stilts, so
            // that it can lie over the plain one. The plain stilts are tinted bluish in their
            // lowest 30 percent, where they stand in water.
            if (snow) {
                c.ellipse(x, h * 0.5, 3, h * 0.3, rgba(245, 248, 255));
            } else {
                c.rect(x - 1.5, 0, 3, h, rgba(110, 80, 50));
                c.rect(x - 1.5, h * 0.7, 3, h * 0.3, rgba(70, 90, 110));
            }
        }
        return c.toRaster();
    }
    if (startsWith(base, "deco_") || startsWith(base, "berry_bushes")) {
        return paintDecoration(base, w, h);
    }
    return smallFx(base, w, h, frame, hint);
}

// Chooses the decoration by a word anywhere in the name, the first match winning; a name with no
// known word becomes a bench.
Raster paintDecoration(const std::string& base, int w, int h)
{
    Canvas c(w, h);
    Iso iso;
    // Tiles are half the picture's width and half as high as wide, so a plot of 2 by 2 tiles fills
    // the width at the picture's foot. At 64 by 80 the tiles are 32 by 16 and the top corner lies
    // at (32, 48). The plinths and the flowerbed take their corners from this grid.
    iso.tileWidth = w * 0.5;
    iso.tileHeight = w * 0.25;
    iso.top = {w * 0.5, h - w * 0.5};
    auto has = [&](const char* part) { return base.find(part) != std::string::npos; };
    if (has("berry")) {
        for (int i = 0; i < 4; ++i) {
            const double x = w * (0.2 + 0.2 * i), y = h * (0.55 + 0.1 * (i % 2));
            c.disc(x, y, w * 0.14, rgba(50, 120, 50));
            for (int k = 0; k < 4; ++k) {
                const uint32_t hs = hash32(uint32_t(i), uint32_t(k));
                // The masked bits are cast to int before 3 is subtracted, since an unsigned value
                // would wrap round below zero. The berries land between 3 pixels before and 4
                // pixels past the bush's middle.
                c.disc(x + double(int(hs & 7) - 3), y + double(int((hs >> 3) & 7) - 3), 1.2,
                       rgba(150, 30, 90));
            }
        }
    } else if (has("flowerbed")) {
        c.fillStroke({iso.at(0, 0), iso.at(2, 0), iso.at(2, 2), iso.at(0, 2)}, rgba(120, 85, 55), kOutline,
                     0.6);
        const uint32_t cols[] = {rgba(230, 70, 90), rgba(250, 210, 60), rgba(200, 120, 220)};
        for (int i = 0; i < 12; ++i) {
            // Integer division makes three rows of four flowers. With three colours to four
            // columns, each row starts one colour further on, so the colours run in diagonals.
            const Pt p = iso.at(0.3 + (i % 4) * 0.45, 0.3 + (i / 4) * 0.6);
            c.disc(p.x, p.y - 1.5, 1.8, cols[i % 3]);
        }
    } else if (has("statue")) {
        c.fillStroke({iso.at(0.5, 0.5), iso.at(1.5, 0.5), iso.at(1.5, 1.5), iso.at(0.5, 1.5)},
                     rgba(160, 155, 145), kOutline, 0.6);
        const Pt base0 = iso.at(1, 1);
        c.rect(base0.x - w * 0.12, base0.y - h * 0.3, w * 0.24, h * 0.3, rgba(180, 176, 168));
        c.rect(base0.x - w * 0.06, base0.y - h * 0.75, w * 0.12, h * 0.45, rgba(200, 198, 190));
        c.disc(base0.x, base0.y - h * 0.8, w * 0.07, rgba(210, 208, 200));
        c.line({base0.x + w * 0.06, base0.y - h * 0.65}, {base0.x + w * 0.16, base0.y - h * 0.85},
               rgba(200, 198, 190), 2.0);
    } else if (has("memorial")) {
        // A carved stone on a plinth, its face lit, with a laurel wreath.
        c.fillStroke({iso.at(0.2, 0.2), iso.at(1.8, 0.2), iso.at(1.8, 1.8), iso.at(0.2, 1.8)},
                     rgba(150, 145, 135), kOutline, 0.6);
        const Pt foot = iso.at(1, 1);
        c.fillStroke({{foot.x - w * 0.2, foot.y - h * 0.12},
                      {foot.x - w * 0.16, foot.y - h * 0.82},
                      {foot.x, foot.y - h * 0.92},
                      {foot.x + w * 0.16, foot.y - h * 0.82},
                      {foot.x + w * 0.2, foot.y - h * 0.12}},
                     rgba(185, 182, 172), kOutline, 0.8);
        // The right half is painted again in a darker grey over the whole stone, which gives it a
        // shaded side; it must follow the full shape.
        c.fillStroke({{foot.x, foot.y - h * 0.92},
                      {foot.x + w * 0.16, foot.y - h * 0.82},
                      {foot.x + w * 0.2, foot.y - h * 0.12},
                      {foot.x, foot.y - h * 0.06}},
                     rgba(140, 137, 128), kOutline, 0.6);
        for (int i = 0; i < 3; ++i) {
            const double y = foot.y - h * (0.7 - 0.1 * i);
            c.line({foot.x - w * 0.12, y}, {foot.x - w * 0.02, y + h * 0.02}, rgba(95, 92, 85), 1.0);
        }
        c.ellipse(foot.x - w * 0.07, foot.y - h * 0.35, w * 0.09, h * 0.06, rgba(60, 130, 60));
        // A smaller ellipse in the stone's own colour cuts out the middle of the green one and
        // leaves a ring. If the stone's colour changes, this one has to change with it.
        c.ellipse(foot.x - w * 0.07, foot.y - h * 0.35, w * 0.05, h * 0.03, rgba(185, 182, 172));
    } else if (has("well_house")) {
        return paintBuilding(*findBuildingLook("well"), w, h);
    } else if (has("hedge")) {
        for (int i = 0; i < 6; ++i) {
            // The bushes climb from 0.6 to 0.4 of the height towards the right, along the slant of
            // an isometric edge.
            c.disc(w * (0.12 + 0.15 * i), h * (0.6 - 0.04 * i), h * 0.3,
                   shade(rgba(50, 120, 50), 0.85 + 0.05 * (i % 3)));
        }
    } else if (has("fountain")) {
        const Pt m = iso.at(1, 1);
        c.ellipse(m.x, m.y - 3, w * 0.4, w * 0.2, rgba(170, 165, 155));
        // The water lies inside the basin's ellipse and 2 pixels higher, so the stone shows as a
        // rim that is thicker in front.
        c.ellipse(m.x, m.y - 5, w * 0.34, w * 0.16, rgba(70, 140, 210));
        c.rect(m.x - 3, m.y - h * 0.5, 6, h * 0.45, rgba(180, 175, 165));
        c.disc(m.x, m.y - h * 0.55, 4, rgba(150, 200, 245));
        c.line({m.x, m.y - h * 0.55}, {m.x - 10, m.y - h * 0.2}, rgba(190, 225, 255), 1.0);
        c.line({m.x, m.y - h * 0.55}, {m.x + 10, m.y - h * 0.2}, rgba(190, 225, 255), 1.0);
    } else if (has("banner")) {
        c.line({w * 0.3, double(h)}, {w * 0.3, 2}, rgba(110, 80, 50), 1.5);
        c.fillStroke({{w * 0.3, 4}, {w * 0.9, 4}, {w * 0.9, h * 0.6}, {w * 0.6, h * 0.5}, {w * 0.3, h * 0.6}},
                     rgba(200, 40, 50), kOutline, 0.6);
        c.disc(w * 0.6, h * 0.25, w * 0.12, rgba(240, 200, 60));
    } else {
        // A bench.
        c.fillStroke({{w * 0.1, h * 0.5}, {w * 0.9, h * 0.3}, {w * 0.9, h * 0.45}, {w * 0.1, h * 0.65}},
                     rgba(150, 105, 60), kOutline, 0.6);
        c.line({w * 0.15, h * 0.62}, {w * 0.15, h * 0.95}, rgba(90, 60, 35), 1.2);
        c.line({w * 0.85, h * 0.42}, {w * 0.85, h * 0.75}, rgba(90, 60, 35), 1.2);
    }
    return c.toRaster();
}

} // namespace assetgen

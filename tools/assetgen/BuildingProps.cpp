/*
 * Paints what sets one building class apart from another, through two switches over the look's
 * prop. One adds signs, yard goods and chimneys to a block that is already on the canvas; the
 * other builds a whole picture, such as a tower, a castle or a mine, and tells by its result
 * whether it did so. Both place things in tiles on the footprint but give heights and radii in
 * pixels. Both depend on their drawing order, because later shapes cover earlier ones. Small
 * movements come from the pose's frame number, which is used as it is passed in.
 */
#include "tools/assetgen/BuildingGeometry.h"

#include <algorithm>
#include <cmath>

namespace assetgen::art {

// Stands a square shaft on the walls' top and paints it over the finished roof, so it must be
// called after the block is drawn. The centre u, v is in tiles. With glow the shaft's mouth shows
// fire; the smoke is drawn either way.
void chimney(const Canvas& c, const Geometry& g, double u, double v, uint32_t colour, bool glow, int frame)
{
    // Half the shaft's width in tiles. The floor of 0.18 holds for footprints up to two tiles on
    // the shorter side; at three tiles the factor takes over and gives 0.27.
    const double s = std::max(0.18, 0.09 * std::min(g.fw, g.fd));
    // The shaft ends near the ridge: with a wall of 10, a roof of 6 and a storey of 10 the top is
    // 10 + 5.1 + 1.5 = 16.6. The storey's share lets it stand out even where the roof is low.
    const double top = g.wall + g.roof * 0.85 + g.storey * 0.15;
    box(c, g.iso, u - s, v - s, u + s, v + s, g.wall, top, colour);
    const Pt p = g.iso.at(u, v, top);
    if (glow) {
        // Twice as wide as it is high, so that the round glow seems to lie flat on the shaft's
        // top.
        c.ellipse(p.x, p.y, s * g.iso.tileWidth * 0.4, s * g.iso.tileWidth * 0.2, rgba(255, 150, 40));
    }
    // Three puffs, 4 pixels apart, that grow from 1.6 to 2.8 pixels in radius and fade from alpha
    // 150 to 80. A frame lifts them all by 1.3 pixels and nothing wraps the rise around, so a high
    // frame number carries the smoke far above the shaft.
    for (int i = 0; i < 3; ++i) {
        const double rise = (i * 4 + frame * 1.3);
        c.disc(p.x + std::sin(i + frame) * 1.5, p.y - 3 - rise, 1.6 + i * 0.6,
               rgba(200, 200, 205, uint8_t(150 - i * 35)));
    }
}

// The props, drawn after the block. Yard props stand in front of it.
void drawProp(const Canvas& c, const Geometry& g, const BuildingLook& look, const BuildingPose& pose, int w,
              int h)
{
    const Iso& iso = g.iso;
    // Offsets along u and v are in tiles, while heights, radii and screen offsets are in pixels.
    // Sizes written as a multiple of tw grow with the picture; plain numbers keep their pixel size
    // at any scale.
    const double tw = iso.tileWidth;
    const double um = (g.u0 + g.u1) * 0.5;
    const double vm = (g.v0 + g.v1) * 0.5;
    const int frame = pose.frame;
    // The yard: the footprint in front of the block.
    const double yu = g.u1 + (g.fw - g.u1) * 0.5;
    // The yard's centre lies halfway between the block's front edge and the footprint's edge: with
    // a depth of 3 and v1 at 2 it is 2.5. Where the block fills the footprint the centre falls on
    // the edge itself, so yard props need a layout that leaves them room.
    const double yv = g.v1 + (g.fd - g.v1) * 0.5;
    switch (look.prop) {
    case Prop::None:
        break;
    case Prop::Chimney:
        chimney(c, g, g.u0 + (g.u1 - g.u0) * 0.25, vm, rgba(150, 90, 70), false, frame);
        break;
    case Prop::Oven: {
        chimney(c, g, g.u0 + (g.u1 - g.u0) * 0.3, g.v0 + (g.v1 - g.v0) * 0.3, rgba(170, 100, 75), true,
                frame);
        // The oven's mouth glowing beside the door.
        const double a = g.u1 - (g.u1 - g.u0) * 0.22;
        // The mouth is centred on a, 22% of the front wall's length from its right end, and
        // reaches from 10% to 38% of the wall's height. The glow below is set at 24%, the middle
        // of that span, so the two have to be moved together.
        const std::vector<Pt> mouth = leftQuad(g, a - 0.15, a + 0.15, g.wall * 0.1, g.wall * 0.38);
        c.fillStroke(mouth, rgba(255, 140, 30), rgba(90, 40, 20), 1.0);
        const Pt glow = g.iso.at(a, g.v1, g.wall * 0.24);
        c.disc(glow.x, glow.y, tw * 0.12, rgba(255, 210, 90, 140));
        // A loaf sign.
        const Pt sign = g.iso.at(g.u0 + 0.1, g.v1 + 0.05, g.wall * 0.8);
        c.ellipse(sign.x - 3, sign.y, 4, 2.4, rgba(215, 150, 70));
        break;
    }
    case Prop::Anvil: {
        chimney(c, g, g.u1 - (g.u1 - g.u0) * 0.25, g.v0 + (g.v1 - g.v0) * 0.3, rgba(90, 90, 95), true, frame);
        // A hanging anvil sign on a bracket.
        const Pt arm = g.iso.at(g.u0 + 0.05, g.v1, g.wall * 0.85);
        // The bracket runs to the left in screen pixels, not along the wall, so the sign hangs
        // clear of the corner.
        const Pt end{arm.x - tw * 0.35, arm.y + tw * 0.05};
        c.line(arm, end, kTimber, 1.2);
        const double sx = end.x, sy = end.y + 5;
        c.fill({{sx - 5, sy - 2},
                {sx + 4, sy - 2},
                {sx + 2, sy + 1},
                {sx + 1, sy + 3},
                {sx - 2, sy + 3},
                {sx - 3, sy + 1}},
               rgba(60, 60, 70));
        // The hanger spans the gap between the bracket's end, 5 pixels above the sign's middle,
        // and the anvil's flat top, 2 pixels above it.
        c.line({sx, sy - 5}, {sx, sy - 2}, rgba(60, 60, 70), 0.6);
        // The forge's glow in the doorway.
        const double a = g.u1 - (g.u1 - g.u0) * 0.2;
        // The quad starts at height 0 because it fills a doorway down to the ground, unlike the
        // oven's raised mouth.
        c.fillStroke(leftQuad(g, a - 0.16, a + 0.16, 0, g.wall * 0.5), rgba(255, 110, 30), rgba(60, 30, 20),
                     0.8);
        break;
    }
    case Prop::Meat: {
        // A red and white awning over hams.
        const double a = g.u0 + (g.u1 - g.u0) * 0.15;
        const double b = g.u1 - (g.u1 - g.u0) * 0.15;
        const double z = g.wall * 0.75;
        const int n = 6;
        // Six strips share the span from a to b; the even ones are red and the odd ones white.
        // Each reaches 0.35 tiles out from the wall and drops by a fifth of a storey, which gives
        // the awning its slope.
        for (int i = 0; i < n; ++i) {
            const double s0 = a + (b - a) * i / n;
            const double s1 = a + (b - a) * (i + 1) / n;
            c.fillStroke({iso.at(s0, g.v1, z), iso.at(s1, g.v1, z),
                          iso.at(s1, g.v1 + 0.35, z - g.storey * 0.2),
                          iso.at(s0, g.v1 + 0.35, z - g.storey * 0.2)},
                         i % 2 ? rgba(245, 240, 230) : rgba(200, 40, 40), kOutline, 0.4);
        }
        // The hams hang at the quarter points of the awning. They are 0.3 tiles out, just inside
        // its edge, and lower than that edge by 0.15 of a storey, so they show beneath the cloth.
        for (int i = 1; i < 4; ++i) {
            const Pt p = iso.at(a + (b - a) * i / 4.0, g.v1 + 0.3, z - g.storey * 0.35);
            c.ellipse(p.x, p.y, 1.5, 2.6, rgba(170, 60, 60));
        }
        break;
    }
    case Prop::CharcoalPile: {
        // A smoking charcoal kiln in the yard.
        const Pt p = iso.at(yu, yv);
        const double r = tw * 0.55;
        // Clears any leftover path first, since the dome is built by hand and would otherwise be
        // joined to it.
        cairo_new_path(c.cr());
        cairo_save(c.cr());
        cairo_translate(c.cr(), p.x, p.y);
        cairo_scale(c.cr(), r, r * 0.8);
        // Cairo's y axis points down, so the sweep from pi to 2 pi passes over the top and gives
        // the upper half of the circle. The scale turns it into a dome r wide on either side and
        // 0.8 r high.
        cairo_arc(c.cr(), 0, 0, 1, M_PI, 2 * M_PI);
        // Cairo keeps the path outside the saved state, so the restore removes the translation and
        // scale but leaves the dome's outline in place for the fill. Closing it afterwards draws
        // the flat base.
        cairo_restore(c.cr());
        cairo_close_path(c.cr());
        c.fillGradient(p.y - r * 0.8, p.y, rgba(80, 75, 70), rgba(30, 28, 26));
        c.disc(p.x - r * 0.2, p.y - r * 0.3, r * 0.12, rgba(255, 120, 30));
        // The smoke starts 3 pixels above the dome's top at 0.8 r and climbs one pixel per frame.
        // The puffs widen and drift to the right as they rise.
        for (int i = 0; i < 3; ++i) {
            c.disc(p.x + i * 1.5, p.y - r * 0.8 - 3 - i * 4 - frame, 2 + i,
                   rgba(120, 120, 125, uint8_t(160 - i * 40)));
        }
        break;
    }
    case Prop::SawBlade: {
        // A round saw blade on the gable and a log pile.
        const Pt p = iso.at(g.u1, vm, g.wall * 0.55);
        const double r = std::min(tw * 0.28, g.wall * 0.35);
        // Sixteen spokes at steps of pi / 8 make a full turn. The disc painted next hides them up
        // to r, so just the outer 15% remains as teeth. A frame turns them by half a step, so the
        // second frame after any one looks the same again.
        for (int i = 0; i < 16; ++i) {
            const double a = (i + frame * 0.5) * M_PI / 8;
            c.line({p.x, p.y}, {p.x + std::cos(a) * r * 1.15, p.y + std::sin(a) * r * 1.15},
                   rgba(160, 160, 170), 0.8);
        }
        c.disc(p.x, p.y, r, rgba(200, 205, 215));
        c.disc(p.x, p.y, r * 0.25, rgba(90, 90, 100));
        for (int i = 0; i < 3; ++i) {
            cylinder(c, iso, g.u0 + 0.2 + i * 0.0, g.v1 + 0.35, tw * 0.08, i * tw * 0.1, i * tw * 0.1 + 1,
                     rgba(150, 100, 55), rgba(215, 175, 120));
        }
        break;
    }
    case Prop::Coin: {
        // A big gold coin sign and a strong door.
        const Pt p = iso.at(um, g.v1, g.wall + g.roof * 0.35);
        const double r = std::max(3.0, tw * 0.2);
        // The sign is layered from the outside in: a dark disc 0.8 pixels larger leaves a rim,
        // then come the gold face and the highlight.
        c.disc(p.x, p.y, r + 0.8, rgba(120, 80, 20));
        c.disc(p.x, p.y, r, rgba(245, 200, 50));
        c.disc(p.x - r * 0.3, p.y - r * 0.3, r * 0.35, rgba(255, 240, 170));
        chimney(c, g, g.u0 + (g.u1 - g.u0) * 0.3, g.v0 + 0.2, rgba(110, 100, 100), true, frame);
        break;
    }
    case Prop::ClothLine: {
        // A line with coloured cloths in the yard.
        const Pt a = iso.at(g.u1 + 0.1, yv, 0);
        const Pt b = iso.at(g.fw - 0.1, yv - 0.2, 0);
        const double hgt = g.storey * 0.9;
        c.line(a, {a.x, a.y - hgt}, kTimber, 1.0);
        c.line(b, {b.x, b.y - hgt}, kTimber, 1.0);
        c.line({a.x, a.y - hgt}, {b.x, b.y - hgt}, rgba(80, 70, 60), 0.5);
        const uint32_t cloths[] = {rgba(190, 60, 160), rgba(70, 120, 210), rgba(240, 200, 60)};
        for (int i = 0; i < 3; ++i) {
            const double t = 0.15 + i * 0.3;
            // The point lies on the straight line between the two pole tops, so the cloths follow
            // the line's slant. With t at 0.15, 0.45 and 0.75 they stay clear of both poles.
            const Pt p{a.x + (b.x - a.x) * t, a.y - hgt + (b.y - a.y) * t};
            c.fillStroke({p, {p.x + 4, p.y + 1.6}, {p.x + 4, p.y + 7}, {p.x, p.y + 5.5}}, cloths[i], kOutline,
                         0.4);
        }
        break;
    }
    case Prop::Hides: {
        // Hides stretched on frames.
        for (int i = 0; i < 2; ++i) {
            const Pt p = iso.at(g.u1 + 0.3 + i * 0.5, yv + 0.2 - i * 0.4, 0);
            const double s = tw * 0.22;
            c.line(p, {p.x, p.y - s * 2.2}, kTimber, 1.0);
            c.fillStroke({{p.x - s, p.y - s * 2},
                          {p.x + s, p.y - s * 2.1},
                          {p.x + s * 0.8, p.y - s * 0.7},
                          {p.x - s * 0.8, p.y - s * 0.6}},
                         rgba(190, 140, 90), rgba(110, 70, 40), 0.8);
        }
        break;
    }
    case Prop::Gem: {
        const Pt p = iso.at(um, g.v1, g.wall + g.roof * 0.3);
        const double s = std::max(3.0, tw * 0.18);
        c.fillStroke({{p.x, p.y - s}, {p.x + s, p.y - s * 0.2}, {p.x, p.y + s}, {p.x - s, p.y - s * 0.2}},
                     rgba(70, 200, 230), rgba(30, 90, 120), 0.8);
        // A narrower, lighter diamond that shares the big one's top point; it reads as the facet
        // that catches the light.
        c.fill({{p.x, p.y - s},
                {p.x + s * 0.4, p.y - s * 0.2},
                {p.x, p.y + s * 0.2},
                {p.x - s * 0.4, p.y - s * 0.2}},
               rgba(200, 250, 255));
        chimney(c, g, g.u0 + 0.3, g.v0 + 0.3, rgba(200, 170, 90), true, frame);
        break;
    }
    case Prop::Shield: {
        const Pt p = iso.at(um, g.v1, g.wall * 0.75);
        const double s = std::max(3.0, tw * 0.2);
        // The outline is a square upper half with a point 1.2 s below the middle. The floor of 3
        // pixels on s keeps the shape readable in very small pictures.
        c.fillStroke(
            {{p.x - s, p.y - s}, {p.x + s, p.y - s}, {p.x + s, p.y}, {p.x, p.y + s * 1.2}, {p.x - s, p.y}},
            rgba(60, 80, 170), rgba(230, 200, 80), 1.0);
        c.line({p.x, p.y - s}, {p.x, p.y + s}, rgba(230, 200, 80), 0.8);
        c.line({p.x - tw * 0.35, p.y - s * 1.6}, {p.x + tw * 0.35, p.y + s * 0.4}, rgba(200, 200, 210), 1.0);
        break;
    }
    case Prop::Planks: {
        // Four layers, each 0.06 of a tile width thick, are stacked from the ground up so that a
        // higher layer covers the one below. The boxes run from u1 + 0.2 to fw - 0.15, so the yard
        // must be wider than 0.35 tiles or their ends change places.
        for (int i = 0; i < 4; ++i) {
            box(c, iso, g.u1 + 0.2, yv - 0.5, g.fw - 0.15, yv + 0.4, i * tw * 0.06, (i + 1) * tw * 0.06,
                i % 2 ? rgba(220, 180, 120) : rgba(200, 160, 100));
        }
        const Pt p = iso.at(g.u1 + 0.5, g.fd - 0.25);
        c.line({p.x - 5, p.y}, {p.x + 3, p.y - 6}, kTimber, 1.0);
        c.line({p.x + 5, p.y}, {p.x - 3, p.y - 6}, kTimber, 1.0);
        break;
    }
    case Prop::Loom: {
        // A big loom frame with coloured threads beside the door, and wool bales.
        const double a = g.u1 - (g.u1 - g.u0) * 0.25;
        const Pt p0 = iso.at(a - 0.3, g.v1 + 0.25);
        const Pt p1 = iso.at(a + 0.3, g.v1 + 0.25);
        const double hgt = g.storey * 0.8;
        c.line(p0, {p0.x, p0.y - hgt}, kTimber, 1.2);
        c.line(p1, {p1.x, p1.y - hgt}, kTimber, 1.2);
        c.line({p0.x, p0.y - hgt}, {p1.x, p1.y - hgt}, kTimber, 1.2);
        // Five threads at sixths of the beam, leaving the posts themselves free. They hang from
        // the beam and end at a fifth of the loom's height above the ground.
        for (int i = 1; i < 6; ++i) {
            const double t = i / 6.0;
            c.line({p0.x + (p1.x - p0.x) * t, p0.y + (p1.y - p0.y) * t - hgt},
                   {p0.x + (p1.x - p0.x) * t, p0.y + (p1.y - p0.y) * t - hgt * 0.2},
                   i % 2 ? rgba(160, 70, 180) : rgba(240, 230, 210), 0.8);
        }
        break;
    }
    case Prop::HayBales: {
        for (int i = 0; i < 3; ++i) {
            const double u = g.u1 + 0.4 + (i % 2) * 0.7;
            const double v = g.v0 + 0.5 + i * 0.9;
            // The depth is capped half a tile inside the footprint. With v0 at 0.5 the third bale
            // would stand at 2.8; on a footprint 3 deep it is pulled back to 2.5.
            cylinder(c, iso, u, std::min(v, g.fd - 0.5), tw * 0.22, 0, tw * 0.2, rgba(220, 185, 80),
                     rgba(240, 215, 120));
        }
        // A patch of field.
        for (int r = 0; r < 4; ++r) {
            c.line(iso.at(g.u0 + 0.2, g.v1 + 0.4 + r * 0.35), iso.at(g.u1, g.v1 + 0.4 + r * 0.35),
                   rgba(120, 150, 50), 1.2);
        }
        break;
    }
    case Prop::LogPile: {
        for (int row = 0; row < 3; ++row) {
            // The rows hold three, two and one logs. A row starts 0.15 tiles further along u, half
            // the spacing of 0.3, so its logs rest in the gaps of the row below. Rows are drawn
            // from the bottom up.
            for (int i = 0; i < 3 - row; ++i) {
                const double u = g.u1 + 0.35 + i * 0.3 + row * 0.15;
                cylinder(c, iso, u, yv, tw * 0.12, row * tw * 0.18, row * tw * 0.18 + 0.5, rgba(140, 90, 50),
                         rgba(220, 180, 120));
            }
        }
        // An axe in a stump.
        const Pt s = iso.at(yu, g.v0 + 0.4);
        cylinder(c, iso, yu, g.v0 + 0.4, tw * 0.14, 0, tw * 0.12, rgba(130, 85, 45), rgba(210, 170, 110));
        // The stump is 0.12 of a tile width high and s is its ground point, so that height is
        // subtracted to let the handle start on its top.
        c.line({s.x, s.y - tw * 0.12}, {s.x + 4, s.y - tw * 0.12 - 6}, kTimber, 1.0);
        c.fill(
            {{s.x + 3, s.y - tw * 0.12 - 7}, {s.x + 7, s.y - tw * 0.12 - 8}, {s.x + 6, s.y - tw * 0.12 - 4}},
            rgba(190, 190, 200));
        break;
    }
    case Prop::Antlers: {
        const Pt p = iso.at(um, g.v1, g.wall + 1.0);
        const double s = std::max(3.0, tw * 0.18);
        c.line({p.x, p.y}, {p.x - s, p.y - s}, rgba(235, 220, 190), 1.1);
        c.line({p.x, p.y}, {p.x + s, p.y - s}, rgba(235, 220, 190), 1.1);
        // The side tines branch off at 60% of the main beams, so these factors must follow any
        // change to the beams' ends.
        c.line({p.x - s * 0.6, p.y - s * 0.6}, {p.x - s * 1.1, p.y - s * 0.3}, rgba(235, 220, 190), 0.9);
        c.line({p.x + s * 0.6, p.y - s * 0.6}, {p.x + s * 1.1, p.y - s * 0.3}, rgba(235, 220, 190), 0.9);
        // A hide drying on the wall.
        c.fill(rightQuad(g, g.v0 + 0.2, g.v0 + 0.6, g.wall * 0.2, g.wall * 0.7), rgba(160, 110, 70));
        break;
    }
    case Prop::HopPoles: {
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 2; ++j) {
                const Pt p = iso.at(g.u1 + 0.35 + i * 0.6, g.v0 + 0.5 + j * 1.1 + i * 0.2);
                const double hgt = g.storey * 1.5;
                c.line(p, {p.x, p.y - hgt}, kTimber, 0.9);
                // The leaves alternate 1.2 pixels to the left and right of the pole, at 30%, 47%,
                // 64% and 81% of its height, which suggests a winding plant.
                for (int k = 0; k < 4; ++k) {
                    c.disc(p.x + (k % 2 ? 1.2 : -1.2), p.y - hgt * (0.3 + k * 0.17), 1.7, rgba(80, 160, 60));
                }
            }
        }
        break;
    }
    case Prop::FishNet: {
        // A net on poles and a small boat.
        const Pt a = iso.at(g.u1 + 0.15, g.v0 + 0.2);
        const Pt b = iso.at(g.u1 + 0.15, g.v1);
        const double hgt = g.storey * 0.8;
        c.line(a, {a.x, a.y - hgt}, kTimber, 1.0);
        c.line(b, {b.x, b.y - hgt}, kTimber, 1.0);
        cairo_save(c.cr());
        // The net is a crosshatch that overshoots the poles, so it is clipped to the area between
        // them, from their tops down to a fifth of their height. The clip stays in force until the
        // restore, and without that the boat would be cut off by it.
        clipTo(c, {{a.x, a.y - hgt}, {b.x, b.y - hgt}, {b.x, b.y - hgt * 0.2}, {a.x, a.y - hgt * 0.2}});
        for (int i = -8; i < 8; ++i) {
            c.line({a.x + i * 2.5, a.y - hgt}, {a.x + i * 2.5 + 12, a.y}, rgba(200, 190, 150, 200), 0.4);
            c.line({a.x + i * 2.5 + 12, a.y - hgt}, {a.x + i * 2.5, a.y}, rgba(200, 190, 150, 200), 0.4);
        }
        cairo_restore(c.cr());
        const Pt boat = iso.at(g.u0 + 0.3, g.v1 + 0.3);
        c.fillStroke({{boat.x - 6, boat.y - 2},
                      {boat.x + 6, boat.y - 2},
                      {boat.x + 4, boat.y + 1.5},
                      {boat.x - 4, boat.y + 1.5}},
                     rgba(130, 85, 45), kOutline, 0.5);
        break;
    }
    case Prop::PigPen: {
        const double pu0 = g.u1 + 0.1, pu1 = g.fw - 0.1, pv0 = g.v0, pv1 = g.fd - 0.1;
        c.fill({iso.at(pu0, pv0), iso.at(pu1, pv0), iso.at(pu1, pv1), iso.at(pu0, pv1)},
               rgba(125, 95, 60, 220));
        // The pigs come before the fence because the fenced edges, at pv1 and pu1, are the ones
        // nearer the viewer and must cover them.
        for (int i = 0; i < 3; ++i) {
            const Pt p = iso.at(pu0 + 0.4 + i * 0.45, pv0 + 0.6 + (i % 2) * 0.8);
            c.ellipse(p.x, p.y - 2, tw * 0.13, tw * 0.08, rgba(240, 170, 170));
            c.disc(p.x + tw * 0.12, p.y - 3, tw * 0.05, rgba(245, 180, 180));
        }
        // The fence.
        const double fh = g.storey * 0.3;
        // Six posts at steps of a fifth of the pen's width: from 2.1 to 2.9 the step is 0.16. The
        // small tolerance keeps the last post when the summed steps land a hair past pu1. The pen
        // must have a positive width, so fw has to exceed u1 by more than 0.2 for the loop to
        // advance.
        for (double s = pu0; s <= pu1 + 1e-6; s += (pu1 - pu0) / 5) {
            const Pt p = iso.at(s, pv1);
            c.line(p, {p.x, p.y - fh}, kTimber, 0.9);
        }
        c.line(iso.at(pu0, pv1, fh * 0.7), iso.at(pu1, pv1, fh * 0.7), kTimber, 0.8);
        c.line(iso.at(pu1, pv0, fh * 0.7), iso.at(pu1, pv1, fh * 0.7), kTimber, 0.8);
        break;
    }
    case Prop::Herbs: {
        for (int r = 0; r < 3; ++r) {
            for (int i = 0; i < 4; ++i) {
                const Pt p = iso.at(g.u1 + 0.3 + i * 0.3, g.v0 + 0.3 + r * 0.6);
                const uint32_t col = r == 0   ? rgba(90, 170, 70)
                                     : r == 1 ? rgba(150, 110, 190)
                                              : rgba(60, 140, 90);
                c.disc(p.x, p.y - 1.5, tw * 0.07, col);
            }
        }
        break;
    }
    case Prop::Sheep: {
        const double fh = g.storey * 0.3;
        for (int i = 0; i < 3; ++i) {
            const Pt p = iso.at(g.u1 + 0.5 + (i % 2) * 0.6, g.v0 + 0.4 + i * 0.6);
            c.ellipse(p.x, p.y - 2.5, tw * 0.14, tw * 0.1, rgba(245, 243, 235));
            c.disc(p.x + tw * 0.13, p.y - 3, tw * 0.05, rgba(50, 45, 45));
        }
        // Both rails run along the yard's front edges and are drawn after the flock, so they pass
        // in front of it. They hang at fh above the ground without posts.
        c.line(iso.at(g.u1, g.fd - 0.1, fh), iso.at(g.fw - 0.1, g.fd - 0.1, fh), kTimber, 0.8);
        c.line(iso.at(g.fw - 0.1, g.v0, fh), iso.at(g.fw - 0.1, g.fd - 0.1, fh), kTimber, 0.8);
        break;
    }
    case Prop::Vines: {
        for (int r = 0; r < 3; ++r) {
            const double v = g.v0 + 0.3 + r * 0.7;
            const Pt a = iso.at(g.u1 + 0.2, v);
            const Pt b = iso.at(g.fw - 0.15, v);
            c.line({a.x, a.y - 4}, {b.x, b.y - 4}, rgba(60, 110, 40), 2.4);
            // The grapes sit at the middle of four equal parts of the row, t = 0.125 to 0.875, and
            // 2.5 pixels above the ground, under the leaves that are drawn at 4.
            for (int k = 0; k < 4; ++k) {
                const double t = (k + 0.5) / 4;
                c.disc(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t - 2.5, 1.3, rgba(110, 40, 110));
            }
        }
        break;
    }
    case Prop::WinePress: {
        for (int i = 0; i < 3; ++i) {
            cylinder(c, iso, g.u1 + 0.4 + i * 0.35, yv, tw * 0.12, 0, tw * 0.2, rgba(130, 80, 45),
                     rgba(100, 40, 80));
        }
        const Pt p = iso.at(um, g.v1, g.wall * 0.7);
        for (int k = 0; k < 6; ++k) {
            // The remainder gives the column and the whole division the row, so six grapes form
            // two rows of three, centred on p by the shift of 2.2.
            c.disc(p.x + (k % 3) * 2.2 - 2.2, p.y + (k / 3) * 2.2, 1.3, rgba(120, 40, 120));
        }
        break;
    }
    case Prop::WindmillSails: {
        // The sails turn with the frame.
        const Pt hub = iso.at(g.u1 - 0.1, g.v1 - 0.1, g.wall + g.roof * 0.5);
        // The sails take the smallest of three lengths. The middle one is the distance from the
        // hub to the picture's top edge less a pixel, so an upright sail isn't cut off; the others
        // limit it to 45% of the picture's width and height.
        const double len = std::min({w * 0.45, hub.y - 1.0, double(h) * 0.45});
        for (int i = 0; i < 4; ++i) {
            // Four sails a quarter turn apart, advanced by 22.5 degrees per frame. After four
            // frames each sail stands where its neighbour was, so four frames make a seamless
            // loop. The constant 0.3 keeps them off the exact vertical and horizontal at frame 0.
            const double a = i * M_PI / 2 + frame * M_PI / 8 + 0.3;
            const Pt tip{hub.x + std::cos(a) * len, hub.y + std::sin(a) * len * 0.85};
            const Pt side{hub.x + std::cos(a + 0.22) * len * 0.95, hub.y + std::sin(a + 0.22) * len * 0.8};
            const Pt side0{hub.x + std::cos(a + 0.5) * len * 0.2, hub.y + std::sin(a + 0.5) * len * 0.17};
            // The blade runs out along the arm at angle a and returns along a line that leads it
            // in angle. Its inner corners lie at a fifth of the length, which leaves the arm bare
            // near the hub; the arm is then drawn over it.
            c.fillStroke(
                {side0, side, tip, {hub.x + std::cos(a) * len * 0.2, hub.y + std::sin(a) * len * 0.17}},
                rgba(240, 232, 210, 235), kTimber, 0.7);
            c.line(hub, tip, kTimber, 1.2);
        }
        c.disc(hub.x, hub.y, 2.0, rgba(70, 50, 30));
        break;
    }
    case Prop::Flag: {
        const Pt base = iso.at(g.u0 + 0.2, g.v0 + 0.2, g.wall + 0.8);
        // The pole is shortened so that its tip stays at least 2 pixels below the picture's top:
        // with a storey of 10 and the base at y = 10 it gets 8 pixels instead of 14.
        const double pole = std::min(g.storey * 1.4, base.y - 2);
        c.line(base, {base.x, base.y - pole}, rgba(80, 70, 60), 1.0);
        const double wave = (frame % 2) ? 1.0 : -1.0;
        // The wave moves just the upper free corner by a pixel up or down, so two frames are
        // enough to make the flag flutter.
        c.fillStroke({{base.x, base.y - pole},
                      {base.x + 9, base.y - pole + 1 + wave},
                      {base.x + 8, base.y - pole + 5},
                      {base.x, base.y - pole + 5}},
                     rgba(200, 40, 45), kOutline, 0.5);
        break;
    }
    case Prop::Cloister: {
        // A cross on the gable and a low cloister wall with arches.
        const Pt p = iso.at(um, g.v1, g.wall + g.roof * 0.55);
        const double s = std::max(3.0, tw * 0.16);
        c.line({p.x, p.y - s}, {p.x, p.y + s}, rgba(240, 230, 200), 1.4);
        c.line({p.x - s * 0.6, p.y - s * 0.3}, {p.x + s * 0.6, p.y - s * 0.3}, rgba(240, 230, 200), 1.4);
        box(c, iso, g.u1 + 0.1, g.v0, g.u1 + 0.35, g.v1, 0, g.storey * 0.45, rgba(190, 180, 160));
        for (int i = 0; i < 3; ++i) {
            // The arches stand at 1/6, 1/2 and 5/6 of the wall's length, the middles of three
            // equal bays, on its outer face at u1 + 0.35.
            const double v = g.v0 + (g.v1 - g.v0) * (i + 0.5) / 3;
            const Pt a = iso.at(g.u1 + 0.35, v, g.storey * 0.15);
            c.ellipse(a.x, a.y - 1.5, 1.6, 2.6, rgba(60, 50, 45));
        }
        // A herb bed.
        for (int i = 0; i < 4; ++i) {
            const Pt q = iso.at(g.u0 + 0.3 + i * 0.35, g.v1 + 0.35);
            c.disc(q.x, q.y - 1, 1.6, rgba(90, 160, 70));
        }
        break;
    }
    case Prop::GreenCross: {
        const Pt p = iso.at(um, g.v1, g.wall + g.roof * 0.3);
        const double s = std::max(4.0, tw * 0.24);
        c.disc(p.x, p.y, s, rgba(250, 250, 245));
        // The two bars reach 0.7 s from the centre and are 0.44 s thick. Their corners lie about
        // 0.73 s out, so the cross stays inside the white disc at any size.
        c.rect(p.x - s * 0.22, p.y - s * 0.7, s * 0.44, s * 1.4, rgba(40, 170, 70));
        c.rect(p.x - s * 0.7, p.y - s * 0.22, s * 1.4, s * 0.44, rgba(40, 170, 70));
        break;
    }
    case Prop::TaxSack: {
        const Pt p = iso.at(g.u1 - 0.3, g.v1 + 0.3);
        const double s = std::max(3.0, tw * 0.17);
        c.fillStroke({{p.x - s, p.y},
                      {p.x + s, p.y},
                      {p.x + s * 0.8, p.y - s * 1.3},
                      {p.x + 0.3, p.y - s * 1.6},
                      {p.x - s * 0.8, p.y - s * 1.3}},
                     rgba(190, 160, 110), kOutline, 0.6);
        c.disc(p.x, p.y - s * 0.7, s * 0.45, rgba(240, 200, 50));
        for (int i = 0; i < 3; ++i) {
            c.ellipse(p.x - s * 1.6 + i * 1.5, p.y - i * 1.3, s * 0.5, s * 0.25, rgba(240, 195, 50));
        }
        const Pt sign = iso.at(um, g.v1, g.wall + g.roof * 0.35);
        c.disc(sign.x, sign.y, std::max(2.5, tw * 0.12), rgba(240, 200, 50));
        break;
    }
    case Prop::FireBell: {
        // A small open bell turret with a red bell, a ladder and buckets.
        const double s = 0.12 * std::min(g.fw, g.fd);
        const double base = g.wall + g.roof * 0.7;
        const double top = base + g.storey * 0.9;
        for (double du : {-s, s}) {
            c.line(iso.at(um + du, vm, base), iso.at(um + du, vm, top), kTimber, 1.1);
        }
        const Pt bell = iso.at(um, vm, (base + top) * 0.5);
        c.fill({{bell.x - 2.5, bell.y + 2.5},
                {bell.x + 2.5, bell.y + 2.5},
                {bell.x + 1.5, bell.y - 2},
                {bell.x - 1.5, bell.y - 2}},
               rgba(210, 50, 40));
        // The turret's roof reaches half as far again as the posts on both sides. It is drawn
        // after the bell and the posts and closes them off at the top.
        c.fill({iso.at(um - s * 1.5, vm, top), iso.at(um, vm, top + g.storey * 0.4),
                iso.at(um + s * 1.5, vm, top)},
               rgba(200, 60, 50));
        const Pt l0 = iso.at(g.u0 + 0.25, g.v1 + 0.15);
        c.line(l0, {l0.x + 2, l0.y - g.wall * 0.95}, kTimber, 0.8);
        c.line({l0.x + 3, l0.y}, {l0.x + 5, l0.y - g.wall * 0.95}, kTimber, 0.8);
        for (int i = 0; i < 2; ++i) {
            const Pt b = iso.at(g.u1 - 0.2 - i * 0.3, g.v1 + 0.3);
            c.fillStroke({{b.x - 2, b.y - 4}, {b.x + 2, b.y - 4}, {b.x + 1.5, b.y}, {b.x - 1.5, b.y}},
                         rgba(200, 40, 35), kOutline, 0.4);
        }
        break;
    }
    case Prop::Barrels: {
        for (int i = 0; i < 3; ++i) {
            const double u = g.u0 + 0.3 + i * 0.35;
            cylinder(c, iso, u, g.v1 + 0.3 + (i % 2) * 0.15, tw * 0.1, 0, tw * 0.17, rgba(140, 90, 50),
                     rgba(110, 70, 40));
        }
        // A hanging tankard sign.
        const Pt arm = iso.at(g.u1 - 0.1, g.v1, g.wall * 0.9);
        c.line(arm, {arm.x + tw * 0.3, arm.y}, kTimber, 1.0);
        const Pt m{arm.x + tw * 0.3, arm.y + 4};
        c.fillStroke({{m.x - 2.5, m.y - 3}, {m.x + 2.5, m.y - 3}, {m.x + 2.5, m.y + 3}, {m.x - 2.5, m.y + 3}},
                     rgba(230, 190, 70), kOutline, 0.5);
        c.rect(m.x - 2.5, m.y - 4, 5, 1.5, rgba(250, 250, 240));
        break;
    }
    case Prop::Crates: {
        for (int i = 0; i < 4; ++i) {
            const double u = g.u0 + 0.1 + (i % 2) * 0.4;
            // The whole division gives the layer: crates 0 and 1 stand on the ground, 2 and 3 on
            // top of them at one crate's height. The lower pair is drawn first, so the upper pair
            // covers its tops.
            const double z = (i / 2) * tw * 0.16;
            box(c, iso, u, g.v1 + 0.1, u + 0.35, g.v1 + 0.45, z, z + tw * 0.16, rgba(185, 140, 85));
        }
        for (int i = 0; i < 2; ++i) {
            cylinder(c, iso, g.u1 + 0.25, g.v0 + 0.4 + i * 0.45, tw * 0.12, 0, tw * 0.16, rgba(200, 185, 150),
                     rgba(225, 210, 170));
        }
        break;
    }
    case Prop::Scales: {
        const Pt p = iso.at(um, g.v1, g.wall + g.roof * 0.35);
        const double s = std::max(4.0, tw * 0.22);
        c.line({p.x, p.y - s}, {p.x, p.y + s * 0.6}, rgba(240, 200, 60), 1.0);
        c.line({p.x - s, p.y - s * 0.6}, {p.x + s, p.y - s * 0.6}, rgba(240, 200, 60), 1.0);
        c.ellipse(p.x - s, p.y, s * 0.4, s * 0.18, rgba(240, 200, 60));
        c.ellipse(p.x + s, p.y, s * 0.4, s * 0.18, rgba(240, 200, 60));
        // Banners on the walls.
        for (double v : {g.v0 + 0.3, g.v1 - 0.3}) {
            c.fill(rightQuad(g, v - 0.12, v + 0.12, g.wall * 0.3, g.wall * 0.9), rgba(120, 40, 120));
        }
        break;
    }
    // The ten props that land here, from the tower to the mine, have their case in drawSpecial,
    // which paints their whole picture, so there is nothing to add. A new prop without a case in
    // either switch gets the plain block.
    default:
        break;
    }
}

// Scaffolding: posts at the corners and planks at the walls' growing top.
bool drawSpecial(const Canvas& c, const Geometry& g, const BuildingLook& look, const BuildingPose& pose,
                 int w, int h)
{
    const Iso& iso = g.iso;
    const double tw = iso.tileWidth;
    const double fw = g.fw;
    const double fd = g.fd;
    const int frame = pose.frame;
    const uint32_t roofCol = classRoofColour(look);
    switch (look.prop) {
    case Prop::Tower: {
        // The same span is used along u and v, so the tower has a square plan taken from the
        // footprint's width alone.
        const double a = fw * 0.28, b = fw * 0.72;
        // The platform is raised until its back corner is 14 pixels below the picture's top, which
        // leaves room for the battlements and the flag. If that corner's ground point is at y =
        // 60, the platform stands at 46. The floor of 10 keeps a tower in very low pictures.
        const double platform = std::max(10.0, iso.at(a, a).y - 14.0);
        box(c, iso, a, a, b, b, 0, platform, look.wall);
        // The helpers for textures and wall quads take their bounds from a Geometry, so a copy is
        // narrowed to the tower. The roof and storey values stay those of the whole block.
        Geometry tower = g;
        tower.u0 = a, tower.v0 = a, tower.u1 = b, tower.v1 = b, tower.wall = platform;
        wallTexture(c, tower, Family::Military, true, shade(look.wall, 1.06), 11);
        wallTexture(c, tower, Family::Military, false, shade(look.wall, 0.7), 12);
        c.fill(leftQuad(tower, fw * 0.45, fw * 0.55, 0, platform * 0.12), kDoor);
        for (double z : {platform * 0.45, platform * 0.75}) {
            c.fill(leftQuad(tower, fw * 0.47, fw * 0.53, z, z + 4), rgba(30, 25, 25));
        }
        // The overhanging platform with its battlements and a flag.
        box(c, iso, a - 0.15, a - 0.15, b + 0.15, b + 0.15, platform, platform + 2, shade(look.wall, 0.9),
            roofCol);
        // The edge is cut into four parts and parts 0 and 2 are built up, so a gap follows each
        // merlon. With a width of 3 they cover 0.69 to 1.095 and 1.5 to 1.905. Just the two edges
        // facing the viewer get them.
        for (int i = 0; i < 4; i += 2) {
            const double s0 = a - 0.15 + (b - a + 0.3) * i / 4.0;
            const double s1 = s0 + (b - a + 0.3) / 4.0;
            box(c, iso, s0, b, s1, b + 0.15, platform + 2, platform + 5, look.wall);
            box(c, iso, b, s0, b + 0.15, s1, platform + 2, platform + 5, look.wall);
        }
        const Pt pole = iso.at(fw * 0.5, fw * 0.5, platform + 2);
        // The pole ends at a fixed 1.5 pixels from the picture's top, whatever the platform's
        // height, and the flag's corners use the same number.
        c.line(pole, {pole.x, 1.5}, rgba(70, 60, 50), 1.0);
        const double wave = frame % 2 ? 1.0 : 0.0;
        c.fillStroke({{pole.x, 1.5}, {pole.x + 10, 3 + wave}, {pole.x, 6.5}}, rgba(40, 90, 200), kOutline,
                     0.5);
        return true;
    }
    case Prop::BellTower: {
        // The church: a nave with a slate roof and a tall bell tower with a spire and a cross.
        Geometry nave = g;
        nave.u0 = fw * 0.12, nave.u1 = fw * 0.88, nave.v0 = fd * 0.3, nave.v1 = fd * 0.82;
        nave.wall = g.storey * 1.2;
        nave.roof = g.storey * 0.9;
        wallsAndOpenings(c, nave, look, pose, nave.wall);
        roof(c, nave, look, pose.level);
        const double a = fw * 0.58, b = fw * 0.9, v0 = fd * 0.02, v1 = fd * 0.34;
        // The tower rises at least 6 pixels above the nave's ridge height, or to 62% of the way up
        // from its back corner if that is more. With a storey of 10 the nave measures 12 + 9 = 21
        // and the tower at least 27; a corner at y = 60 raises it to 37.2.
        const double top = std::max(nave.wall + nave.roof + 6, iso.at(a, v0).y * 0.62);
        box(c, iso, a, v0, b, v1, 0, top, shade(look.wall, 1.03));
        Geometry tower = g;
        tower.u0 = a, tower.u1 = b, tower.v0 = v0, tower.v1 = v1, tower.wall = top;
        wallTexture(c, tower, Family::Service, true, shade(look.wall, 1.06), 3);
        // The bell in its opening.
        const double mid = (a + b) * 0.5;
        // The half width is 0.12 tiles on a footprint three wide and scales with it. The bell
        // itself is drawn in plain pixels at 78% of the height, inside the opening that runs from
        // 72% to 90%.
        c.fill(leftQuad(tower, mid - 0.12 * fw / 3, mid + 0.12 * fw / 3, top * 0.72, top * 0.9),
               rgba(35, 30, 30));
        const Pt bell = iso.at(mid, v1, top * 0.78);
        c.fill({{bell.x - 2.2, bell.y + 1.5},
                {bell.x + 2.2, bell.y + 1.5},
                {bell.x + 1.3, bell.y - 2.5},
                {bell.x - 1.3, bell.y - 2.5}},
               rgba(220, 180, 60));
        const Pt apex = iso.at(mid, (v0 + v1) * 0.5, top + (b - a) * tw * 1.1);
        // The spire is two triangles that share one apex over the tower's middle. The left one is
        // lightened and the right one darkened, in keeping with the walls; the faces turned away
        // from the viewer are left out.
        c.fillStroke({iso.at(a, v1, top), iso.at(b, v1, top), apex}, shade(roofCol, 1.1), kOutline, 0.7);
        c.fillStroke({iso.at(b, v1, top), iso.at(b, v0, top), apex}, shade(roofCol, 0.7), kOutline, 0.7);
        const double s = std::max(2.5, tw * 0.1);
        // Keeps the cross in the picture: its top is cy - s, so the lower bound leaves half a
        // pixel free even when the apex lies at the upper edge.
        const double cy = std::max(s + 0.5, apex.y - s * 1.2);
        c.line({apex.x, apex.y}, {apex.x, cy - s}, rgba(240, 200, 60), 1.2);
        c.line({apex.x - s * 0.6, cy - s * 0.4}, {apex.x + s * 0.6, cy - s * 0.4}, rgba(240, 200, 60), 1.2);
        return true;
    }
    case Prop::Castle: {
        // Curtain walls, a keep behind them and round towers at the front corners.
        const double k0 = fw * 0.25, k1 = fw * 0.7;
        // The keep takes 55% of the height between its back corner and the picture's top, but at
        // least 20 pixels. It is painted first, because the curtain walls and round towers stand
        // in front of it.
        const double keepTop = std::max(20.0, iso.at(k0, k0).y * 0.55);
        box(c, iso, k0, k0, k1, k1, 0, keepTop, shade(look.wall, 1.05), roofCol);
        Geometry keep = g;
        keep.u0 = k0, keep.u1 = k1, keep.v0 = k0, keep.v1 = k1, keep.wall = keepTop;
        wallTexture(c, keep, Family::Military, true, shade(look.wall, 1.1), 21);
        wallTexture(c, keep, Family::Military, false, shade(look.wall, 0.74), 22);
        // Three merlons on each front edge: of six equal parts, 0, 2 and 4 are built. They stand
        // on the inner side of the edge, so the keep's outline doesn't widen at the top.
        for (int i = 0; i < 6; i += 2) {
            const double s0 = k0 + (k1 - k0) * i / 6.0, s1 = k0 + (k1 - k0) * (i + 1) / 6.0;
            box(c, iso, s0, k1 - 0.2, s1, k1, keepTop, keepTop + 4, look.wall);
            box(c, iso, k1 - 0.2, s0, k1, s1, keepTop, keepTop + 4, look.wall);
        }
        const Pt pole = iso.at((k0 + k1) * 0.5, (k0 + k1) * 0.5, keepTop);
        c.line(pole, {pole.x, std::max(2.0, pole.y - g.storey * 1.3)}, rgba(70, 60, 50), 1.2);
        // The same expression as the pole's upper end in the line above, so the flag stays at the
        // tip. The bound of 2 holds it inside the picture when the keep is high.
        const double py = std::max(2.0, pole.y - g.storey * 1.3);
        c.fillStroke({{pole.x, py}, {pole.x + 14, py + 3 + (frame % 2)}, {pole.x, py + 7}}, rgba(200, 40, 45),
                     kOutline, 0.5);
        const double wallTop = g.storey * 0.9;
        const double m = 0.35;
        // The two walls that face the viewer, 0.3 tiles thick and set in by m. The far sides get
        // none.
        box(c, iso, m, fd - m - 0.3, fw - m, fd - m, 0, wallTop, look.wall);
        box(c, iso, fw - m - 0.3, m, fw - m, fd - m, 0, wallTop, look.wall);
        // This copy describes the left wall alone. Its v1 is that wall's outer face, which is
        // where the texture and the gate must lie.
        Geometry curtain = g;
        curtain.u0 = m, curtain.u1 = fw - m, curtain.v0 = fd - m - 0.3, curtain.v1 = fd - m,
        curtain.wall = wallTop;
        wallTexture(c, curtain, Family::Military, true, shade(look.wall, 1.08), 23);
        // The gate.
        const double gm = fw * 0.5;
        c.fillStroke(leftQuad(curtain, gm - 0.35, gm + 0.35, 0, wallTop * 0.7), rgba(60, 40, 25),
                     rgba(30, 25, 20), 1.0);
        // The towers stand on the left, nearest and right corners, 0.2 tiles in from the walls'
        // outer faces. They are half as high again as the wall, and their cones are wider than the
        // shafts, 0.48 against 0.4, so the roofs overhang.
        for (const auto& [u, v] : {std::pair<double, double>{m + 0.2, fd - m - 0.2},
                                   {fw - m - 0.2, fd - m - 0.2},
                                   {fw - m - 0.2, m + 0.2}}) {
            cylinder(c, iso, u, v, tw * 0.4, 0, wallTop * 1.5, look.wall, shade(look.wall, 1.15));
            cone(c, iso, u, v, tw * 0.48, wallTop * 1.5, g.storey * 1.1, roofCol);
        }
        return true;
    }
    case Prop::Tents:
    case Prop::JugglerTent: {
        // Two props share this case, and the family chooses the look: a military class gets drab
        // plain tents with a fire and a palisade, any other one coloured striped tents on tinted
        // ground.
        const bool bandits = look.family == Family::Military;
        if (!bandits) {
            c.path({iso.at(0, 0), iso.at(fw, 0), iso.at(fw, fd), iso.at(0, fd)});
            c.setColour(withAlpha(shade(look.wall, 0.9), 110));
            cairo_fill(c.cr());
        }
        const uint32_t cloth = bandits ? rgba(130, 110, 80) : look.wall;
        // Zero is the value cone itself uses when no stripe is given.
        const uint32_t stripe = bandits ? 0 : rgba(245, 235, 210);
        if (look.prop == Prop::JugglerTent) {
            // The height is held to three quarters of the picture: with tiles 20 wide and a
            // footprint of 3 it would be 27, but a picture 30 high limits it to 22.5.
            cone(c, iso, fw * 0.4, fd * 0.4, tw * fw * 0.3, 0, std::min(h * 0.75, tw * fw * 0.45), cloth,
                 stripe);
            // A wagon.
            box(c, iso, fw * 0.7, fd * 0.65, fw * 0.95, fd * 0.95, tw * 0.1, tw * 0.45, rgba(170, 60, 60));
            cylinder(c, iso, fw * 0.75, fd * 0.97, tw * 0.12, 0, 0.5, rgba(90, 60, 30), rgba(120, 80, 40));
            return true;
        }
        // Fractions of the footprint, with the rearmost tent first so that the nearer ones cover
        // it.
        const double spots[3][2] = {{0.3, 0.3}, {0.72, 0.35}, {0.32, 0.75}};
        for (const auto& s : spots) {
            cone(c, iso, fw * s[0], fd * s[1], tw * std::min(fw, fd) * 0.2, 0, tw * std::min(fw, fd) * 0.3,
                 cloth, stripe);
        }
        const Pt fire = iso.at(fw * 0.68, fd * 0.72);
        if (bandits) {
            c.disc(fire.x, fire.y, tw * 0.2, rgba(70, 60, 50));
            c.fill({{fire.x - 3, fire.y}, {fire.x, fire.y - 7 - frame % 2}, {fire.x + 3, fire.y}},
                   rgba(255, 140, 30));
            c.fill({{fire.x - 1.5, fire.y}, {fire.x, fire.y - 4}, {fire.x + 1.5, fire.y}},
                   rgba(255, 230, 120));
            // Stakes of a palisade and a black flag.
            for (int i = 0; i <= 6; ++i) {
                const Pt p = iso.at(fw * i / 6.0, fd - 0.05);
                c.line(p, {p.x, p.y - tw * 0.35}, rgba(100, 70, 40), 1.3);
            }
            // The flag sits on the apex of the first tent. The position 0.3, 0.3 and the height
            // factor 0.3 repeat the first entry of spots and the cone's height, and have to change
            // with them.
            const Pt pole = iso.at(fw * 0.3, fd * 0.3, tw * std::min(fw, fd) * 0.3);
            c.fill({{pole.x, pole.y}, {pole.x + 7, pole.y + 2}, {pole.x, pole.y + 4}}, rgba(30, 30, 30));
        } else {
            for (int i = 0; i < 5; ++i) {
                const Pt p = iso.at(fw * (0.2 + i * 0.15), fd * 0.95);
                c.disc(p.x, p.y - 2, 1.5, i % 2 ? rgba(240, 60, 60) : rgba(60, 120, 240));
            }
        }
        return true;
    }
    case Prop::WellRoof: {
        const double cu = fw * 0.5, cv = fd * 0.5;
        const double r = tw * 0.3;
        // The cylinder's blue top serves as the water. It has to come first, because the posts
        // start from the rim and the bucket hangs in front.
        cylinder(c, iso, cu, cv, r, 0, g.storey * 0.45, kStone, rgba(60, 90, 140));
        const double top = g.storey * 1.3;
        for (double du : {-0.32, 0.32}) {
            c.line(iso.at(cu + du, cv, g.storey * 0.45), iso.at(cu + du, cv, top), kTimber, 1.2);
        }
        // The roof is a single flat triangle that reaches 0.13 tiles past the posts on either
        // side.
        c.fillStroke(
            {iso.at(cu - 0.45, cv, top), iso.at(cu, cv, top + g.storey * 0.5), iso.at(cu + 0.45, cv, top)},
            roofColour(Family::Home), kOutline, 0.6);
        const Pt bucket = iso.at(cu, cv, g.storey * 0.8);
        c.line({bucket.x, bucket.y - 4}, bucket, rgba(80, 70, 60), 0.5);
        c.rect(bucket.x - 1.5, bucket.y, 3, 2.5, rgba(120, 80, 45));
        return true;
    }
    case Prop::Stalls: {
        // A cobbled square with stalls around a well.
        c.path({iso.at(0.2, 0.2), iso.at(fw - 0.2, 0.2), iso.at(fw - 0.2, fd - 0.2), iso.at(0.2, fd - 0.2)});
        c.setColour(rgba(175, 165, 145, 230));
        cairo_fill(c.cr());
        // Joints every half tile; a width of 3 gives i from 1 to 5, so lines at 0.5 to 2.5. The
        // count comes from fw for both directions, which suits a square footprint.
        for (int i = 1; i < int(fw * 2); ++i) {
            c.line(iso.at(i * 0.5, 0.2), iso.at(i * 0.5, fd - 0.2), rgba(140, 130, 115, 150), 0.4);
            c.line(iso.at(0.2, i * 0.5), iso.at(fw - 0.2, i * 0.5), rgba(140, 130, 115, 150), 0.4);
        }
        const uint32_t awnings[] = {rgba(200, 50, 50), rgba(50, 110, 200), rgba(230, 180, 40),
                                    rgba(60, 150, 70)};
        const double spots[4][2] = {{0.25, 0.25}, {0.65, 0.2}, {0.2, 0.62}, {0.62, 0.62}};
        for (int i = 0; i < 4; ++i) {
            const double u = fw * spots[i][0], v = fd * spots[i][1];
            const double s = std::min(fw, fd) * 0.13;
            // A counter is twice as long along u as it is deep: on a footprint of 3 by 3, 0.78 by
            // 0.39 tiles.
            box(c, iso, u, v, u + s * 2, v + s, 0, g.storey * 0.35, rgba(150, 105, 60));
            // Goods on the counter.
            for (int k = 0; k < 3; ++k) {
                // The goods stand at 0.4, 1.0 and 1.6 of a counter that is 2 s long, evenly spaced
                // around its middle, at the height of the counter's top.
                const Pt p = iso.at(u + s * (0.4 + k * 0.6), v + s * 0.5, g.storey * 0.35);
                c.disc(p.x, p.y - 1, 1.4,
                       k == 0   ? rgba(230, 120, 40)
                       : k == 1 ? rgba(120, 190, 60)
                                : rgba(210, 170, 90));
            }
            const double z = g.storey * 0.8;
            for (double du : {0.0, s * 2}) {
                c.line(iso.at(u + du, v + s, 0), iso.at(u + du, v + s, z), kTimber, 0.9);
            }
            const int n = 4;
            for (int k = 0; k < n; ++k) {
                const double a = u + s * 2 * k / n, b = u + s * 2 * (k + 1) / n;
                // The strips fall from z + 2 at the back to z - 1 at the front and overhang the
                // counter by 0.2 s both ways. They come last so that the cloth covers the tops of
                // the posts.
                c.fillStroke({iso.at(a, v - s * 0.2, z + 2), iso.at(b, v - s * 0.2, z + 2),
                              iso.at(b, v + s * 1.2, z - 1), iso.at(a, v + s * 1.2, z - 1)},
                             k % 2 ? rgba(245, 240, 225) : awnings[i], kOutline, 0.4);
            }
        }
        return true;
    }
    case Prop::Targets: {
        c.path({iso.at(0.1, 0.1), iso.at(fw - 0.1, 0.1), iso.at(fw - 0.1, fd - 0.1), iso.at(0.1, fd - 0.1)});
        c.setColour(rgba(120, 170, 80, 200));
        cairo_fill(c.cr());
        for (int i = 0; i < 3; ++i) {
            const Pt p = iso.at(fw * 0.2, fd * (0.2 + i * 0.3), tw * 0.45);
            c.line(iso.at(fw * 0.2, fd * (0.2 + i * 0.3)), p, kTimber, 1.0);
            const double r = tw * 0.32;
            // The rings are painted from the largest to the smallest, each leaving a band of the
            // one before. Equal radii make the target face the viewer instead of lying on the
            // ground; its lower edge is 0.13 of a tile width above the grass.
            c.ellipse(p.x, p.y, r, r, rgba(245, 245, 240));
            c.ellipse(p.x, p.y, r * 0.7, r * 0.7, rgba(210, 40, 40));
            c.ellipse(p.x, p.y, r * 0.4, r * 0.4, rgba(245, 245, 240));
            c.ellipse(p.x, p.y, r * 0.18, r * 0.18, rgba(240, 200, 40));
        }
        // The shooting line and a stand.
        c.line(iso.at(fw * 0.8, 0.2), iso.at(fw * 0.8, fd - 0.2), rgba(245, 245, 240), 1.0);
        box(c, iso, fw * 0.85, fd * 0.3, fw * 0.98, fd * 0.7, 0, tw * 0.25, rgba(150, 100, 60));
        return true;
    }
    case Prop::Lists: {
        c.path({iso.at(0.1, 0.1), iso.at(fw - 0.1, 0.1), iso.at(fw - 0.1, fd - 0.1), iso.at(0.1, fd - 0.1)});
        c.setColour(rgba(190, 170, 120, 200));
        cairo_fill(c.cr());
        // The tilt barrier down the middle, stands on both sides with banners.
        box(c, iso, 0.4, fd * 0.47, fw - 0.4, fd * 0.53, 0, tw * 0.3, rgba(200, 60, 50));
        box(c, iso, fw * 0.2, 0.2, fw * 0.8, 0.7, 0, tw * 0.4, rgba(150, 110, 70));
        box(c, iso, fw * 0.2, fd - 0.7, fw * 0.8, fd - 0.2, 0, tw * 0.4, rgba(150, 110, 70));
        const uint32_t banners[] = {rgba(40, 80, 200), rgba(220, 190, 40), rgba(200, 40, 50)};
        for (int i = 0; i < 3; ++i) {
            // The banners stand on the near stand: fd - 0.45 is the middle of its depth and the
            // height is that of its top, so they follow the box drawn for it.
            const Pt p = iso.at(fw * (0.3 + i * 0.2), fd - 0.45, tw * 0.4);
            c.line(p, {p.x, p.y - tw * 0.5}, kTimber, 0.8);
            c.fill({{p.x, p.y - tw * 0.5}, {p.x + 4, p.y - tw * 0.45}, {p.x, p.y - tw * 0.3}}, banners[i]);
        }
        cone(c, iso, fw * 0.1, fd * 0.15, tw * 0.4, 0, tw * 0.7, rgba(40, 80, 200), rgba(240, 230, 210));
        cone(c, iso, fw * 0.9, fd * 0.85, tw * 0.4, 0, tw * 0.7, rgba(200, 40, 50), rgba(240, 230, 210));
        return true;
    }
    case Prop::MineEntrance: {
        // A rocky cliff face with a timbered adit; the right side is the mirror of the left.
        const bool right = pose.variant == 1;
        // From here on the picture is laid out in fractions of w and h, not on the footprint. The
        // save must be matched by the restore at the end, or whatever is drawn next would be
        // mirrored too.
        cairo_save(c.cr());
        if (right) {
            // Moving the origin to the right edge and flipping x sends x to w - x: in a picture
            // 100 wide the adit's centre at 42 goes to 58.
            cairo_translate(c.cr(), w, 0);
            cairo_scale(c.cr(), -1, 1);
        }
        const uint32_t rock = rgba(128, 118, 108);
        c.fillStroke({{0.0, h * 0.95},
                      {0.0, h * 0.2},
                      {w * 0.2, h * 0.05},
                      {w * 0.55, h * 0.12},
                      {w * 0.8, h * 0.3},
                      {w * 0.98, h * 0.7},
                      {w * 0.9, h * 0.98},
                      {0.0, h * 0.95}},
                     rock, kOutline, 0.8);
        for (int i = 0; i < 8; ++i) {
            // The cracks are placed by a hash of their index, so they don't depend on the frame
            // and stay still in an animation. The lowest byte gives x between 10% and 80% of the
            // width, the next one y between 20% and 80% of the height.
            const uint32_t hs = hash32(uint32_t(i), 91);
            const double x = w * (0.1 + 0.7 * double(hs & 0xFF) / 255.0);
            const double y = h * (0.2 + 0.6 * double((hs >> 8) & 0xFF) / 255.0);
            c.line({x, y}, {x + 5, y + 2}, shade(rock, 0.7), 0.7);
        }
        // The opening's centre, floor, half width and height: it spans 20% to 64% of the picture's
        // width and 40% to 85% of its height. The timbers, rails and cart are all placed from
        // these values.
        const double ex = w * 0.42, ey = h * 0.85, ew = w * 0.22, eh = h * 0.45;
        c.fill({{ex - ew, ey}, {ex - ew, ey - eh}, {ex + ew, ey - eh}, {ex + ew, ey}}, rgba(25, 20, 18));
        c.line({ex - ew, ey}, {ex - ew, ey - eh}, kTimber, 2.0);
        c.line({ex + ew, ey}, {ex + ew, ey - eh}, kTimber, 2.0);
        c.line({ex - ew - 2, ey - eh}, {ex + ew + 2, ey - eh}, kTimber, 2.4);
        // Rails and a cart with ore.
        c.line({ex - ew * 0.5, ey}, {ex - ew * 0.2 + w * 0.3, double(h)}, rgba(90, 80, 70), 0.8);
        c.line({ex + ew * 0.5, ey}, {ex + ew * 0.8 + w * 0.3, double(h)}, rgba(90, 80, 70), 0.8);
        const double cx = ex + w * 0.25, cy = h * 0.9;
        c.fillStroke({{cx - 6, cy - 5}, {cx + 6, cy - 5}, {cx + 5, cy}, {cx - 5, cy}}, rgba(110, 80, 50),
                     kOutline, 0.5);
        // This lump of ore changes colour with odd and even frames, which is the mine's whole
        // animation.
        c.disc(cx - 2, cy - 5, 2, pose.frame % 2 ? rgba(200, 170, 60) : rgba(150, 90, 70));
        c.disc(cx + 2, cy - 5.5, 2, rgba(150, 90, 70));
        cairo_restore(c.cr());
        return true;
    }
    default:
        // Nothing has been drawn when this is reached, so the caller can still paint the usual
        // block and roof and then add the prop.
        return false;
    }
}

} // namespace assetgen::art

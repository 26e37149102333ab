/*
 * Paints isometric building pictures and their decay and snow overlays with cairo. A look from the
 * fixed table and a pose go through layout(), which turns footprint, level and prop into one
 * Geometry that the painters share, so walls, roof and overlays line up. Nothing is depth-sorted:
 * the order of calls decides what covers what, so ground comes first, then walls, roof, prop and
 * pennant. Irregular detail comes from hashes of the look's id and small indices instead of a
 * random generator, so the same input repeats the same picture. The overlays are painted at full
 * size on the level 1 geometry and then cropped to their bottom rows.
 */
#include "tools/assetgen/BuildingArt.h"

#include "tools/assetgen/BuildingGeometry.h"
#include "tools/assetgen/Canvas.h"

#include <algorithm>
#include <cmath>

namespace assetgen {

namespace art {

// layout(), roof() and paintInto() all ask here, so the room reserved for a roof, the shape drawn
// and the pennant's foot agree. GableU has its ridge along u and shows its gable on the right
// face; GableV has its ridge along v and shows its gable on the left face.
RoofShape roofShape(Family family)
{
    switch (family) {
    case Family::Home:
        return RoofShape::GableU;
    case Family::Workshop:
        return RoofShape::GableV;
    case Family::Farm:
        return RoofShape::Hip;
    case Family::Military:
        return RoofShape::Flat;
    case Family::Service:
        return RoofShape::Hip;
    case Family::Entertainment:
        return RoofShape::Tent;
    case Family::Storage:
        return RoofShape::GableU;
    }
    return RoofShape::GableU;
}

// A yard changes two things: layout() pushes the block towards the back corner and makes it
// smaller, and paintInto() covers the lot with the colour from yardColour() and speckles it. A
// prop added here without its own case in yardColour() gets that function's default earth.
bool hasYard(Prop prop)
{
    switch (prop) {
    case Prop::HayBales:
    case Prop::LogPile:
    case Prop::HopPoles:
    case Prop::PigPen:
    case Prop::Herbs:
    case Prop::Sheep:
    case Prop::Vines:
    case Prop::Stalls:
    case Prop::Targets:
    case Prop::Lists:
    case Prop::Hides:
    case Prop::ClothLine:
    case Prop::Planks:
    case Prop::CharcoalPile:
    case Prop::WinePress:
        return true;
    default:
        return false;
    }
}

namespace {

// Head room above the block that a prop needs, as a share of the picture's height.
double propHeadroom(Prop prop)
{
    switch (prop) {
    case Prop::Tower:
    case Prop::BellTower:
        return 0.0;
    case Prop::WindmillSails:
        return 0.0;
    case Prop::Flag:
    case Prop::Castle:
        return 0.12;
    case Prop::Oven:
    case Prop::Chimney:
    case Prop::Anvil:
        return 0.1;
    default:
        return 0.05;
    }
}

} // namespace

// Fits the footprint diamond to the picture's width, stands it on the bottom edge, and divides the
// height left above it between wall and roof. Lengths along u and v are in tiles, while storey,
// wall and roof are in pixels.
Geometry layout(const BuildingLook& look, int w, int h, int level)
{
    Geometry g;
    // A footprint of at least one tile a side keeps the division below from dividing by zero.
    g.fw = std::max(1, look.footWidth);
    g.fd = std::max(1, look.footDepth);
    // The diamond spans (fw + fd) half tiles, so this makes it exactly w - 2 pixels wide with a
    // pixel free on each side. For w = 122 and a 3 x 3 footprint, tw is 240 / 6 = 40, the tile
    // height is 20 and the diamond is 60 high.
    const double tw = (w - 2.0) * 2.0 / double(g.fw + g.fd);
    g.iso.tileWidth = tw;
    g.iso.tileHeight = tw * 0.5;
    const double diamond = double(g.fw + g.fd) * g.iso.tileHeight * 0.5;
    // The back corner lies fd half tiles in from the left, here 1 + 3 * 20 = 61. Its y puts the
    // front corner one pixel above the bottom edge; when the picture is too low for the diamond,
    // the top is held at 1.
    g.iso.top = {1.0 + g.fd * tw * 0.5, std::max(1.0, h - 1.0 - diamond)};
    // Higher levels leave a narrower margin, so the block grows on the same lot. On 3 tiles, level
    // 1 spans 0.6 to 2.4 and level 3 spans 0.24 to 2.76.
    const double inset = level >= 3 ? 0.08 : level == 2 ? 0.14 : 0.2;
    g.u0 = g.fw * inset;
    g.u1 = g.fw * (1.0 - inset);
    g.v0 = g.fd * inset;
    g.v1 = g.fd * (1.0 - inset);
    // A yard block keeps half the inset at the back and covers 0.5 of the width and 0.55 of the
    // depth, which leaves the two front sides free for the prop. On 3 x 3 at level 1 it runs from
    // 0.3 to 1.8 in u and from 0.3 to 1.95 in v.
    if (hasYard(look.prop)) {
        g.u0 = g.fw * (inset * 0.5);
        g.v0 = g.fd * (inset * 0.5);
        g.u1 = g.u0 + g.fw * 0.5;
        g.v1 = g.v0 + g.fd * 0.55;
    }
    g.storey = std::max(4.0, tw * 0.62);
    const double back = g.iso.at(g.u0, (g.v0 + g.v1) * 0.5).y;
    // Room is measured upwards from the middle of the block's back left edge, less a 2 pixel
    // margin and the prop's share. The floor of 6 keeps the sizes below positive in a very low
    // picture.
    const double room = std::max(6.0, back - 2.0 - h * propHeadroom(look.prop));
    const double storeys = level >= 3 ? 1.7 : level == 2 ? 1.35 : 1.0;
    const double wallShare = look.family == Family::Military ? 0.85 : 0.58;
    // The wall takes its natural height unless that exceeds its share of the room. With storey
    // 24.8, level 2 and height 1, a workshop wants 33.48; a room of 60 allows 34.8, so 33.48
    // stands. A height above 1 also raises the cap, while one below 1 lowers only the natural
    // height.
    g.wall = std::min(room * wallShare * std::max(1.0, look.height),
                      g.storey * storeys * look.height * (look.family == Family::Military ? 1.4 : 1.0));
    // The slope rises across the ridge, so a GableV roof is measured along u and the other shapes
    // along v.
    const double span = roofShape(look.family) == RoofShape::GableV ? (g.u1 - g.u0) : (g.v1 - g.v0);
    // The roof gets what the wall has left, up to a pitch that grows with the span. In the example
    // above 26.52 pixels remain and the pitch asks for 36.16, so the roof is 26.52. The next line
    // keeps at least 2 pixels even when nothing remains.
    g.roof = std::min(room - g.wall, span * g.iso.tileHeight * 0.55 + g.storey * 0.5);
    g.roof = std::max(2.0, g.roof);
    return g;
}

// A prism over the tile rectangle [u0, u1] x [v0, v1] from z0 to z1, its left face lit and its
// right face shaded.
void box(const Canvas& c, const Iso& iso, double u0, double v0, double u1, double v1, double z0, double z1,
         uint32_t colour, uint32_t top)
{
    const uint32_t left = shade(colour, 1.08);
    const uint32_t right = shade(colour, 0.72);
    const uint32_t lid = top ? top : shade(colour, 1.18);
    c.fillStroke({iso.at(u0, v1, z0), iso.at(u1, v1, z0), iso.at(u1, v1, z1), iso.at(u0, v1, z1)}, left,
                 kOutline, 0.6);
    c.fillStroke({iso.at(u1, v1, z0), iso.at(u1, v0, z0), iso.at(u1, v0, z1), iso.at(u1, v1, z1)}, right,
                 kOutline, 0.6);
    c.fillStroke({iso.at(u0, v0, z1), iso.at(u1, v0, z1), iso.at(u1, v1, z1), iso.at(u0, v1, z1)}, lid,
                 kOutline, 0.6);
}

// A vertical cylinder standing on the tile point (u, v), radius in pixels.
void cylinder(const Canvas& c, const Iso& iso, double u, double v, double radius, double z0, double z1,
              uint32_t colour, uint32_t top)
{
    const Pt base = iso.at(u, v, z0);
    const Pt head = iso.at(u, v, z1);
    const double ry = radius * 0.5;
    cairo_t* cr = c.cr();
    cairo_new_path(cr);
    cairo_move_to(cr, base.x - radius, head.y);
    cairo_line_to(cr, base.x - radius, base.y);
    // The scale turns a unit circle into the flat ellipse. Restoring before the path is closed and
    // stroked keeps the outline at an even width; the path itself survives the restore, because
    // cairo does not keep it in the saved state.
    cairo_save(cr);
    cairo_translate(cr, base.x, base.y);
    cairo_scale(cr, radius, ry);
    // With y pointing down, running backwards from pi to 0 passes through pi / 2, the lowest
    // point, so this follows the front half of the base from left to right.
    cairo_arc_negative(cr, 0.0, 0.0, 1.0, M_PI, 0.0);
    cairo_restore(cr);
    cairo_line_to(cr, base.x + radius, head.y);
    cairo_close_path(cr);
    cairo_pattern_t* gradient = cairo_pattern_create_linear(base.x - radius, 0, base.x + radius, 0);
    auto stop = [&](double at, uint32_t col) {
        // Colours are packed with red in the top byte, then green, blue and alpha in the lowest,
        // and cairo wants each as a fraction of 1.
        cairo_pattern_add_color_stop_rgba(gradient, at, ((col >> 24) & 0xFF) / 255.0,
                                          ((col >> 16) & 0xFF) / 255.0, ((col >> 8) & 0xFF) / 255.0,
                                          (col & 0xFF) / 255.0);
    };
    stop(0.0, shade(colour, 1.1));
    stop(0.45, colour);
    stop(1.0, shade(colour, 0.65));
    cairo_set_source(cr, gradient);
    cairo_fill_preserve(cr);
    // The context holds its own reference to its source, so this gives up only the one made here.
    cairo_pattern_destroy(gradient);
    c.setColour(kOutline);
    cairo_set_line_width(cr, 0.6);
    cairo_stroke(cr);
    c.ellipse(head.x, head.y, radius, ry, top);
}

// A cone (or a tent) on the tile point (u, v).
void cone(const Canvas& c, const Iso& iso, double u, double v, double radius, double z0, double height,
          uint32_t colour, uint32_t stripe)
{
    const Pt base = iso.at(u, v, z0);
    const Pt apex = iso.at(u, v, z0 + height);
    const int segments = 8;
    for (int i = 0; i < segments; ++i) {
        const double a0 = M_PI * double(i) / segments;
        const double a1 = M_PI * double(i + 1) / segments;
        const Pt p0{base.x - std::cos(a0) * radius, base.y + std::sin(a0) * radius * 0.5};
        const Pt p1{base.x - std::cos(a1) * radius, base.y + std::sin(a1) * radius * 0.5};
        // Light falls from 1.12 on the leftmost segment to about 0.73 on the last, matching the
        // lit left and shaded right faces of box().
        const double light = 1.12 - 0.45 * (double(i) / segments);
        uint32_t col = stripe && (i % 2) ? stripe : colour;
        c.fill({apex, p0, p1}, shade(col, light));
    }
    c.path({apex, {base.x - radius, base.y}, {base.x, base.y + radius * 0.5}, {base.x + radius, base.y}});
    c.setColour(kOutline);
    cairo_set_line_width(c.cr(), 0.6);
    cairo_stroke(c.cr());
}

// A quad on the left face (v = v1) between u = ua..ub and z = za..zb.
std::vector<Pt> leftQuad(const Geometry& g, double ua, double ub, double za, double zb)
{
    return {g.iso.at(ua, g.v1, za), g.iso.at(ub, g.v1, za), g.iso.at(ub, g.v1, zb), g.iso.at(ua, g.v1, zb)};
}

// The same for the right face (u = u1), between v = va..vb. The wall painters pass v1 first and v0
// second, which only changes the corner the outline starts from.
std::vector<Pt> rightQuad(const Geometry& g, double va, double vb, double za, double zb)
{
    return {g.iso.at(g.u1, va, za), g.iso.at(g.u1, vb, za), g.iso.at(g.u1, vb, zb), g.iso.at(g.u1, va, zb)};
}

// cairo can only narrow a clip, so callers must save the context before this and restore it
// afterwards, or everything painted later is cut to the same shape. Clipping also uses up the
// path.
void clipTo(const Canvas& c, const std::vector<Pt>& points)
{
    c.path(points);
    cairo_clip(c.cr());
}

// Texture strokes inside a wall face: stone courses, planks or a few plaster specks.
void wallTexture(const Canvas& c, const Geometry& g, Family family, bool left, uint32_t colour, uint32_t seed)
{
    const std::vector<Pt> face =
        left ? leftQuad(g, g.u0, g.u1, 0, g.wall) : rightQuad(g, g.v1, g.v0, 0, g.wall);
    cairo_save(c.cr());
    clipTo(c, face);
    const uint32_t dark = withAlpha(shade(colour, 0.7), 150);
    const double from = left ? g.u0 : g.v0;
    const double to = left ? g.u1 : g.v1;
    // Lets one set of loops serve both faces: s runs along u on the left face and along v on the
    // right, and z is the height.
    auto at = [&](double s, double z) { return left ? g.iso.at(s, g.v1, z) : g.iso.at(g.u1, s, z); };
    if (family == Family::Military || family == Family::Service) {
        // The minimum of 2.5 pixels keeps the courses apart in small pictures and makes sure the
        // loop advances.
        const double course = std::max(2.5, g.storey * 0.22);
        int row = 0;
        for (double z = course; z < g.wall; z += course, ++row) {
            c.line(at(from, z), at(to, z), dark, 0.5);
            const double step = 0.35;
            // Odd rows start half a step in, at 0.175 instead of 0, so the joints are staggered as
            // in real masonry.
            for (double s = from + (row % 2 ? step * 0.5 : 0.0); s < to; s += step) {
                c.line(at(s, z - course), at(s, z), dark, 0.4);
            }
        }
    } else if (family == Family::Home || family == Family::Entertainment) {
        // Half-timbering: posts, a sill and braces over plaster.
        const uint32_t beam = shade(kTimber, left ? 1.0 : 0.75);
        const double zMid = g.wall * 0.5;
        c.line(at(from, zMid), at(to, zMid), beam, 1.1);
        c.line(at(from, g.wall - 0.6), at(to, g.wall - 0.6), beam, 1.1);
        // A face 1.8 tiles long gives int(2.57) = 2 panels and so three posts, as the loop
        // includes both ends. The minimum of 2 also keeps the divisor above zero.
        const int posts = std::max(2, int((to - from) / 0.7));
        for (int i = 0; i <= posts; ++i) {
            const double s = from + (to - from) * double(i) / posts;
            c.line(at(s, 0), at(s, g.wall), beam, 1.0);
            // Every second panel gets a brace, and whether the seed is even or odd decides which
            // set. The last post is left out because no panel follows it.
            if (i < posts && (i + int(seed)) % 2 == 0) {
                const double s1 = from + (to - from) * double(i + 1) / posts;
                c.line(at(s, zMid), at(s1, g.wall), beam, 0.8);
            }
        }
    } else {
        // Planks.
        const double step = 0.16;
        // Starting one step in leaves the corner to the face's own outline.
        for (double s = from + step; s < to; s += step) {
            c.line(at(s, 0), at(s, g.wall), dark, 0.45);
        }
    }
    // Speckles of weather.
    for (int i = 0; i < 14; ++i) {
        // One hash serves one speck: the low byte places it along the face, the next gives its
        // height, and bit 16 picks dark or light. The third argument differs by face, so the two
        // sides do not repeat each other.
        const uint32_t hs = hash32(seed, uint32_t(i), left ? 1u : 2u);
        const double s = from + (to - from) * double(hs & 0xFF) / 255.0;
        const double z = g.wall * double((hs >> 8) & 0xFF) / 255.0;
        const Pt p = at(s, z);
        c.disc(p.x, p.y, 0.5, withAlpha(shade(colour, (hs >> 16) % 2 ? 0.8 : 1.15), 110));
    }
    cairo_restore(c.cr());
}

namespace {

// Here s is the centre of the window and ws half its width, in tiles, while z is the sill and wz
// the height, in pixels. The last stroke is the upright bar through the middle of the glass.
void window(const Canvas& c, const Geometry& g, bool left, double s, double z, double ws, double wz, bool lit)
{
    const std::vector<Pt> glass =
        left ? leftQuad(g, s - ws, s + ws, z, z + wz) : rightQuad(g, s - ws, s + ws, z, z + wz);
    c.fillStroke(glass, lit ? rgba(250, 205, 110) : kGlass, shade(kTimber, 1.2), 0.8);
    const Pt a = left ? g.iso.at(s, g.v1, z) : g.iso.at(g.u1, s, z);
    const Pt b = left ? g.iso.at(s, g.v1, z + wz) : g.iso.at(g.u1, s, z + wz);
    c.line(a, b, rgba(230, 220, 200, 160), 0.5);
}

} // namespace

// Paints both visible faces up to wallTop, then texture, then openings. wallTop may be lower than
// g.wall for unfinished or broken walls, while the openings are sized from g and drawn only on a
// finished building.
void wallsAndOpenings(const Canvas& c, const Geometry& g, const BuildingLook& look, const BuildingPose& pose,
                      double wallTop)
{
    // The seed uses the id alone, so the variants of a building share the same wall texture.
    const uint32_t seed = hashString(look.id.c_str());
    uint32_t wall = look.wall;
    if (pose.stage == BuildStage::Burnt) {
        wall = mix(wall, rgba(30, 26, 24), 0.8);
    } else if (pose.stage == BuildStage::Ruin) {
        wall = mix(wall, rgba(120, 116, 110), 0.55);
    }
    // The copy carries the painted height to wallTexture(), which would otherwise draw its strokes
    // up to the full wall.
    Geometry walls = g;
    walls.wall = wallTop;
    c.fillStroke(leftQuad(walls, g.u0, g.u1, 0, wallTop), shade(wall, 1.06), kOutline, 0.8);
    c.fillStroke(rightQuad(walls, g.v1, g.v0, 0, wallTop), shade(wall, 0.7), kOutline, 0.8);
    wallTexture(c, walls, look.family, true, wall, seed);
    // The texture takes its tones from the colour it is given, so the right face passes the
    // darkened wall it was filled with.
    wallTexture(c, walls, look.family, false, shade(wall, 0.7), seed);
    if (pose.stage != BuildStage::Built) {
        return;
    }
    // Door in the middle of the left face, windows beside it and on the right face.
    const double um = (g.u0 + g.u1) * 0.5;
    // Sizes are capped both in tiles and as a share of the wall, so small blocks get smaller
    // doors. A span of 1.8 gives min(0.22, 0.216) = 0.216.
    const double doorHalf = std::min(0.22, (g.u1 - g.u0) * 0.12);
    const double doorHeight = std::min(g.wall * 0.8, g.storey * 0.72);
    const std::vector<Pt> door = leftQuad(g, um - doorHalf, um + doorHalf, 0, doorHeight);
    c.fillStroke(door, kDoor, shade(kTimber, 0.6), 0.8);
    const Pt knob = g.iso.at(um + doorHalf * 0.5, g.v1, doorHeight * 0.45);
    c.disc(knob.x, knob.y, 0.6, rgba(220, 190, 90));
    const double winHalf = std::min(0.14, (g.u1 - g.u0) * 0.08);
    const double winZ = std::min(g.storey * 0.38, g.wall * 0.4);
    const double winH = std::min(g.storey * 0.3, g.wall * 0.3);
    const bool lit = pose.level >= 3;
    const double spanU = g.u1 - g.u0;
    for (double s : {g.u0 + spanU * 0.2, g.u1 - spanU * 0.2}) {
        // Skips windows that would touch the door. At a span of 1.8 the centres are 0.54 apart and
        // 0.406 is needed, so both are drawn; at 0.4 there is 0.12 against 0.13, and the wall
        // keeps only its door.
        if (std::abs(s - um) > doorHalf + winHalf + 0.05) {
            window(c, g, true, s, winZ, winHalf, winH, lit);
        }
    }
    const double spanV = g.v1 - g.v0;
    const int rightWindows = spanV > 1.6 ? 2 : 1;
    for (int i = 0; i < rightWindows; ++i) {
        // Dividing by one more than the count spaces the windows evenly: one sits in the middle,
        // two at a third and two thirds.
        const double s = g.v0 + spanV * double(i + 1) / double(rightWindows + 1);
        window(c, g, false, s, winZ, winHalf, winH, lit);
    }
    // An upper row needs a wall above 1.25 storeys. With height 1 and enough room, a workshop
    // reaches 1.0 storeys at level 1 and gets none, but 1.35 at level 2 and gets one.
    if (g.wall > g.storey * 1.25) {
        for (double s : {g.u0 + spanU * 0.25, um, g.u1 - spanU * 0.25}) {
            window(c, g, true, s, g.storey + winZ * 0.6, winHalf, winH, lit);
        }
        window(c, g, false, g.v0 + spanV * 0.5, g.storey + winZ * 0.6, winHalf, winH, lit);
    }
}

// Stands on g.wall and rises by g.roof, so the walls must already be painted to their full height.
// Each shape paints its hidden slopes first and lets the nearer ones cover them.
void roof(const Canvas& c, const Geometry& g, const BuildingLook& look, int level)
{
    const uint32_t colour = classRoofColour(look);
    // The eaves overhang by 0.08 of the shorter side, 0.24 tiles on a 3 x 3 lot. Plain u0..v1
    // below include the overhang; g.u0..g.v1 are still the wall lines.
    const double e = 0.08 * std::max(1, std::min(g.fw, g.fd));
    const double z = g.wall;
    const double r = g.roof;
    const Iso& iso = g.iso;
    const double u0 = g.u0 - e, u1 = g.u1 + e, v0 = g.v0 - e, v1 = g.v1 + e;
    const uint32_t lit = shade(colour, 1.1);
    const uint32_t dim = shade(colour, 0.7);
    const uint32_t back = shade(colour, 0.85);
    // from and to are the ends of the eave, and along is the ridge point belonging to from. Each
    // row shifts the whole eave by a fraction of that offset, so on a plane that narrows upwards
    // the rows overrun and rely on the clip.
    auto tiles = [&](const std::vector<Pt>& plane, Pt from, Pt to, Pt along, uint32_t col) {
        // Rows of shingles parallel to the eave.
        cairo_save(c.cr());
        clipTo(c, plane);
        // A rise of 12 gives int(5.45) = 5 rows and so four lines; the minimum of 2 leaves at
        // least one.
        const int rows = std::max(2, int(r / 2.2));
        for (int i = 1; i < rows; ++i) {
            const double t = double(i) / rows;
            const Pt a{from.x + (along.x - from.x) * t, from.y + (along.y - from.y) * t};
            const Pt b{to.x + (along.x - from.x) * t, to.y + (along.y - from.y) * t};
            c.line(a, b, withAlpha(shade(col, 0.72), 170), 0.5);
        }
        cairo_restore(c.cr());
    };
    switch (roofShape(look.family)) {
    case RoofShape::GableU: {
        const double vm = (g.v0 + g.v1) * 0.5;
        c.fillStroke({iso.at(u0, v0, z), iso.at(u1, v0, z), iso.at(u1, vm, z + r), iso.at(u0, vm, z + r)},
                     back, kOutline, 0.7);
        // The gable closes the roof space at the wall line, inside the overhang, and comes before
        // the front slope so that the slope covers its edge.
        c.fillStroke({iso.at(g.u1, g.v0, z), iso.at(g.u1, vm, z + r), iso.at(g.u1, g.v1, z)},
                     shade(look.wall, 0.66), kOutline, 0.7);
        const std::vector<Pt> front = {iso.at(u0, vm, z + r), iso.at(u1, vm, z + r), iso.at(u1, v1, z),
                                       iso.at(u0, v1, z)};
        c.fillStroke(front, lit, kOutline, 0.8);
        tiles(front, iso.at(u0, v1, z), iso.at(u1, v1, z), iso.at(u0, vm, z + r), lit);
        c.line(iso.at(u0, vm, z + r), iso.at(u1, vm, z + r), shade(colour, 0.55), 1.2);
        break;
    }
    case RoofShape::GableV: {
        const double um = (g.u0 + g.u1) * 0.5;
        c.fillStroke({iso.at(u0, v0, z), iso.at(um, v0, z + r), iso.at(um, v1, z + r), iso.at(u0, v1, z)},
                     back, kOutline, 0.7);
        const std::vector<Pt> right = {iso.at(um, v0, z + r), iso.at(u1, v0, z), iso.at(u1, v1, z),
                                       iso.at(um, v1, z + r)};
        c.fillStroke(right, dim, kOutline, 0.8);
        tiles(right, iso.at(u1, v0, z), iso.at(u1, v1, z), iso.at(um, v0, z + r), dim);
        // Here the gable faces the viewer on the left side, so it is painted after both slopes,
        // and the boards then follow the overhanging edge in front of it.
        c.fillStroke({iso.at(g.u0, g.v1, z), iso.at(um, g.v1, z + r), iso.at(g.u1, g.v1, z)},
                     shade(look.wall, 1.0), kOutline, 0.7);
        // A gable board under the eave.
        c.line(iso.at(u0, v1, z), iso.at(um, v1, z + r), shade(colour, 0.6), 1.2);
        c.line(iso.at(um, v1, z + r), iso.at(u1, v1, z), shade(colour, 0.6), 1.2);
        break;
    }
    case RoofShape::Hip: {
        const double vm = (g.v0 + g.v1) * 0.5;
        // The ridge is pulled in from both ends, but by no more than 0.45 of the width, so a tenth
        // of it always remains as ridge. On a block of 1.8 x 1.8, d is 0.81 instead of 0.9 and the
        // ridge is 0.18 long.
        const double d = std::min((g.v1 - g.v0) * 0.5, (g.u1 - g.u0) * 0.45);
        const Pt ra = iso.at(g.u0 + d, vm, z + r);
        const Pt rb = iso.at(g.u1 - d, vm, z + r);
        c.fillStroke({iso.at(u0, v0, z), iso.at(u1, v0, z), rb, ra}, back, kOutline, 0.7);
        c.fillStroke({iso.at(u0, v0, z), ra, iso.at(u0, v1, z)}, back, kOutline, 0.7);
        const std::vector<Pt> front = {ra, rb, iso.at(u1, v1, z), iso.at(u0, v1, z)};
        c.fillStroke(front, lit, kOutline, 0.8);
        tiles(front, iso.at(u0, v1, z), iso.at(u1, v1, z), ra, lit);
        const std::vector<Pt> side = {rb, iso.at(u1, v0, z), iso.at(u1, v1, z)};
        c.fillStroke(side, dim, kOutline, 0.8);
        break;
    }
    case RoofShape::Flat: {
        const double m = 0.1;
        box(c, iso, g.u0, g.v0, g.u1, g.v1, z, z + 0.8, shade(look.wall, 0.95), shade(colour, 1.0));
        (void)m;
        // Battlements along the two front edges.
        const double bh = std::max(2.0, g.storey * 0.28);
        // Blocks stand in every second slot. A side of 1.8 gives int(5.14) = 5 slots, filled at 0,
        // 2 and 4, so both corners are closed; an even count leaves the last slot open.
        const int n = std::max(3, int((g.u1 - g.u0) / 0.35));
        for (int i = 0; i < n; i += 2) {
            const double a = g.u0 + (g.u1 - g.u0) * double(i) / n;
            const double b = g.u0 + (g.u1 - g.u0) * double(i + 1) / n;
            box(c, iso, a, g.v1 - 0.18, b, g.v1, z, z + bh, look.wall);
        }
        const int k = std::max(3, int((g.v1 - g.v0) / 0.35));
        for (int i = 0; i < k; i += 2) {
            const double a = g.v0 + (g.v1 - g.v0) * double(i) / k;
            const double b = g.v0 + (g.v1 - g.v0) * double(i + 1) / k;
            box(c, iso, g.u1 - 0.18, a, g.u1, b, z, z + bh, look.wall);
        }
        break;
    }
    case RoofShape::Tent: {
        const Pt apex = iso.at((g.u0 + g.u1) * 0.5, (g.v0 + g.v1) * 0.5, z + r * 1.2);
        const uint32_t stripe = rgba(240, 225, 190);
        c.fill({iso.at(u0, v0, z), iso.at(u1, v0, z), apex}, back);
        c.fill({iso.at(u0, v0, z), apex, iso.at(u0, v1, z)}, back);
        // Splits one eave into six triangles that meet at the apex. Neighbours share an edge
        // point, so no gap opens between the stripes.
        auto striped = [&](Pt a, Pt b, double light) {
            const int n = 6;
            for (int i = 0; i < n; ++i) {
                const Pt p0{a.x + (b.x - a.x) * i / n, a.y + (b.y - a.y) * i / n};
                const Pt p1{a.x + (b.x - a.x) * (i + 1) / n, a.y + (b.y - a.y) * (i + 1) / n};
                c.fillStroke({apex, p0, p1}, shade(i % 2 ? stripe : colour, light), withAlpha(kOutline, 90),
                             0.4);
            }
        };
        striped(iso.at(u0, v1, z), iso.at(u1, v1, z), 1.08);
        striped(iso.at(u1, v1, z), iso.at(u1, v0, z), 0.75);
        c.line(apex, {apex.x, apex.y - std::max(3.0, r * 0.35)}, kTimber, 0.9);
        const Pt tip{apex.x, apex.y - std::max(3.0, r * 0.35)};
        c.fill({tip, {tip.x + 4, tip.y + 1.2}, {tip.x, tip.y + 2.4}}, rgba(220, 50, 50));
        break;
    }
    }
    // The finial marks level 3 over the middle of the block. A flat roof has no ridge to carry it.
    if (level >= 3 && roofShape(look.family) != RoofShape::Flat) {
        // A gilded finial.
        const Pt p = iso.at((g.u0 + g.u1) * 0.5, (g.v0 + g.v1) * 0.5, z + r);
        c.disc(p.x, p.y - 1.5, 1.4, rgba(240, 200, 60));
    }
}

} // namespace art

namespace {

using namespace art;

// Poles stand 0.08 tiles outside the walls and rise 3 pixels above top, with rails at top along
// the two visible sides and a brace across the left one.
void scaffold(const Canvas& c, const Geometry& g, double top)
{
    const uint32_t wood = rgba(170, 125, 75);
    const double pu[] = {g.u0 - 0.08, g.u1 + 0.08};
    const double pv[] = {g.v0 - 0.08, g.v1 + 0.08};
    for (double u : pu) {
        for (double v : pv) {
            // The pole at the back corner would be hidden by the block, and since the scaffold is
            // painted after the walls it would show through them.
            if (u < g.u0 && v < g.v0) {
                continue;
            }
            c.line(g.iso.at(u, v, 0), g.iso.at(u, v, top + 3), wood, 1.2);
        }
    }
    c.line(g.iso.at(pu[0], pv[1], top), g.iso.at(pu[1], pv[1], top), wood, 1.4);
    c.line(g.iso.at(pu[1], pv[1], top), g.iso.at(pu[1], pv[0], top), wood, 1.4);
    c.line(g.iso.at(pu[0], pv[1], top * 0.5), g.iso.at(pu[1], pv[1], top), wood, 0.9);
}

// Scatters stones in front of the left wall, from 0.3 tiles before its start to 0.3 past its end
// and 0.05 to 0.4 tiles out. Each hash gives its four bytes to position, distance, size and shade.
void rubble(const Canvas& c, const Geometry& g, uint32_t colour, uint32_t seed, int count)
{
    for (int i = 0; i < count; ++i) {
        const uint32_t hs = hash32(seed, uint32_t(i), 77);
        const double u = g.u0 + (g.u1 - g.u0 + 0.6) * double(hs & 0xFF) / 255.0 - 0.3;
        const double v = g.v1 + 0.05 + 0.35 * double((hs >> 8) & 0xFF) / 255.0;
        const Pt p = g.iso.at(u, v);
        const double r = 0.8 + g.iso.tileWidth * 0.05 * double((hs >> 16) & 0xFF) / 255.0;
        c.ellipse(p.x, p.y - r * 0.4, r * 1.3, r * 0.8,
                  shade(colour, 0.7 + 0.5 * double((hs >> 24) & 0xFF) / 255.0));
    }
}

// The yard's ground shows what the building works: stubble, mud, pasture, sawdust or soot.
uint32_t yardColour(Prop prop)
{
    switch (prop) {
    case Prop::HayBales:
        return rgba(206, 180, 92, 235);
    case Prop::LogPile:
        return rgba(196, 160, 100, 235);
    case Prop::HopPoles:
        return rgba(86, 138, 58, 235);
    case Prop::PigPen:
        return rgba(150, 100, 80, 235);
    case Prop::Herbs:
        return rgba(92, 72, 52, 235);
    case Prop::Sheep:
        return rgba(140, 182, 90, 235);
    case Prop::Vines:
        return rgba(112, 120, 64, 235);
    case Prop::Hides:
        return rgba(170, 136, 100, 235);
    case Prop::ClothLine:
        return rgba(120, 170, 110, 235);
    case Prop::Planks:
        return rgba(214, 186, 136, 235);
    case Prop::CharcoalPile:
        return rgba(66, 60, 54, 235);
    case Prop::WinePress:
        return rgba(150, 104, 118, 235);
    // Stalls, targets and lists have a yard but no case above, so they get this plainer and more
    // transparent earth.
    default:
        return rgba(150, 125, 85, 200);
    }
}

// Covers the whole footprint, not just the block, so it has to be painted before anything that
// stands on it.
void groundPatch(const Canvas& c, const Geometry& g, uint32_t colour)
{
    const Iso& iso = g.iso;
    c.path({iso.at(0, 0), iso.at(g.fw, 0), iso.at(g.fw, g.fd), iso.at(0, g.fd)});
    c.setColour(colour);
    cairo_fill(c.cr());
}

// Classes whose picture is not one block under one roof. Returns false for the rest.
void paintInto(const Canvas& c, const BuildingLook& look, int w, int h, const BuildingPose& pose)
{
    const Geometry g = layout(look, w, h, pose.level);
    // Adding the variant changes the ground specks, broken edges and rubble from one variant to
    // the next.
    const uint32_t seed = hashString(look.id.c_str()) + uint32_t(pose.variant);
    // A soft shadow or the yard's trodden earth under everything.
    if (hasYard(look.prop)) {
        groundPatch(c, g, yardColour(look.prop));
        for (int i = 0; i < 40; ++i) {
            const uint32_t hs = hash32(seed, uint32_t(i), 13);
            const Pt p = g.iso.at(g.fw * double(hs & 0xFF) / 255.0, g.fd * double((hs >> 8) & 0xFF) / 255.0);
            c.disc(p.x, p.y, 0.7, withAlpha(shade(yardColour(look.prop), (hs >> 16) % 2 ? 0.8 : 1.2), 200));
        }
    } else {
        groundPatch(c, g, rgba(40, 30, 20, 45));
    }
    switch (pose.stage) {
    case BuildStage::Construction: {
        groundPatch(c, g, rgba(160, 125, 80, 150));
        // The painted height follows progress, limited to 0..1, and stays at least one pixel so
        // that the wall and scaffold never collapse to nothing.
        const double top = std::max(1.0, g.wall * std::clamp(pose.progress, 0.0, 1.0));
        if (pose.progress > 0.05) {
            wallsAndOpenings(c, g, look, pose, top);
        } else {
            // Only the foundation.
            box(c, g.iso, g.u0, g.v0, g.u1, g.v1, 0, 1.5, kStone);
        }
        scaffold(c, g, top);
        // roof() sits at g.wall, and the growing wall reaches that height only at full progress;
        // earlier it would float. Level 1 keeps the gilded finial off.
        if (pose.progress >= 1.0) {
            roof(c, g, look, 1);
        }
        return;
    }
    case BuildStage::Ruin:
    case BuildStage::Burnt: {
        const bool burnt = pose.stage == BuildStage::Burnt;
        // Broken walls of uneven height.
        const double top = g.wall * 0.55;
        wallsAndOpenings(c, g, look, pose, top);
        const int teeth = 5;
        for (int i = 0; i < teeth; ++i) {
            const double a = g.u0 + (g.u1 - g.u0) * i / teeth;
            const double b = g.u0 + (g.u1 - g.u0) * (i + 1) / teeth;
            // Each of the five pieces ends between 0.55 and 0.9 of the full wall height, and
            // starts half a pixel below top to overlap the wall and hide the seam.
            const double z = top + g.wall * 0.35 * double(hash32(seed, uint32_t(i)) & 0xFF) / 255.0;
            c.fillStroke(leftQuad(g, a, b, top - 0.5, z),
                         burnt ? rgba(40, 34, 30) : shade(mix(look.wall, kStone, 0.5), 1.0), kOutline, 0.5);
        }
        // Charred beams or the fallen roof.
        c.line(g.iso.at(g.u0, g.v1, top), g.iso.at((g.u0 + g.u1) * 0.5, g.v0, top + g.roof * 0.6),
               burnt ? rgba(25, 20, 18) : kTimber, 1.6);
        rubble(c, g, burnt ? rgba(50, 44, 40) : kStone, seed, 14);
        if (burnt) {
            for (int i = 0; i < 4; ++i) {
                const uint32_t hs = hash32(seed, uint32_t(i), 5);
                const Pt p = g.iso.at(g.u0 + (g.u1 - g.u0) * double(hs & 0xFF) / 255.0, g.v1 + 0.1);
                c.disc(p.x, p.y - 1, 1.1, rgba(255, 120, 30, 200));
            }
        }
        return;
    }
    case BuildStage::Built:
        break;
    }
    // A result of true means the whole building is already painted, so the common walls, roof,
    // prop and pennant are skipped.
    if (drawSpecial(c, g, look, pose, w, h)) {
        return;
    }
    wallsAndOpenings(c, g, look, pose, g.wall);
    roof(c, g, look, pose.level);
    drawProp(c, g, look, pose, w, h);
    // Buildings with the Flag prop get no pennant. On a flat roof the pole starts 0.3 storeys
    // higher, to clear battlements that are usually 0.28 storeys high.
    if (pose.level >= 2 && look.prop != Prop::Flag) {
        // A pennant shows the higher level.
        const Pt p =
            g.iso.at(g.u1, g.v1, g.wall + (roofShape(look.family) == RoofShape::Flat ? g.storey * 0.3 : 0.0));
        c.line(p, {p.x, p.y - g.storey * 0.6}, kTimber, 0.8);
        c.fill({{p.x, p.y - g.storey * 0.6}, {p.x + 5, p.y - g.storey * 0.5}, {p.x, p.y - g.storey * 0.4}},
               pose.level >= 3 ? rgba(240, 200, 60) : rgba(60, 110, 200));
    }
}

Raster renderBuilding(const BuildingLook& look, int w, int h, const BuildingPose& pose)
{
    Canvas canvas(w, h);
    paintInto(canvas, look, w, h, pose);
    return canvas.toRaster();
}

// Copies the lowest rows into a raster of their own: with a height of 120 and rows = 30, output
// row 0 is source row 90. A request outside the range is limited to 1..height, so the source must
// have at least one row.
Raster bottomRows(const Raster& full, int rows)
{
    rows = std::clamp(rows, 1, full.height);
    Raster out(full.width, rows, 0);
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < full.width; ++x) {
            out.set(x, y, full.get(x, full.height - rows + y));
        }
    }
    return out;
}

} // namespace

// The table is built on the first call and never changed, so references and pointers into it stay
// valid until the program ends. Ids also seed the hashes, so renaming one alters that building's
// texture, while the order of entries matters only to callers that list them.
const std::vector<BuildingLook>& buildingLooks()
{
    using F = Family;
    using P = Prop;
    static const std::vector<BuildingLook> looks = {
        // Homes.
        {"residence_00", F::Home, P::Chimney, 2, 2, rgba(226, 208, 168)},
        {"residence_01", F::Home, P::Chimney, 5, 3, rgba(214, 186, 150)},
        {"house", F::Home, P::Chimney, 2, 2, rgba(160, 116, 76)},
        // Workshops.
        {"bakery", F::Workshop, P::Oven, 3, 3, rgba(222, 170, 110)},
        {"blacksmith", F::Workshop, P::Anvil, 3, 3, rgba(90, 92, 118)},
        {"butcher", F::Workshop, P::Meat, 3, 3, rgba(176, 74, 64)},
        {"coaler", F::Workshop, P::CharcoalPile, 3, 3, rgba(92, 80, 70)},
        {"sawmill", F::Workshop, P::SawBlade, 4, 4, rgba(150, 160, 96)},
        {"mint", F::Workshop, P::Coin, 4, 4, rgba(50, 56, 70), 1.6},
        {"tailor", F::Workshop, P::ClothLine, 2, 2, rgba(170, 130, 190)},
        {"tanner", F::Workshop, P::Hides, 3, 3, rgba(150, 118, 80)},
        {"goldsmith", F::Workshop, P::Gem, 3, 3, rgba(250, 226, 110), 1.5},
        {"armory", F::Military, P::Shield, 2, 2, rgba(112, 114, 126)},
        {"carpenter", F::Workshop, P::Planks, 3, 3, rgba(200, 156, 96)},
        {"weaver", F::Workshop, P::Loom, 3, 3, rgba(170, 120, 200), 0.8},
        {"mine", F::Workshop, P::MineEntrance, 2, 2, rgba(128, 118, 108)},
        // Farms and gatherers.
        {"farm", F::Farm, P::HayBales, 5, 5, rgba(190, 150, 100)},
        {"lumberjack", F::Farm, P::LogPile, 3, 3, rgba(120, 80, 40)},
        {"hunters_cabin", F::Farm, P::Antlers, 3, 3, rgba(90, 100, 60), 0.75},
        {"hopsfarm", F::Farm, P::HopPoles, 4, 4, rgba(176, 190, 120)},
        {"fishing_lodge", F::Farm, P::FishNet, 2, 2, rgba(60, 120, 170)},
        {"pigfarm", F::Farm, P::PigPen, 4, 4, rgba(206, 160, 140), 0.75},
        {"herbgarden", F::Farm, P::Herbs, 3, 3, rgba(150, 180, 120)},
        {"sheepwalk", F::Farm, P::Sheep, 4, 4, rgba(200, 196, 170)},
        {"vineyard", F::Farm, P::Vines, 4, 4, rgba(170, 120, 150)},
        {"windmill", F::Farm, P::WindmillSails, 3, 3, rgba(228, 222, 206)},
        {"winefarm", F::Farm, P::WinePress, 4, 4, rgba(150, 90, 110)},
        // Military.
        {"barracks", F::Military, P::Flag, 4, 4, rgba(170, 90, 70)},
        {"watchtower", F::Military, P::Tower, 2, 2, rgba(150, 146, 136)},
        {"banditcamp", F::Military, P::Tents, 3, 3, rgba(110, 94, 70)},
        {"hq", F::Military, P::Castle, 5, 5, rgba(176, 168, 152)},
        // Services.
        {"church", F::Service, P::BellTower, 3, 3, rgba(222, 214, 194)},
        {"monestary", F::Service, P::Cloister, 4, 4, rgba(200, 186, 150)},
        {"medicus", F::Service, P::GreenCross, 2, 2, rgba(240, 240, 232)},
        {"collector", F::Service, P::TaxSack, 3, 3, rgba(214, 196, 120)},
        {"firewatch", F::Service, P::FireBell, 2, 2, rgba(196, 60, 50)},
        {"well", F::Service, P::WellRoof, 1, 1, rgba(150, 146, 138)},
        {"market", F::Service, P::Stalls, 5, 5, rgba(190, 160, 110)},
        // Entertainment.
        {"tavern", F::Entertainment, P::Barrels, 3, 3, rgba(206, 160, 100)},
        {"fairground", F::Entertainment, P::Tents, 5, 5, rgba(214, 70, 90)},
        {"archery_contest", F::Entertainment, P::Targets, 4, 4, rgba(150, 190, 110)},
        {"jousting", F::Entertainment, P::Lists, 5, 5, rgba(190, 170, 120)},
        {"jugglercamp", F::Entertainment, P::JugglerTent, 4, 4, rgba(150, 70, 190)},
        // Storage.
        {"warehouse", F::Storage, P::Crates, 3, 3, rgba(160, 130, 96)},
        {"tradeguild", F::Storage, P::Scales, 4, 4, rgba(120, 70, 120)},
    };
    return looks;
}

// Accepts an exact id or one followed by an underscore and a suffix: "farm_2" finds "farm", but
// "farmhouse" does not. The longest match wins, and without any the result is null, as for
// "residence_02". The pointer belongs to the table and must not be freed.
const BuildingLook* findBuildingLook(const std::string& id)
{
    const BuildingLook* best = nullptr;
    for (const BuildingLook& look : buildingLooks()) {
        // An id shorter than the entry already fails this comparison, so the index on the next
        // line stays inside the string.
        if (id.compare(0, look.id.size(), look.id) == 0 &&
            (id.size() == look.id.size() || id[look.id.size()] == '_') &&
            (!best || look.id.size() > best->id.size())) {
            best = &look;
        }
    }
    return best;
}

uint32_t roofColour(Family family)
{
    switch (family) {
    case Family::Home:
        return rgba(186, 78, 52);
    case Family::Workshop:
        return rgba(112, 78, 54);
    case Family::Farm:
        return rgba(206, 172, 92);
    case Family::Military:
        return rgba(96, 100, 110);
    case Family::Service:
        return rgba(66, 96, 146);
    case Family::Entertainment:
        return rgba(200, 50, 60);
    case Family::Storage:
        return rgba(84, 118, 86);
    }
    return rgba(128, 128, 128);
}

// Blending the family's roof colour with the building's own wall colour keeps a family
// recognisable while its members still differ.
uint32_t classRoofColour(const BuildingLook& look)
{
    return mix(roofColour(look.family), look.wall, 0.45);
}

// The names are string literals, so the pointers stay valid; a value outside the enum gives an
// empty string, not null.
const char* familyName(Family family)
{
    switch (family) {
    case Family::Home:
        return "home";
    case Family::Workshop:
        return "workshop";
    case Family::Farm:
        return "farm";
    case Family::Military:
        return "military";
    case Family::Service:
        return "service";
    case Family::Entertainment:
        return "entertainment";
    case Family::Storage:
        return "storage";
    }
    return "";
}

Raster paintBuilding(const BuildingLook& look, int width, int height, const BuildingPose& pose)
{
    return renderBuilding(look, width, height, pose);
}

// Draws cracks, moss and dirt where the level 1 walls stand. Working at the full picture size and
// cropping last lets it use the same coordinates as paintBuilding().
Raster paintDecayOverlay(const BuildingLook& look, int width, int height, int overlayHeight, int severity)
{
    Canvas canvas(width, height);
    const Geometry g = layout(look, width, height, 1);
    // Severity is part of the seed, so a worse state has its own pattern and does not simply add
    // to the milder one.
    const uint32_t seed = hashString(look.id.c_str()) + uint32_t(severity) * 31u;
    const int cracks = severity == 0 ? 4 : 8;
    cairo_t* cr = canvas.cr();
    for (int i = 0; i < cracks; ++i) {
        const uint32_t hs = hash32(seed, uint32_t(i));
        const bool left = hs & 1u;
        const double s = (left ? g.u0 + (g.u1 - g.u0) * double((hs >> 8) & 0xFF) / 255.0
                               : g.v0 + (g.v1 - g.v0) * double((hs >> 8) & 0xFF) / 255.0);
        // Cracks begin between 0.2 and 0.8 of the wall height, away from the eave and the ground.
        double z = g.wall * (0.2 + 0.6 * double((hs >> 16) & 0xFF) / 255.0);
        Pt p = left ? g.iso.at(s, g.v1, z) : g.iso.at(g.u1, s, z);
        cairo_new_path(cr);
        cairo_move_to(cr, p.x, p.y);
        for (int k = 0; k < 4; ++k) {
            const uint32_t hk = hash32(hs, uint32_t(k));
            // Each of the four steps moves -2.4 to 3.2 pixels sideways and 1.5 to 4.5 pixels down,
            // so a crack wanders but never climbs.
            p.x += double(int(hk & 7) - 3) * 0.8;
            p.y += 1.5 + double((hk >> 4) & 3);
            cairo_line_to(cr, p.x, p.y);
        }
        canvas.setColour(rgba(40, 30, 25, 210));
        cairo_set_line_width(cr, severity == 0 ? 0.7 : 1.1);
        cairo_stroke(cr);
    }
    // Moss and dirt along the foot of the walls, broken boards and weeds.
    for (int i = 0; i < (severity == 0 ? 10 : 22); ++i) {
        const uint32_t hs = hash32(seed, uint32_t(i), 3);
        const double t = double(hs & 0xFF) / 255.0;
        // Bit 8 chooses the face, and the low byte places the patch along its foot, one pixel up.
        const Pt p = (hs & 256u) ? g.iso.at(g.u0 + (g.u1 - g.u0) * t, g.v1, 1.0)
                                 : g.iso.at(g.u1, g.v1 - (g.v1 - g.v0) * t, 1.0);
        canvas.ellipse(p.x, p.y - 1, 1.6 + (hs >> 24) % 3, 1.2,
                       (hs >> 12) % 2 ? rgba(80, 110, 50, 200) : rgba(100, 80, 55, 190));
    }
    // Boards and weeds appear at severity 1 exactly; any other value gets only the cracks and
    // patches.
    if (severity == 1) {
        const Pt a = g.iso.at(g.u0 + (g.u1 - g.u0) * 0.3, g.v1 + 0.2);
        canvas.line(a, {a.x + 6, a.y - 2}, rgba(120, 85, 50), 1.4);
        canvas.line({a.x + 2, a.y + 1}, {a.x + 7, a.y + 2}, rgba(110, 75, 45), 1.2);
        for (int i = 0; i < 6; ++i) {
            const uint32_t hs = hash32(seed, uint32_t(i), 9);
            const Pt p = g.iso.at(g.u0 + (g.u1 - g.u0) * double(hs & 0xFF) / 255.0, g.v1 + 0.15);
            // Weeds are 3.5 pixel strokes whose tips lean between 1 pixel left and 2 pixels right.
            canvas.line(p, {p.x + double(int(hs >> 8 & 3) - 1), p.y - 3.5}, rgba(90, 140, 60), 0.7);
        }
    }
    return bottomRows(canvas.toRaster(), overlayHeight);
}

// The look fixes where the snow lies, and frame feeds the hashes, so mounds and flakes move
// between frames while the ground cover and the sill line stay still.
Raster paintSnowOverlay(const BuildingLook& look, int width, int height, int overlayHeight, int frame)
{
    Canvas canvas(width, height);
    const Geometry g = layout(look, width, height, 1);
    const Iso& iso = g.iso;
    // Snow on the ground around the block, thicker against the walls, and on ledges.
    cairo_t* cr = canvas.cr();
    const double m = 0.06;
    // The outline is an L along the two visible walls that reaches 0.06 tiles past the lot, so the
    // block itself is left out.
    canvas.path({iso.at(-m, g.v1 - 0.02), iso.at(g.u1 + 0.02, g.v1 - 0.02), iso.at(g.u1 + 0.02, -m),
                 iso.at(g.fw + m, -m), iso.at(g.fw + m, g.fd + m), iso.at(-m, g.fd + m)});
    canvas.setColour(withAlpha(kSnow, 215));
    cairo_fill(cr);
    for (int i = 0; i < 12; ++i) {
        const uint32_t hs = hash32(hashString(look.id.c_str()), uint32_t(i), uint32_t(frame));
        const double t = double(hs & 0xFF) / 255.0;
        const Pt p = (hs & 256u) ? iso.at(g.u0 + (g.u1 - g.u0) * t, g.v1 + 0.05)
                                 : iso.at(g.u1 + 0.05, g.v0 + (g.v1 - g.v0) * t);
        canvas.ellipse(p.x, p.y - 0.5, 2.5 + (hs >> 20) % 3, 1.5, kSnow);
    }
    // A thin line of snow on the window sills.
    canvas.line(iso.at(g.u0, g.v1, g.wall * 0.38), iso.at(g.u1, g.v1, g.wall * 0.38), withAlpha(kSnow, 120),
                0.8);
    for (int i = 0; i < 10; ++i) {
        // This hash leaves out the look, so buildings drawn at the same size and frame share the
        // same flakes.
        const uint32_t hs = hash32(uint32_t(i), uint32_t(frame), 41);
        // The row is counted up from the bottom within overlayHeight, so no flake is lost in the
        // crop: a height of 30 gives offsets 0 to 29. The minimum of 1 avoids a remainder by zero.
        canvas.disc(double(hs % uint32_t(std::max(1, width))),
                    double(height - 1 - int((hs >> 12) % uint32_t(std::max(1, overlayHeight)))), 0.6,
                    rgba(255, 255, 255, 200));
    }
    return bottomRows(canvas.toRaster(), overlayHeight);
}

} // namespace assetgen

// The HUD's notification, timer and picker art in one sheet ("images/hud/notifications"): the
// notification background, glow and bottom edge, the exclamation mark of tickets without a key,
// the merchant's badge icon, a list icon ("notification_ui_<key>.png") and a map icon
// ("notification_building_<key>.png") for every fixed key of the game's tickets, each with its own
// silhouette drawn with Cairo, the same pair for the keys the tickets build at run time from a
// need, a resource or a building (the need's or resource's icon with a badge of the ticket's
// kind), and the quick menu's wedge and icons, the group selection's arrow (its panel is painted
// here for the window sheet, see SharedWindowFrames.h).
#include "tools/assetgen/AssetGen.h"
#include "tools/assetgen/Canvas.h"
#include "tools/assetgen/IconArt.h"
#include "tools/assetgen/SharedWindowFrames.h"

#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using assetgen::Canvas;
using assetgen::Pt;
using assetgen::Raster;
using assetgen::rgba;

// Turns small vector silhouettes into icon frames and packs them into one sheet with an XML index.
// A shape function draws in fractions of a square handed to it, so the same code serves a badge of
// a few pixels and a full icon. Tables pair the ticket keys with shapes and colours; listIcon,
// mapIcon and badgedIcon put them on their plates, and withBadge makes one shape out of two.
// generateNotificationArt collects the frames in order, gives them places row by row, then copies
// them and writes image and index from the same two lists.
constexpr double kPi = 3.14159265358979323846;
// The sheet's width is fixed and its height grows with the frames. A frame must not be wider than
// this; the widest one here has 84 pixels.
constexpr int kSheetWidth = 1024;

// A silhouette drawn into the square (x, y, s, s) in one colour.
using Shape = std::function<void(const Canvas&, double x, double y, double s, uint32_t colour)>;

// Leaves a closed path in the context and paints nothing: the caller sets the colour and then
// fills or strokes. The arcs run clockwise from the upper right corner, and cairo joins them with
// the straight sides. The radius should be at most half the shorter side, or the corners overlap.
void roundedRect(const Canvas& c, double x, double y, double w, double h, double r)
{
    cairo_t* cr = c.cr();
    cairo_new_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
    cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
    cairo_arc(cr, x + r, y + r, r, kPi, 1.5 * kPi);
    cairo_close_path(cr);
}

// The outline goes down the right side, along the base and up the left side in five curves that
// end where they began. The ellipse is painted last, since it is the inner flame and lies within
// the body.
void flame(const Canvas& c, double x, double y, double s, uint32_t colour)
{
    cairo_t* cr = c.cr();
    // Drops whatever path an earlier drawing may have left, so that the fill covers this outline
    // alone.
    cairo_new_path(cr);
    cairo_move_to(cr, x + 0.5 * s, y + 0.05 * s);
    cairo_curve_to(cr, x + 0.62 * s, y + 0.3 * s, x + 0.9 * s, y + 0.45 * s, x + 0.85 * s, y + 0.7 * s);
    cairo_curve_to(cr, x + 0.8 * s, y + 0.92 * s, x + 0.6 * s, y + 0.97 * s, x + 0.5 * s, y + 0.97 * s);
    cairo_curve_to(cr, x + 0.4 * s, y + 0.97 * s, x + 0.18 * s, y + 0.92 * s, x + 0.15 * s, y + 0.7 * s);
    cairo_curve_to(cr, x + 0.12 * s, y + 0.5 * s, x + 0.3 * s, y + 0.42 * s, x + 0.32 * s, y + 0.25 * s);
    cairo_curve_to(cr, x + 0.42 * s, y + 0.35 * s, x + 0.45 * s, y + 0.2 * s, x + 0.5 * s, y + 0.05 * s);
    cairo_close_path(cr);
    c.setColour(colour);
    cairo_fill(cr);
    c.ellipse(x + 0.5 * s, y + 0.75 * s, 0.14 * s, 0.18 * s, assetgen::shade(colour, 0.55));
}

void house(const Canvas& c, double x, double y, double s, uint32_t colour)
{
    c.fill({{x + 0.5 * s, y + 0.08 * s}, {x + 0.95 * s, y + 0.48 * s}, {x + 0.05 * s, y + 0.48 * s}}, colour);
    // The wall starts at 0.46, a little above the roof's lower edge at 0.48, so that no seam shows
    // between them after smoothing.
    c.rect(x + 0.18 * s, y + 0.46 * s, 0.64 * s, 0.46 * s, colour);
    c.rect(x + 0.42 * s, y + 0.62 * s, 0.16 * s, 0.3 * s, assetgen::shade(colour, 0.45));
}

void brokenHouse(const Canvas& c, double x, double y, double s, uint32_t colour)
{
    c.fill({{x + 0.5 * s, y + 0.08 * s}, {x + 0.95 * s, y + 0.48 * s}, {x + 0.05 * s, y + 0.48 * s}}, colour);
    // The same roof and wall as in house, but without the door, where the crack runs instead.
    c.fill({{x + 0.18 * s, y + 0.46 * s},
            {x + 0.82 * s, y + 0.46 * s},
            {x + 0.82 * s, y + 0.92 * s},
            {x + 0.18 * s, y + 0.92 * s}},
           colour);
    // A crack from the roof to the ground.
    c.line({x + 0.52 * s, y + 0.1 * s}, {x + 0.42 * s, y + 0.4 * s}, assetgen::shade(colour, 0.3), 0.07 * s);
    // The three strokes share their end points, (0.42, 0.4) and (0.58, 0.62), so they read as one
    // jagged line.
    c.line({x + 0.42 * s, y + 0.4 * s}, {x + 0.58 * s, y + 0.62 * s}, assetgen::shade(colour, 0.3), 0.07 * s);
    c.line({x + 0.58 * s, y + 0.62 * s}, {x + 0.46 * s, y + 0.92 * s}, assetgen::shade(colour, 0.3),
           0.07 * s);
}

// One jagged heap on the ground and two loose squares above it, which lie apart from the heap.
void rubble(const Canvas& c, double x, double y, double s, uint32_t colour)
{
    c.fill({{x + 0.08 * s, y + 0.92 * s},
            {x + 0.3 * s, y + 0.55 * s},
            {x + 0.5 * s, y + 0.7 * s},
            {x + 0.68 * s, y + 0.45 * s},
            {x + 0.92 * s, y + 0.92 * s}},
           colour);
    c.rect(x + 0.2 * s, y + 0.2 * s, 0.16 * s, 0.16 * s, colour);
    c.rect(x + 0.6 * s, y + 0.12 * s, 0.12 * s, 0.12 * s, colour);
}

void smoke(const Canvas& c, double x, double y, double s, uint32_t colour)
{
    // The puffs shrink from 0.2 to 0.1 of the square as they rise.
    c.disc(x + 0.35 * s, y + 0.7 * s, 0.2 * s, colour);
    c.disc(x + 0.58 * s, y + 0.5 * s, 0.18 * s, colour);
    c.disc(x + 0.45 * s, y + 0.28 * s, 0.15 * s, colour);
    c.disc(x + 0.66 * s, y + 0.15 * s, 0.1 * s, colour);
    // The ember bar has a fixed colour, so it keeps its red whatever colour the caller passes.
    c.rect(x + 0.15 * s, y + 0.86 * s, 0.7 * s, 0.08 * s, assetgen::rgba(230, 90, 30));
}

void skull(const Canvas& c, double x, double y, double s, uint32_t colour)
{
    c.disc(x + 0.5 * s, y + 0.42 * s, 0.34 * s, colour);
    c.rect(x + 0.32 * s, y + 0.6 * s, 0.36 * s, 0.3 * s, colour);
    const uint32_t dark = assetgen::shade(colour, 0.25);
    c.disc(x + 0.37 * s, y + 0.45 * s, 0.09 * s, dark);
    c.disc(x + 0.63 * s, y + 0.45 * s, 0.09 * s, dark);
    c.fill({{x + 0.5 * s, y + 0.58 * s}, {x + 0.45 * s, y + 0.68 * s}, {x + 0.55 * s, y + 0.68 * s}}, dark);
    for (int i = 0; i < 3; ++i) {
        // The teeth start at 0.38, 0.47 and 0.56 and end at 0.9, the jaw's lower edge, so they
        // look like gaps cut into it.
        c.rect(x + (0.38 + 0.09 * i) * s, y + 0.78 * s, 0.04 * s, 0.12 * s, dark);
    }
}

void drop(const Canvas& c, double x, double y, double s, uint32_t colour)
{
    c.disc(x + 0.5 * s, y + 0.64 * s, 0.28 * s, colour);
    // The tip's base is 0.26 to either side at y = 0.56, just less than the disc's half width of
    // about 0.27 there, so its corners vanish in the disc.
    c.fill({{x + 0.5 * s, y + 0.06 * s}, {x + 0.76 * s, y + 0.56 * s}, {x + 0.24 * s, y + 0.56 * s}}, colour);
}

void cross(const Canvas& c, double x, double y, double s, uint32_t colour)
{
    c.rect(x + 0.38 * s, y + 0.1 * s, 0.24 * s, 0.8 * s, colour);
    c.rect(x + 0.1 * s, y + 0.38 * s, 0.8 * s, 0.24 * s, colour);
}

void person(const Canvas& c, double x, double y, double s, uint32_t colour)
{
    c.disc(x + 0.5 * s, y + 0.24 * s, 0.16 * s, colour);
    c.fill({{x + 0.22 * s, y + 0.95 * s},
            {x + 0.28 * s, y + 0.5 * s},
            {x + 0.5 * s, y + 0.42 * s},
            {x + 0.72 * s, y + 0.5 * s},
            {x + 0.78 * s, y + 0.95 * s}},
           colour);
}

void personAway(const Canvas& c, double x, double y, double s, uint32_t colour)
{
    // Shrunk to 0.9 and moved left, the person ends at about 0.58 of the square, which leaves the
    // right side free for the arrow starting at 0.62.
    person(c, x - 0.12 * s, y, s * 0.9, colour);
    c.fill({{x + 0.62 * s, y + 0.55 * s}, {x + 0.98 * s, y + 0.72 * s}, {x + 0.62 * s, y + 0.9 * s}}, colour);
}

// The extra flag keeps this from being a Shape; the generator wraps it in two lambdas that fix the
// flag. The person ends at about 0.56, left of the mark.
void personMark(const Canvas& c, double x, double y, double s, uint32_t colour, bool plus)
{
    person(c, x - 0.1 * s, y, s * 0.85, colour);
    c.rect(x + 0.62 * s, y + 0.24 * s, 0.32 * s, 0.1 * s, colour);
    if (plus) {
        // The upright bar is centred on (0.78, 0.29) like the flat one, so the minus becomes an
        // even plus.
        c.rect(x + 0.73 * s, y + 0.13 * s, 0.1 * s, 0.32 * s, colour);
    }
}

void crate(const Canvas& c, double x, double y, double s, uint32_t colour)
{
    const uint32_t dark = assetgen::shade(colour, 0.45);
    c.rect(x + 0.12 * s, y + 0.3 * s, 0.76 * s, 0.62 * s, colour);
    // The planks run from corner to corner of the crate; the heap is drawn after them and so lies
    // over their upper ends.
    c.line({x + 0.12 * s, y + 0.3 * s}, {x + 0.88 * s, y + 0.92 * s}, dark, 0.06 * s);
    c.line({x + 0.88 * s, y + 0.3 * s}, {x + 0.12 * s, y + 0.92 * s}, dark, 0.06 * s);
    // Heaped to the top.
    c.disc(x + 0.35 * s, y + 0.26 * s, 0.14 * s, colour);
    c.disc(x + 0.62 * s, y + 0.22 * s, 0.16 * s, colour);
}

void swords(const Canvas& c, double x, double y, double s, uint32_t colour)
{
    c.line({x + 0.15 * s, y + 0.15 * s}, {x + 0.8 * s, y + 0.8 * s}, colour, 0.1 * s);
    c.line({x + 0.85 * s, y + 0.15 * s}, {x + 0.2 * s, y + 0.8 * s}, colour, 0.1 * s);
    // The guards cross the blades at right angles: this one has its middle at (0.74, 0.74), on the
    // first blade, the next at (0.26, 0.74), on the second.
    c.line({x + 0.6 * s, y + 0.88 * s}, {x + 0.88 * s, y + 0.6 * s}, colour, 0.08 * s);
    c.line({x + 0.12 * s, y + 0.6 * s}, {x + 0.4 * s, y + 0.88 * s}, colour, 0.08 * s);
}

void tower(const Canvas& c, double x, double y, double s, uint32_t colour)
{
    c.rect(x + 0.3 * s, y + 0.3 * s, 0.4 * s, 0.62 * s, colour);
    for (int i = 0; i < 3; ++i) {
        // The battlements start at 0.24, 0.44 and 0.64 and are 0.12 wide, so the outer ones end
        // flush with the bar below, which runs from 0.24 to 0.76 and ties them to the tower.
        c.rect(x + (0.24 + 0.2 * i) * s, y + 0.12 * s, 0.12 * s, 0.2 * s, colour);
    }
    c.rect(x + 0.24 * s, y + 0.26 * s, 0.52 * s, 0.08 * s, colour);
    c.rect(x + 0.44 * s, y + 0.46 * s, 0.12 * s, 0.16 * s, assetgen::shade(colour, 0.4));
}

void shield(const Canvas& c, double x, double y, double s, uint32_t colour)
{
    cairo_t* cr = c.cr();
    cairo_new_path(cr);
    cairo_move_to(cr, x + 0.15 * s, y + 0.12 * s);
    cairo_line_to(cr, x + 0.85 * s, y + 0.12 * s);
    // The two curves meet in the point at the bottom and mirror each other about the middle, which
    // makes the shield even.
    cairo_curve_to(cr, x + 0.85 * s, y + 0.6 * s, x + 0.7 * s, y + 0.8 * s, x + 0.5 * s, y + 0.95 * s);
    cairo_curve_to(cr, x + 0.3 * s, y + 0.8 * s, x + 0.15 * s, y + 0.6 * s, x + 0.15 * s, y + 0.12 * s);
    cairo_close_path(cr);
    c.setColour(colour);
    cairo_fill(cr);
    c.rect(x + 0.46 * s, y + 0.18 * s, 0.08 * s, 0.66 * s, assetgen::shade(colour, 0.5));
}

void mask(const Canvas& c, double x, double y, double s, uint32_t colour)
{
    c.ellipse(x + 0.5 * s, y + 0.45 * s, 0.42 * s, 0.2 * s, colour);
    const uint32_t dark = assetgen::shade(colour, 0.2);
    // The eye holes are painted in a shade of the same colour rather than cut out, so they look
    // the same on a dark disc and on a light marker.
    c.ellipse(x + 0.33 * s, y + 0.45 * s, 0.1 * s, 0.07 * s, dark);
    c.ellipse(x + 0.67 * s, y + 0.45 * s, 0.1 * s, 0.07 * s, dark);
    c.fill({{x + 0.3 * s, y + 0.62 * s}, {x + 0.7 * s, y + 0.62 * s}, {x + 0.5 * s, y + 0.92 * s}}, colour);
}

void eye(const Canvas& c, double x, double y, double s, uint32_t colour)
{
    c.ellipse(x + 0.5 * s, y + 0.5 * s, 0.44 * s, 0.26 * s, colour);
    c.disc(x + 0.5 * s, y + 0.5 * s, 0.17 * s, assetgen::shade(colour, 0.25));
    // The glint takes the outer colour again and must come after the pupil, which it lies on.
    c.disc(x + 0.56 * s, y + 0.44 * s, 0.05 * s, colour);
}

void frown(const Canvas& c, double x, double y, double s, uint32_t colour)
{
    c.disc(x + 0.5 * s, y + 0.5 * s, 0.42 * s, colour);
    const uint32_t dark = assetgen::shade(colour, 0.25);
    c.disc(x + 0.36 * s, y + 0.4 * s, 0.06 * s, dark);
    c.disc(x + 0.64 * s, y + 0.4 * s, 0.06 * s, dark);
    cairo_t* cr = c.cr();
    cairo_new_path(cr);
    // Angles grow clockwise here, so 1.2 to 1.8 pi is the upper part of the circle. The mouth's
    // middle is at y = 0.62 and its ends at about 0.70, which turns the corners down.
    cairo_arc(cr, x + 0.5 * s, y + 0.82 * s, 0.2 * s, 1.2 * kPi, 1.8 * kPi);
    c.setColour(dark);
    cairo_set_line_width(cr, 0.06 * s);
    cairo_stroke(cr);
}

void blockedPath(const Canvas& c, double x, double y, double s, uint32_t colour)
{
    // The road is narrow at the top and wide at the bottom to look as if it led away. The barrier
    // over it has a fixed red and ignores the colour passed in.
    c.fill({{x + 0.38 * s, y + 0.05 * s},
            {x + 0.62 * s, y + 0.05 * s},
            {x + 0.82 * s, y + 0.95 * s},
            {x + 0.18 * s, y + 0.95 * s}},
           colour);
    c.rect(x + 0.1 * s, y + 0.42 * s, 0.8 * s, 0.16 * s, assetgen::rgba(200, 40, 30));
}

void paw(const Canvas& c, double x, double y, double s, uint32_t colour)
{
    c.ellipse(x + 0.5 * s, y + 0.68 * s, 0.22 * s, 0.18 * s, colour);
    c.disc(x + 0.24 * s, y + 0.42 * s, 0.09 * s, colour);
    c.disc(x + 0.4 * s, y + 0.26 * s, 0.09 * s, colour);
    c.disc(x + 0.6 * s, y + 0.26 * s, 0.09 * s, colour);
    c.disc(x + 0.76 * s, y + 0.42 * s, 0.09 * s, colour);
}

void cartBag(const Canvas& c, double x, double y, double s, uint32_t colour)
{
    // A merchant's sack with a coin.
    c.fill({{x + 0.35 * s, y + 0.2 * s},
            {x + 0.65 * s, y + 0.2 * s},
            {x + 0.9 * s, y + 0.85 * s},
            {x + 0.1 * s, y + 0.85 * s}},
           colour);
    c.rect(x + 0.34 * s, y + 0.12 * s, 0.32 * s, 0.1 * s, assetgen::shade(colour, 0.6));
    // The coin's gold is fixed too, so it stands out from the sack in whatever colour the sack is
    // drawn.
    c.disc(x + 0.5 * s, y + 0.58 * s, 0.15 * s, assetgen::rgba(250, 210, 70));
}

void hammer(const Canvas& c, double x, double y, double s, uint32_t colour)
{
    c.line({x + 0.2 * s, y + 0.85 * s}, {x + 0.62 * s, y + 0.38 * s}, colour, 0.1 * s);
    c.fill({{x + 0.45 * s, y + 0.22 * s},
            {x + 0.68 * s, y + 0.08 * s},
            {x + 0.92 * s, y + 0.32 * s},
            {x + 0.78 * s, y + 0.55 * s}},
           colour);
}

void exclamation(const Canvas& c, double x, double y, double s, uint32_t colour)
{
    // The stroke tapers from 0.2 to 0.1 of the square and stops at 0.66; the dot starts at 0.73,
    // so the two stay apart at small sizes.
    c.fill({{x + 0.4 * s, y + 0.1 * s},
            {x + 0.6 * s, y + 0.1 * s},
            {x + 0.55 * s, y + 0.66 * s},
            {x + 0.45 * s, y + 0.66 * s}},
           colour);
    c.disc(x + 0.5 * s, y + 0.82 * s, 0.09 * s, colour);
}

// A rolled parchment: the quest's scroll.
void scroll(const Canvas& c, double x, double y, double s, uint32_t colour)
{
    c.rect(x + 0.2 * s, y + 0.15 * s, 0.6 * s, 0.7 * s, colour);
    c.ellipse(x + 0.5 * s, y + 0.15 * s, 0.36 * s, 0.09 * s, colour);
    c.ellipse(x + 0.5 * s, y + 0.85 * s, 0.36 * s, 0.09 * s, colour);
    const uint32_t ink = assetgen::shade(colour, 0.45);
    for (int i = 0; i < 3; ++i) {
        // The three lines of writing start at 0.32, 0.46 and 0.6, between the rolled ends.
        c.rect(x + 0.3 * s, y + (0.32 + 0.14 * i) * s, 0.4 * s, 0.05 * s, ink);
    }
}

void tick(const Canvas& c, double x, double y, double s, uint32_t colour)
{
    c.fill({{x + 0.08 * s, y + 0.52 * s},
            {x + 0.22 * s, y + 0.4 * s},
            {x + 0.4 * s, y + 0.6 * s},
            {x + 0.78 * s, y + 0.12 * s},
            {x + 0.92 * s, y + 0.24 * s},
            {x + 0.4 * s, y + 0.86 * s}},
           colour);
}

void xMark(const Canvas& c, double x, double y, double s, uint32_t colour)
{
    c.line({x + 0.15 * s, y + 0.15 * s}, {x + 0.85 * s, y + 0.85 * s}, colour, 0.2 * s);
    c.line({x + 0.85 * s, y + 0.15 * s}, {x + 0.15 * s, y + 0.85 * s}, colour, 0.2 * s);
}

void hourglass(const Canvas& c, double x, double y, double s, uint32_t colour)
{
    c.rect(x + 0.15 * s, y + 0.05 * s, 0.7 * s, 0.1 * s, colour);
    c.rect(x + 0.15 * s, y + 0.85 * s, 0.7 * s, 0.1 * s, colour);
    // One outline for both bulbs: it narrows to 0.08 of the square at the waist and widens again.
    // The corners must keep this order, or the sides would cross.
    c.fill({{x + 0.22 * s, y + 0.15 * s},
            {x + 0.78 * s, y + 0.15 * s},
            {x + 0.54 * s, y + 0.5 * s},
            {x + 0.78 * s, y + 0.85 * s},
            {x + 0.22 * s, y + 0.85 * s},
            {x + 0.46 * s, y + 0.5 * s}},
           colour);
}

void flag(const Canvas& c, double x, double y, double s, uint32_t colour)
{
    c.rect(x + 0.2 * s, y + 0.05 * s, 0.08 * s, 0.9 * s, colour);
    c.fill({{x + 0.28 * s, y + 0.08 * s}, {x + 0.88 * s, y + 0.28 * s}, {x + 0.28 * s, y + 0.5 * s}}, colour);
}

// Two silhouettes in one square: the second small in the upper right corner over a dark halo. The
// lower right corner stays free for the count a notification writes there.
Shape withBadge(Shape main, Shape badge, uint32_t badgeColour)
{
    // The shapes are captured by value, because the result is kept in the tables long after the
    // arguments are gone.
    return [main, badge, badgeColour](const Canvas& c, double x, double y, double s, uint32_t colour) {
        // The main shape is drawn first at 0.86 of its size, moved down and slightly left. The
        // halo then clears a round spot, and the badge's square, from 0.55 to 0.97 across and 0.03
        // to 0.45 down, has the same centre as the halo. In a 28 pixel icon the badge is about 12
        // pixels wide.
        main(c, x - 0.06 * s, y + 0.18 * s, s * 0.86, colour);
        c.disc(x + 0.76 * s, y + 0.24 * s, 0.26 * s, assetgen::rgba(45, 35, 28));
        badge(c, x + 0.55 * s, y + 0.03 * s, 0.42 * s, badgeColour);
    };
}

// An empty shape marks a research key, which the generator draws with research instead of the
// usual pair of icons.
struct TicketArt {
    const char* key;
    Shape shape;
    uint32_t colour;
};

const std::vector<TicketArt>& ticketArt()
{
    // Built once at the first call and then shared by reference. The key becomes part of two frame
    // names, so it has to match the ticket's key letter for letter.
    static const std::vector<TicketArt> table = {
        {"burning", flame, rgba(250, 140, 30)},
        {"smouldering", smoke, rgba(170, 165, 160)},
        {"building_collapsed", rubble, rgba(150, 120, 90)},
        {"decaying", brokenHouse, rgba(210, 170, 110)},
        {"decayed", withBadge(brokenHouse, cross, rgba(230, 60, 50)), rgba(200, 150, 100)},
        {"unit_no_home", house, rgba(235, 205, 150)},
        {"unit_no_path", blockedPath, rgba(200, 180, 140)},
        {"unit_left_town", personAway, rgba(230, 200, 160)},
        {"missing_worker", person, rgba(150, 170, 240)},
        {"missing_medicus", cross, rgba(235, 60, 50)},
        {"plague", drop, rgba(140, 200, 70)},
        {"infected_building", withBadge(house, drop, rgba(120, 200, 70)), rgba(220, 200, 160)},
        {"plague_left", withBadge(skull, drop, rgba(120, 200, 70)), rgba(235, 230, 215)},
        {"hunter_no_prey", paw, rgba(170, 120, 70)},
        {"global_stock_full", crate, rgba(200, 150, 80)},
        {"building_stock_full", withBadge(house, crate, rgba(200, 150, 80)), rgba(220, 200, 160)},
        {"global_happiness_down", frown, rgba(250, 210, 80)},
        {"raid_in_progress", swords, rgba(220, 220, 230)},
        {"raid_battle", withBadge(swords, shield, rgba(90, 140, 230)), rgba(240, 190, 90)},
        {"raid_bandits_won", mask, rgba(90, 80, 70)},
        {"raid_soldiers_won", shield, rgba(80, 130, 220)},
        {"raid_bandit_discovered", eye, rgba(230, 220, 200)},
        {"missing_watchtower", tower, rgba(170, 160, 150)},
        {"quest_new", withBadge(scroll, exclamation, rgba(250, 215, 80)), rgba(240, 220, 170)},
        {"quest_finished", withBadge(scroll, tick, rgba(110, 210, 90)), rgba(240, 220, 170)},
        {"quest_failed", withBadge(scroll, xMark, rgba(230, 70, 50)), rgba(240, 220, 170)},
        {"quest_timer_positive", hourglass, rgba(110, 180, 240)},
        {"quest_timer_negative", withBadge(hourglass, exclamation, rgba(240, 90, 50)), rgba(240, 150, 60)},
        {"modifier_icon_questmarker", flag, rgba(240, 200, 80)},
        {"research_in_progress", nullptr, 0},
        {"research_finished", nullptr, 0},
    };
    return table;
}

// The list icon: the silhouette on a dark disc with a light rim.
Raster listIcon(const Shape& shape, uint32_t colour)
{
    Canvas c(48, 48);
    c.disc(24.0, 24.0, 23.0, rgba(240, 225, 190));
    c.disc(24.0, 24.0, 20.5, rgba(45, 35, 28));
    // The square runs from 10 to 38 and is centred in the disc. Its corners are about 19.8 pixels
    // from the centre, inside the dark disc's 20.5, so no shape that keeps to its square touches
    // the rim.
    shape(c, 10.0, 10.0, 28.0, colour);
    return c.toRaster();
}

// The map icon: the silhouette in a speech-bubble marker pointing down at the building.
Raster mapIcon(const Shape& shape, uint32_t colour)
{
    Canvas c(48, 48);
    const uint32_t rim = rgba(35, 28, 22);
    // The pointer is drawn before the plates and starts at y = 38, two pixels above the rim
    // plate's lower edge, so both merge into one bubble with its tip at 47.
    c.fill({{17.0, 38.0}, {31.0, 38.0}, {24.0, 47.0}}, rim);
    roundedRect(c, 2.0, 2.0, 44.0, 38.0, 9.0);
    c.setColour(rim);
    cairo_fill(c.cr());
    roundedRect(c, 5.0, 5.0, 38.0, 32.0, 7.0);
    c.setColour(rgba(250, 240, 215));
    cairo_fill(c.cr());
    // The plate is light, so the shape gets a shade of its colour; its square ends at y = 35,
    // above the plate's lower edge at 37.
    shape(c, 11.0, 7.0, 28.0, assetgen::shade(colour, 0.8));
    return c.toRaster();
}

// The needs and desires of the economy, the ones with a capacity, and the badge of each kind of
// key built from them or from a resource.
const std::vector<std::string>& satisfactionNames()
{
    // These names end up in frame names and in icon keys, so a spelling changed here changes both.
    static const std::vector<std::string> names = {
        "food",   "water",   "decay",  "deco",  "market", "entertainment",  "religion",
        "cloths", "jewelry", "tavern", "juice", "brew",   "tavern_complete"};
    return names;
}

const std::vector<std::string>& capacityNames()
{
    // Each of these four is also in the list above, so such a need gets a frame for being unmet
    // and another for being full.
    static const std::vector<std::string> names = {"market", "entertainment", "religion", "tavern"};
    return names;
}

void emptyMark(const Canvas& c, double x, double y, double s, uint32_t colour)
{
    // A hollow ring with a slash: nothing left.
    cairo_t* cr = c.cr();
    c.setColour(colour);
    cairo_set_line_width(cr, 0.14 * s);
    cairo_new_path(cr);
    cairo_arc(cr, x + 0.5 * s, y + 0.5 * s, 0.36 * s, 0, 2 * kPi);
    cairo_stroke(cr);
    // The slash ends about 0.4 from the centre, within the ring's band of 0.29 to 0.43, so it
    // joins the ring without sticking out.
    c.line({x + 0.22 * s, y + 0.78 * s}, {x + 0.78 * s, y + 0.22 * s}, colour, 0.14 * s);
}

void plusMark(const Canvas& c, double x, double y, double s, uint32_t colour)
{
    // Thinner bars than those of cross, which keeps the two signs apart at badge size.
    c.rect(x + 0.4 * s, y + 0.1 * s, 0.2 * s, 0.8 * s, colour);
    c.rect(x + 0.1 * s, y + 0.4 * s, 0.8 * s, 0.2 * s, colour);
}

void sickle(const Canvas& c, double x, double y, double s, uint32_t colour)
{
    cairo_t* cr = c.cr();
    cairo_new_path(cr);
    cairo_arc(cr, x + 0.5 * s, y + 0.45 * s, 0.38 * s, -kPi, 0.1);
    // The inner edge runs back against the first arc around a centre shifted to the right and
    // down. The blade is therefore about 0.19 wide at the handle and about 0.06 at the far end.
    cairo_arc_negative(cr, x + 0.56 * s, y + 0.5 * s, 0.26 * s, 0.1, -kPi + 0.3);
    cairo_close_path(cr);
    c.setColour(colour);
    cairo_fill(cr);
    c.line({x + 0.2 * s, y + 0.55 * s}, {x + 0.12 * s, y + 0.92 * s}, colour, 0.12 * s);
}

// The glyph of a key of the icon table, light in its own tint so that it reads on the dark disc;
// the goods badge where the key has no glyph or the icon set is not loaded.
Raster lightGlyph(const std::string& iconKey, int size)
{
    const assetgen::IconEntry* entry = assetgen::findIconEntry(iconKey);
    Raster glyph;
    std::string error;
    // The order of the tests matters: the entry may be missing and its icon may be null, and both
    // are checked before the renderer gets them.
    if (entry && entry->icon && assetgen::gameIcons().loaded() &&
        assetgen::gameIcons().render(entry->icon, size,
                                     assetgen::mix(entry->colour, rgba(255, 255, 255), 0.55), glyph, error)) {
        return glyph;
    }
    return assetgen::paintGoodsIcon(iconKey, size, size);
}

// The glyph of a key of the icon table in the list disc or the map marker, with a large badge in
// its upper right corner (in the list disc the lower right one takes the notification's count).
Raster badgedIcon(const std::string& iconKey, const Shape& badge, uint32_t badgeColour, bool map)
{
    // A shape that draws nothing, so that listIcon and mapIcon yield their empty plates. The
    // colour 0 passed along has no effect.
    const Shape none = [](const Canvas&, double, double, double, uint32_t) {};
    Canvas c(48, 48);
    c.drawRaster(map ? mapIcon(none, 0) : listIcon(none, 0), 0.0, 0.0);
    if (map) {
        // The marker's light inside: the glyph in its own colour.
        const assetgen::IconEntry* entry = assetgen::findIconEntry(iconKey);
        Raster glyph;
        std::string error;
        if (entry && entry->icon && assetgen::gameIcons().loaded() &&
            assetgen::gameIcons().render(entry->icon, 24, entry->colour, glyph, error)) {
            // The glyph covers 7 to 31 across and 6 to 30 down, inside the marker's light plate;
            // the fallback takes the same place and size.
            c.drawRaster(glyph, 7.0, 6.0);
        } else {
            c.drawRaster(assetgen::paintGoodsIcon(iconKey, 24, 24), 7.0, 6.0);
        }
    } else {
        // In the list disc the glyph sits low and to the left, from 6 to 32 across and 14 to 40
        // down, to make room for the badge above.
        c.drawRaster(lightGlyph(iconKey, 26), 6.0, 14.0);
    }
    // The badge's dark disc is centred at x = 33, with y = 14 in the list and y = 25 on the map,
    // and has a radius of 13. It is drawn after the glyph and covers part of it; the badge's 20
    // pixel square shares its centre.
    const double bx = 22.0;
    const double by = map ? 14.0 : 3.0;
    c.disc(bx + 11.0, by + 11.0, 13.0, rgba(45, 35, 28));
    badge(c, bx + 1.0, by + 1.0, 20.0, badgeColour);
    return c.toRaster();
}

// Strings are held by value because the keys are put together at run time. The colour belongs to
// the badge, and an empty icon key tells the generator to draw the watchtower in place of a glyph.
struct RuntimeKeyArt {
    std::string key;
    std::string iconKey;
    Shape badge;
    uint32_t colour;
};

// Every key a ticket builds at run time: "need_unsatisfied_<need>", "<need>_capacity_full",
// "missing_resource_<id>", "missing_harvest_<id>", "mine_empty_<id>", "mine_refilled_<id>" and the
// guard tower's missing barracks.
std::vector<RuntimeKeyArt> runtimeKeyArt()
{
    std::vector<RuntimeKeyArt> art;
    for (const std::string& need : satisfactionNames()) {
        // The tavern's whole visit (its three desires together) shows the tavern's stool.
        const std::string icon =
            need == "tavern_complete" ? std::string("modifier_icon_tavern") : "wish_" + need;
        // For "food" this gives the key "need_unsatisfied_food" with the icon "wish_food".
        art.push_back({"need_unsatisfied_" + need, icon, frown, rgba(250, 120, 60)});
    }
    for (const std::string& need : capacityNames()) {
        // Here the need comes first in the key, as in "market_capacity_full"; the person stands
        // for the visitors.
        art.push_back({need + "_capacity_full", "wish_" + need, person, rgba(250, 200, 80)});
    }
    for (const std::string& id : assetgen::resourceIds()) {
        const std::string icon = "res_" + id;
        // One resource adds four keys that share a glyph and differ in badge and colour. With the
        // 13 needs, the four capacities and the barracks, n resources make 18 + 4n keys and twice
        // as many frames.
        art.push_back({"missing_resource_" + id, icon, exclamation, rgba(240, 70, 50)});
        art.push_back({"missing_harvest_" + id, icon, sickle, rgba(240, 190, 60)});
        art.push_back({"mine_empty_" + id, icon, emptyMark, rgba(240, 70, 50)});
        art.push_back({"mine_refilled_" + id, icon, plusMark, rgba(90, 200, 80)});
    }
    // There is no icon key for this one, so the badge goes onto a tower.
    art.push_back({"missing_building_barracks", "", swords, rgba(220, 220, 230)});
    return art;
}

Raster research(bool finished, bool map)
{
    const Shape mark = [finished](const Canvas& c, double x, double y, double s, uint32_t colour) {
        // A flask, bubbling while in progress, with a tick when finished.
        c.fill({{x + 0.4 * s, y + 0.1 * s},
                {x + 0.6 * s, y + 0.1 * s},
                {x + 0.6 * s, y + 0.4 * s},
                {x + 0.88 * s, y + 0.92 * s},
                {x + 0.12 * s, y + 0.92 * s},
                {x + 0.4 * s, y + 0.4 * s}},
               colour);
        // The liquid's colour is what tells the two states apart: green when finished, blue
        // before.
        const uint32_t liquid = finished ? rgba(80, 190, 80) : rgba(90, 160, 240);
        c.fill({{x + 0.26 * s, y + 0.65 * s},
                {x + 0.74 * s, y + 0.65 * s},
                {x + 0.86 * s, y + 0.9 * s},
                {x + 0.14 * s, y + 0.9 * s}},
               liquid);
    };
    return map ? mapIcon(mark, rgba(230, 230, 240)) : listIcon(mark, rgba(230, 230, 240));
}

// The rim is a full plate with the fill laid over it, not a stroke. The fill is inset two pixels
// more and its radius is two smaller, so the rim stays equally thick around the corners; the
// radius passed in must be larger than two.
Raster background9(int w, int h, uint32_t fill, uint32_t rim, double radius)
{
    Canvas c(w, h);
    roundedRect(c, 0.5, 0.5, w - 1.0, h - 1.0, radius);
    c.setColour(rim);
    cairo_fill(c.cr());
    roundedRect(c, 2.5, 2.5, w - 5.0, h - 5.0, radius - 2.0);
    c.setColour(fill);
    cairo_fill(c.cr());
    return c.toRaster();
}

Raster innerGlow()
{
    Canvas c(48, 48);
    for (int i = 0; i < 8; ++i) {
        roundedRect(c, 1.0 + i, 1.0 + i, 46.0 - 2 * i, 46.0 - 2 * i, 10.0);
        // Eight outlines step inwards by one pixel while their alpha falls from 0.16 to 0.02. The
        // strokes are 1.5 pixels wide and overlap, which hides the steps.
        c.setColour(rgba(255, 255, 255), 0.16 * (1.0 - i / 8.0));
        cairo_set_line_width(c.cr(), 1.5);
        cairo_stroke(c.cr());
    }
    return c.toRaster();
}

Raster bottomEdge()
{
    Canvas c(64, 16);
    cairo_pattern_t* fade = cairo_pattern_create_linear(0, 0, 0, 16);
    // Both stops have the same dark colour and differ in alpha, from clear at the top to 0.85 at
    // the bottom, so the fade has no tinted band.
    cairo_pattern_add_color_stop_rgba(fade, 0.0, 0.1, 0.08, 0.06, 0.0);
    cairo_pattern_add_color_stop_rgba(fade, 1.0, 0.1, 0.08, 0.06, 0.85);
    cairo_rectangle(c.cr(), 0, 0, 64, 16);
    cairo_set_source(c.cr(), fade);
    cairo_fill(c.cr());
    // The context holds its own reference to the pattern; this gives back the one from its
    // creation, which would otherwise leak.
    cairo_pattern_destroy(fade);
    for (int i = 0; i < 3; ++i) {
        // The dots stand at x = 20, 32 and 44, evenly around the middle of the 64 pixel strip.
        c.disc(20.0 + 12.0 * i, 11.0, 2.2, rgba(240, 225, 190));
    }
    return c.toRaster();
}

// The right-hand wedge of the quick menu: a quarter ring around the menu's centre, 80 x 120.
Raster quickMenuWedge()
{
    Canvas c(84, 128);
    cairo_t* cr = c.cr();
    // The centre lies 13 pixels left of the canvas, so the outer arc reaches x = 82 and its
    // outline still fits into the 84 pixels.
    const double cx = -13.0;
    const double cy = 64.0;
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, 95.0, -kPi / 4 + 0.04, kPi / 4 - 0.04);
    // The inner arc runs backwards, so the path goes around the ring's piece without crossing
    // itself. It is trimmed by 0.1 rad at radius 45 and the outer one by 0.04 at 95, about four
    // pixels each, which keeps the gap to the diagonals nearly even.
    cairo_arc_negative(cr, cx, cy, 45.0, kPi / 4 - 0.1, -kPi / 4 + 0.1);
    cairo_close_path(cr);
    c.setColour(rgba(40, 32, 26, 230));
    // Keeps the path for the outline; a plain fill would clear it and the stroke would draw
    // nothing.
    cairo_fill_preserve(cr);
    c.setColour(rgba(240, 225, 190));
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    return c.toRaster();
}

Raster plainIcon(const Shape& shape, uint32_t colour, int size)
{
    Canvas c(size, size);
    // Leaves a margin of 8 percent on each side: a 40 pixel icon draws its shape in a square of
    // 33.6 pixels at 3.2.
    shape(c, size * 0.08, size * 0.08, size * 0.84, colour);
    return c.toRaster();
}

Raster arrow()
{
    Canvas c(32, 48);
    // The fourth point, at (12, 24), cuts a notch into the back, so the figure reads as an
    // arrowhead pointing right.
    c.fillStroke({{6.0, 4.0}, {28.0, 24.0}, {6.0, 44.0}, {12.0, 24.0}}, rgba(245, 230, 195), rgba(40, 30, 22),
                 2.0);
    return c.toRaster();
}

bool generateNotificationArt(assetgen::Context& ctx)
{
    // The order of this list decides the places in the sheet, and the lists of frames and places
    // are later read by the same index.
    std::vector<std::pair<std::string, Raster>> frames;
    frames.emplace_back("notification_background.png",
                        background9(48, 48, rgba(60, 48, 38, 235), rgba(235, 220, 185), 10.0));
    frames.emplace_back("glow_inner.png", innerGlow());
    frames.emplace_back("notification_area_bottom.png", bottomEdge());
    frames.emplace_back("icon_exclamation_mark.png", listIcon(exclamation, rgba(250, 215, 80)));
    frames.emplace_back("subcat_icon_stock_merchant.png", plainIcon(cartBag, rgba(190, 140, 80), 48));
    for (const TicketArt& art : ticketArt()) {
        const std::string key = art.key;
        // Tests for the empty shape before it could be called: calling an empty std::function
        // throws.
        if (!art.shape) {
            // The research list icons are in the research sheet.
            frames.emplace_back("notification_building_" + key + ".png",
                                research(key == "research_finished", true));
            continue;
        }
        frames.emplace_back("notification_ui_" + key + ".png", listIcon(art.shape, art.colour));
        frames.emplace_back("notification_building_" + key + ".png", mapIcon(art.shape, art.colour));
    }
    for (const RuntimeKeyArt& art : runtimeKeyArt()) {
        if (art.iconKey.empty()) {
            // The entry's colour goes to the badge; the tower itself gets the same grey as in the
            // "missing_watchtower" ticket.
            const Shape shape = withBadge(tower, art.badge, art.colour);
            frames.emplace_back("notification_ui_" + art.key + ".png", listIcon(shape, rgba(170, 160, 150)));
            frames.emplace_back("notification_building_" + art.key + ".png",
                                mapIcon(shape, rgba(170, 160, 150)));
            continue;
        }
        frames.emplace_back("notification_ui_" + art.key + ".png",
                            badgedIcon(art.iconKey, art.badge, art.colour, false));
        frames.emplace_back("notification_building_" + art.key + ".png",
                            badgedIcon(art.iconKey, art.badge, art.colour, true));
    }
    frames.emplace_back("quickmenu_bg.png", quickMenuWedge());
    // These lambdas fix the plus flag, which turns personMark into two shapes that plainIcon can
    // take.
    const Shape deassign = [](const Canvas& c, double x, double y, double s, uint32_t k) {
        personMark(c, x, y, s, k, false);
    };
    const Shape assign = [](const Canvas& c, double x, double y, double s, uint32_t k) {
        personMark(c, x, y, s, k, true);
    };
    frames.emplace_back("quickmenu_icon_workerslots_deassign.png",
                        plainIcon(deassign, rgba(240, 225, 190), 40));
    frames.emplace_back("quickmenu_icon_workerslots_assign.png", plainIcon(assign, rgba(240, 225, 190), 40));
    frames.emplace_back("quickmenu_icon_follow.png", plainIcon(eye, rgba(240, 225, 190), 40));
    frames.emplace_back("quickmenu_icon_repair.png", plainIcon(hammer, rgba(240, 225, 190), 40));
    frames.emplace_back("follow_menu_arrow.png", arrow());
    // The slot behind a person's portrait in the follow view's strip.
    frames.emplace_back("context_workerslot.png",
                        background9(56, 56, rgba(62, 50, 40, 235), rgba(200, 180, 140), 8.0));

    // One column of cells as tall as the tallest frame, packed in rows of kSheetWidth pixels.
    std::ostringstream xml;
    int x = 0;
    int y = 0;
    int rowHeight = 0;
    std::vector<std::pair<int, int>> places;
    for (const auto& frame : frames) {
        // A row is closed when the next frame would pass the right edge; an exact fit stays. The
        // first row shows it: twenty frames of 48 and the 64 pixel edge strip fill 1024, and the
        // next frame starts at x = 0, y = 48.
        if (x + frame.second.width > kSheetWidth) {
            x = 0;
            y += rowHeight;
            rowHeight = 0;
        }
        places.emplace_back(x, y);
        x += frame.second.width;
        // The tallest frame sets the row's height and so the start of the next row; shorter frames
        // leave room below them.
        rowHeight = std::max(rowHeight, frame.second.height);
    }
    int height = 64;
    // The open last row is not yet in y, so its height is added here. The sheet's height doubles
    // from 64 until it is enough: 500 used pixels give 512.
    while (height < y + rowHeight) {
        height *= 2;
    }
    Raster sheet(kSheetWidth, height, 0);
    xml << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    xml << "<TextureAtlas imagePath=\"notifications.png\" width=\"" << sheet.width << "\" height=\""
        << sheet.height << "\">\n";
    for (std::size_t i = 0; i < frames.size(); ++i) {
        sheet.blit(frames[i].second, places[i].first, places[i].second);
        // The names go into the XML without escaping, so keys must not contain quotes, ampersands
        // or angle brackets.
        xml << "    <sprite n=\"" << frames[i].first << "\" x=\"" << places[i].first << "\" y=\""
            << places[i].second << "\" w=\"" << frames[i].second.width << "\" h=\"" << frames[i].second.height
            << "\"/>\n";
    }
    xml << "</TextureAtlas>\n";
    // The index is written after the image, and not at all if the image fails. The image path
    // inside the XML has no folder, since both lie in the same one.
    return ctx.writePng("images/hud/notifications.png", sheet) &&
           ctx.writeText("images/hud/notifications.xml", xml.str());
}

} // namespace

ASSETGEN_REGISTER("notification_art", generateNotificationArt);

namespace assetgen::shared {

// Stands outside the unnamed namespace so that other sources can call it, yet still reaches
// background9 above. The panel gets a two pixel rim with corner radii of 12 outside and 10 inside.
Raster paintGroupSelectionBackground()
{
    return background9(64, 64, rgba(50, 40, 32, 225), rgba(235, 220, 185), 12.0);
}

} // namespace assetgen::shared

/*
 * Paints small figures from simple vector shapes: townsfolk with their hats and goods, pets, wild
 * animals, a merchant at his counter and round portraits. Each painter opens a canvas of the asked
 * size, paints from back to front so that later shapes cover earlier ones, and returns the raster;
 * nothing is kept between calls. A townsperson's body and hat are separate pictures that both take
 * their joints from the same pose function, so they line up only when asked for with the same
 * animation, direction, frame and size. The worker and the falling animal are built by painting
 * another figure first and placing its raster on a new canvas.
 */
#include "tools/assetgen/FigureArt.h"

#include "tools/assetgen/Canvas.h"

#include <cmath>

namespace assetgen {

namespace {

constexpr uint32_t kSkin = rgba(236, 196, 156);
// Slightly see-through, so outlines blend with the colour beneath them.
constexpr uint32_t kLine = rgba(40, 28, 20, 220);
constexpr uint32_t kWood = rgba(120, 80, 42);
constexpr uint32_t kMetal = rgba(196, 200, 210);

// Numbers the directions for the painters below. 0 shows the back of the head, 1 to 3 turn to the
// left, and 4 takes every other string, so an unknown direction is drawn like a figure facing the
// viewer with its tool on the right.
int directionIndex(const std::string& d)
{
    if (d == "n") {
        return 0;
    }
    if (d == "nw") {
        return 1;
    }
    if (d == "w") {
        return 2;
    }
    if (d == "sw") {
        return 3;
    }
    return 4;
}

// The joints of a figure in pixels, with y growing downwards. The swings and the lean are sideways
// offsets, except that the complaining pose uses armSwing as the height of the raised hands.
struct Body {
    double cx, headY, headR, shoulderY, hipY, footY, lean;
    double legSwing, armSwing;
    bool lying;
};

// Works out the joints for one frame. Animations are told apart by how their names begin, apart
// from "complain" and "idle", which must match exactly; an unknown name keeps the plain standing
// pose.
Body pose(const std::string& animation, int frame, int w, int h)
{
    Body b{};
    // The proportions are laid out for a figure 24 pixels high and scale with the height alone: at
    // h = 48, s is 2 and the head's centre lies at 9. The width only sets the middle line.
    const double s = h / 24.0;
    b.cx = w * 0.5;
    b.headR = 2.7 * s;
    b.headY = 4.5 * s;
    b.shoulderY = 8.5 * s;
    b.hipY = 16.0 * s;
    b.footY = h - 0.8;
    // A walking cycle takes eight frames: frame 2 is a quarter turn with the legs at full swing,
    // and frame 8 equals frame 0.
    const double phase = frame * 2.0 * M_PI / 8.0;
    if (animation.rfind("walk", 0) == 0 || animation.rfind("carry", 0) == 0) {
        b.legSwing = std::sin(phase) * 2.2 * s;
        // The minus sets the arms against the legs.
        b.armSwing = -std::sin(phase) * 1.6 * s;
        // The absolute value lifts the body twice per cycle, each time the legs are furthest
        // apart. footY is left alone, so the feet stay on the ground while head, shoulders and
        // hips rise.
        const double bob = std::abs(std::sin(phase)) * 0.6 * s;
        b.headY -= bob;
        b.shoulderY -= bob;
        b.hipY -= bob;
    } else if (animation.rfind("work", 0) == 0) {
        // Two frames to one side, two to the other: frames 0 and 1 give -3 * s, frames 2 and 3
        // give +3 * s. The lean takes the same sign, so the body follows the stroke.
        b.armSwing = (frame % 4 < 2 ? -1.0 : 1.0) * 3.0 * s;
        b.lean = (frame % 4 < 2 ? -0.6 : 0.6) * s;
    } else if (animation.rfind("pickup", 0) == 0) {
        // Frames 1 and 2 of every four are the deep part of the stoop. The hips stay where they
        // are, so the torso shortens and the shoulders shift by 0.4 of the drop.
        const double down = (frame % 4 == 1 || frame % 4 == 2) ? 3.0 * s : 1.0 * s;
        b.headY += down;
        b.shoulderY += down;
        b.lean = down * 0.4;
    } else if (animation == "complain") {
        // Here the value is a height above the shoulders, alternating between 2 * s and 4 * s,
        // which makes the raised arms shake.
        b.armSwing = (frame % 2 ? 4.0 : 2.0) * s;
    } else if (animation.rfind("ko", 0) == 0) {
        b.lying = true;
    } else if (animation == "idle") {
        b.headY += (frame % 4 == 2 ? 0.4 : 0.0) * s;
    }
    return b;
}

// The tool or garment a job shows.
void jobProp(const Canvas& c, const std::string& job, const Body& b, int dir, int w, int h, double swing)
{
    // Repeats the scale from pose, so that the tool grows with the body. A job without a branch
    // below, such as the monk, gets no tool.
    const double s = h / 24.0;
    // The tool hand is on the right only for direction 4, otherwise on the left. It follows a part
    // of the arm's swing and rises a little with it: at s = 1, a work frame with armSwing -3 moves
    // the hand 0.9 to the left and 0.6 up.
    const double hand = b.cx + (dir == 4 ? 3.0 : -3.0) * s + b.armSwing * 0.3;
    const double handY = b.shoulderY + 5.0 * s - std::abs(b.armSwing) * 0.2;
    if (job == "soldier" || job == "sheriff") {
        // A spear or a staff.
        c.line({hand, handY + 3 * s}, {hand + swing * 0.3, 0.5}, job == "soldier" ? kWood : rgba(90, 60, 30),
               0.9);
        if (job == "soldier") {
            c.fill(
                {{hand + swing * 0.3 - 1.0, 2.2}, {hand + swing * 0.3, 0.0}, {hand + swing * 0.3 + 1.0, 2.2}},
                kMetal);
            // Shield on the other arm.
            c.ellipse(b.cx + (dir == 4 ? -2.6 : 2.2) * s, b.shoulderY + 4 * s, 2.2 * s, 3.0 * s,
                      rgba(180, 40, 40));
        } else {
            c.disc(b.cx + 1.2 * s, b.shoulderY + 2.5 * s, 0.9 * s, rgba(250, 210, 60));
        }
    } else if (job == "lumberjack") {
        // The handle's far end and the blade carry the same swing while the hand end doesn't, so
        // the axe pivots about the hand. At s = 1 the tip moves from 0.5 left of the hand to 5.5
        // right of it.
        c.line({hand, handY}, {hand + 2.5 * s + swing, handY - 5 * s}, kWood, 0.9);
        c.fill({{hand + 2.5 * s + swing, handY - 5 * s},
                {hand + 4.5 * s + swing, handY - 6 * s},
                {hand + 4 * s + swing, handY - 3.5 * s}},
               kMetal);
    } else if (job == "craftsman") {
        c.line({hand, handY}, {hand + 1.5 * s + swing, handY - 4 * s}, kWood, 0.9);
        c.rect(hand + 0.5 * s + swing, handY - 5 * s, 2.5 * s, 1.4 * s, rgba(90, 90, 100));
    } else if (job == "farmer") {
        // The shaft stands on the ground at footY and only its top moves. The three prongs start
        // from that moved top and spread slightly, from 0.9 to 1.1 pixels apart.
        c.line({hand, b.footY}, {hand + swing * 0.3, handY - 7 * s}, kWood, 0.8);
        for (int i = -1; i <= 1; ++i) {
            c.line({hand + swing * 0.3 + i * 0.9, handY - 7 * s},
                   {hand + swing * 0.3 + i * 1.1, handY - 9 * s}, kMetal, 0.5);
        }
    } else if (job == "hunter" || job == "interceptor") {
        // A bow.
        cairo_new_path(c.cr());
        // The arc spans 1.2 radians either side of the +x axis, so the bow bulges to the right in
        // every direction. Without the fresh path above, cairo would join the arc to a point left
        // over from earlier drawing.
        cairo_arc(c.cr(), hand - 1.0 * s, handY - 1 * s, 4.0 * s, -1.2, 1.2);
        c.setColour(kWood);
        cairo_set_line_width(c.cr(), 0.8);
        cairo_stroke(c.cr());
    } else if (job == "miller") {
        c.ellipse(b.cx - 2.5 * s, b.shoulderY - 0.5 * s, 2.8 * s, 2.0 * s, rgba(245, 240, 220));
    } else if (job == "juicer") {
        c.fillStroke({{hand - 2 * s, handY},
                      {hand + 2 * s, handY},
                      {hand + 1.5 * s, handY + 3 * s},
                      {hand - 1.5 * s, handY + 3 * s}},
                     rgba(170, 120, 60), kLine, 0.4);
        c.disc(hand - 0.5 * s, handY, 0.8 * s, rgba(120, 40, 120));
    } else if (job == "bandit") {
        c.line({hand, handY}, {hand + 2 * s + swing, handY - 5 * s}, rgba(90, 60, 30), 1.6);
    }
}

} // namespace

// Paints a townsperson without the separate hat. The order matters: legs go under the tunic, the
// face under the hair, and the tool is last so that it lies over the body. Skin comes from the
// fixed colour here, while paintPortrait takes it as an argument.
Raster paintTownieBody(const std::string& job, uint32_t clothing, const std::string& animation,
                       const std::string& direction, int frame, int w, int h)
{
    Canvas c(w, h);
    const int dir = directionIndex(direction);
    Body b = pose(animation, frame, w, h);
    const double s = h / 24.0;
    // The lying figure returns early, so job and direction have no effect on it and no tool is
    // drawn.
    if (b.lying) {
        // Knocked out: lying on the ground with stars.
        const double y = h - 3.0 * s;
        c.ellipse(w * 0.55, y, w * 0.32, 2.2 * s, clothing);
        c.disc(w * 0.18, y - 0.5, b.headR, kSkin);
        for (int i = 0; i < 2; ++i) {
            // The two stars sit half a turn apart and move 0.8 radians per frame on a flattened
            // circle, so eight frames make 6.4 radians, just over one full turn.
            const double a = frame * 0.8 + i * M_PI;
            c.disc(w * 0.18 + std::cos(a) * 3.0 * s, y - 5 * s + std::sin(a) * s, 0.8, rgba(250, 220, 60));
        }
        return c.toRaster();
    }
    const uint32_t dark = shade(clothing, 0.7);
    const bool robe = job == "monk";
    const bool skirt = job == "female";
    // Shadow.
    c.ellipse(b.cx, b.footY, 3.4 * s, 1.0 * s, rgba(0, 0, 0, 60));
    // Legs.
    if (!robe) {
        const uint32_t trousers = skirt ? kSkin : shade(clothing, 0.55);
        // The feet swing in opposite directions while the hips stay put. At s = 1, frame 2 of a
        // walk takes the left foot from -1.2 to +1.0 and the right one from +1.2 to -1.0, so the
        // legs cross.
        c.line({b.cx - 1.2 * s, b.hipY}, {b.cx - 1.2 * s + b.legSwing, b.footY - 0.5}, trousers, 1.6 * s);
        c.line({b.cx + 1.2 * s, b.hipY}, {b.cx + 1.2 * s - b.legSwing, b.footY - 0.5}, trousers, 1.6 * s);
        c.disc(b.cx - 1.2 * s + b.legSwing, b.footY - 0.4, 0.9 * s, rgba(70, 45, 30));
        c.disc(b.cx + 1.2 * s - b.legSwing, b.footY - 0.4, 0.9 * s, rgba(70, 45, 30));
    }
    // The tunic, a robe to the feet or a skirt.
    const double bottom = robe ? b.footY - 0.5 : skirt ? b.hipY + 3.5 * s : b.hipY + 1.0 * s;
    // Added to both sides of the hem: a robe or skirt ends 4.2 * s from the middle line, a tunic
    // 3.0 * s, against 2.4 * s at the shoulders.
    const double flare = robe || skirt ? 1.6 * s : 0.4 * s;
    // Only the shoulders take the lean; the hem stays over the feet, so the figure bends instead
    // of sliding sideways.
    c.fillStroke({{b.cx - 2.4 * s + b.lean, b.shoulderY},
                  {b.cx + 2.4 * s + b.lean, b.shoulderY},
                  {b.cx + 2.6 * s + flare, bottom},
                  {b.cx - 2.6 * s - flare, bottom}},
                 clothing, kLine, 0.5);
    // Light from the left.
    c.fill({{b.cx + 0.6 * s + b.lean, b.shoulderY},
            {b.cx + 2.4 * s + b.lean, b.shoulderY},
            {b.cx + 2.6 * s + flare, bottom},
            {b.cx + 0.6 * s, bottom}},
           withAlpha(dark, 150));
    c.line({b.cx - 2.5 * s, b.hipY - 0.5 * s}, {b.cx + 2.5 * s, b.hipY - 0.5 * s}, shade(clothing, 0.45),
           0.7 * s);
    if (job == "craftsman" || job == "miller") {
        // The apron's height is what remains between its top and the hem, so it ends level with
        // the tunic: at s = 1, standing, 17 - 8.5 - 3 = 5.5.
        c.rect(b.cx - 1.6 * s, b.shoulderY + 3 * s, 3.2 * s, bottom - b.shoulderY - 3 * s,
               job == "miller" ? rgba(245, 245, 235) : rgba(150, 110, 70));
    }
    // Arms.
    const bool carrying = animation.rfind("carry", 0) == 0;
    // Carrying arms end just below the shoulders, as if held out with a load; otherwise they hang
    // down 6 * s.
    const double armEnd = carrying ? b.shoulderY + 2.0 * s : b.shoulderY + 6.0 * s;
    if (animation == "complain") {
        c.line({b.cx - 2.4 * s, b.shoulderY + 0.5}, {b.cx - 3.8 * s, b.shoulderY - b.armSwing}, clothing,
               1.3 * s);
        c.line({b.cx + 2.4 * s, b.shoulderY + 0.5}, {b.cx + 3.8 * s, b.shoulderY - b.armSwing}, clothing,
               1.3 * s);
    } else {
        // Only the arm on the side the figure faces reaches out: the left one for directions 0 to
        // 3, the right one for direction 4. The swing enters the two arms with opposite signs, so
        // they move against each other.
        const double reach = carrying ? 2.0 * s : 0.0;
        c.line({b.cx - 2.4 * s, b.shoulderY + 0.5},
               {b.cx - 2.8 * s + b.armSwing * 0.5 + (dir < 4 ? -reach : 0), armEnd}, clothing, 1.3 * s);
        c.line({b.cx + 2.4 * s, b.shoulderY + 0.5},
               {b.cx + 2.8 * s - b.armSwing * 0.5 + (dir == 4 ? reach : 0), armEnd}, dark, 1.3 * s);
    }
    // Head: the face towards the viewer, the back of the head to the north.
    const double hx = b.cx + b.lean + (dir == 2 || dir == 1 || dir == 3 ? -0.4 * s : 0.0);
    const uint32_t hair = job == "female" ? rgba(150, 90, 40) : rgba(90, 60, 35);
    // The skin goes down first as a full disc, then the hair covers part of it. Seen from behind,
    // the hair covers nearly all of it and no eyes are drawn.
    c.disc(hx, b.headY, b.headR, kSkin);
    if (dir == 0) {
        c.disc(hx, b.headY - 0.2, b.headR * 0.95, hair);
    } else {
        c.fill({{hx - b.headR, b.headY - 0.3},
                {hx - b.headR, b.headY - b.headR * 0.6},
                {hx, b.headY - b.headR * 1.05},
                {hx + b.headR, b.headY - b.headR * 0.6},
                {hx + b.headR * 0.8, b.headY - 0.6}},
               hair);
        // Facing the viewer or south-west shows both eyes; west and north-west show one eye and a
        // nose on the left edge.
        if (dir == 4 || dir == 3) {
            c.disc(hx - 0.9 * s, b.headY + 0.3 * s, 0.35 * s, rgba(30, 20, 20));
            c.disc(hx + 0.9 * s, b.headY + 0.3 * s, 0.35 * s, rgba(30, 20, 20));
        } else {
            c.disc(hx - 1.4 * s, b.headY + 0.2 * s, 0.35 * s, rgba(30, 20, 20));
            c.disc(hx - b.headR, b.headY + 0.8 * s, 0.5 * s, shade(kSkin, 0.9));
        }
    }
    if (job == "female") {
        c.line({hx + b.headR * 0.7, b.headY}, {hx + b.headR * 0.9, b.headY + 3.2 * s}, hair, 1.2 * s);
    }
    if (job == "monk") {
        cairo_new_path(c.cr());
        // Cairo's angles run clockwise on screen because y points down, so the half circle from pi
        // to two pi passes over the top of the head as a hood.
        cairo_arc(c.cr(), hx, b.headY, b.headR + 0.6, M_PI, 2 * M_PI);
        c.setColour(shade(clothing, 0.8));
        cairo_set_line_width(c.cr(), 1.0);
        cairo_stroke(c.cr());
    } else if (job == "soldier") {
        c.fill({{hx - b.headR - 0.4, b.headY - 0.2},
                {hx, b.headY - b.headR - 1.2},
                {hx + b.headR + 0.4, b.headY - 0.2}},
               kMetal);
    } else if (job == "bandit") {
        // Painted after the eyes so that the band lies over them. It doesn't depend on the
        // direction, so it also crosses the back of the head.
        c.rect(hx - b.headR, b.headY - 0.6 * s, b.headR * 2, 1.1 * s, rgba(30, 30, 30));
    } else if (job == "hunter") {
        c.fill({{hx - b.headR, b.headY - 0.8}, {hx + b.headR, b.headY - 0.8}, {hx, b.headY - b.headR - 1.0}},
               rgba(70, 110, 50));
        c.line({hx + 1, b.headY - b.headR}, {hx + 3.5, b.headY - b.headR - 2.5}, rgba(200, 40, 40), 0.6);
    }
    // Walking moves the arms too, but only work may swing the tool. On a walk the tool just shifts
    // with the hand that jobProp works out from armSwing.
    const double swing = animation.rfind("work", 0) == 0 ? b.armSwing : 0.0;
    jobProp(c, job, b, dir, w, h, swing);
    return c.toRaster();
}

// Paints the hat alone, on a canvas of the body's size, to be laid over paintTownieBody's picture.
// It stays empty for the hat "none", for colour 0 and for a figure lying down.
Raster paintTownieHat(const std::string& hat, uint32_t colour, const std::string& animation,
                      const std::string& direction, int frame, int w, int h)
{
    Canvas c(w, h);
    if (hat == "none" || colour == 0) {
        return c.toRaster();
    }
    Body b = pose(animation, frame, w, h);
    if (b.lying) {
        return c.toRaster();
    }
    const double s = h / 24.0;
    // The same sideways shift of the head as in paintTownieBody; change both together, or the hat
    // slips off the head when the figure faces left.
    const double hx =
        b.cx + b.lean + (direction == "w" || direction == "nw" || direction == "sw" ? -0.4 * s : 0.0);
    // The crown of the head, taken from the pose, so the hat bobs and stoops with it. At s = 1 and
    // standing it lies at 4.5 - 2.7 = 1.8.
    const double top = b.headY - b.headR;
    if (hat == "straw") {
        c.ellipse(hx, top + 1.4 * s, 4.6 * s, 1.1 * s, colour);
        c.ellipse(hx, top + 0.4 * s, 2.4 * s, 1.6 * s, shade(colour, 0.9));
    } else if (hat == "cap") {
        c.ellipse(hx, top + 0.9 * s, 3.0 * s, 1.7 * s, colour);
        c.ellipse(hx - 1.5 * s, top + 1.6 * s, 2.0 * s, 0.6 * s, shade(colour, 0.7));
    } else if (hat == "scarf") {
        c.ellipse(hx, top + 1.2 * s, 3.1 * s, 2.0 * s, colour);
        c.line({hx + 2.2 * s, top + 2.2 * s}, {hx + 3.5 * s, top + 4.5 * s}, colour, 1.0 * s);
    } else if (hat == "bonnet") {
        c.ellipse(hx, top + 1.5 * s, 3.3 * s, 2.4 * s, colour);
        c.ellipse(hx, top + 1.5 * s, 2.6 * s, 1.6 * s, shade(colour, 0.85));
    } else if (hat == "firefighter") {
        // A red helmet with a brim.
        c.ellipse(hx, top + 1.8 * s, 4.0 * s, 1.0 * s, shade(colour, 0.8));
        c.ellipse(hx, top + 0.8 * s, 2.8 * s, 2.0 * s, colour);
        c.disc(hx, top + 0.2 * s, 0.7 * s, rgba(250, 210, 60));
    } else if (hat == "fire") {
        // A bandit's torch held high.
        const double x = b.cx + 4.0 * s;
        c.line({x, b.shoulderY + 4 * s}, {x, top + 2 * s}, kWood, 1.0);
        // Odd frames draw the flame at its full height of 3.5 * s, even ones at 0.7 of it, 2.45 *
        // s, which makes it flicker.
        const double flick = frame % 2 ? 1.0 : 0.7;
        c.fill({{x - 1.6 * s, top + 2 * s}, {x, top - 3.5 * s * flick}, {x + 1.6 * s, top + 2 * s}}, colour);
        c.disc(x, top + 1.2 * s, 0.8 * s, rgba(255, 230, 120));
    } else {
        // An unknown hat name still gets a plain rounded cap in its colour.
        c.ellipse(hx, top + 1.0 * s, 3.0 * s, 1.8 * s, colour);
    }
    return c.toRaster();
}

// Paints a cat or a dog; every kind other than "dog" is drawn as a cat. With furOnly it paints
// just two coat patches, without shadow, legs or body, as a layer of its own colour.
Raster paintPet(const std::string& kind, uint32_t colour, const std::string& animation, int frame,
                bool furOnly, int w, int h)
{
    Canvas c(w, h);
    const bool walking = animation.rfind("walk", 0) == 0;
    // One stride lasts eight frames: the offset is 1.2 pixels at frame 2, 0 at frame 4 and -1.2 at
    // frame 6.
    const double step = walking ? std::sin(frame * M_PI / 4) * 1.2 : 0.0;
    const bool dog = kind == "dog";
    const double by = h * 0.5;
    if (furOnly) {
        c.ellipse(w * 0.45, by - 0.5, w * 0.16, h * 0.14, colour);
        // This patch shares its centre with the head of the standing animal below and has the
        // smaller radius, 0.12 against 0.2 of the height, so it stays inside the head.
        c.disc(w * 0.8, by - h * 0.22, h * 0.12, colour);
        return c.toRaster();
    }
    c.ellipse(w * 0.5, h - 0.8, w * 0.35, 0.8, rgba(0, 0, 0, 60));
    if (!dog && !walking) {
        // A cat at rest sits upright with its tail curled round.
        c.ellipse(w * 0.5, h * 0.65, w * 0.2, h * 0.32, colour);
        c.disc(w * 0.55, h * 0.25, h * 0.2, colour);
        c.fill({{w * 0.42, h * 0.18}, {w * 0.44, 0.0}, {w * 0.52, h * 0.1}}, colour);
        c.fill({{w * 0.58, h * 0.1}, {w * 0.66, 0.0}, {w * 0.68, h * 0.2}}, colour);
        c.ellipse(w * 0.3, h - 1.5, w * 0.2, h * 0.1, shade(colour, 0.85));
        c.disc(w * 0.6, h * 0.24, 0.5, rgba(20, 20, 20));
        return c.toRaster();
    }
    // Once for the hind pair and once for the front pair. Within a pair the legs take the step
    // with opposite signs, and their different shades keep them apart.
    for (double x : {w * 0.3, w * 0.65}) {
        c.line({x, by}, {x + step, h - 1.0}, shade(colour, 0.7), 1.0);
        c.line({x + 1.0, by}, {x + 1.0 - step, h - 1.0}, shade(colour, 0.8), 1.0);
    }
    c.ellipse(w * 0.48, by, w * 0.3, h * 0.2, colour);
    // Head, ears and tail.
    c.disc(w * 0.8, by - h * 0.22, h * 0.2, colour);
    if (dog) {
        c.ellipse(w * 0.93, by - h * 0.15, h * 0.14, h * 0.09, shade(colour, 0.9));
        c.ellipse(w * 0.74, by - h * 0.22, h * 0.08, h * 0.18, shade(colour, 0.6));
        // The tail's tip rises one pixel on odd frames whatever the animation, so a dog wags even
        // at rest.
        c.line({w * 0.18, by - 0.5}, {w * 0.05, by - h * 0.35 - (frame % 2)}, colour, 1.2);
    } else {
        c.fill({{w * 0.7, by - h * 0.32}, {w * 0.74, by - h * 0.55}, {w * 0.8, by - h * 0.38}}, colour);
        c.fill({{w * 0.82, by - h * 0.38}, {w * 0.9, by - h * 0.55}, {w * 0.92, by - h * 0.32}}, colour);
        cairo_new_path(c.cr());
        cairo_move_to(c.cr(), w * 0.2, by);
        cairo_curve_to(c.cr(), w * 0.02, by, w * 0.02, by - h * 0.4, w * 0.12, by - h * 0.45);
        c.setColour(colour);
        cairo_set_line_width(c.cr(), 1.0);
        cairo_stroke(c.cr());
    }
    c.disc(w * 0.86, by - h * 0.26, 0.5, rgba(20, 20, 20));
    return c.toRaster();
}

// Paints a bunny, or a deer for every other kind. As with the pets, furOnly gives only the coat
// patch; an animation that doesn't begin with "walk" gives a still animal.
Raster paintAnimal(const std::string& kind, uint32_t colour, const std::string& animation, int frame,
                   bool furOnly, int w, int h)
{
    Canvas c(w, h);
    const bool walking = animation.rfind("walk", 0) == 0;
    const double step = walking ? std::sin(frame * M_PI / 4) * 1.6 : 0.0;
    if (kind == "bunny") {
        // The absolute value makes one hop of up to two pixels every four frames. The coat patch
        // uses the lifted height too and so stays on the body, while the shadow remains on the
        // ground.
        const double hop = walking ? std::abs(std::sin(frame * M_PI / 4)) * 2.0 : 0.0;
        const double by = h * 0.68 - hop;
        if (furOnly) {
            c.ellipse(w * 0.42, by - 0.5, w * 0.12, h * 0.1, colour);
            return c.toRaster();
        }
        c.ellipse(w * 0.5, h - 1.0, w * 0.25, 1.0, rgba(0, 0, 0, 60));
        c.ellipse(w * 0.45, by, w * 0.22, h * 0.2, colour);
        c.disc(w * 0.68, by - h * 0.18, h * 0.15, colour);
        c.ellipse(w * 0.64, by - h * 0.5, w * 0.04, h * 0.2, colour);
        c.ellipse(w * 0.72, by - h * 0.48, w * 0.04, h * 0.19, shade(colour, 0.85));
        c.disc(w * 0.24, by - h * 0.05, h * 0.08, rgba(250, 250, 245));
        c.disc(w * 0.74, by - h * 0.2, 0.55, rgba(20, 20, 20));
        return c.toRaster();
    }
    // The deer: long legs, a neck and antlers.
    const double by = h * 0.5;
    if (furOnly) {
        c.ellipse(w * 0.42, by - 0.5, w * 0.18, h * 0.1, colour);
        return c.toRaster();
    }
    c.ellipse(w * 0.5, h - 1.0, w * 0.35, 1.0, rgba(0, 0, 0, 60));
    for (double x : {w * 0.3, w * 0.65}) {
        c.line({x, by}, {x + step, h - 1.0}, shade(colour, 0.7), 1.1);
        c.line({x + 1.5, by}, {x + 1.5 - step, h - 1.0}, shade(colour, 0.85), 1.1);
    }
    c.ellipse(w * 0.48, by, w * 0.3, h * 0.17, colour);
    c.line({w * 0.72, by - 1.0}, {w * 0.8, by - h * 0.35}, colour, 2.0);
    c.ellipse(w * 0.85, by - h * 0.38, w * 0.08, h * 0.08, colour);
    const double ax = w * 0.8;
    const double ay = by - h * 0.45;
    // The antlers are measured in whole pixels instead of fractions of the size, so they keep
    // their length when the frame grows.
    c.line({ax, ay}, {ax - 2.0, ay - 4.0}, rgba(230, 210, 170), 0.7);
    c.line({ax + 1.5, ay}, {ax + 3.0, ay - 4.0}, rgba(230, 210, 170), 0.7);
    c.line({ax - 1.0, ay - 2.0}, {ax - 3.0, ay - 2.5}, rgba(230, 210, 170), 0.6);
    c.disc(w * 0.2, by - 1.0, 1.1, rgba(250, 245, 235));
    c.disc(w * 0.88, by - h * 0.4, 0.5, rgba(20, 20, 20));
    return c.toRaster();
}

// Paints the load for one resource. Many shapes use fixed x positions between 0.5 and 7.5, so the
// picture is meant to be about eight pixels wide; a narrower one would cut them off.
Raster paintCarriedGoods(const std::string& resource, int frame, int w, int h)
{
    Canvas c(w, h);
    // Odd frames sit half a pixel lower, which jogs the load while it is carried.
    const double bob = frame % 2 ? 0.5 : 0.0;
    const double cx = w * 0.5;
    const double cy = h * 0.55 + bob;
    // Tells whether the resource is one of the names given. The chain below takes the first group
    // that matches and then picks the colour within it; a name in no group ends up as a sack.
    auto is = [&](std::initializer_list<const char*> names) {
        for (const char* n : names) {
            if (resource == n) {
                return true;
            }
        }
        return false;
    };
    if (is({"wood"})) {
        for (int i = 0; i < 3; ++i) {
            c.line({1.0, cy - 1.5 + i * 1.4}, {w - 1.0, cy - 2.5 + i * 1.4}, rgba(140, 90, 45), 1.4);
            c.disc(w - 1.0, cy - 2.5 + i * 1.4, 0.7, rgba(220, 180, 120));
        }
    } else if (is({"planks"})) {
        c.rect(0.5, cy - 2, w - 1.0, 1.5, rgba(220, 180, 120));
        c.rect(0.5, cy, w - 1.0, 1.5, rgba(200, 160, 100));
    } else if (is({"stone", "ore", "coal", "iron", "nuggets", "gold"})) {
        const uint32_t col = resource == "stone"  ? rgba(160, 155, 148)
                             : resource == "ore"  ? rgba(150, 90, 70)
                             : resource == "coal" ? rgba(40, 38, 36)
                             : resource == "iron" ? rgba(140, 145, 160)
                                                  : rgba(245, 205, 60);
        c.fillStroke({{1, cy + 2}, {2, cy - 2}, {5, cy - 3}, {7, cy}, {6, cy + 2.5}}, col, kLine, 0.4);
    } else if (is({"fish"})) {
        c.ellipse(cx, cy, w * 0.35, h * 0.2, rgba(150, 180, 200));
        c.fill({{0.5, cy - 1.5}, {1.8, cy}, {0.5, cy + 1.5}}, rgba(120, 150, 170));
    } else if (is({"bread"})) {
        c.ellipse(cx, cy, w * 0.42, h * 0.28, rgba(200, 140, 60));
        c.line({cx - 1.5, cy - 1}, {cx - 0.5, cy + 1}, rgba(240, 200, 130), 0.5);
    } else if (is({"meat", "sausage", "pig"})) {
        c.ellipse(cx, cy, w * 0.38, h * 0.28, rgba(200, 90, 90));
        c.disc(cx + 1.5, cy, 1.0, rgba(245, 230, 220));
    } else if (is({"water", "juice", "brew"})) {
        c.fillStroke({{1.5, cy - 3}, {6.5, cy - 3}, {6, cy + 3}, {2, cy + 3}}, rgba(140, 90, 50), kLine, 0.4);
        c.rect(2, cy - 2.5, 4, 1.2,
               resource == "water"   ? rgba(80, 150, 230)
               : resource == "juice" ? rgba(150, 40, 120)
                                     : rgba(230, 180, 60));
    } else if (is({"coins"})) {
        c.disc(cx - 1, cy, 2.2, rgba(240, 200, 50));
        c.disc(cx + 1.5, cy + 0.5, 2.0, rgba(250, 215, 70));
    } else if (is({"tools", "weapons", "armor"})) {
        c.line({1, cy + 2}, {7, cy - 2}, kMetal, 1.2);
        c.line({1, cy + 2}, {3, cy + 3}, kWood, 1.2);
    } else if (is({"fabric", "cloths", "wool", "skins", "leather"})) {
        const uint32_t col = resource == "wool"      ? rgba(245, 242, 235)
                             : resource == "skins"   ? rgba(170, 120, 80)
                             : resource == "leather" ? rgba(140, 90, 50)
                                                     : rgba(170, 90, 190);
        c.fillStroke({{0.5, cy - 2}, {7.5, cy - 2}, {7.5, cy + 2}, {0.5, cy + 2}}, col, kLine, 0.4);
    } else if (is({"grapes", "hops", "herbs"})) {
        const uint32_t col = resource == "grapes" ? rgba(120, 40, 120) : rgba(90, 170, 70);
        for (int i = 0; i < 5; ++i) {
            // Remainder and quotient by three set three berries in the upper row and two in the
            // lower: number 4 lies at cx, cy + 1.
            c.disc(cx - 2 + (i % 3) * 2, cy - 1 + (i / 3) * 2, 1.2, col);
        }
    } else if (is({"jewelry"})) {
        c.disc(cx, cy, 2.0, rgba(245, 205, 60));
        c.disc(cx, cy, 1.0, rgba(120, 220, 240));
    } else {
        // A sack for corn, flour and everything else.
        const uint32_t col = resource == "flour" ? rgba(245, 240, 225) : rgba(200, 170, 110);
        c.fillStroke({{1, cy + 3}, {7, cy + 3}, {6.5, cy - 2}, {4, cy - 3.5}, {1.5, cy - 2}}, col, kLine,
                     0.4);
        if (resource == "corn") {
            c.disc(4, cy - 3.2, 1.0, rgba(230, 190, 60));
        }
    }
    return c.toRaster();
}

Raster paintWorker(int w, int h, int frame, uint32_t colour)
{
    // A figure scaled to the frame with a hammer swinging.
    const int fh = h;
    // The figure is about half as wide as it is high, limited to the frame but at least 8 pixels:
    // a frame of 40 x 28 gives 16, which is then set 12 pixels in. In a frame narrower than 8 the
    // offset turns negative and both sides are cut evenly.
    const int fw = std::max(8, std::min(w, h / 2 + 2));
    Raster figure = paintTownieBody("craftsman", colour, "work", "sw", frame, fw, fh);
    Canvas c(w, h);
    c.drawRaster(figure, (w - fw) * 0.5, 0);
    return c.toRaster();
}

// Paints the merchant behind his counter, scaled for a height of 32. The figure is centred on the
// width, and the counter comes after it because it has to hide the lower end of the coat, which
// reaches 2 * s below the counter's top.
Raster paintMerchant(uint32_t colour, int frame, int w, int h)
{
    Canvas c(w, h);
    const double s = h / 32.0;
    // The figure behind the counter.
    c.disc(w * 0.5, 9 * s, 4.2 * s, kSkin);
    c.ellipse(w * 0.5, 5.6 * s, 8.0 * s, 1.8 * s, rgba(90, 50, 30));
    c.ellipse(w * 0.5, 4.2 * s, 4.0 * s, 2.6 * s, rgba(110, 60, 35));
    c.rect(w * 0.5 - 2.5 * s, 5.0 * s, 5.0 * s, 1.0 * s, rgba(200, 50, 50));
    c.fillStroke({{w * 0.5 - 5 * s, 13 * s},
                  {w * 0.5 + 5 * s, 13 * s},
                  {w * 0.5 + 6 * s, 24 * s},
                  {w * 0.5 - 6 * s, 24 * s}},
                 colour, kLine, 0.6);
    c.line({w * 0.5 - 5 * s, 14 * s}, {w * 0.5 + 5 * s, 22 * s}, rgba(240, 200, 60), 1.0 * s);
    // The hand climbs 1.6 * s per frame for four frames, from 0 to 4.8 * s, then drops back to the
    // start. Sleeve and hand use the same lift and stay joined.
    const double lift = (frame % 4) * 1.6 * s;
    c.line({w * 0.5 + 5 * s, 14 * s}, {w * 0.5 + 9 * s, 12 * s - lift}, colour, 2.0 * s);
    c.disc(w * 0.5 + 9 * s, 12 * s - lift, 1.3 * s, kSkin);
    // The counter with goods on it.
    c.fillStroke({{2 * s, 22 * s}, {w - 2 * s, 22 * s}, {w - 2 * s, h - 1.0}, {2 * s, h - 1.0}},
                 rgba(130, 85, 45), kLine, 0.8);
    c.line({2 * s, 26 * s}, {w - 2 * s, 26 * s}, rgba(100, 65, 35), 0.8);
    const uint32_t goods[] = {rgba(230, 120, 40), rgba(120, 190, 60), rgba(240, 200, 60), rgba(150, 60, 160)};
    for (int i = 0; i < 4; ++i) {
        // The goods are spaced from the left edge by the height's scale, not by the width: at s =
        // 1 they lie at 6, 12.5, 19 and 25.5.
        c.disc(6 * s + i * 6.5 * s, 21 * s, 2.2 * s, goods[i]);
    }
    return c.toRaster();
}

// Tips a still picture of the animal over about its feet. Directions 0 and 1 fall to the left, the
// others to the right, and odd directions mirror the animal.
Raster paintAnimalFalling(const std::string& kind, uint32_t colour, int direction, int step, int w, int h)
{
    const int aw = kind == "bunny" ? 20 : 24;
    const int ah = kind == "bunny" ? 16 : 20;
    const Raster animal = paintAnimal(kind, colour, "idle", 0, false, aw, ah);
    Canvas c(w, h);
    const double side = direction < 2 ? -1.0 : 1.0;
    // Step 1 tilts by 0.8 radians and step 2 by 1.6, a little past a right angle; later steps stay
    // there.
    const double angle = side * std::min(step, 2) * 0.8;
    cairo_save(c.cr());
    // Cairo applies these to the picture in reverse order: it is mirrored, then turned, then moved
    // to the ground. Mirroring comes before the turn, so it changes which way the animal looks but
    // not which way it falls.
    cairo_translate(c.cr(), w * 0.5, h - 2.0);
    cairo_rotate(c.cr(), angle);
    if (direction % 2) {
        cairo_scale(c.cr(), -1, 1);
    }
    // Puts the bottom middle of the animal on the origin, which is the point it turns about.
    c.drawRaster(animal, -aw * 0.5, -ah);
    // Back to plain coordinates before the stain, which would otherwise be turned along with the
    // animal.
    cairo_restore(c.cr());
    if (step >= 2) {
        c.ellipse(w * 0.5 + side * 3, h - 2.0, w * 0.3, 1.5, rgba(120, 20, 20, 90));
    }
    return c.toRaster();
}

// Paints a head and shoulders in a round frame, with almost all measures as fractions of the size.
// The headgear depends on the job; a job without a branch keeps its bare hair.
Raster paintPortrait(const std::string& job, uint32_t clothing, uint32_t skin, int size)
{
    Canvas c(size, size);
    const double r = size * 0.5;
    c.disc(r, r, r - 0.5, rgba(60, 45, 30));
    c.disc(r, r, r - 2.5, rgba(222, 206, 170));
    cairo_save(c.cr());
    cairo_new_path(c.cr());
    cairo_arc(c.cr(), r, r, r - 2.5, 0, 2 * M_PI);
    // Keeps everything up to the matching restore inside the inner disc. The shoulders need it,
    // since their ellipse reaches down to 1.25 of the size and would run over the rim.
    cairo_clip(c.cr());
    c.ellipse(r, size * 0.95, size * 0.38, size * 0.3, clothing);
    c.ellipse(r + size * 0.12, size * 0.95, size * 0.2, size * 0.28, withAlpha(shade(clothing, 0.7), 160));
    // A woman ("female_1" ...) wears her hair down to the shoulders, behind the face.
    const bool woman = job.rfind("female", 0) == 0;
    // This must come before the face, or the long hair would cover it.
    if (woman) {
        c.ellipse(r, size * 0.52, size * 0.27, size * 0.28, rgba(120, 75, 40));
    }
    c.disc(r, size * 0.42, size * 0.2, skin);
    c.fill({{r - size * 0.2, size * 0.4},
            {r - size * 0.18, size * 0.28},
            {r, size * 0.2},
            {r + size * 0.18, size * 0.28},
            {r + size * 0.2, size * 0.38}},
           rgba(90, 60, 35));
    c.disc(r - size * 0.07, size * 0.45, size * 0.025, rgba(30, 20, 20));
    c.disc(r + size * 0.07, size * 0.45, size * 0.025, rgba(30, 20, 20));
    if (woman) {
        // A light kerchief over the hair, its knot under the chin in the dress's colour.
        c.fill({{r - size * 0.25, size * 0.44},
                {r - size * 0.22, size * 0.26},
                {r, size * 0.15},
                {r + size * 0.22, size * 0.26},
                {r + size * 0.25, size * 0.44},
                {r + size * 0.19, size * 0.34},
                {r, size * 0.27},
                {r - size * 0.19, size * 0.34}},
               rgba(240, 232, 214));
        c.disc(r, size * 0.66, size * 0.05, clothing);
    } else if (job == "soldier" || job == "interceptor") {
        // The interceptor wears the soldier's helmet here, whereas paintTownieBody gives the
        // helmet to the soldier alone.
        c.fill({{r - size * 0.24, size * 0.36}, {r, size * 0.14}, {r + size * 0.24, size * 0.36}}, kMetal);
    } else if (job == "monk") {
        cairo_new_path(c.cr());
        cairo_arc(c.cr(), r, size * 0.42, size * 0.24, M_PI, 2 * M_PI);
        c.setColour(shade(clothing, 0.8));
        cairo_set_line_width(c.cr(), size * 0.06);
        cairo_stroke(c.cr());
    } else if (job == "farmer") {
        c.ellipse(r, size * 0.27, size * 0.32, size * 0.06, rgba(230, 200, 100));
        c.ellipse(r, size * 0.22, size * 0.16, size * 0.08, rgba(215, 185, 90));
    } else if (job == "hunter") {
        c.fill({{r - size * 0.2, size * 0.3}, {r + size * 0.2, size * 0.3}, {r, size * 0.12}},
               rgba(70, 110, 50));
    } else if (job == "miller" || job == "craftsman") {
        c.ellipse(r, size * 0.26, size * 0.19, size * 0.1,
                  job == "miller" ? rgba(245, 245, 235) : rgba(120, 80, 50));
    } else if (job == "sheriff") {
        c.disc(r - size * 0.12, size * 0.82, size * 0.06, rgba(250, 210, 60));
    } else if (job == "lumberjack") {
        c.rect(r - size * 0.2, size * 0.22, size * 0.4, size * 0.08, rgba(200, 50, 50));
    }
    // Ends the clip to the disc, pairing with the save above.
    cairo_restore(c.cr());
    return c.toRaster();
}

} // namespace assetgen

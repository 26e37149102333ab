// The two gamepad pictures of the options window's controller page, "images/switch_controller/
// controller_ps4_controller.png" and "controller_xbox_controller.png" at 500 x 350, and their
// "_big" versions at 750 x 525 for the main menu. The two pads differ at a glance: the first is a
// wide body with long grips, a touch pad, the d-pad and the four shape buttons level with each
// other and both sticks low in the middle; the second a rounder body whose left stick sits high
// beside the face buttons and whose d-pad and right stick sit low. Every control lies where the
// page's callout lines end.
#include "tools/assetgen/AssetGen.h"
#include "tools/assetgen/Canvas.h"

#include <cmath>
#include <string>

namespace {

using assetgen::Canvas;
using assetgen::Pt;
using assetgen::rgba;

constexpr int Width = 500;
constexpr int Height = 350;
constexpr double BigScale = 1.5;

const uint32_t Outline = rgba(20, 20, 24);
const uint32_t Button = rgba(50, 52, 58);
const uint32_t Light = rgba(225, 225, 230);

void stick(const Canvas& c, double x, double y, uint32_t body)
{
    c.disc(x, y, 27, Outline);
    c.disc(x, y, 24, assetgen::shade(body, 0.7));
    c.disc(x, y, 17, Button);
    c.disc(x - 3, y - 3, 9, assetgen::shade(Button, 1.4));
}

void dpad(const Canvas& c, double x, double y, double arm)
{
    const double w = arm * 0.42;
    c.rect(x - w / 2 - 2, y - arm - 2, w + 4, 2 * arm + 4, Outline);
    c.rect(x - arm - 2, y - w / 2 - 2, 2 * arm + 4, w + 4, Outline);
    c.rect(x - w / 2, y - arm, w, 2 * arm, Button);
    c.rect(x - arm, y - w / 2, 2 * arm, w, Button);
    // An arrow on each arm.
    const double t = arm * 0.7;
    c.fill({{x, y - t - 6}, {x - 5, y - t + 2}, {x + 5, y - t + 2}}, Light);
    c.fill({{x, y + t + 6}, {x - 5, y + t - 2}, {x + 5, y + t - 2}}, Light);
    c.fill({{x - t - 6, y}, {x - t + 2, y - 5}, {x - t + 2, y + 5}}, Light);
    c.fill({{x + t + 6, y}, {x + t - 2, y - 5}, {x + t - 2, y + 5}}, Light);
}

void shoulder(const Canvas& c, double x, double y, double w, double h, uint32_t colour)
{
    c.rect(x - w / 2 - 2, y - h / 2 - 2, w + 4, h + 4, Outline);
    c.rect(x - w / 2, y - h / 2, w, h, colour);
}

void smallButton(const Canvas& c, double x, double y, uint32_t colour)
{
    c.disc(x, y, 9, Outline);
    c.disc(x, y, 7, colour);
}

// The PlayStation-style pad.
void drawPs(const Canvas& c)
{
    const uint32_t body = rgba(38, 46, 84);
    // Triggers and bumpers behind the body.
    shoulder(c, 127, 69, 70, 26, assetgen::shade(body, 0.8));
    shoulder(c, 375, 69, 70, 26, assetgen::shade(body, 0.8));
    shoulder(c, 110, 95, 86, 16, assetgen::shade(body, 1.3));
    shoulder(c, 390, 95, 86, 16, assetgen::shade(body, 1.3));
    // A wide body with two long grips reaching down.
    const std::vector<Pt> shape = {{70, 110},  {200, 100}, {300, 100}, {430, 110}, {470, 200},
                                   {480, 300}, {440, 330}, {390, 300}, {350, 255}, {150, 255},
                                   {110, 300}, {60, 330},  {20, 300},  {30, 200}};
    c.fillStroke(shape, body, Outline, 4);
    // The touch pad in the middle.
    c.rect(190, 112, 120, 62, Outline);
    c.rect(193, 115, 114, 56, assetgen::shade(body, 0.75));
    dpad(c, 121, 178, 34);
    // The four shapes around the face buttons' centre.
    const double fx = 381, fy = 178, d = 28;
    for (const Pt& p : {Pt{fx, fy - d}, Pt{fx, fy + d}, Pt{fx - d, fy}, Pt{fx + d, fy}}) {
        c.disc(p.x, p.y, 14, Outline);
        c.disc(p.x, p.y, 12, Button);
    }
    c.fill({{fx, fy - d - 7}, {fx - 7, fy - d + 5}, {fx + 7, fy - d + 5}}, rgba(80, 210, 170));
    c.line({fx - 6, fy + d - 6}, {fx + 6, fy + d + 6}, rgba(120, 160, 240), 3);
    c.line({fx + 6, fy + d - 6}, {fx - 6, fy + d + 6}, rgba(120, 160, 240), 3);
    c.rect(fx - d - 6, fy - 6, 12, 12, rgba(230, 130, 200));
    c.disc(fx + d, fy, 7, rgba(240, 90, 90));
    c.disc(fx + d, fy, 4, Button);
    // Share and options beside the touch pad; the start sits at its lower middle.
    smallButton(c, 165, 141, Button);
    smallButton(c, 335.5, 141, Button);
    smallButton(c, 250, 145, assetgen::shade(body, 1.5));
    stick(c, 184, 240, body);
    stick(c, 317, 240, body);
}

// The Xbox-style pad.
void drawXbox(const Canvas& c)
{
    const uint32_t body = rgba(62, 64, 70);
    shoulder(c, 155, 75, 56, 24, assetgen::shade(body, 0.8));
    shoulder(c, 343.5, 75, 56, 24, assetgen::shade(body, 0.8));
    shoulder(c, 142, 95, 82, 16, assetgen::shade(body, 1.3));
    shoulder(c, 355, 95, 82, 16, assetgen::shade(body, 1.3));
    // A rounder body: two overlapping discs for the grips and a broad middle.
    c.disc(145, 200, 102, Outline);
    c.disc(355, 200, 102, Outline);
    c.ellipse(250, 165, 170, 72, Outline);
    c.disc(145, 200, 98, body);
    c.disc(355, 200, 98, body);
    c.ellipse(250, 165, 166, 68, body);
    // The guide button at the top middle.
    c.disc(250, 112, 14, Outline);
    c.disc(250, 112, 11, rgba(120, 220, 100));
    stick(c, 165, 143, body);
    dpad(c, 206, 196.5, 26);
    const double fx = 334, fy = 143.5, d = 22;
    const Pt faces[] = {{fx, fy + d}, {fx + d, fy}, {fx - d, fy}, {fx, fy - d}};
    const uint32_t colours[] = {rgba(70, 180, 60), rgba(220, 50, 40), rgba(40, 110, 220), rgba(240, 200, 30)};
    for (int i = 0; i < 4; ++i) {
        c.disc(faces[i].x, faces[i].y, 12, Outline);
        c.disc(faces[i].x, faces[i].y, 10, colours[i]);
    }
    smallButton(c, 225, 145, Button);
    smallButton(c, 272.5, 145, Button);
    stick(c, 292.5, 193, body);
}

bool writePicture(assetgen::Context& ctx, const std::string& stem, void (*draw)(const Canvas&))
{
    bool ok = true;
    for (bool big : {false, true}) {
        const double scale = big ? BigScale : 1.0;
        Canvas canvas(int(std::lround(Width * scale)), int(std::lround(Height * scale)));
        cairo_scale(canvas.cr(), scale, scale);
        draw(canvas);
        ok = ctx.writePng("images/switch_controller/" + stem + (big ? "_big" : "") + ".png",
                          canvas.toRaster()) &&
             ok;
    }
    return ok;
}

bool generateControllerPictures(assetgen::Context& ctx)
{
    bool ok = writePicture(ctx, "controller_ps4_controller", drawPs);
    ok = writePicture(ctx, "controller_xbox_controller", drawXbox) && ok;
    return ok;
}

} // namespace

ASSETGEN_REGISTER("controller_pictures", generateControllerPictures);

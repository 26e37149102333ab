// Placeholder art of the intro and the loading screens: the disclaimer's save icon, the maker's
// word mark, the three loading backgrounds (spring and autumn, summer, winter), and the atlases
// that the menu's and the game's preload lists name: the interface sheet with the loading
// screen's ornaments, bar, logo and spinning save indicator, the controller glyphs of the three
// pad families, icons, building previews, achievements, and the menu's particles and
// backgrounds. Text is set in Debian's Noto Serif through FreeType.
#include "tools/assetgen/AssetGen.h"
#include "tools/assetgen/SheetPacker.h"
#include "tools/assetgen/TextPen.h"
#include "tools/assetgen/WordMark.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using assetgen::Raster;
using assetgen::rgba;
using assetgen::SheetFrame;

// Paints the art of the loading screens, menus and controller prompts. Six registered generators
// each build their pictures in memory and write them through the context, as single PNG files or,
// by way of writeSpriteSheet, as atlases; none reads what another has written. They share a few
// small painters: blend mixes one pixel by coverage, softCircle builds smooth discs on it, and
// verticalGradient fills rows. A generator that writes several outputs collects its result in ok
// and goes on after a failure, so one failed output doesn't hold back the others.
constexpr float kPi = 3.14159265f;

// Cutting to uint8_t drops the bits above the wanted byte. Colours hold red at shift 24, green at
// 16, blue at 8 and alpha at 0.
uint8_t channel(uint32_t c, int shift)
{
    return uint8_t(c >> shift);
}

void blend(Raster& r, int x, int y, uint32_t c, float alpha)
{
    assetgen::blendPixel(r, x, y, c, alpha);
}

void softCircle(Raster& r, float cx, float cy, float radius, uint32_t c)
{
    for (int y = int(cy - radius - 1); y <= int(cy + radius + 1); ++y) {
        for (int x = int(cx - radius - 1); x <= int(cx + radius + 1); ++x) {
            const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
            blend(r, x, y, c, std::clamp(radius - d + 0.5f, 0.0f, 1.0f));
        }
    }
}

// Fills the rows from y0 up to but not including y1 over the whole width. The last row reaches
// exactly the bottom colour, because t is divided by the number of rows less one; the lower limit
// of 1 avoids a division by zero for a single row.
void verticalGradient(Raster& r, int y0, int y1, uint32_t top, uint32_t bottom)
{
    for (int y = y0; y < y1; ++y) {
        const float t = float(y - y0) / std::max(1, y1 - y0 - 1);
        auto lerp = [&](int shift) {
            return uint8_t(channel(top, shift) * (1 - t) + channel(bottom, shift) * t);
        };
        r.fillRect(0, y, r.width, 1, rgba(lerp(24), lerp(16), lerp(8), lerp(0)));
    }
}

using assetgen::pen;

// --- single images ---

bool generateSaveIcon(assetgen::Context& ctx)
{
    // A floppy disk: dark body, metal shutter, white label.
    Raster r(96, 96, 0);
    r.fillRect(8, 8, 80, 80, rgba(52, 70, 110));
    r.strokeRect(8, 8, 80, 80, 3, rgba(230, 230, 240));
    r.fillRect(26, 8, 44, 28, rgba(190, 196, 206));
    r.fillRect(56, 13, 9, 18, rgba(52, 70, 110));
    r.fillRect(20, 50, 56, 32, rgba(245, 242, 232));
    for (int line = 0; line < 3; ++line) {
        r.fillRect(26, 58 + line * 8, 44, 2, rgba(170, 160, 140));
    }
    return ctx.writePng("images/hud/save_icon.png", r);
}

bool generateMakerLogo(assetgen::Context& ctx)
{
    // White so that the view's tint decides its colour; a spring under the name.
    Raster r(720, 200, 0);
    // The vertical middle comes before the horizontal one: 96 down and 360 across, the centre of
    // the 720 pixel width.
    pen().drawCentred(r, "QUELLFIELD", 96, 360, 118, rgba(255, 255, 255));
    // The sine makes two full waves over the 380 columns, 6 pixels either way of y 150, and the
    // inner loop gives the line a thickness of 4 pixels.
    for (int x = 170; x < 550; ++x) {
        const float wave = std::sin((x - 170) / 380.0f * 4.0f * kPi) * 6.0f;
        for (int t = 0; t < 4; ++t) {
            blend(r, x, int(150 + wave) + t, rgba(255, 255, 255), 1.0f);
        }
    }
    softCircle(r, 360, 176, 9, rgba(255, 255, 255));
    return ctx.writePng("images/menu/qv_logo.png", r);
}

// Filled by position in generateLoadingBackgrounds, so moving a colour field here without moving
// the values there would swap colours and still compile.
struct Season {
    const char* file;
    uint32_t skyTop;
    uint32_t skyBottom;
    uint32_t ground;
    uint32_t hills;
    uint32_t accent;
    uint32_t roof;
};

// x is the left edge of the wall and base the row of the ground. For w = 60 the wall is 45 high;
// the roof starts 68 wide, 4 past the wall on both sides, and narrows by 2 a row over 34 rows to a
// ridge 2 wide.
void house(Raster& r, int x, int base, int w, uint32_t wall, uint32_t roof)
{
    r.fillRect(x, base - w * 3 / 4, w, w * 3 / 4, wall);
    for (int i = 0; i < w / 2 + 4; ++i) {
        r.fillRect(x - 4 + i, base - w * 3 / 4 - i, w + 8 - 2 * i, 1, roof);
    }
    r.fillRect(x + w / 2 - 5, base - 18, 10, 18, rgba(70, 50, 30));
}

// variant is the season's index as well as the phase of the wide hills: 1 adds the sun, 2 spreads
// the accent over the whole picture as snow. It has to match s.
bool generateLoadingBackground(assetgen::Context& ctx, const Season& s, int variant)
{
    Raster r(1024, 640, 0);
    verticalGradient(r, 0, 400, s.skyTop, s.skyBottom);
    // Rolling hills, then the valley floor.
    for (int x = 0; x < r.width; ++x) {
        // The two waves add up to at most 38, so the crest stays between 292 and 368 and the strip
        // down to row 400 has a positive height.
        const int hill = 330 + int(std::sin(x / 160.0f + variant) * 30 + std::sin(x / 57.0f) * 8);
        r.fillRect(x, hill, 1, 400 - hill, s.hills);
    }
    r.fillRect(0, 400, r.width, 240, s.ground);
    for (int i = 0; i < 6; ++i) {
        house(r, 120 + i * 150 + (i % 2) * 20, 470 + (i % 3) * 30, 60, rgba(214, 196, 160), s.roof);
    }
    // The season's accent: blossoms, sun and wheat, or snow.
    for (int i = 0; i < 90; ++i) {
        // Fixed multipliers with a remainder scatter the spots in the same way on each run; for i
        // = 1 and variant 1 the spot is at 458, 551. Outside winter y stays from 420 to 629, on
        // the valley floor.
        const float x = float((i * 397 + variant * 61) % 1024);
        const float y = variant == 2 ? float((i * 211) % 640) : float(420 + (i * 131) % 210);
        softCircle(r, x, y, variant == 2 ? 3.0f : 4.5f, s.accent);
    }
    if (variant == 1) {
        softCircle(r, 820, 110, 60, rgba(255, 226, 120));
    }
    return ctx.writePng(s.file, r);
}

bool generateLoadingBackgrounds(assetgen::Context& ctx)
{
    // The index in this array is passed on as the variant, so the summer entry must stay second
    // and the winter entry third.
    const Season seasons[] = {
        {"images/menu/loadingscreen_bg.png", rgba(110, 170, 230), rgba(200, 230, 250), rgba(96, 160, 70),
         rgba(70, 130, 60), rgba(250, 170, 200), rgba(150, 60, 50)},
        {"images/menu/vh7_summer_loading.png", rgba(240, 160, 70), rgba(255, 220, 150), rgba(200, 170, 70),
         rgba(150, 140, 60), rgba(250, 220, 90), rgba(170, 80, 40)},
        {"images/menu/vh7_winter_loading.png", rgba(90, 110, 150), rgba(190, 205, 225), rgba(236, 240, 248),
         rgba(200, 210, 228), rgba(255, 255, 255), rgba(90, 90, 110)},
    };
    bool ok = true;
    for (int i = 0; i < 3; ++i) {
        ok = generateLoadingBackground(ctx, seasons[i], i) && ok;
    }
    return ok;
}

// --- the interface sheet ---

Raster ornament(int w, int h)
{
    // A gold scroll: a baseline with curls, transparent around it.
    Raster r(w, h, 0);
    const uint32_t gold = rgba(214, 176, 92);
    r.fillRect(0, 0, w, 3, gold);
    // One curl per 40 pixels, six for a width of 240. The radius grows with the angle, from 6 to
    // about 13, so the dots form an open spiral rather than a closed ring.
    for (int i = 0; i * 40 + 20 < w; ++i) {
        const float cx = i * 40.0f + 20.0f;
        for (int a = 0; a < 64; ++a) {
            const float t = a / 64.0f * 2.0f * kPi;
            const float radius = 6.0f + t * 1.2f;
            softCircle(r, cx + std::cos(t) * radius * 0.8f, 4 + h * 0.4f + std::sin(t) * radius * 0.5f, 1.4f,
                       gold);
        }
    }
    return r;
}

Raster bar(int w, int h, uint32_t fill, uint32_t border)
{
    Raster r(w, h, fill);
    r.strokeRect(0, 0, w, h, 2, border);
    return r;
}

Raster gameLogo()
{
    Raster r(380, 110, 0);
    r.blit(assetgen::paintWordMark(360, 70), 10, 20);
    return r;
}

Raster saveIndicator(int frame, int frames)
{
    // Eight dots on a ring, the bright one moving round.
    Raster r(48, 48, 0);
    for (int i = 0; i < frames; ++i) {
        const float t = i / float(frames) * 2.0f * kPi;
        // Adding frames keeps the remainder from going negative when i is past frame. In frame 2
        // of 8, dot 2 has age 0 and alpha 255, dot 1 has 227, and dot 3, the oldest, has 59. At 28
        // a step the alpha stays above zero for up to 10 frames and would wrap beyond that.
        const int age = (frame - i + frames) % frames;
        const uint8_t alpha = uint8_t(255 - age * 28);
        softCircle(r, 24 + std::cos(t) * 16, 24 + std::sin(t) * 16, 4.0f, rgba(255, 255, 255, alpha));
    }
    return r;
}

bool generateHudSheet(assetgen::Context& ctx)
{
    std::vector<SheetFrame> frames = {
        {"loadingscreen_ornament_01.png", ornament(240, 40)},
        {"loadingscreen_ornament_02.png", ornament(160, 32)},
        {"loadingscreen_loading_bar_bg.png", bar(400, 24, rgba(30, 24, 20, 220), rgba(150, 120, 70))},
        {"loadingscreen_loading_bar.png", bar(400, 24, rgba(236, 196, 100), rgba(255, 236, 170))},
        {"menu_vh_logo.png", gameLogo()},
    };
    for (int i = 0; i < 8; ++i) {
        frames.push_back({"save_indicator." + std::to_string(i) + ".png", saveIndicator(i, 8)});
    }
    return assetgen::writeSpriteSheet(ctx, "images/hud/hud-1", frames, 512);
}

// --- controller glyphs ---

Raster roundButton(const std::string& label, uint32_t colour)
{
    Raster r(48, 48, 0);
    softCircle(r, 24, 24, 21, rgba(30, 30, 34));
    softCircle(r, 24, 24, 18, colour);
    pen().drawCentred(r, label, 24, 24, 33, rgba(255, 255, 255));
    return r;
}

Raster shoulderButton(const std::string& label)
{
    Raster r(64, 40, 0);
    r.fillRect(2, 6, 60, 28, rgba(30, 30, 34));
    r.fillRect(5, 9, 54, 22, rgba(90, 90, 100));
    pen().drawCentred(r, label, 20, 32, 27, rgba(255, 255, 255));
    return r;
}

bool generateControllerSheets(assetgen::Context& ctx)
{
    struct Family {
        const char* folder;
        const char* confirm;
        uint32_t confirmColour;
        const char* back;
        uint32_t backColour;
        const char* left;
        const char* right;
    };
    const Family families[] = {
        {"controller_xbox", "A", rgba(80, 170, 60), "B", rgba(200, 60, 50), "LB", "RB"},
        {"controller_ps", "X", rgba(90, 120, 210), "O", rgba(210, 80, 90), "L1", "R1"},
        {"controller_switch", "A", rgba(200, 70, 60), "B", rgba(220, 180, 50), "L", "R"},
    };
    bool ok = true;
    for (const Family& f : families) {
        const std::string prefix = std::string(f.folder) + "/";
        // The names after the prefix are the same for each family, so only the folder tells the
        // sheets' frames apart by name; labels and colours carry the visible difference.
        const std::vector<SheetFrame> frames = {
            {prefix + "controller_button_command_action.png", roundButton(f.confirm, f.confirmColour)},
            {prefix + "controller_button_command_back.png", roundButton(f.back, f.backColour)},
            {prefix + "controller_button_lb.png", shoulderButton(f.left)},
            {prefix + "controller_button_rb.png", shoulderButton(f.right)},
        };
        ok = assetgen::writeSpriteSheet(ctx, std::string("images/hud/") + f.folder, frames, 256) && ok;
    }
    return ok;
}

// --- the other atlases of the preload lists ---

Raster badge(int size, uint32_t fill, const std::string& label)
{
    Raster r(size, size, 0);
    softCircle(r, size / 2.0f, size / 2.0f, size / 2.0f - 1, rgba(40, 30, 20));
    softCircle(r, size / 2.0f, size / 2.0f, size / 2.0f - 4, fill);
    pen().drawCentred(r, label, size / 2, size / 2, size * 2 / 3, rgba(255, 255, 255));
    return r;
}

Raster panel(int w, int h, uint32_t top, uint32_t bottom)
{
    Raster r(w, h, 0);
    verticalGradient(r, 0, h, top, bottom);
    r.strokeRect(0, 0, w, h, 2, rgba(40, 30, 20));
    return r;
}

bool generatePreloadAtlases(assetgen::Context& ctx)
{
    bool ok = assetgen::writeSpriteSheet(ctx, "images/hud/icons",
                                         {{"icon_exclamation_mark.png", badge(40, rgba(220, 160, 40), "!")},
                                          {"icon_coins.png", badge(40, rgba(230, 190, 60), "c")},
                                          {"icon_prestige.png", badge(40, rgba(150, 100, 200), "p")}},
                                         256);
    ok = assetgen::writeSpriteSheet(
             ctx, "images/hud/building_preview",
             {{"building_preview_default.png", panel(128, 96, rgba(150, 190, 230), rgba(100, 150, 80))}},
             256) &&
         ok;
    ok = assetgen::writeSpriteSheet(ctx, "images/achievements/achievements",
                                    {{"achievement_locked.png", badge(64, rgba(110, 110, 120), "?")},
                                     {"achievement_default.png", badge(64, rgba(210, 170, 60), "*")}},
                                    256) &&
         ok;
    std::vector<SheetFrame> particles;
    for (int i = 0; i < 4; ++i) {
        Raster leaf(16, 16, 0);
        // The radius grows from 4 to 7 and the green falls from 240 to 150 over the four
        // particles.
        softCircle(leaf, 8, 8, 4 + i, rgba(255, 240 - i * 30, 160, 220));
        particles.push_back({"menu_particle_" + std::to_string(i) + ".png", leaf});
    }
    ok = assetgen::writeSpriteSheet(ctx, "images/menu/menu_particles", particles, 64) && ok;
    const struct {
        const char* base;
        uint32_t top;
        uint32_t bottom;
    } backgrounds[] = {
        {"menu_background_1", rgba(120, 170, 220), rgba(90, 150, 70)},
        {"menu_background_12", rgba(230, 150, 80), rgba(160, 130, 60)},
        {"menu_background_13", rgba(100, 120, 160), rgba(220, 226, 240)},
    };
    for (const auto& background : backgrounds) {
        // The ground's gradient begins with the colour the sky's ends in, so the two panels share
        // a tone where they meet.
        ok = assetgen::writeSpriteSheet(ctx, std::string("images/menu/") + background.base,
                                        {{std::string(background.base) + "_sky.png",
                                          panel(256, 128, background.top, background.bottom)},
                                         {std::string(background.base) + "_ground.png",
                                          panel(256, 64, background.bottom, rgba(40, 30, 20))}},
                                        256) &&
             ok;
    }
    return ok;
}

} // namespace

ASSETGEN_REGISTER("scene_save_icon", generateSaveIcon);
ASSETGEN_REGISTER("scene_maker_logo", generateMakerLogo);
ASSETGEN_REGISTER("scene_loading_backgrounds", generateLoadingBackgrounds);
ASSETGEN_REGISTER("scene_hud_sheet", generateHudSheet);
ASSETGEN_REGISTER("scene_controller_sheets", generateControllerSheets);
ASSETGEN_REGISTER("scene_preload_atlases", generatePreloadAtlases);

// The gamepad glyphs of the three families, in "controller_xbox/", "controller_ps/" and
// "controller_switch/" (each written as "images/ui/<folder><name>" and as a frame of the UI sheet
// "images/ui/controller_glyphs"), drawn so that a player tells the families apart at a glance: the
// Xbox-style face buttons are coloured letters (green A, red B, blue X, yellow Y), the
// PlayStation-style ones the four shapes (cross, circle, square, triangle), the Switch-style ones
// grey discs with the letters of the same positions (B, A, Y, X). Shoulders, triggers, sticks,
// d-pad and the two middle buttons follow the same split. Also the skeleton
// "images/hud/controller_glyph" with the skins and animations "xbox" and "ps4", for texts that
// show a glyph animation.
#include "tools/assetgen/AssetGen.h"
#include "tools/assetgen/SheetPacker.h"

#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace {

using assetgen::Raster;
using assetgen::rgba;

constexpr int Size = 40;
const uint32_t White = rgba(255, 255, 255);
const uint32_t Dark = rgba(30, 30, 34);

// A 5 x 7 pattern per character, rows top to bottom.
const std::map<char, std::vector<const char*>>& letters()
{
    static const std::map<char, std::vector<const char*>> font = {
        {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
        {'B', {"####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."}},
        {'X', {"#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"}},
        {'Y', {"#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."}},
        {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
        {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
        {'T', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
        {'Z', {"#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"}},
        {'1', {"..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."}},
        {'2', {".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"}},
        {'+', {".....", "..#..", "..#..", "#####", "..#..", "..#..", "....."}},
        {'-', {".....", ".....", ".....", "#####", ".....", ".....", "....."}},
    };
    return font;
}

// Draws a text centred at (cx, cy) with pixels of `scale`.
void drawText(Raster& r, const std::string& text, float cx, float cy, int scale, uint32_t colour)
{
    const int charW = 5 * scale;
    const int gap = scale;
    const int total = int(text.size()) * charW + int(text.size() - 1) * gap;
    int x = int(cx) - total / 2;
    const int y = int(cy) - 7 * scale / 2;
    for (char c : text) {
        const auto it = letters().find(c);
        if (it != letters().end()) {
            for (int row = 0; row < 7; ++row) {
                for (int col = 0; col < 5; ++col) {
                    if (it->second[size_t(row)][col] == '#') {
                        r.fillRect(x + col * scale, y + row * scale, scale, scale, colour);
                    }
                }
            }
        }
        x += charW + gap;
    }
}

Raster disc(uint32_t fill)
{
    Raster r(Size, Size, 0);
    r.fillCircle(Size / 2.0f, Size / 2.0f, Size / 2.0f - 1.0f, Dark);
    r.fillCircle(Size / 2.0f, Size / 2.0f, Size / 2.0f - 3.0f, fill);
    return r;
}

Raster letterButton(char letter, uint32_t fill, uint32_t ink)
{
    Raster r = disc(fill);
    drawText(r, std::string(1, letter), Size / 2.0f, Size / 2.0f, 3, ink);
    return r;
}

// The PlayStation-style shapes on a dark disc.
Raster shapeButton(char shape)
{
    Raster r = disc(rgba(40, 40, 48));
    const float c = Size / 2.0f;
    switch (shape) {
    case 'x': // cross, blue
        for (int i = -9; i <= 9; ++i) {
            r.fillRect(int(c) + i - 2, int(c) + i - 2, 4, 4, rgba(110, 150, 240));
            r.fillRect(int(c) + i - 2, int(c) - i - 2, 4, 4, rgba(110, 150, 240));
        }
        break;
    case 'o': // circle, red
        r.fillCircle(c, c, 11.0f, rgba(240, 80, 80));
        r.fillCircle(c, c, 7.5f, rgba(40, 40, 48));
        break;
    case 's': // square, pink
        r.strokeRect(int(c) - 10, int(c) - 10, 20, 20, 4, rgba(240, 130, 200));
        break;
    default: // triangle, green
        for (int y = 0; y < 18; ++y) {
            const int half = y * 11 / 17;
            const bool edge = y >= 14;
            if (edge) {
                r.fillRect(int(c) - half, int(c) - 9 + y, 2 * half + 1, 1, rgba(80, 210, 170));
            } else {
                r.fillRect(int(c) - half, int(c) - 9 + y, 4, 1, rgba(80, 210, 170));
                r.fillRect(int(c) + half - 3, int(c) - 9 + y, 4, 1, rgba(80, 210, 170));
            }
        }
        break;
    }
    return r;
}

// A shoulder (flat) or trigger (tall) cap with its label.
Raster capButton(const std::string& label, bool trigger, uint32_t fill)
{
    Raster r(Size, Size, 0);
    const int h = trigger ? 30 : 20;
    const int y = (Size - h) / 2;
    r.fillRect(2, y, Size - 4, h, Dark);
    r.fillRect(4, y + 2, Size - 8, h - 4, fill);
    if (trigger) {
        r.fillCircle(Size / 2.0f, float(y + 2), (Size - 8) / 2.0f, fill);
    }
    drawText(r, label, Size / 2.0f, Size / 2.0f + (trigger ? 2.0f : 0.0f), label.size() > 1 ? 2 : 3, White);
    return r;
}

// Two caps side by side, scaled down into one glyph.
Raster pair(const Raster& left, const Raster& right)
{
    Raster r(Size, Size, 0);
    for (int y = 0; y < Size; ++y) {
        for (int x = 0; x < Size / 2; ++x) {
            r.set(x, y / 2 + Size / 4, left.get(x * 2, y));
            r.set(x + Size / 2, y / 2 + Size / 4, right.get(x * 2, y));
        }
    }
    return r;
}

// The d-pad with the named arms lit ("u", "d", "l", "r").
Raster dpad(const std::string& lit, uint32_t base, uint32_t light)
{
    Raster r(Size, Size, 0);
    const int arm = 12;
    const int c = Size / 2;
    r.fillRect(c - arm / 2 - 1, 1, arm + 2, Size - 2, Dark);
    r.fillRect(1, c - arm / 2 - 1, Size - 2, arm + 2, Dark);
    r.fillRect(c - arm / 2, 2, arm, Size - 4, base);
    r.fillRect(2, c - arm / 2, Size - 4, arm, base);
    for (char d : lit) {
        if (d == 'u')
            r.fillRect(c - arm / 2 + 2, 4, arm - 4, c - arm / 2 - 4, light);
        if (d == 'd')
            r.fillRect(c - arm / 2 + 2, c + arm / 2, arm - 4, c - arm / 2 - 4, light);
        if (d == 'l')
            r.fillRect(4, c - arm / 2 + 2, c - arm / 2 - 4, arm - 4, light);
        if (d == 'r')
            r.fillRect(c + arm / 2, c - arm / 2 + 2, c - arm / 2 - 4, arm - 4, light);
    }
    return r;
}

// A stick seen from above, with its letter; pressed sticks get a ring and an arrow down.
Raster stick(char letter, bool pressed, uint32_t fill)
{
    Raster r(Size, Size, 0);
    r.fillCircle(Size / 2.0f, Size / 2.0f, Size / 2.0f - 1.0f, Dark);
    r.fillCircle(Size / 2.0f, Size / 2.0f, Size / 2.0f - 5.0f, fill);
    if (pressed) {
        r.fillCircle(Size / 2.0f, Size / 2.0f, Size / 2.0f - 3.0f, rgba(255, 200, 60));
        r.fillCircle(Size / 2.0f, Size / 2.0f, Size / 2.0f - 6.0f, fill);
    }
    drawText(r, std::string(1, letter), Size / 2.0f, Size / 2.0f, 3, White);
    return r;
}

// The two middle buttons: a small pill with a symbol.
Raster middle(const std::string& symbol, uint32_t fill, bool lines)
{
    Raster r(Size, Size, 0);
    r.fillRect(4, 10, Size - 8, 20, Dark);
    r.fillRect(6, 12, Size - 12, 16, fill);
    if (lines) {
        for (int i = 0; i < 3; ++i) {
            r.fillRect(13, 15 + i * 4, 14, 2, White);
        }
    } else if (symbol == "view") {
        r.strokeRect(12, 14, 10, 8, 2, White);
        r.strokeRect(17, 18, 10, 8, 2, White);
    } else {
        drawText(r, symbol, Size / 2.0f, Size / 2.0f, 2, White);
    }
    return r;
}

struct Family {
    std::string folder;
    Raster action, back, command1, command2;
    std::string lb, rb, lt, rt;
    uint32_t capFill, padBase, padLight, stickFill, middleFill;
    Raster select, start;
};

std::vector<assetgen::SheetFrame> familyGlyphs(const Family& f)
{
    std::vector<assetgen::SheetFrame> out;
    const auto add = [&](const std::string& name, Raster image) {
        out.push_back({f.folder + "controller_button_" + name + ".png", std::move(image)});
    };
    add("command_action", f.action);
    add("command_back", f.back);
    add("command_1", f.command1);
    add("command_2", f.command2);
    const Raster lb = capButton(f.lb, false, f.capFill);
    const Raster rb = capButton(f.rb, false, f.capFill);
    const Raster lt = capButton(f.lt, true, f.capFill);
    const Raster rt = capButton(f.rt, true, f.capFill);
    add("lb", lb);
    add("rb", rb);
    add("lt", lt);
    add("rt", rt);
    add("lb_rb", pair(lb, rb));
    add("lt_rt", pair(lt, rt));
    add("dpad_up", dpad("u", f.padBase, f.padLight));
    add("dpad_down", dpad("d", f.padBase, f.padLight));
    add("dpad_left", dpad("l", f.padBase, f.padLight));
    add("dpad_right", dpad("r", f.padBase, f.padLight));
    add("dpad_left_right", dpad("lr", f.padBase, f.padLight));
    add("dpad_up_down", dpad("ud", f.padBase, f.padLight));
    add("cursor_l", stick('L', false, f.stickFill));
    add("cursor_l_press", stick('L', true, f.stickFill));
    add("cursor_r", stick('R', false, f.stickFill));
    add("cursor_r_press", stick('R', true, f.stickFill));
    add("select", f.select);
    add("start", f.start);
    return out;
}

std::vector<Family> families()
{
    const uint32_t grey = rgba(150, 150, 156);
    const uint32_t ink = rgba(250, 250, 250);
    std::vector<Family> list;
    list.push_back({"controller_xbox/", letterButton('A', rgba(70, 180, 60), ink),
                    letterButton('B', rgba(220, 50, 40), ink), letterButton('X', rgba(40, 110, 220), ink),
                    letterButton('Y', rgba(240, 200, 30), Dark), "LB", "RB", "LT", "RT", rgba(70, 70, 78),
                    rgba(70, 70, 78), rgba(120, 220, 100), rgba(60, 60, 66), rgba(70, 70, 78),
                    middle("view", rgba(70, 70, 78), false), middle("", rgba(70, 70, 78), true)});
    list.push_back({"controller_ps/", shapeButton('x'), shapeButton('o'), shapeButton('s'), shapeButton('t'),
                    "L1", "R1", "L2", "R2", rgba(40, 50, 90), rgba(40, 50, 90), rgba(110, 150, 240),
                    rgba(36, 40, 70), rgba(40, 50, 90), middle("", rgba(40, 50, 90), false),
                    middle("", rgba(40, 50, 90), true)});
    // The Switch's face letters sit at the opposite positions: the action button is its B.
    list.push_back({"controller_switch/", letterButton('B', grey, ink), letterButton('A', grey, ink),
                    letterButton('Y', grey, ink), letterButton('X', grey, ink), "L", "R", "ZL", "ZR", grey,
                    grey, rgba(230, 60, 60), rgba(110, 110, 116), grey, middle("-", grey, false),
                    middle("+", grey, false)});
    return list;
}

// One region per skin on a small page, in the LibGDX text atlas form the skeleton loader reads.
bool writeGlyphSkeleton(assetgen::Context& ctx, const Raster& xbox, const Raster& ps4)
{
    Raster page(128, 64, 0);
    page.blit(xbox, 2, 2);
    page.blit(ps4, 2 + Size + 2, 2);
    std::string atlas =
        "\ncontroller_glyph.png\nsize: 128,64\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n";
    const auto region = [&atlas](const std::string& name, int x) {
        atlas += name + "\n  rotate: false\n  xy: " + std::to_string(x) +
                 ", 2\n  size: 40, 40\n  orig: 40, 40\n"
                 "  offset: 0, 0\n  index: -1\n";
    };
    region("xbox", 2);
    region("ps4", 2 + Size + 2);
    const char* json = R"({
  "skeleton": { "width": 48, "height": 48 },
  "bones": [
    { "name": "root" },
    { "name": "glyph", "parent": "root", "y": 24 }
  ],
  "slots": [
    { "name": "glyph", "bone": "glyph", "attachment": "glyph" }
  ],
  "skins": {
    "default": {},
    "xbox": { "glyph": { "glyph": { "type": "region", "path": "xbox", "width": 40, "height": 40 } } },
    "ps4": { "glyph": { "glyph": { "type": "region", "path": "ps4", "width": 40, "height": 40 } } }
  },
  "animations": {
    "xbox": {
      "bones": { "glyph": { "scale": [ { "time": 0, "x": 1, "y": 1 }, { "time": 0.4, "x": 0.85, "y": 0.85 },
                                       { "time": 0.8, "x": 1, "y": 1 } ] } },
      "duration": 0.8
    },
    "ps4": {
      "bones": { "glyph": { "scale": [ { "time": 0, "x": 1, "y": 1 }, { "time": 0.4, "x": 0.85, "y": 0.85 },
                                       { "time": 0.8, "x": 1, "y": 1 } ] } },
      "duration": 0.8
    }
  }
}
)";
    return ctx.writePng("images/hud/controller_glyph.png", page) &&
           ctx.writeText("images/hud/controller_glyph.atlas", atlas) &&
           ctx.writeText("images/hud/controller_glyph.json", json);
}

bool generateControllerGlyphs(assetgen::Context& ctx)
{
    std::vector<assetgen::SheetFrame> frames;
    for (const Family& family : families()) {
        for (assetgen::SheetFrame& frame : familyGlyphs(family)) {
            frames.push_back(std::move(frame));
        }
    }
    bool ok = true;
    for (const assetgen::SheetFrame& frame : frames) {
        ok = ctx.writePng("images/ui/" + frame.name, frame.raster) && ok;
    }
    ok = assetgen::writeSpriteSheet(ctx, "images/ui/controller_glyphs", frames, 512) && ok;
    const std::vector<Family> list = families();
    return writeGlyphSkeleton(ctx, list[0].action, list[1].action) && ok;
}

} // namespace

ASSETGEN_REGISTER("controller_glyphs", generateControllerGlyphs);

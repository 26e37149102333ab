// The map HUD's own images, on the sheet "images/hud/hud_map": the side toolbar's small and big
// buttons with their glow and active looks, its six icons of distinct silhouette (gear, radar,
// spade, bell, bar chart, hammer), the toolbar's two ornaments (the erase panel's check and cross
// and the backdrop fade are the window sheet's, see SharedWindowFrames.h), the save icon, the tooltip's arrow
// and the mouse's dismiss hint. One medal icon per achievement of the game's achievement table
// ("achievement_icon_" + its name) on "images/achievements/achievement_icons". The HUD's sounds: the toolbar
// click, the achievement fanfare, the level-up chime and the hint and requirement alerts. The portrait of
// each speaker of the shipped quests and of the unnamed client ("images/avatars/quest_<speaker>_new.png"),
// shown by the quest dialogue and the quest page, and two spoken lines per speaker and mood
// ("sounds/townies/quest_dialogues/<speaker>/<mood>/").
#include "tools/assetgen/AssetGen.h"
#include "tools/assetgen/Canvas.h"
#include "tools/assetgen/FigureArt.h"
#include "tools/assetgen/IconArt.h"
#include "tools/assetgen/SheetPacker.h"
#include "tools/assetgen/VorbisEncoder.h"

#include <cairo.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

using assetgen::Canvas;
using assetgen::Raster;
using assetgen::rgba;
using assetgen::SheetFrame;

constexpr double kHudPi = 3.14159265358979;
const uint32_t kHudOutline = rgba(48, 34, 22);
const uint32_t kHudWood = rgba(120, 84, 50);
const uint32_t kHudGold = rgba(232, 190, 90);

void roundedRect(Canvas& c, double x, double y, double w, double h, double r)
{
    cairo_t* cr = c.cr();
    cairo_new_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -kHudPi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, kHudPi / 2);
    cairo_arc(cr, x + r, y + h - r, r, kHudPi / 2, kHudPi);
    cairo_arc(cr, x + r, y + r, r, kHudPi, 3 * kHudPi / 2);
    cairo_close_path(cr);
}

// A square wooden button with a dark rim and a lighter bevel.
Raster button(int size)
{
    Canvas c(size, size);
    roundedRect(c, 2, 2, size - 4, size - 4, size / 6.0);
    c.setColour(kHudOutline);
    cairo_fill(c.cr());
    roundedRect(c, 5, 5, size - 10, size - 10, size / 8.0);
    cairo_pattern_t* wood = cairo_pattern_create_linear(0, 5, 0, size - 5);
    cairo_pattern_add_color_stop_rgb(wood, 0, 0.62, 0.45, 0.28);
    cairo_pattern_add_color_stop_rgb(wood, 1, 0.36, 0.24, 0.14);
    cairo_set_source(c.cr(), wood);
    cairo_fill(c.cr());
    cairo_pattern_destroy(wood);
    roundedRect(c, 7, 7, size - 14, size - 14, size / 9.0);
    c.setColour(kHudGold, 0.8);
    cairo_set_line_width(c.cr(), 1.5);
    cairo_stroke(c.cr());
    return c.toRaster();
}

// A soft golden halo, larger than the button it sits behind.
Raster glow(int size)
{
    Canvas c(size, size);
    cairo_pattern_t* halo =
        cairo_pattern_create_radial(size / 2.0, size / 2.0, size * 0.25, size / 2.0, size / 2.0, size / 2.0);
    cairo_pattern_add_color_stop_rgba(halo, 0, 1.0, 0.85, 0.45, 0.9);
    cairo_pattern_add_color_stop_rgba(halo, 1, 1.0, 0.85, 0.45, 0.0);
    cairo_set_source(c.cr(), halo);
    cairo_paint(c.cr());
    cairo_pattern_destroy(halo);
    return c.toRaster();
}

// The pressed-in look of an open window's button: a bright inner frame over a darkened face.
Raster active(int size)
{
    Canvas c(size, size);
    roundedRect(c, 5, 5, size - 10, size - 10, size / 8.0);
    c.setColour(rgba(20, 12, 6), 0.45);
    cairo_fill_preserve(c.cr());
    c.setColour(rgba(255, 226, 120));
    cairo_set_line_width(c.cr(), 3.0);
    cairo_stroke(c.cr());
    return c.toRaster();
}

// An icon of the Game Icons set on a transparent square; a plain disc without the set.
Raster icon(const char* id, int size, uint32_t colour)
{
    Raster out;
    std::string error;
    if (assetgen::gameIcons().loaded() && assetgen::gameIcons().render(id, size, colour, out, error)) {
        return out;
    }
    Raster disc(size, size, 0);
    disc.fillCircle(size / 2.0f, size / 2.0f, size / 2.5f, colour);
    return disc;
}

// A horizontal fade from transparent to dark, the erase panel's backdrop.
// A carved ornament: a bar with curled ends and a centre diamond.
Raster ornament(int w, int h)
{
    Canvas c(w, h);
    c.rect(6, h / 2.0 - 3, w - 12, 6, kHudOutline);
    c.rect(8, h / 2.0 - 1.5, w - 16, 3, kHudGold);
    for (double x : {7.0, w - 7.0}) {
        c.disc(x, h / 2.0, h / 3.0, kHudOutline);
        c.disc(x, h / 2.0, h / 3.0 - 2, kHudWood);
    }
    c.fillStroke(
        {{w / 2.0, 1.0}, {w / 2.0 + h / 2.0, h / 2.0}, {w / 2.0, h - 1.0}, {w / 2.0 - h / 2.0, h / 2.0}},
        kHudGold, kHudOutline, 1.5);
    return c.toRaster();
}

Raster saveIcon()
{
    Raster r(48, 48, 0);
    r.fillRect(4, 4, 40, 40, rgba(52, 70, 110));
    r.strokeRect(4, 4, 40, 40, 2, rgba(230, 230, 240));
    r.fillRect(13, 4, 22, 14, rgba(190, 196, 206));
    r.fillRect(28, 7, 5, 9, rgba(52, 70, 110));
    r.fillRect(10, 25, 28, 16, rgba(245, 242, 232));
    return r;
}

// A triangle pointing down from its base (the tooltip's edge) to its tip.
Raster tooltipArrow()
{
    Canvas c(18, 12);
    c.fillStroke({{1.0, 1.0}, {17.0, 1.0}, {9.0, 11.0}}, rgba(236, 222, 190), kHudOutline, 1.2);
    c.rect(2, 0, 14, 2, rgba(236, 222, 190));
    return c.toRaster();
}

// A mouse with its left button lit.
Raster mouseHint()
{
    Canvas c(20, 28);
    roundedRect(c, 2, 2, 16, 24, 7);
    c.setColour(rgba(235, 230, 220));
    cairo_fill_preserve(c.cr());
    c.setColour(kHudOutline);
    cairo_set_line_width(c.cr(), 1.5);
    cairo_stroke(c.cr());
    c.fillStroke({{3.0, 10.0}, {10.0, 10.0}, {10.0, 2.5}, {5.0, 3.5}, {3.0, 7.0}}, rgba(230, 120, 40),
                 kHudOutline, 1.0);
    return c.toRaster();
}

bool generateMapHudSheet(assetgen::Context& ctx)
{
    const uint32_t iconColour = rgba(250, 238, 205);
    std::vector<SheetFrame> frames = {
        {"ui_small_button.png", button(56)},
        {"ui_small_button_glow.png", glow(76)},
        {"ui_small_button_active.png", active(56)},
        {"ui_big_button.png", button(76)},
        {"ui_big_button_glow.png", glow(100)},
        {"ui_big_button_active.png", active(76)},
        {"ui_icon_settings.png", icon("cog", 36, iconColour)},
        {"ui_icon_coverage.png", icon("radar-sweep", 36, iconColour)},
        {"ui_icon_delete.png", icon("spade", 36, iconColour)},
        {"ui_icon_notification.png", icon("ringing-bell", 36, iconColour)},
        {"ui_icon_statistic.png", icon("histogram", 50, iconColour)},
        {"ui_icon_build.png", icon("claw-hammer", 50, iconColour)},
        {"ui_deco_top_01.png", ornament(70, 18)},
        {"ui_deco_bottom_01.png", ornament(96, 22)},
        {"save_icon.png", saveIcon()},
        {"tooltip_arrow.png", tooltipArrow()},
        {"mouse_hint_left.png", mouseHint()},
    };
    return assetgen::writeSpriteSheet(ctx, "images/hud/hud_map", frames, 512);
}

// The names of the achievement table's records, from the rows `{"name", kind, group, count},` of
// game/quests/Achievement.cpp: the name itself for a count of 0, else the chain name1 ... nameN.
std::vector<std::string> achievementNames(const std::string& sourceRoot)
{
    std::vector<std::string> names;
    std::ifstream file(sourceRoot + "/game/quests/Achievement.cpp");
    std::string line;
    while (std::getline(file, line)) {
        const size_t open = line.find("{\"");
        if (open == std::string::npos || line.find_first_not_of(' ') != open) {
            continue;
        }
        const size_t close = line.find('"', open + 2);
        const size_t lastComma = line.rfind(',', line.find('}'));
        if (close == std::string::npos || lastComma == std::string::npos || lastComma < close) {
            continue;
        }
        const std::string name = line.substr(open + 2, close - open - 2);
        const int count = std::atoi(line.c_str() + lastComma + 1);
        if (count <= 0) {
            names.push_back(name);
        }
        for (int level = 1; level <= count; ++level) {
            names.push_back(name + std::to_string(level));
        }
    }
    return names;
}

// A medal on a ribbon; its colour follows the name, a laurel, trophy or medal picture by turns.
Raster medal(const std::string& name, size_t index)
{
    unsigned hash = 2166136261u;
    for (char ch : name) {
        hash = (hash ^ static_cast<unsigned char>(ch)) * 16777619u;
    }
    const double hue = (hash % 360) / 360.0;
    auto channel = [hue](double shift) {
        const double v = std::fabs(std::fmod(hue * 6.0 + shift, 6.0) - 3.0) - 1.0;
        return static_cast<uint8_t>(90 + 140 * std::min(1.0, std::max(0.0, v)));
    };
    const uint32_t colour = rgba(channel(0), channel(4), channel(2));
    Canvas c(64, 64);
    c.fillStroke({{20.0, 0.0}, {32.0, 22.0}, {44.0, 0.0}, {38.0, 0.0}, {32.0, 12.0}, {26.0, 0.0}}, colour,
                 kHudOutline, 1.5);
    c.disc(32, 38, 24, kHudOutline);
    c.disc(32, 38, 21, kHudGold);
    c.disc(32, 38, 17, colour);
    static const char* const pictures[] = {"laurels", "trophy", "medal"};
    Raster picture = icon(pictures[index % 3], 24, rgba(255, 250, 235));
    c.drawRaster(picture, 20, 26);
    return c.toRaster();
}

bool generateAchievementIcons(assetgen::Context& ctx)
{
    const std::vector<std::string> names = achievementNames(ctx.sourceRoot());
    if (names.empty()) {
        std::cerr << "assetgen: no achievement names in game/quests/Achievement.cpp\n";
        return false;
    }
    std::vector<SheetFrame> frames;
    for (size_t i = 0; i < names.size(); ++i) {
        std::string lower = names[i];
        for (char& ch : lower) {
            ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        }
        frames.push_back({"achievement_icon_" + lower + ".png", medal(names[i], i)});
    }
    return assetgen::writeSpriteSheet(ctx, "images/achievements/achievement_icons", frames, 1024);
}

bool generateMapHudSounds(assetgen::Context& ctx)
{
    struct Sound {
        const char* name;
        std::vector<std::pair<float, float>> notes; // frequency, seconds
    };
    const Sound sounds[] = {
        {"sfx_ui_sidebar", {{520, 0.03f}, {780, 0.05f}}},
        {"sfx_ui_achievement_unlocked", {{523, 0.12f}, {659, 0.12f}, {784, 0.12f}, {1047, 0.35f}}},
        {"sfx_ui_lvl_up", {{392, 0.1f}, {523, 0.1f}, {659, 0.1f}, {784, 0.3f}}},
        {"sfx_ui_alert_hint", {{880, 0.08f}, {1175, 0.12f}}},
        {"sfx_ui_alert_requirement", {{660, 0.1f}, {550, 0.1f}, {660, 0.14f}}},
    };
    constexpr int rate = 22050;
    bool ok = true;
    for (const Sound& sound : sounds) {
        std::vector<float> pcm;
        for (const auto& [frequency, seconds] : sound.notes) {
            std::vector<float> tone = assetgen::makeTone(frequency, seconds, rate, 0.4f);
            pcm.insert(pcm.end(), tone.begin(), tone.end());
        }
        std::vector<uint8_t> bytes = assetgen::encodeOggVorbis({pcm}, rate);
        ok = !bytes.empty() && ctx.writeFile(std::string("sounds/ui/") + sound.name + ".ogg", bytes) && ok;
    }
    return ok;
}

// The speakers of the shipped quests: the job whose look they take, their clothing and voice pitch.
struct Speaker {
    const char* id;
    const char* job;
    uint32_t clothing;
    float pitch;
};
const Speaker kSpeakers[] = {
    {"mayor", "sheriff", rgba(130, 40, 50), 150.0f},
    {"advisor", "monk", rgba(70, 60, 110), 190.0f},
    {"builder", "craftsman", rgba(150, 110, 50), 120.0f},
    {"trader", "townie", rgba(40, 110, 90), 220.0f},
};
const char* const kMoods[] = {"happy"};

// The quest page's portrait of a quest without a speaker; it has no spoken lines.
const Speaker kUnnamedClient = {"client", "townie", rgba(110, 100, 90), 0.0f};

bool generateQuestPortraits(assetgen::Context& ctx)
{
    std::vector<Speaker> speakers(std::begin(kSpeakers), std::end(kSpeakers));
    speakers.push_back(kUnnamedClient);
    bool ok = true;
    for (const Speaker& speaker : speakers) {
        const Raster portrait =
            assetgen::paintPortrait(speaker.job, speaker.clothing, rgba(236, 196, 160), 220);
        ok = ctx.writePng(std::string("images/avatars/quest_") + speaker.id + "_new.png", portrait) && ok;
    }
    return ok;
}

// A murmur of syllables around the speaker's pitch, rising for a happy mood.
bool generateQuestVoices(assetgen::Context& ctx)
{
    constexpr int rate = 22050;
    bool ok = true;
    for (const Speaker& speaker : kSpeakers) {
        for (const char* mood : kMoods) {
            for (int line = 1; line <= 2; ++line) {
                std::vector<float> pcm;
                for (int syllable = 0; syllable < 5 + line; ++syllable) {
                    const float shift =
                        1.0f + 0.06f * float((syllable * 7 + line * 3) % 5) + 0.02f * syllable;
                    std::vector<float> tone = assetgen::makeTone(speaker.pitch * shift, 0.09f, rate, 0.35f);
                    pcm.insert(pcm.end(), tone.begin(), tone.end());
                    pcm.insert(pcm.end(), size_t(rate * 0.03f), 0.0f);
                }
                const std::vector<uint8_t> bytes = assetgen::encodeOggVorbis({pcm}, rate);
                const std::string path = std::string("sounds/townies/quest_dialogues/") + speaker.id + "/" +
                                         mood + "/" + speaker.id + "_" + mood + "_" + std::to_string(line) +
                                         ".ogg";
                ok = !bytes.empty() && ctx.writeFile(path, bytes) && ok;
            }
        }
    }
    return ok;
}

} // namespace

ASSETGEN_REGISTER("quest_portraits", generateQuestPortraits);
ASSETGEN_REGISTER("quest_voices", generateQuestVoices);
ASSETGEN_REGISTER("hud_map_sheet", generateMapHudSheet);
ASSETGEN_REGISTER("achievement_icons", generateAchievementIcons);
ASSETGEN_REGISTER("hud_map_sounds", generateMapHudSounds);

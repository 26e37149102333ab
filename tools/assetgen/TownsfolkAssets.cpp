// Placeholder assets of the townsfolk: the sheet "images/units/townsfolk_fx" with the animation
// frames of the illness, angry and dressing clouds, the wish icons of the needs, the travelling
// merchant's figure and its cloud, and the deer's and the bunny's deaths (whose last frames are
// their corpses, facing four ways), the context
// icons of the jobs and of the jobless townsman (plain, ill and dazed) in "images/hud" and in the
// sheet "images/hud/unit_portraits", and short tones for the townsfolk's
// sounds (coughs, sneezes, changing clothes, chatter at decorations) below "sounds/".
#include "tools/assetgen/AssetGen.h"
#include "tools/assetgen/Canvas.h"
#include "tools/assetgen/FigureArt.h"
#include "tools/assetgen/IconArt.h"
#include "tools/assetgen/SheetPacker.h"
#include "tools/assetgen/VorbisEncoder.h"

#include <cmath>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using assetgen::Raster;
using assetgen::rgba;

constexpr int kRate = 22050;
constexpr int kCell = 32;
constexpr int kColumns = 8;

enum class Look { Cloud, Angry, Wish, Trader, Body };

struct Frame {
    std::string name;
    uint32_t colour;
    int step;
    Look look = Look::Cloud;
};

// A cloud of three puffs that swells with the frame's step.
Raster cloud(uint32_t colour, int step)
{
    assetgen::Canvas c(kCell, kCell);
    const double grow = static_cast<double>(step) * 0.5;
    const uint32_t rim = assetgen::shade(colour, 0.75);
    // Each outline is one path, so that a translucent cloud shows no overlaps of its puffs.
    cairo_t* cr = c.cr();
    for (int pass = 0; pass < 2; ++pass) {
        const double extra = pass == 0 ? 1.0 : 0.0;
        const uint32_t fill = pass == 0 ? rim : colour;
        cairo_new_path(cr);
        cairo_set_operator(cr, pass == 0 ? CAIRO_OPERATOR_OVER : CAIRO_OPERATOR_SOURCE);
        const double puffs[3][3] = {{10.0, 18.0, 6.0}, {22.0, 18.0, 6.0}, {16.0, 12.0, 7.0}};
        for (const auto& p : puffs) {
            cairo_new_sub_path(cr);
            cairo_arc(cr, p[0], p[1], p[2] + grow + extra, 0.0, 2.0 * M_PI);
        }
        c.setColour(fill);
        cairo_fill(cr);
    }
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    c.disc(13.0, 10.0, 2.0 + grow * 0.3, assetgen::withAlpha(assetgen::shade(colour, 1.3), 150));
    return c.toRaster();
}

// The cloud over a complaining townsperson: a small dark thundercloud with a red anger mark on it
// and a short bolt falling beside the head, swelling a little with the step. The icon row centres
// the cell on the figure's lower half, so the cloud keeps to the cell's top quarter, above the
// figure's head: a cloud over the whole cell hid the figure, which read as a cloud walking about.
Raster angryCloud(int step)
{
    assetgen::Canvas c(kCell, kCell);
    const double grow = static_cast<double>(step) * 0.2;
    c.fillStroke(
        {{21.0, 7.0}, {19.3, 10.5}, {20.5, 10.5}, {19.0, 14.0}, {22.8, 9.5}, {21.3, 9.5}, {22.5, 7.0}},
        rgba(250, 210, 60), rgba(150, 100, 20), 0.5);
    cairo_t* cr = c.cr();
    for (int pass = 0; pass < 2; ++pass) {
        const double extra = pass == 0 ? 1.0 : 0.0;
        cairo_new_path(cr);
        const double puffs[3][3] = {{12.5, 5.0, 2.5}, {19.5, 5.0, 2.5}, {16.0, 4.0, 2.6}};
        for (const auto& p : puffs) {
            cairo_new_sub_path(cr);
            cairo_arc(cr, p[0], p[1], p[2] + grow + extra, 0.0, 2.0 * M_PI);
        }
        c.setColour(pass == 0 ? rgba(40, 40, 48, 240) : rgba(92, 92, 104, 240));
        cairo_fill(cr);
    }
    // The anger mark: four short strokes bent away from a point, in red.
    const double mx = 21.5;
    const double my = 3.2 - grow * 0.5;
    for (int i = 0; i < 4; ++i) {
        const double a = M_PI / 4.0 + i * M_PI / 2.0;
        const double dx = std::cos(a);
        const double dy = std::sin(a);
        c.line({mx + dx * 0.8, my + dy * 0.8}, {mx + dx * 2.3, my + dy * 2.3}, rgba(220, 30, 30), 1.0);
    }
    return c.toRaster();
}

// The merchant standing behind a counter; the frames raise his arm in turn.
Raster trader(uint32_t colour, int step)
{
    return assetgen::paintMerchant(colour, step, kCell, kCell);
}

// An animal falling over: it lies lower with each step, towards the side of the direction it fell.
Raster body(const std::string& kind, uint32_t colour, int direction, int step)
{
    return assetgen::paintAnimalFalling(kind, colour, direction, step, kCell, kCell);
}

std::vector<Frame> effectFrames()
{
    std::vector<Frame> frames;
    for (int i = 0; i < 4; ++i) {
        frames.push_back({"illnesscloud." + std::to_string(i) + ".png", rgba(120, 170, 60, 200), i});
        frames.push_back({"angrycloud." + std::to_string(i) + ".png", 0, i, Look::Angry});
    }
    for (int i = 0; i < 6; ++i) {
        frames.push_back(
            {"dress_cloud_0." + std::to_string(i) + ".png", rgba(235, 235, 240, 230 - i * 30), i});
    }
    const char* needs[] = {"decay", "deco", "market", "entertainment", "religion", "tavern",         "juice",
                           "brew",  "food", "water",  "cloths",        "jewelry",  "tavern_complete"};
    int shade = 0;
    for (const char* need : needs) {
        frames.push_back(
            {std::string("wish_") + need + ".png", rgba(240, 200 - shade, 80 + shade, 255), 0, Look::Wish});
        shade += 10;
    }
    for (int i = 0; i < 4; ++i) {
        frames.push_back({"trader_00." + std::to_string(i) + ".png", rgba(60, 90, 170), i, Look::Trader});
    }
    for (int i = 0; i < 6; ++i) {
        frames.push_back(
            {"trader_cloud_0." + std::to_string(i) + ".png", rgba(245, 240, 200, 230 - i * 30), i});
    }
    // The step packs the direction (tens) and the frame (units).
    const std::pair<const char*, uint32_t> animals[] = {{"deer", rgba(170, 110, 60)},
                                                        {"bunny", rgba(200, 190, 170)}};
    for (const auto& [animal, colour] : animals) {
        for (int direction = 0; direction < 4; ++direction) {
            for (int i = 0; i < 3; ++i) {
                frames.push_back({std::string(animal) + "_die_" + std::to_string(direction) + "." +
                                      std::to_string(i) + ".png",
                                  colour, direction * 10 + i, Look::Body});
            }
        }
    }
    return frames;
}

bool writeEffectSheet(assetgen::Context& ctx)
{
    const std::vector<Frame> frames = effectFrames();
    const int rows = (static_cast<int>(frames.size()) + kColumns - 1) / kColumns;
    int height = 32;
    while (height < rows * kCell) {
        height *= 2;
    }
    Raster sheet(kColumns * kCell, height, 0);
    std::ostringstream xml;
    xml << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    xml << "<TextureAtlas imagePath=\"townsfolk_fx.png\" width=\"" << sheet.width << "\" height=\""
        << sheet.height << "\">\n";
    for (size_t i = 0; i < frames.size(); ++i) {
        const int x = static_cast<int>(i % kColumns) * kCell;
        const int y = static_cast<int>(i / kColumns) * kCell;
        const Frame& frame = frames[i];
        Raster cell(kCell, kCell, 0);
        switch (frame.look) {
        case Look::Cloud:
            cell = cloud(frame.colour, frame.step);
            break;
        case Look::Angry:
            cell = angryCloud(frame.step);
            break;
        case Look::Wish:
            cell = assetgen::paintGoodsIcon(frame.name, kCell, kCell);
            break;
        case Look::Trader:
            cell = trader(frame.colour, frame.step);
            break;
        case Look::Body:
            cell = body(frame.name.rfind("bunny", 0) == 0 ? "bunny" : "deer", frame.colour, frame.step / 10,
                        frame.step % 10);
            break;
        }
        sheet.blit(cell, x, y);
        xml << "    <sprite n=\"" << frames[i].name << "\" x=\"" << x << "\" y=\"" << y << "\" w=\"" << kCell
            << "\" h=\"" << kCell << "\"/>\n";
    }
    xml << "</TextureAtlas>\n";
    return ctx.writePng("images/units/townsfolk_fx.png", sheet) &&
           ctx.writeText("images/units/townsfolk_fx.xml", xml.str());
}

// Head and shoulders in the job's colour on a badge; the ill form is pale green, the dazed one grey.
Raster contextIcon(const std::string& job, uint32_t body, uint32_t face)
{
    return assetgen::paintPortrait(job, body, face, 40);
}

// The portraits go to files in "images/hud" and, for the widgets that show them by frame name, to
// the HUD sheet "images/hud/unit_portraits" too.
bool writeContextIcons(assetgen::Context& ctx)
{
    const char* jobs[] = {"craftsman",  "farmer",  "monk",    "miller", "juicer",
                          "lumberjack", "sheriff", "soldier", "hunter", "interceptor"};
    std::vector<assetgen::SheetFrame> frames;
    frames.push_back({"context_dazed.png", contextIcon("townie", rgba(120, 120, 120), rgba(200, 200, 200))});
    // The plain and the ill townsman without a job.
    frames.push_back({"context_townie.png", contextIcon("townie", rgba(70, 110, 170), rgba(235, 200, 160))});
    frames.push_back({"context_ill.png", contextIcon("townie", rgba(110, 140, 90), rgba(170, 210, 120))});
    // The women: their job is named after their look, in the dress colours of their walking figures.
    const std::pair<const char*, uint32_t> women[] = {
        {"female_1", rgba(180, 70, 110)}, {"female_2", rgba(200, 150, 60)}, {"female_3", rgba(120, 80, 160)}};
    for (const auto& [look, dress] : women) {
        frames.push_back(
            {std::string("context_") + look + ".png", contextIcon(look, dress, rgba(235, 200, 160))});
        frames.push_back(
            {std::string("context_") + look + "_ill.png", contextIcon(look, dress, rgba(170, 210, 120))});
    }
    int shade = 0;
    for (const char* job : jobs) {
        const uint32_t body = rgba(80 + shade, 140, 200 - shade);
        frames.push_back(
            {std::string("context_") + job + ".png", contextIcon(job, body, rgba(235, 200, 160))});
        frames.push_back(
            {std::string("context_") + job + "_ill.png", contextIcon(job, body, rgba(170, 210, 120))});
        shade += 12;
    }
    bool ok = true;
    for (const assetgen::SheetFrame& frame : frames) {
        ok = ctx.writePng("images/hud/" + frame.name, frame.raster) && ok;
    }
    return assetgen::writeSpriteSheet(ctx, "images/hud/unit_portraits", frames, 256) && ok;
}

bool writeSounds(assetgen::Context& ctx)
{
    struct Sound {
        std::string path;
        float frequency;
        float seconds;
    };
    std::vector<Sound> sounds;
    for (int i = 1; i <= 4; ++i) {
        sounds.push_back({"plague/sfx_plague_townie_cough_" + std::to_string(i), 180.0f + 20.0f * i, 0.2f});
    }
    for (int i = 1; i <= 3; ++i) {
        sounds.push_back({"plague/sfx_plague_townie_sneeze_" + std::to_string(i), 900.0f + 50.0f * i, 0.15f});
    }
    sounds.push_back({"townies/sfx_townies_changing_clothes", 500.0f, 0.3f});
    for (int i = 1; i <= 7; ++i) {
        sounds.push_back(
            {"townies/sfx_townies_chatter_male_deco_object_" + std::to_string(i), 150.0f + 10.0f * i, 0.4f});
        sounds.push_back({"townies/sfx_chatter_townie_deco_0" + std::to_string(i), 160.0f + 10.0f * i, 0.4f});
    }
    for (int i = 1; i <= 5; ++i) {
        sounds.push_back({"townies/sfx_townies_chatter_female_deco_object_" + std::to_string(i),
                          260.0f + 10.0f * i, 0.4f});
        sounds.push_back(
            {"townies/sfx_chatter_female_0_deco_0" + std::to_string(i), 270.0f + 10.0f * i, 0.4f});
    }
    bool ok = true;
    for (const Sound& sound : sounds) {
        assetgen::PcmChannels pcm = {assetgen::makeTone(sound.frequency, sound.seconds, kRate, 0.4f)};
        const std::vector<uint8_t> bytes = assetgen::encodeOggVorbis(pcm, kRate);
        ok = !bytes.empty() && ctx.writeFile("sounds/" + sound.path + ".ogg", bytes) && ok;
    }
    return ok;
}

bool generateTownsfolkAssets(assetgen::Context& ctx)
{
    const bool sheet = writeEffectSheet(ctx);
    const bool icons = writeContextIcons(ctx);
    return writeSounds(ctx) && sheet && icons;
}

} // namespace

ASSETGEN_REGISTER("townsfolk", generateTownsfolkAssets);

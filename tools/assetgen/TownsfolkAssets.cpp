// Placeholder assets of the townsfolk: the sheet "images/units/townsfolk_fx" with the animation
// frames of the illness, angry and dressing clouds, the wish icons of the needs, the travelling
// merchant's figure and its cloud, and the deer's and the bunny's deaths (whose last frames are
// their corpses, facing four ways), the context
// icons of the jobs (plain, ill and dazed) in "images/hud", and short tones for the townsfolk's
// sounds (coughs, sneezes, changing clothes, chatter at decorations) below "sounds/".
#include "tools/assetgen/AssetGen.h"
#include "tools/assetgen/IconArt.h"
#include "tools/assetgen/VorbisEncoder.h"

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

enum class Look { Cloud, Wish, Trader, Body };

struct Frame {
    std::string name;
    uint32_t colour;
    int step;
    Look look = Look::Cloud;
};

// A cloud of three puffs that swells with the frame's step.
Raster cloud(uint32_t colour, int step)
{
    Raster r(kCell, kCell, 0);
    const float grow = static_cast<float>(step);
    r.fillCircle(10.0f, 18.0f, 6.0f + grow * 0.5f, colour);
    r.fillCircle(22.0f, 18.0f, 6.0f + grow * 0.5f, colour);
    r.fillCircle(16.0f, 12.0f, 7.0f + grow * 0.5f, colour);
    return r;
}

// The merchant standing behind a counter; the frames raise his arm in turn.
Raster trader(uint32_t colour, int step)
{
    Raster r(kCell, kCell, 0);
    r.fillCircle(16.0f, 8.0f, 5.0f, rgba(235, 200, 160));
    r.fillRect(10, 13, 12, 12, colour);
    r.fillRect(22, 13 - step * 2, 3, 8, colour);
    r.fillRect(4, 22, 24, 10, rgba(120, 80, 40));
    return r;
}

// An animal sinking to the ground: the body lies lower and flatter with each step, its head to
// the side of the direction it fell.
Raster body(uint32_t colour, int direction, int step)
{
    Raster r(kCell, kCell, 0);
    const int height = 14 - step * 3;
    r.fillRect(6, kCell - height - 2, 20, height, colour);
    r.fillCircle(direction < 2 ? 6.0f : 26.0f, static_cast<float>(kCell - height - 2), 4.0f, colour);
    r.set(4 + direction * 6, kCell - 1, rgba(255, 255, 255));
    return r;
}

std::vector<Frame> effectFrames()
{
    std::vector<Frame> frames;
    for (int i = 0; i < 4; ++i) {
        frames.push_back({"illnesscloud." + std::to_string(i) + ".png", rgba(120, 170, 60, 200), i});
        frames.push_back({"angrycloud." + std::to_string(i) + ".png", rgba(200, 40, 30, 220), i});
    }
    for (int i = 0; i < 6; ++i) {
        frames.push_back(
            {"dress_cloud_0." + std::to_string(i) + ".png", rgba(235, 235, 240, 230 - i * 30), i});
    }
    const char* needs[] = {"decay", "deco", "market", "entertainment", "religion", "tavern",
                           "juice", "brew", "food",   "water",         "cloths",   "jewelry"};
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
        case Look::Wish:
            cell = assetgen::paintGoodsIcon(frame.name, kCell, kCell);
            break;
        case Look::Trader:
            cell = trader(frame.colour, frame.step);
            break;
        case Look::Body:
            cell = body(frame.colour, frame.step / 10, frame.step % 10);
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

// A figure in the job's colour on a dark disc; the ill form is pale green, the dazed one grey.
Raster contextIcon(uint32_t body, uint32_t face)
{
    Raster r(40, 40, 0);
    r.fillCircle(20, 20, 19, rgba(60, 45, 30));
    r.fillRect(12, 20, 16, 14, body);
    r.fillCircle(20, 13, 7, face);
    return r;
}

bool writeContextIcons(assetgen::Context& ctx)
{
    const char* jobs[] = {"craftsman",  "farmer",  "monk",    "miller", "juicer",
                          "lumberjack", "sheriff", "soldier", "hunter", "interceptor"};
    bool ok =
        ctx.writePng("images/hud/context_dazed.png", contextIcon(rgba(120, 120, 120), rgba(200, 200, 200)));
    int shade = 0;
    for (const char* job : jobs) {
        const uint32_t body = rgba(80 + shade, 140, 200 - shade);
        ok = ctx.writePng(std::string("images/hud/context_") + job + ".png",
                          contextIcon(body, rgba(235, 200, 160))) &&
             ok;
        ok = ctx.writePng(std::string("images/hud/context_") + job + "_ill.png",
                          contextIcon(body, rgba(170, 210, 120))) &&
             ok;
        shade += 12;
    }
    return ok;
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

// Placeholder assets of the raids: the sheet "images/units/raid_fx" with the status indicator and
// its progress bar, the fight icon, the fighter icons, the raid status icons, the bandit alert
// icon and the frames of the fighting cloud, the hit, the igniting and the robbing effects; and
// short tones for the raid tickets and the fighting cloud below "sounds/".
#include "tools/assetgen/AssetGen.h"
#include "tools/assetgen/VorbisEncoder.h"

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace {

using assetgen::Raster;
using assetgen::rgba;

// Shared by the tone maker and the encoder, which must agree on it for the pitch and length to
// come out right.
constexpr int kRate = 22050;

// One sprite of the sheet: the name goes into the XML as it stands, the size drives both packing
// and drawing. The entries are initialised by position, so the order of the fields matters.
struct Frame {
    std::string name;
    int w, h;
    uint32_t colour;
    // 0 a flat tile with a dark border, 1 a disc.
    int shape;
};

// Lists the sprites in packing order: the single icons first, then the animation frames.
std::vector<Frame> raidFrames()
{
    std::vector<Frame> frames = {
        {"burgler_indicator.png", 48, 48, rgba(60, 45, 30), 1},
        {"burgler_indicator_progress.png", 40, 6, rgba(220, 180, 40), 0},
        {"bandit_indicator.png", 40, 40, rgba(120, 30, 30), 1},
        {"bandit_fight_soldier.png", 16, 16, rgba(60, 90, 200), 1},
        {"bandit_fight_bandit.png", 16, 16, rgba(40, 40, 40), 1},
        {"notification_building_bandit_igniting.png", 24, 24, rgba(240, 110, 20), 0},
        {"notification_building_bandit_inhouse.png", 24, 24, rgba(90, 60, 40), 0},
        {"notification_building_soldier_attack.png", 24, 24, rgba(70, 110, 210), 0},
        {"alert_bandit.png", 16, 16, rgba(200, 20, 60), 0},
    };
    const struct {
        const char* name;
        uint32_t colour;
    } animations[] = {
        {"fighting_cloud_0", rgba(225, 215, 190, 220)},
        {"fighting_hit_0", rgba(255, 240, 120, 230)},
        {"bandit_ignite_1", rgba(250, 120, 30, 230)},
        {"robbing_fx_0", rgba(230, 200, 60, 230)},
    };
    // Appends frames 0 to 3 of an effect, such as "fighting_hit_0.2.png". They grow by 2 pixels a
    // step, 24, 26, 28 and 30, so the effect swells as it plays.
    for (const auto& animation : animations) {
        for (int i = 0; i < 4; ++i) {
            frames.push_back({std::string(animation.name) + "." + std::to_string(i) + ".png", 24 + i * 2,
                              24 + i * 2, animation.colour, 1});
        }
    }
    return frames;
}

// Packs the frames left to right in rows, with a gap of 2 pixels between neighbours.
bool writeRaidSheet(assetgen::Context& ctx)
{
    const std::vector<Frame> frames = raidFrames();
    const int width = 256;
    // Nothing in the loop checks this height, so it has to be raised by hand when more frames need
    // it. The present list makes three rows at y = 0, 50 and 82, the last ending at 82 + 30 = 112.
    const int height = 128;
    Raster sheet(width, height, 0);
    std::ostringstream xml;
    xml << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    xml << "<TextureAtlas imagePath=\"raid_fx.png\" width=\"" << width << "\" height=\"" << height << "\">\n";
    int x = 0;
    int y = 0;
    int rowHeight = 0;
    for (const Frame& frame : frames) {
        // A frame may end exactly at the right edge. The ninth would reach 248 + 16 = 264, so it
        // starts a new row below the tallest frame so far, at y = 48 + 2 = 50.
        if (x + frame.w > width) {
            x = 0;
            y += rowHeight + 2;
            rowHeight = 0;
        }
        Raster cell(frame.w, frame.h, 0);
        if (frame.shape == 1) {
            // Half the shorter side keeps the disc inside its cell even if a frame is not square.
            const float r = static_cast<float>(std::min(frame.w, frame.h)) * 0.5f;
            cell.fillCircle(frame.w * 0.5f, frame.h * 0.5f, r, frame.colour);
        } else {
            cell.fillRect(0, 0, frame.w, frame.h, frame.colour);
            // Drawn after the fill, which would otherwise cover the border.
            cell.strokeRect(0, 0, frame.w, frame.h, 1, rgba(30, 20, 10));
        }
        sheet.blit(cell, x, y);
        xml << "    <sprite n=\"" << frame.name << "\" x=\"" << x << "\" y=\"" << y << "\" w=\"" << frame.w
            << "\" h=\"" << frame.h << "\"/>\n";
        x += frame.w + 2;
        rowHeight = std::max(rowHeight, frame.h);
    }
    xml << "</TextureAtlas>\n";
    return ctx.writePng("images/units/raid_fx.png", sheet) &&
           ctx.writeText("images/units/raid_fx.xml", xml.str());
}

bool writeRaidSounds(assetgen::Context& ctx)
{
    struct Sound {
        const char* path;
        float frequency;
        float seconds;
    };
    // The path includes the folder below "sounds/", so the last entry lands in "raid" and the
    // others in "ui".
    const Sound sounds[] = {
        {"ui/sfx_ui_bandit_bell", 880.0f, 0.5f},
        {"ui/sfx_ui_alert_alert", 440.0f, 0.3f},
        {"ui/sfx_ui_notification_raid_battle_success", 660.0f, 0.4f},
        {"raid/sfx_effect_battle_fightingcloud_appears", 140.0f, 0.4f},
    };
    bool ok = true;
    for (const Sound& sound : sounds) {
        assetgen::PcmChannels pcm = {assetgen::makeTone(sound.frequency, sound.seconds, kRate, 0.4f)};
        const std::vector<uint8_t> bytes = assetgen::encodeOggVorbis(pcm, kRate);
        // The call comes before ok, so one failed sound does not keep the later ones from being
        // written.
        ok = !bytes.empty() && ctx.writeFile(std::string("sounds/") + sound.path + ".ogg", bytes) && ok;
    }
    return ok;
}

bool generateRaidAssets(assetgen::Context& ctx)
{
    // The result is stored first so that the sounds are still attempted when the sheet fails;
    // success needs both.
    const bool sheet = writeRaidSheet(ctx);
    return writeRaidSounds(ctx) && sheet;
}

} // namespace

ASSETGEN_REGISTER("raid", generateRaidAssets);

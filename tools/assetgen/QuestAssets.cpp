// Placeholder assets of the quest notifications: the HUD's ticket icons
// ("notification_ui_<key>.png") and the three notification sounds.
#include "tools/assetgen/AssetGen.h"
#include "tools/assetgen/VorbisEncoder.h"

#include <string>
#include <vector>

namespace {

using assetgen::Raster;
using assetgen::rgba;

bool generateQuestIcons(assetgen::Context& ctx)
{
    struct Icon {
        const char* key;
        uint32_t colour;
    };
    const Icon icons[] = {{"quest_new", rgba(240, 200, 60)},
                          {"quest_finished", rgba(90, 190, 80)},
                          {"quest_failed", rgba(200, 60, 50)},
                          {"quest_timer_positive", rgba(80, 160, 220)},
                          {"quest_timer_negative", rgba(220, 120, 40)},
                          {"modifier_icon_questmarker", rgba(230, 220, 180)}};
    bool ok = true;
    for (const Icon& icon : icons) {
        // A coloured disc on a dark ring with a light exclamation mark.
        Raster r(48, 48, 0);
        r.fillCircle(24, 24, 22, rgba(50, 40, 30));
        r.fillCircle(24, 24, 18, icon.colour);
        r.fillRect(22, 11, 4, 18, rgba(255, 250, 230));
        r.fillRect(22, 32, 4, 4, rgba(255, 250, 230));
        ok = ctx.writePng(std::string("images/hud/notification_ui_") + icon.key + ".png", r) && ok;
    }
    return ok;
}

bool generateQuestSounds(assetgen::Context& ctx)
{
    struct Sound {
        const char* name;
        std::vector<float> frequencies;
    };
    const Sound sounds[] = {{"sfx_ui_notification_alert_general", {660, 990}},
                            {"sfx_ui_notification_alert_positive", {523, 659, 784}},
                            {"sfx_ui_notification_quest_failed", {392, 311}}};
    constexpr int rate = 22050;
    bool ok = true;
    for (const Sound& sound : sounds) {
        std::vector<float> pcm;
        for (float frequency : sound.frequencies) {
            std::vector<float> tone = assetgen::makeTone(frequency, 0.12f, rate, 0.5f);
            pcm.insert(pcm.end(), tone.begin(), tone.end());
        }
        std::vector<uint8_t> bytes = assetgen::encodeOggVorbis({pcm}, rate);
        ok = !bytes.empty() && ctx.writeFile(std::string("sounds/ui/") + sound.name + ".ogg", bytes) && ok;
    }
    return ok;
}

} // namespace

ASSETGEN_REGISTER("quest_icons", generateQuestIcons);
ASSETGEN_REGISTER("quest_sounds", generateQuestSounds);

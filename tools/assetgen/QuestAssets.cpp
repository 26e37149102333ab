// Placeholder assets of the quests: the HUD's ticket icons ("notification_ui_<key>.png"), the
// objectives' default icons in one simple XML sheet (images/hud/quest_objectives) and the three
// notification sounds.
#include "tools/assetgen/AssetGen.h"
#include "tools/assetgen/VorbisEncoder.h"

#include <sstream>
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

// The objectives' default icons: 40 x 40 rounded tiles in a colour taken from the name, with a
// light mark, so that different icons look different. The info icons the top bar shares with the
// objectives are drawn on the top bar's sheet.
bool generateObjectiveIcons(assetgen::Context& ctx)
{
    std::vector<std::string> names = {"info_icon_house.png",
                                      "info_icon_repair.png",
                                      "info_icon_workerslots.png",
                                      "quest_icon_categories_street.png",
                                      "quest_icon_categories_street_dirt.png",
                                      "quest_icon_categories_street_stone.png",
                                      "quest_icon_categories_protect_building.png",
                                      "quest_icon_categories_destroy_building.png",
                                      "quest_icon_categories_happiness.png",
                                      "info_icon_soldiers.png",
                                      "info_icon_influence_area.png",
                                      "info_icon_burning_buildings.png",
                                      "info_icon_fend_off.png"};
    for (const char* need : {"food", "water", "decay", "deco", "market", "entertainment", "religion",
                             "cloths", "jewelry", "tavern", "tavern_complete", "juice", "brew"}) {
        names.push_back(std::string("satisfaction_icon_") + need + ".png");
    }
    constexpr int icon = 40;
    constexpr int columns = 8;
    const int rows = int((names.size() + columns - 1) / columns);
    Raster sheet(columns * icon, rows * icon, 0);
    std::ostringstream xml;
    xml << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    xml << "<TextureAtlas imagePath=\"quest_objectives.png\" width=\"" << sheet.width << "\" height=\""
        << sheet.height << "\">\n";
    for (size_t i = 0; i < names.size(); ++i) {
        uint32_t hash = 2166136261u;
        for (char c : names[i]) {
            hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
        }
        Raster tile(icon, icon, 0);
        tile.fillCircle(20, 20, 18, rgba(40, 35, 30));
        tile.fillCircle(20, 20, 15, rgba(90 + hash % 140, 90 + (hash >> 8) % 140, 90 + (hash >> 16) % 140));
        tile.fillRect(14, 18, 12, 4, rgba(250, 245, 230));
        const int x = int(i % columns) * icon;
        const int y = int(i / columns) * icon;
        sheet.blit(tile, x, y);
        xml << "    <sprite n=\"" << names[i] << "\" x=\"" << x << "\" y=\"" << y << "\" w=\"" << icon
            << "\" h=\"" << icon << "\"/>\n";
    }
    xml << "</TextureAtlas>\n";
    return ctx.writePng("images/hud/quest_objectives.png", sheet) &&
           ctx.writeText("images/hud/quest_objectives.xml", xml.str());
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
ASSETGEN_REGISTER("quest_objective_icons", generateObjectiveIcons);
ASSETGEN_REGISTER("quest_sounds", generateQuestSounds);

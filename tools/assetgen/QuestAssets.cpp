// The quests' assets: the objectives' default icons in one simple XML sheet
// (images/hud/quest_objectives) and the three notification sounds. The quests' ticket icons are
// in the notification sheet.
#include "tools/assetgen/AssetGen.h"
#include "tools/assetgen/Canvas.h"
#include "tools/assetgen/IconArt.h"
#include "tools/assetgen/InfoSymbols.h"
#include "tools/assetgen/VorbisEncoder.h"

#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using assetgen::Raster;
using assetgen::rgba;

// The objectives' default icons: 40 x 40 round tiles, each with a symbol of its own: the needs
// and desires the happiness pages list show an icon of the set, light on a disc of their colour;
// the others the information symbols. A name without a drawing fails the sheet. The info icons
// the top bar shares with the objectives are drawn on the top bar's sheet.
bool generateObjectiveIcons(assetgen::Context& ctx)
{
    // The order of this list fixes where a tile lands on the sheet, since the drawing loop places
    // names by index. These 13 names are not keys of the map below, so they are drawn as
    // information symbols.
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
    // A suffix added here also needs an entry in the map below under its full name, or the loop
    // looks it up among the information symbols and fails the sheet if nothing drawable is found
    // there.
    for (const char* need : {"food", "water", "decay", "deco", "market", "entertainment", "religion",
                             "cloths", "jewelry", "tavern", "tavern_complete", "juice", "brew"}) {
        names.push_back(std::string("satisfaction_icon_") + need + ".png");
    }
    // The same icons as the townsfolk's wish bubbles.
    const std::map<std::string, const char*> needs = {{"satisfaction_icon_food.png", "bread"},
                                                      {"satisfaction_icon_water.png", "water-drop"},
                                                      {"satisfaction_icon_decay.png", "trowel"},
                                                      {"satisfaction_icon_deco.png", "flower-pot"},
                                                      {"satisfaction_icon_market.png", "shop"},
                                                      {"satisfaction_icon_entertainment.png", "juggler"},
                                                      {"satisfaction_icon_religion.png", "church"},
                                                      {"satisfaction_icon_cloths.png", "shirt"},
                                                      {"satisfaction_icon_jewelry.png", "gem-necklace"},
                                                      {"satisfaction_icon_tavern.png", "tavern-sign"},
                                                      {"satisfaction_icon_tavern_complete.png", "hot-meal"},
                                                      {"satisfaction_icon_juice.png", "drink-me"},
                                                      {"satisfaction_icon_brew.png", "beer-stein"}};
    // The disc centre of 20, the radii and the offset of 6 further down are written out for a tile
    // of 40, so they have to change together with this size.
    constexpr int icon = 40;
    constexpr int columns = 8;
    // Rounds up so that a partly filled last row still gets its space: 26 names give (26 + 7) / 8
    // = 4 rows, hence a sheet of 320 x 160.
    const int rows = int((names.size() + columns - 1) / columns);
    Raster sheet(columns * icon, rows * icon, 0);
    std::ostringstream xml;
    xml << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    xml << "<TextureAtlas imagePath=\"quest_objectives.png\" width=\"" << sheet.width << "\" height=\""
        << sheet.height << "\">\n";
    for (size_t i = 0; i < names.size(); ++i) {
        Raster tile;
        std::string error;
        // The whole name has to match, including prefix and extension; the result decides between
        // a symbol on a coloured disc and an information tile.
        const auto need = needs.find(names[i]);
        if (need != needs.end()) {
            // FNV-1a hash of the file name, so a need keeps its colour from run to run and
            // wherever it stands in the list. The unsigned arithmetic wraps at 32 bits by design.
            uint32_t hash = 2166136261u;
            for (char c : names[i]) {
                // The cast keeps a char with its high bit set from being sign-extended, which
                // would make the hash depend on the platform's char signedness.
                hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
            }
            // Different shifts of the hash feed the three channels. A remainder of 0 to 139 plus
            // 90 keeps a channel between 90 and 229, away from black and from full brightness.
            const uint32_t colour = rgba(90 + hash % 140, 90 + (hash >> 8) % 140, 90 + (hash >> 16) % 140);
            Raster art;
            // A symbol that cannot be rendered ends the function before anything is written, so no
            // sheet with a gap in it comes out.
            if (!assetgen::gameIcons().render(need->second, 28, rgba(250, 245, 230), art, error)) {
                std::fprintf(stderr, "assetgen: quest objectives: %s\n", error.c_str());
                return false;
            }
            // Painted from back to front: the dark disc of radius 18, the coloured one of radius
            // 15 that leaves a rim of 3 pixels, then the symbol. The offset of 6 centres the art,
            // as 6 + 28 + 6 = 40.
            assetgen::Canvas c(icon, icon);
            c.disc(20, 20, 18, rgba(40, 35, 30));
            c.disc(20, 20, 15, assetgen::shade(colour, 0.55));
            c.drawRaster(art, 6, 6);
            tile = c.toRaster();
        } else if (const assetgen::InfoSymbol* symbol = assetgen::drawableInfoSymbol(names[i], error)) {
            tile = assetgen::paintInfoTile(*symbol, icon);
        } else {
            std::fprintf(stderr, "assetgen: quest objectives: %s\n", error.c_str());
            return false;
        }
        // Fills the sheet row by row. Index 13, the food icon, goes to column 13 % 8 = 5 and row
        // 13 / 8 = 1, so to x = 200, y = 40.
        const int x = int(i % columns) * icon;
        const int y = int(i / columns) * icon;
        sheet.blit(tile, x, y);
        // Names go into the attribute unescaped, so they must stay free of quotes, ampersands and
        // angle brackets.
        xml << "    <sprite n=\"" << names[i] << "\" x=\"" << x << "\" y=\"" << y << "\" w=\"" << icon
            << "\" h=\"" << icon << "\"/>\n";
    }
    xml << "</TextureAtlas>\n";
    // The XML is written after the image succeeded, so a failed image does not get a new
    // description beside it.
    return ctx.writePng("images/hud/quest_objectives.png", sheet) &&
           ctx.writeText("images/hud/quest_objectives.xml", xml.str());
}

// Builds a sound by joining short tones end to end, encodes it as mono and writes it below
// "sounds/ui/".
bool generateQuestSounds(assetgen::Context& ctx)
{
    struct Sound {
        const char* name;
        std::vector<float> frequencies;
    };
    // The tones play in the order listed: the general alert and the positive one rise, the failure
    // falls from 392 to 311 Hz. Three tones of 0.12 seconds make about 0.36 seconds.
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
        // The braces wrap the samples as a list with one channel. The rate must be the one the
        // tones were made with, or pitch and length shift.
        std::vector<uint8_t> bytes = assetgen::encodeOggVorbis({pcm}, rate);
        // An empty result counts as a failed encoding and writes no file. Having ok last lets the
        // remaining sounds be written after a failure, while the failure still reaches the return
        // value.
        ok = !bytes.empty() && ctx.writeFile(std::string("sounds/ui/") + sound.name + ".ogg", bytes) && ok;
    }
    return ok;
}

} // namespace

ASSETGEN_REGISTER("quest_objective_icons", generateObjectiveIcons);
ASSETGEN_REGISTER("quest_sounds", generateQuestSounds);

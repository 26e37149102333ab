// Placeholder research images in one UI sheet (images/hud/research): an icon per research item
// and the two notification frames of research in progress and finished. Icons are square
// badges in a colour taken from their name, so that neighbouring items differ at a glance.
#include "tools/assetgen/AssetGen.h"

#include <sstream>
#include <string>
#include <vector>

namespace {

using assetgen::Raster;
using assetgen::rgba;

constexpr int kFrame = 48;
constexpr int kColumns = 8;

const char* const kResearchIcons[] = {
    "taxes_00",
    "taxes_01",
    "taxes_02",
    "taxes_03",
    "trader_prices",
    "quest_rewards",
    "building",
    "repaircosts",
    "warehouse_capacity",
    "building_upgrade_infrastructure",
    "building_upgrade_harvesting",
    "building_upgrade_processing",
    "building_upgrade_food",
    "building_upgrade_happiness",
    "building_upgrade_special",
    "firetower_coverage",
    "mine_capacity",
    "fire_chance",
    "public_buildings_capacity",
    "transporter_capacity",
    "mine_geologist",
    "townies_walking_speed",
    "townhouses_families",
    "trader_capacity",
    "townie_strike_chance",
    "guardtower_coverage",
    "barracks_coverage",
    "guards_chargespeed",
    "bandit_raidtime",
    "bandit_smoulderchance",
    "guards_consumption",
    "guards_recovery",
    "bandit_inhouse",
    "bandit_cooldown",
};

uint32_t colourOf(const std::string& name)
{
    uint32_t hash = 2166136261u;
    for (unsigned char c : name) {
        hash = (hash ^ c) * 16777619u;
    }
    return rgba(uint8_t(70 + (hash & 0x7F)), uint8_t(70 + ((hash >> 8) & 0x7F)),
                uint8_t(70 + ((hash >> 16) & 0x7F)));
}

Raster researchIcon(const std::string& name)
{
    Raster r(kFrame, kFrame, 0);
    r.fillRect(2, 2, kFrame - 4, kFrame - 4, rgba(50, 40, 30));
    r.fillRect(5, 5, kFrame - 10, kFrame - 10, colourOf(name));
    r.fillCircle(16.0f, 15.0f, 6.0f, rgba(255, 255, 255, 90));
    return r;
}

// A scroll in progress (an hourglass bar) or finished (a green tick-like mark).
Raster notification(bool finished)
{
    Raster r(kFrame, kFrame, 0);
    r.fillCircle(24.0f, 24.0f, 22.0f, rgba(60, 45, 30));
    r.fillCircle(24.0f, 24.0f, 18.0f, rgba(230, 215, 170));
    if (finished) {
        r.fillRect(14, 24, 8, 6, rgba(60, 160, 60));
        r.fillRect(20, 16, 6, 14, rgba(60, 160, 60));
        r.fillRect(24, 14, 10, 6, rgba(60, 160, 60));
    } else {
        r.fillRect(18, 12, 12, 4, rgba(120, 80, 40));
        r.fillRect(22, 16, 4, 16, rgba(200, 160, 60));
        r.fillRect(18, 32, 12, 4, rgba(120, 80, 40));
    }
    return r;
}

bool generateResearchImages(assetgen::Context& ctx)
{
    std::vector<std::pair<std::string, Raster>> frames;
    for (const char* name : kResearchIcons) {
        frames.emplace_back(std::string("research_icon_") + name + ".png", researchIcon(name));
    }
    frames.emplace_back("notification_ui_research_in_progress.png", notification(false));
    frames.emplace_back("notification_ui_research_finished.png", notification(true));

    const int rows = (int(frames.size()) + kColumns - 1) / kColumns;
    int height = 64;
    while (height < rows * kFrame) {
        height *= 2;
    }
    Raster sheet(512, height, 0);
    std::ostringstream xml;
    xml << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    xml << "<TextureAtlas imagePath=\"research.png\" width=\"" << sheet.width << "\" height=\""
        << sheet.height << "\">\n";
    for (size_t i = 0; i < frames.size(); ++i) {
        const int x = int(i % kColumns) * kFrame;
        const int y = int(i / kColumns) * kFrame;
        sheet.blit(frames[i].second, x, y);
        xml << "    <sprite n=\"" << frames[i].first << "\" x=\"" << x << "\" y=\"" << y << "\" w=\""
            << kFrame << "\" h=\"" << kFrame << "\"/>\n";
    }
    xml << "</TextureAtlas>\n";
    return ctx.writePng("images/hud/research.png", sheet) &&
           ctx.writeText("images/hud/research.xml", xml.str());
}

} // namespace

ASSETGEN_REGISTER("research_images", generateResearchImages);

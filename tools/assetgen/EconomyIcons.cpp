// Placeholder icons of the economy, each 32 x 32 in a simple XML sheet: "res_<id>.png" for every
// resource (images/hud/resources) and the modifier icons of the influences page
// (images/hud/modifier_icons), drawn from the Game Icons set through the icon table.
#include "tools/assetgen/AssetGen.h"
#include "tools/assetgen/IconArt.h"

#include <sstream>
#include <string>
#include <vector>

namespace {

using assetgen::Raster;
using assetgen::rgba;

const int kIcon = 32;
const int kColumns = 8;

// Every icon the modifier catalogue's rows and groups name, and the merchant-lock icon.
const char* const kModifierIcons[] = {
    "water",
    "food",
    "religion",
    "deco",
    "cloths",
    "house",
    "entertainment",
    "jewelry",
    "market",
    "tavern",
    "townie_rest",
    "happiness_overview",
    "coins",
    "workless",
    "production",
    "storm",
    "decayspeed",
    "speed",
    "soldier_needs",
    "guardspeed",
    "military_overview",
    "capacity",
    "transporting",
    "influence_area",
    "merchant",
    "buy_price",
    "sell_price",
    "summer",
    "winter",
    "spring",
    "fall",
    "corn",
    "deer",
    "slot_bandit",
    "plague_cooldown",
    "fire_cooldown",
    "plague_chance",
    "fire_chance",
    "purge_fire",
    "bandits",
    "map_modifier",
    "statistics_influences",
    "rain",
    "snow",
    "stock_merchant",
};

// Lays the names out in reading order, eight to a row, and writes the picture and its XML list
// under the same path, which must come without an extension. The names go into the XML unescaped,
// so they must hold no quotes, ampersands or angle brackets.
bool writeSheet(assetgen::Context& ctx, const std::string& path, const std::vector<std::string>& names)
{
    // Rounds up to whole rows: the 45 modifier icons give (45 + 7) / 8 = 6, the 33 resources 40 /
    // 8 = 5.
    const int rows = (int(names.size()) + kColumns - 1) / kColumns;
    int height = 32;
    // The height doubles until the rows fit, so it stays a power of two like the width of 256. Six
    // rows need 192 pixels and get 256; an empty list keeps 32.
    while (height < rows * kIcon) {
        height *= 2;
    }
    Raster sheet(kColumns * kIcon, height, 0);
    // The XML names the picture without its folder. For a path without a slash, rfind gives npos,
    // which plus one wraps to 0 and keeps the whole path.
    const std::string image = path.substr(path.rfind('/') + 1) + ".png";
    std::ostringstream xml;
    xml << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    xml << "<TextureAtlas imagePath=\"" << image << "\" width=\"" << sheet.width << "\" height=\""
        << sheet.height << "\">\n";
    for (size_t i = 0; i < names.size(); ++i) {
        // Column from the remainder, row from the quotient: icon 10 lands at x = 64, y = 32.
        const int x = int(i % kColumns) * kIcon;
        const int y = int(i / kColumns) * kIcon;
        sheet.blit(assetgen::paintGoodsIcon(names[i], kIcon, kIcon), x, y);
        xml << "    <sprite n=\"" << names[i] << "\" x=\"" << x << "\" y=\"" << y << "\" w=\"" << kIcon
            << "\" h=\"" << kIcon << "\"/>\n";
    }
    xml << "</TextureAtlas>\n";
    return ctx.writePng(path + ".png", sheet) && ctx.writeText(path + ".xml", xml.str());
}

bool generateEconomyIcons(assetgen::Context& ctx)
{
    std::vector<std::string> resources;
    for (const std::string& id : assetgen::resourceIds()) {
        resources.push_back("res_" + id + ".png");
    }
    std::vector<std::string> modifiers;
    for (const char* name : kModifierIcons) {
        modifiers.push_back(std::string("modifier_icon_") + name + ".png");
    }
    // A failure stops the chain: if the resource sheet can't be written, the modifier sheet is not
    // attempted.
    return writeSheet(ctx, "images/hud/resources", resources) &&
           writeSheet(ctx, "images/hud/modifier_icons", modifiers);
}

} // namespace

namespace assetgen {

// The order fixes each icon's cell on the resource sheet, so inserting an id moves all later ones.
// The list is built on the first call and the reference stays valid afterwards.
const std::vector<std::string>& resourceIds()
{
    static const std::vector<std::string> ids = {
        "none",   "prestige", "coins",   "gold",    "wood",    "planks", "stone", "iron",    "tools",
        "fabric", "ore",      "coal",    "nuggets", "water",   "corn",   "flour", "bread",   "fish",
        "wool",   "grapes",   "juice",   "cloths",  "jewelry", "meat",   "herbs", "sausage", "skins",
        "armor",  "weapons",  "leather", "hops",    "brew",    "pig",
    };
    return ids;
}

} // namespace assetgen

ASSETGEN_REGISTER("economy_icons", generateEconomyIcons);

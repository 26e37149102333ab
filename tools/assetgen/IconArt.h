// Goods, needs, events and HUD icons from the Game Icons set (CC BY 3.0), read from the
// "icons.json" of the npm package @iconify-json/game-icons that tools/install-deps.sh fetches into
// the build tree, and rasterised with librsvg. A table maps each of the game's icon keys to one
// icon of the set and a colour; keys without an icon are drawn with Cairo.
#pragma once

#include "tools/assetgen/AssetGen.h"

#include <map>
#include <string>
#include <vector>

namespace assetgen {

// The package version tools/install-deps.sh fetches.
constexpr const char* kGameIconsPackage = "@iconify-json/game-icons@1.2.4";

class IconSet {
public:
    // Reads an Iconify JSON icon set; false with a reason in `error` when the file is missing or
    // not an icon set.
    bool load(const std::string& path, std::string& error);
    bool loadText(const std::string& text, std::string& error);
    bool loaded() const { return !m_bodies.empty(); }
    bool has(const std::string& id) const;
    std::size_t size() const { return m_bodies.size(); }

    // The icon drawn in `colour` into a size x size raster; false with a reason for an id not in
    // the set or an SVG librsvg does not accept.
    bool render(const std::string& id, int size, uint32_t colour, Raster& out, std::string& error) const;

private:
    std::map<std::string, std::string> m_bodies;
    std::map<std::string, std::string> m_aliases;
    int m_width = 512;
    int m_height = 512;
};

// The icon set the generators draw with; empty until main loads it.
IconSet& gameIcons();

enum class IconStyle { Goods, Need, Modifier, Hud };

struct IconEntry {
    const char* key;  // "res_bread", "wish_food", "modifier_icon_storm", "hud_coin", "event_fire"
    const char* icon; // the Game Icons id, or nullptr where the icon is drawn with Cairo
    uint32_t colour;
    IconStyle style;
};

const std::vector<IconEntry>& iconTable();
const IconEntry* findIconEntry(const std::string& key);

// The ids of the game's resources, in the order of their icon sheet ("res_<id>.png").
const std::vector<std::string>& resourceIds();

// The icon of a key ("res_bread", "wish_food.png", ...) on its badge, w x h. Keys not in the
// table, and every key while no icon set is loaded, get a badge drawn with Cairo.
Raster paintGoodsIcon(const std::string& key, int w, int h);

} // namespace assetgen

// The process-wide table of ground, street and bridge frames, filled from the current theme's
// frame lists (an XML file beside each ground sheet, named after it plus ".xml"). Frame names
// carry everything needed to place a piece:
//     kind _ WxH _ ground _ levels-or-connections _ heights [_ street type] [.variant] .png
// The table lays out the ground of a map at random and chooses the street and bridge pieces of
// one street tile. Main thread only.
#pragma once

#include "game/drawables/tiles/TileFrame.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace cocos2d {
class SpriteFrame;
}

namespace game::map {
class Tile;
class TileMap;
} // namespace game::map

namespace game::scenes::mapscene {

struct TileLayoutEntry {
    std::int32_t x = 0;
    std::int32_t y = 0;
    // Drawn over a base piece at the same place.
    bool overlay = false;
    TileFrame* frame = nullptr;
};

class TileFrameList {
public:
    // The name every street sheet must hold; its texture is the street batches' only texture.
    static constexpr const char* StreetSheetFrame = "street_1x1_g_00000001_0_g.png";

    TileFrameList() = default;
    ~TileFrameList();
    TileFrameList(const TileFrameList&) = delete;
    TileFrameList& operator=(const TileFrameList&) = delete;

    static TileFrameList& getInstance();

    // The sheet of the construction sites' and placeholders' ground pieces, drawn over the map's
    // ground, and the table the theme loader fills from it alone. The pieces mark bare earth with
    // the canyon key at level 1, as the cliff rims of the map's own ground do; kept apart, a
    // site's patch never shows a rim and the map never shows a piece of a site.
    static constexpr const char* SiteSheet = "images/tilesets/construction_site";
    static TileFrameList& getSiteInstance();

    // Reads "<sheet name>.xml" from the resource tree; frames missing from the engine's sprite
    // frame cache are skipped, and so, once the list is read, is every group without variant 0.
    // A list that cannot be read adds nothing.
    void load(const std::string& sheetName);
    // The same for the bytes of a frame list; `lookup` gives the frame of a name (with ".png"),
    // the engine's sprite frame cache when empty.
    void loadFromBytes(const char* data, std::size_t size,
                       const std::function<cocos2d::SpriteFrame*(const std::string&)>& lookup = {});
    void clear();
    // Parses the name and stores the frame; names that do not follow the grammar, that name an
    // unregistered ground or street type, and null frames are ignored. False when ignored.
    bool addFrame(const std::string& frameName, cocos2d::SpriteFrame* frame, float heightOffset = 0.0f);
    // Drops the groups that have no variant 0 and recomputes the largest sizes.
    void dropGroupsWithoutFirstVariant();

    // The random ground layout of the map: base entries first, then overlays, each by y, then x.
    std::vector<TileLayoutEntry> createTileLayout(const game::map::TileMap& map, bool ignoreLevels) const;
    std::vector<TileLayoutEntry> createTileLayout(const game::map::TileMap& map, bool ignoreLevels,
                                                  std::uint32_t seed) const;
    // A base for the overlay group, drawn with the shared generator; null when none fits.
    TileFrame* findBaseFrame(const TileFrame& overlay) const;
    // Appends the pieces that draw a street tile of the type with these connection bits; false
    // when none was found. `occupied` holds a byte per map tile (x + y * width) or is null.
    bool chooseStreetFrames(int x, int y, const game::map::Tile* tile,
                            const game::map::StreetType* streetType, std::uint8_t connections,
                            const game::map::TileMap& map, std::vector<TileFrame*>& out,
                            const std::uint8_t* occupied, bool allowSplitting);

    const std::vector<TileFrame*>& getTiles() const { return tiles; }
    const std::vector<TileFrame*>& getStreets() const { return streets; }
    int getMaxTileSize() const { return maxTileSize; }
    int getMaxStreetSize() const { return maxStreetSize; }
    // The group of a base name, or null.
    TileFrame* findGroup(const std::string& baseName) const;

private:
    std::vector<TileFrame*> tiles;
    std::vector<TileFrame*> streets;
    std::int32_t maxTileSize = 0;
    std::int32_t maxStreetSize = 0;
    std::vector<TileFrame*> candidates;
    // The street groups by street type and connection bits, in list order; made on first use
    // after the list changed.
    std::map<std::pair<const game::map::StreetType*, std::uint8_t>, std::vector<TileFrame*>> streetIndex;
    bool streetIndexDirty = true;
};

// Makes the table and the sites' table the ones that the theme loader of the game model fills
// (loadThemeTileFrames).
void installTileFrameListLoader();
// Empties the table and the sites' table (the loading scenes, when they leave a theme).
void clearTileFrameLists();

// A uniform pick among `count` candidates from a 32-bit draw: trunc(r / (2^32 - 1) * count),
// limited to count - 1.
std::size_t pickIndex(std::uint32_t draw, std::size_t count);

} // namespace game::scenes::mapscene

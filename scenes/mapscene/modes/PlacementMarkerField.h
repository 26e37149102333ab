// The marker of field classes: one confirmation places up to four 1 x 1 fields as a 2 x 2 block
// behind the marker's tile. Each tile is tested and placed on its own; its preview is clear
// where it may be planted and red where not, and the block costs the single field's price once
// per usable tile. A placed field starts growing with a small seed of its crop.
#pragma once

#include "scenes/mapscene/modes/PlacementMarker.h"

#include <array>

namespace game::eco {
class Resource;
}

namespace game::scenes::mapscene {

class PlacementMarkerField : public PlacementMarker {
public:
    static constexpr float SeedAmount = 2.0f;

    static PlacementMarkerField* create(TileMapLayer* layer, game::map::BuildingClass* buildingClass,
                                        const game::eco::Resource* cropResource);
    ~PlacementMarkerField() override;

    bool setup(game::map::BuildingClass* buildingClass, const std::string& name) override;
    bool isPlaceable(const TileCoord& tile) override;
    bool isOnMarker(float dx, float dy) override;
    int getFootprintSize() override { return 2; }
    game::eco::ResourceList computeCosts(const game::eco::ResourceList& costs) override;
    bool place() override;
    bool refresh() override;
    void onTileChanged(const TileCoord& oldTile, const TileCoord& newTile) override;

    // The block's tiles for a marker tile: the tile, then y - 1, x - 1 and both.
    static std::array<TileCoord, 4> blockTiles(const TileCoord& tile);
    const std::array<bool, 4>& getTileUsable() const { return tileUsable; }
    const std::array<bool, 4>& getTilePlaceable() const { return tilePlaceable; }
    game::map::Building* getPreview(int i) const { return previews[static_cast<std::size_t>(i)]; }

private:
    PlacementMarkerField(TileMapLayer* layer, const game::eco::Resource* crop);
    bool init() override;
    void dropPreviews();

    const game::eco::Resource* cropResource = nullptr;
    std::array<bool, 4> tileUsable{};
    std::array<bool, 4> tilePlaceable{};
    std::array<game::map::Building*, 4> previews{};
};

} // namespace game::scenes::mapscene

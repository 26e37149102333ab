// The construction sites of the two buildings that cannot stand on ordinary ground: the fisher
// hut at the coast and the mine on a cliff. They are plain sites but for three things: they place
// by their building's own test, they pay their refund into the town's stock instead of leaving
// ruin piles, and the mine's site takes over the ore of the vein it replaces and gives a fresh
// vein back when it is removed before it is finished.
#pragma once

#include "content/buildings/ConstructionSite.h"

namespace varnholt {

class ConstructionSiteFisherHut : public ConstructionSite {
public:
    static constexpr const char* TypeId = "const_fishing_lodge";

    ConstructionSiteFisherHut();

    // Directions 1, 3, 5 and 7, as the hut.
    std::uint8_t getAllowedOrientations() const override { return 0xAA; }
    // The level-1 fisher hut's coast test, run on the site; it turns the site.
    bool canPlaceAt(game::map::Building* site, game::map::TileMap* map, int x, int y,
                    game::map::IPlacementFeedbackReceiver* feedback) const override;
    void onDestroyedByUser(game::map::Building* site, game::map::TileMap* map) override;
    game::drawables::IDrawable* createDrawable(game::map::Building* building) override;
};

class ConstructionSiteMine : public ConstructionSite {
public:
    static constexpr const char* TypeId = "const_mine";

    ConstructionSiteMine();

    // Directions 1 and 7, as the mine.
    std::uint8_t getAllowedOrientations() const override { return 0x82; }
    // The level-1 mine's placement test, run on the site.
    bool canPlaceAt(game::map::Building* site, game::map::TileMap* map, int x, int y,
                    game::map::IPlacementFeedbackReceiver* feedback) const override;
    // Takes over the first deposit of the vein standing on (x, y) as the site's first slot.
    void onPlaced(game::map::Building* site, game::map::TileMap* map, int x, int y) override;
    // The site's removal, then a fresh vein in its place when ore or nuggets are left.
    void onDemolished(game::map::Building* site, game::map::TileMap* map, int x, int y,
                      const std::string& cause) override;
    void onDestroyedByUser(game::map::Building* site, game::map::TileMap* map) override;
    game::drawables::IDrawable* createDrawable(game::map::Building* building) override;
};

// Half of each delivered construction material (at least one unit) into the town's global stock,
// as far as it has room.
void refundSiteToGlobalStock(game::map::Building* site, game::map::TileMap* map);

} // namespace varnholt

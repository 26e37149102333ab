// The fisher hut: a 2 x 2 hut on stilts in the water by the shore, one side on land, where up to
// three fishers catch fish without any input. It stands only where the ground around it shows land
// on one side and water on the other three; that side also turns the hut. It is built through its
// own construction site, and when it goes it gives half of its construction costs back to the
// town's stock instead of leaving rubble.
#pragma once

#include "content/buildings/AbstractBuildingClass.h"

namespace game::eco {
class GlobalStock;
}

namespace varnholt {

class FisherHut : public AbstractBuildingClass {
public:
    static constexpr const char* BaseId = "building_fishing_lodge";

    // The class object of the level (1 to 3); another level keeps only the shared part.
    explicit FisherHut(int level);

    // A site of the fisher hut's own site class.
    game::map::Building* createConstructionSite(game::GameInstance* game, const std::string& name) override;
    // Directions 1, 3, 5 and 7.
    std::uint8_t getAllowedOrientations() const override { return 0xAA; }
    // The land side's border, plus two rings of water kept free of buildings and streets on the
    // three other sides.
    std::map<game::map::Coordinate, game::map::TileBorder>
    getPlacementBorders(game::map::Building* building, game::map::TileMap* map, int x, int y) const override;
    // The coast test; a matching coast pattern turns the building to face the water.
    bool canPlaceAt(game::map::Building* building, game::map::TileMap* map, int x, int y,
                    game::map::IPlacementFeedbackReceiver* feedback) const override;
    // Any removal tells the construction listeners and refunds half the costs.
    void onDemolished(game::map::Building* building, game::map::TileMap* map, int x, int y,
                      const std::string& cause) override;
    void onDestroyedByUser(game::map::Building* building, game::map::TileMap* map) override;
    game::drawables::IDrawable* createDrawable(game::map::Building* building) override;

    // The orientation the coast around the 2 x 2 footprint at (x, y) gives, or 0 when none of the
    // four patterns (tried in the order 5, 7, 3, 1) matches.
    static int findCoastOrientation(game::map::TileMap* map, int x, int y);
};

// Adds the whole part of half of each of the class's modified construction costs to the town's
// global stock, as far as the stock has room.
void refundHalfCosts(const game::map::BuildingClass* buildingClass, game::map::TileMap* map);

} // namespace varnholt

// The mine, built on a cliff edge over an ore vein, and the veins the map places on cliffs. What
// is here is what building a mine through its site needs: the classes' data, the cliff test that
// turns them and the vein's deposit; the mine's work comes with the production catalogue.
#pragma once

#include "content/buildings/AbstractBuildingClass.h"

namespace varnholt {

// The cliff under a 2 x 2 footprint at (x, y): 7 when the vertex levels read "111111000" with the
// grounds "gggcccggg", 1 for "110110110" with "gcggcggcg", else 0.
int findCliffOrientation(game::map::TileMap* map, int x, int y, int width, int height);

class Mine : public AbstractBuildingClass {
public:
    static constexpr const char* BaseId = "building_mine";

    // The class object of the level (1 to 3); another level keeps only the shared part.
    explicit Mine(int level);

    // A site of the mine's own site class.
    game::map::Building* createConstructionSite(game::GameInstance* game, const std::string& name) override;
    // Directions 7 and 1.
    std::uint8_t getAllowedOrientations() const override { return 0x82; }
    // In the play area, on a cliff edge, over nothing but a vein whose origin is (x, y).
    bool canPlaceAt(game::map::Building* building, game::map::TileMap* map, int x, int y,
                    game::map::IPlacementFeedbackReceiver* feedback) const override;
};

// A deposit of ore or gold nuggets in a cliff: "ore_vein_00", "nuggets_vein_00".
class OreVein : public game::map::BuildingClass {
public:
    explicit OreVein(const game::eco::Resource* resource);

    const game::eco::Resource* getResource() const { return m_resource; }
    std::uint8_t getAllowedOrientations() const override { return 0x82; }
    // The cliff test alone.
    bool canPlaceAt(game::map::Building* building, game::map::TileMap* map, int x, int y,
                    game::map::IPlacementFeedbackReceiver* feedback) const override;
    // The deposit grows with the game's "mod_mine_capacity".
    float getCapacityFactor(const game::map::ResourceSlotInfo* definition,
                            const game::map::Building* building) const override;

private:
    const game::eco::Resource* m_resource;
};

} // namespace varnholt

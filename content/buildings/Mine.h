// The mine, built on a cliff edge over an ore vein or the ruin of an earlier mine, and the veins
// the map places on cliffs. A mine takes over the deposit of what it replaces (the vein or ruin
// directly, or the site that took it over); its miners draw stone from the cliff and nuggets and
// ore from the deposit, its geologists refill the deposit. A mine that disappears leaves a ruined
// mine holding what is left of the deposit.
#pragma once

#include "content/buildings/AbstractBuildingClass.h"

namespace varnholt {

// The cliff under a 2 x 2 footprint at (x, y): 7 when the vertex levels read "111111000" with the
// grounds "gggcccggg", 1 for "110110110" with "gcggcggcg", else 0.
int findCliffOrientation(game::map::TileMap* map, int x, int y, int width, int height);

// Which harvest slots of a source a deposit move takes: the first one, every one that did not come
// with the mine class (the inherited deposits), or every one holding more than 0.
enum class DepositMove { First, Inherited, Filled };

// Copies harvest slots of the source into new slots of the target over the same definitions,
// each with the source's amount (0 for a negative one) as far as the target's stockyard has room;
// answers how many slots it added.
int moveDeposits(const game::map::Building* source, game::map::Building* target, DepositMove which);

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
    // Before the mine replaces them: the first deposit of the vein or ruined mine on (x, y).
    void onPlaced(game::map::Building* building, game::map::TileMap* map, int x, int y) override;
    // The borders, then the first deposit of the finished site.
    void onConstructedFrom(game::map::Building* site, game::map::Building* building, game::map::TileMap* map,
                           int x, int y) override;
    // A ruined mine with every inherited deposit; null when it cannot stand where the mine stood.
    game::map::Building* createRemains(game::map::Building* building, game::map::TileMap* map,
                                       const std::string& cause) override;
    // Half of each construction cost back into the town's stock, as far as it has room; no rubble.
    void onDestroyedByUser(game::map::Building* building, game::map::TileMap* map) override;
    game::drawables::IDrawable* createDrawable(game::map::Building* building) override;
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
    game::drawables::IDrawable* createDrawable(game::map::Building* building) override;

private:
    const game::eco::Resource* m_resource;
};

} // namespace varnholt

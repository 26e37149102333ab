// The buildings around the town's defence and its enemies: the barracks with the soldiers'
// service, the bandits' camp that the raids put up, and the invisible battle ground that marks
// where a guard fights a bandit.
#pragma once

#include "content/buildings/AbstractBuildingClass.h"
#include "content/townsfolk/ServiceUnits.h"

namespace varnholt {

class Barracks : public AbstractBuildingClass {
public:
    explicit Barracks(int level);
    game::drawables::IDrawable* createDrawable(game::map::Building* building) override;
    // The class's job, owned by the class; null for a level other than 1, 2 or 3.
    BarrackServiceUnit* getJob() const { return m_job; }

private:
    BarrackServiceUnit* m_job = nullptr;
};

// Free, never decaying, never demolished by the player and left alone by the random events.
class Banditcamp : public AbstractBuildingClass {
public:
    explicit Banditcamp(int level);
    game::drawables::IDrawable* createDrawable(game::map::Building* building) override;
    std::int32_t getUpdateCategory(game::map::Building* building) const override { return 2; }
};

class BattleGround : public game::map::BuildingClass {
public:
    BattleGround();
    ~BattleGround() override;
    // Anywhere on the map, whatever lies there.
    bool canPlaceAt(game::map::Building* building, game::map::TileMap* map, int x, int y,
                    game::map::IPlacementFeedbackReceiver* feedback) const override;
    game::drawables::IDrawable* createDrawable(game::map::Building* building) override;
    std::int32_t getUpdateCategory(game::map::Building* building) const override { return 2; }
};

} // namespace varnholt

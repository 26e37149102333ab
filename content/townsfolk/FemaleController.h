// A woman of the town ("female"): the townsfolk behaviour without work of her own. She keeps her
// household's needs (food, water, market, clothes, jewels), fetches food and water into her
// residence and shops at the marketplace; she never goes to the tavern.
#pragma once

#include "content/townsfolk/BasicTownieController.h"

namespace varnholt {

class FemaleController : public BasicTownieController {
public:
    static constexpr const char* TypeName = "female";
    static constexpr const char* SkinFile = "data/units/skins/townie_female.json";

    FemaleController();

    bool canWork() override { return false; }
    void onGameStarted(game::map::Unit* unit) override;
    void onBuildingHook(game::map::Unit* unit) override;
    // Serial type name and attributes, then home need, food, water, market, entertainment and
    // religion needs, clothes, jewels, the illness (from version 1) and the recovery counter
    // (from version 3).
    void write(game::map::Unit* unit, game::DataChunk& chunk,
               game::map::TileMapSerializingContext& context) override;
    void read(game::map::Unit* unit, game::DataChunk& chunk,
              game::map::TileMapDeSerializingContext& context) override;
    void consumeNeeds(game::map::Unit* unit, float seconds) override;
    // Food and water for the household; the base work tier is not used.
    TaskCandidates gatherWorkTasks(game::map::Unit* unit, float workWeight, float leisureWeight) override;
    // No tavern; the base needs, then at most one market errand.
    TaskCandidates gatherNeedTasks(game::map::Unit* unit, float workWeight, float leisureWeight) override;

    // The amount of each good she fetches or buys: 1, 2 or 4 by her residence's level.
    static float householdFactor(const game::map::Unit* unit);

    float foodNeed = 1.0f;
    float waterNeed = 1.0f;
    float marketNeed = 1.0f;
    float clothesNeed = 1.0f;
    float jewelsNeed = 1.0f;
};

} // namespace varnholt

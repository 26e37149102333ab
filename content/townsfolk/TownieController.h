// A man of the town ("townie"): the townsfolk behaviour with fatigue, which rises while he works
// and falls while he rests, and a willingness to work that switches off when he is tired and
// back on once he has rested. He refuses to leave town while it is short of workers.
#pragma once

#include "content/townsfolk/BasicTownieController.h"

namespace varnholt {

class TownieController : public BasicTownieController {
public:
    static constexpr const char* TypeName = "townie";
    static constexpr const char* SkinFile = "data/units/skins/townie_male.json";

    TownieController();

    bool canWork() override { return true; }
    // The fatigue ranks free workers: the most rested first.
    float getRankingValue() override { return fatigue; }
    void onGameStarted(game::map::Unit* unit) override;
    void onBuildingHook(game::map::Unit* unit) override;
    // The needs clock, then fatigue from the current task's priority ("mod_effort" for work,
    // "mod_rest" for leisure), kept within [-1, 2].
    void update(game::map::Unit* unit, float dt) override;
    // Serial type name and attributes, then fatigue, willing, tavern, entertainment, religion and
    // home needs, the illness (from version 1) and the recovery counter (from version 3).
    void write(game::map::Unit* unit, game::DataChunk& chunk,
               game::map::TileMapSerializingContext& context) override;
    void read(game::map::Unit* unit, game::DataChunk& chunk,
              game::map::TileMapDeSerializingContext& context) override;
    // Only while the map holds more than two workers.
    bool mayLeaveTown(game::map::Unit* unit) override;
    TaskCandidates gatherTaskCandidates(game::map::Unit* unit, float workWeight,
                                        float leisureWeight) override;
    TaskCandidates gatherWorkTasks(game::map::Unit* unit, float workWeight, float leisureWeight) override;

    // Switches the willingness with hysteresis on d = clamp (1 - fatigue, 0, 1).
    void updateWillingness();

    float fatigue = 0.0f;
    bool willingToWork = true;
};

} // namespace varnholt

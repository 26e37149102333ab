// The product's two listener interfaces of the game instance: fires and the plague, and raids.
#pragma once

namespace game::map {
class Building;
class Unit;
} // namespace game::map

namespace varnholt {

// The party of a raid (its bandits and target); defined by the raid action.
struct RaidParty;

class VarnholtGameEventListener {
public:
    virtual ~VarnholtGameEventListener() = default;
    virtual void onTownieInfected(game::map::Unit* unit) {}
    virtual void onTownieCured(game::map::Unit* unit) {}
    virtual void onBuildingOnFire(game::map::Building* building) {}
    // The fire's action entered its extinguished phase.
    virtual void onFireExtinguished(game::map::Building* building) {}
};

class RaidListener {
public:
    virtual ~RaidListener() = default;
    virtual void onRaidSucceeded(RaidParty* party, game::map::Building* building) {}
    // No raiders are left.
    virtual void onRaidDefeated(RaidParty* party, game::map::Building* building) {}
};

} // namespace varnholt

// The bandit event of games in the bandit mode. Whenever its cooldown runs out it lets one of the
// map's bandit camps send a group against a town building near it; when no camp can, it spawns a
// group at a camp or at the edge of the area that can be walked from the headquarters. It also
// places bandit camps for a quest reward, and holds the test of which buildings bandits may raid,
// loot or blow up, which the bandits, the guards, the military figures and the quests share.
#pragma once

#include "game/instance/GameEvent.h"

#include <cstdint>
#include <string>
#include <vector>

namespace game::eco {
class Resource;
}
namespace game::map {
class Building;
class BuildingClass;
class TileMap;
class Unit;
} // namespace game::map

namespace varnholt {

class BanditController;

class BanditEvent : public game::GameEvent {
public:
    // Where bandits start (bits of the spawn mode): 1 at a camp, 2 at the map's edge, 3 either.
    static constexpr int SourceCamp = 1;
    static constexpr int SourceOutside = 2;
    static constexpr int SourceAny = 3;
    // The intention for which isRaidTargetFor asks whether bandits could attack the building at
    // all (lay fire, steal or blow up).
    static constexpr int AnyIntention = -1;

    static constexpr float MinCooldown = 300.0f;
    static constexpr float MaxCooldown = 900.0f;
    // Each camp on the map shortens the cooldown by this factor.
    static constexpr float CampCooldownFactor = 0.8f;
    // Camps of one level keep this many tiles (|dx| + |dy|) apart.
    static constexpr int CampDistance = 45;
    // A camp attacks buildings this many tiles around its centre.
    static constexpr int CampAttackRadius = 10;
    // One call spawns at most this many bandits or camps; a quest's count above it is cut.
    static constexpr int MaxGroup = 100;

    static constexpr const char* TimeoutKey = "BanditEvent.bandit.timeout";
    static constexpr const char* SpawnModeKey = "BanditEvent.bandit.respawn";
    // Older saves switch the event off and on with this bool.
    static constexpr const char* LegacyDisabledKey = "BanditEvent.bandit.disabled";

    explicit BanditEvent(game::GameInstance* game) : GameEvent(game) {}

    // Once per game second in bandit-mode games with a spawn mode: counts the timer down, then
    // lets a camp attack or spawns a group, and restarts the cooldown on every attempt.
    void update(float dt) override;
    void saveState(glimmerix::Properties& properties) override;
    // The timer (default 0) and the spawn mode (default 3); the legacy bool, when present, sets
    // the mode to 0 (disabled) or 3.
    void loadState(const glimmerix::Properties& properties) override;

    // "mod_event_bandit_cooldown" x a uniform [300, 900] s x 0.8 per camp on the map.
    float getCooldown() const;

    // Restarts the cooldown, then sends `count` bandits from the source (1 camp, 2 edge, 3 a camp
    // when there is one, else the edge) with an intention (0 none, 1 lay fire, 2 steal, 3 blow
    // up), a preferred loot (or none), a loot amount (drawn when not above 0) and a target filter
    // (a building name or class id; empty for any). The bandits of one group start on different
    // tiles while there are enough.
    virtual void spawnBandits(int source, int count, int intention, const game::eco::Resource* resource,
                              int amount, const std::string& filter);
    // Places `count` bandit camps of the upgrade level 0..2 as far from the map's centre as the
    // play area allows, reachable from the headquarters and 45 tiles from camps of the level.
    virtual void spawnCamps(int count, int level);
    // Lets the first camp (in a random order) with a target within its reach send a group with
    // the intention to lay fire; false when no camp has one.
    bool sendFromCamps();

    // The bandit target test for an intention 1..3, or for any of them (AnyIntention): never a
    // resource object, a building its class does not update, a building under a raid of another
    // kind, or a bandit camp. Laying fire needs a building that may host a random event and does
    // not burn, and neither fire nor blowing up strikes a construction site whose flag bit 0 is
    // set.
    static bool isRaidTargetFor(int intention, const game::map::Building* building);

    // Whether the building is a bandit camp (any level).
    static bool isBanditCamp(const game::map::Building* building);
    // The bandit camps of the map that are not under a raid, in map order.
    static std::vector<game::map::Building*> findCamps(const game::map::TileMap* map);
    // Makes a bandit's unit for the controller (which it takes) on the controller's flee tile,
    // with the "bandit_fire" look for the intentions 1 and 3, and adds it to the map.
    static game::map::Unit* createBanditUnit(game::map::TileMap* map, BanditController* controller);

    // Seconds until the next attempt; 0 or below: not set.
    float timer = 0.0f;
    // Bit 0: bandits may start at a camp; bit 1: at the edge; 0 switches the event off.
    std::uint32_t spawnMode = SourceAny;

private:
    // A whole 1 to 4 (5 only for the largest draw) from the shared generator.
    static int drawGroupSize();
};

} // namespace varnholt

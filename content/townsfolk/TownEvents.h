// The five random town events that every game runs: fire, plague, the respawning of townsfolk,
// bandit raids and the fairground. The game set-up creates them with their starting values; their
// behaviour (outbreaks, raids, the fair) belongs to the townsfolk side and runs in `update`.
#pragma once

#include "content/townsfolk/BanditEvent.h"
#include "content/townsfolk/FairAndRespawnEvents.h"
#include "game/instance/GameEvent.h"

#include <cstdint>
#include <string>

namespace game::eco {
class Resource;
}
namespace game::map {
class Building;
class BuildingClass;
} // namespace game::map

namespace varnholt {

class FireGameEvent : public game::GameEvent {
public:
    // How often the decay of the town's buildings is checked for a fire, in game seconds.
    static constexpr float DecayCheckInterval = 30.0f;
    static constexpr float FireInterval = 1800.0f;
    // Fires need this many inhabitants; the chance grows up to 200.
    static constexpr int MinPopulation = 12;

    // The first outbreak check comes after 1800 seconds times "mod_event_fire_timeout".
    explicit FireGameEvent(game::GameInstance* game);
    // Once per game second: the decay check every 30 to 90 s and the random draw every fire
    // timeout, once the blacksmith was built and with at least 12 inhabitants; nothing in the
    // tutorial.
    void update(float dt) override;
    // "fireevent.timeout" and "fireevent.decay.timeout".
    void saveState(glimmerix::Properties& properties) override;
    void loadState(const glimmerix::Properties& properties) override;

    // The modifier "mod_event_fire_timeout" times 1800 s.
    float getFireTimeout() const;

    float decayCheckTimer = DecayCheckInterval;
    float fireTimer = 0.0f;
    // Kept once the key "building_blacksmith_constructed" was seen unlocked.
    bool unlocked = false;

private:
    void checkDecay();
    void drawFire(float populationFactor);
};

class PlagueGameEvent : public game::GameEvent {
public:
    static constexpr float PlagueInterval = 900.0f;
    static constexpr int MinPopulation = 10;

    // The first outbreak check comes after 900 seconds times "mod_event_plague_timeout".
    explicit PlagueGameEvent(game::GameInstance* game);
    // Once per game second: every plague timeout, with at least 10 inhabitants, a draw that may
    // infect every resident of one residence; nothing in the tutorial.
    void update(float dt) override;
    // "plagueevent.timeout".
    void saveState(glimmerix::Properties& properties) override;
    void loadState(const glimmerix::Properties& properties) override;

    // The modifier "mod_event_plague_timeout" times 900 s.
    float getPlagueTimeout() const;
    // Which building classes are residences; installed by the building catalogue. Without it
    // the plague finds no residence.
    using ResidenceTest = bool (*)(const game::map::BuildingClass* buildingClass);
    static void setResidenceTest(ResidenceTest test);

    float timer = 0.0f;
};

} // namespace varnholt

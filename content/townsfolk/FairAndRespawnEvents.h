// Two town events that run in every game. The fair switches on for 60 s after every 300 s while
// the town has a fairground (or at once when "mod_seasonal_parties_enabled" is raised to 1): the
// fairgrounds play their music and the town's happiness gets a bonus modifier. The respawn event
// brings new residents to residences with free places and lets deer appear near the town, at
// rates that follow the town's happiness, its residences and its forests.
#pragma once

#include "game/instance/GameEvent.h"
#include "game/instance/ModifierSet.h"
#include "game/world/Coordinate.h"

#include <vector>

namespace game::map {
class Building;
class TileMap;
class Unit;
} // namespace game::map

namespace varnholt {

class FairgroundEvent : public game::GameEvent, public game::ModifierListener {
public:
    static constexpr float Pause = 300.0f;
    static constexpr float Duration = 60.0f;
    static constexpr float HappinessBonus = 1.2f;
    static constexpr const char* HappinessTag = "tag_fairground_happiness";
    static constexpr const char* PartiesModifier = "mod_seasonal_parties_enabled";
    static constexpr const char* SoundPrefix = "sfx_global_fairground_";

    // Not running, the next switch in 300 s; listens to the game's modifiers.
    explicit FairgroundEvent(game::GameInstance* game);
    ~FairgroundEvent() override;

    void update(float dt) override;
    void saveState(glimmerix::Properties& properties) override;
    // The modifier set was saved with the happiness bonus: it is not added again.
    void loadState(const glimmerix::Properties& properties) override;
    // Only "mod_seasonal_parties_enabled": a value of at least 1 starts the fair, else it stops.
    void onModifierChanged(const std::string& name, const float* previous, const float* current) override;

    // The fair runs only with a fairground on the map; the modifier change waits for the game
    // update's deferred actions.
    void setRunning(bool on);
    bool isRunning() const { return m_running; }
    float getTimer() const { return m_timer; }

    // The game property "fairground.triggered" is "1".
    static bool isFairRunning(const game::GameInstance* game);
    // No "mod_seasonal_parties_enabled" modifier, or one of at least 1.
    static bool arePartiesEnabled(const game::GameInstance* game);

private:
    float m_timer = Pause;
    bool m_running = false;
};

class RespawnEvent : public game::GameEvent {
public:
    static constexpr int DeerTries = 50;
    static constexpr int SpawnAreaFlags = 3 | 0x44;

    explicit RespawnEvent(game::GameInstance* game) : GameEvent(game) {}

    void update(float dt) override;
    void saveState(glimmerix::Properties& properties) override;
    void loadState(const glimmerix::Properties& properties) override;

    // Counts forests, residences, families, deer, men and women on the map.
    void recount();
    // At most one deer on a free tile of the spawn area, under the map lock; nothing without a
    // spawn area (no headquarters) or with the deer limit reached.
    void spawnDeer();
    // At most one man and one woman into the first residence with a free place.
    void spawnTownies();
    // The tiles reachable from the headquarters' first visitor slot; empty without headquarters.
    // Replaces the process's spawn area.
    void computeSpawnArea();

    // The spawn area shared by the respawn events of the process.
    static const std::vector<game::map::Coordinate>& getSpawnArea();

    float deerTimer = 0.0f;
    float townieTimer = 0.0f;
    int forests = 0;
    int deer = 0;
    int residences = 0;
    int men = 0;
    int women = 0;
    int deerLimit = 0;
    int families = 0;
    bool ready = false;
};

} // namespace varnholt

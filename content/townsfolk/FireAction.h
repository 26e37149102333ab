// A fire on one building: a countdown, smouldering, the outbreak, burning, burning after it
// spread to the neighbours, and out. Firefighters lower its burn progress with water; a repair
// while it smoulders puts it out; a fire that burns to the end collapses the building into
// burned ground. While it is not out the building is blocked, and while it burns only
// firefighters work and visit there.
#pragma once

#include "game/instance/GameListeners.h"
#include "game/world/BuildingAction.h"

#include <string>
#include <vector>

namespace game::map {
class Building;
class TileMap;
} // namespace game::map

namespace varnholt {

class VarnholtGameInstance;

class FireAction : public game::map::BuildingAction, public game::BuildingRepairedListener {
public:
    enum State : int {
        Countdown = 0,
        Smouldering = 1,
        Outbreak = 2,
        Burning = 3,
        // Burning after the fire spread once.
        Spreading = 4,
        Extinguished = 5,
    };
    static constexpr const char* TypeName = "fire";
    static constexpr float StartCountdown = 5.0f;
    // Burn progress per game second: an untouched fire burns 240 s from the outbreak.
    static constexpr float BurnRate = 1.0f / 240.0f;
    static constexpr float SpreadProgress = 0.8f;
    static constexpr float SpreadChance = 0.45f;
    static constexpr int SpreadRange = 8;
    // How long an extinguished fire keeps the building blocked.
    static constexpr float ExtinguishedTime = 240.0f;

    // For the loader: no building, state 0, timer 0.
    FireAction();
    // A new fire on the building: state 0, timer 5.
    explicit FireAction(game::map::Building* building);
    // Leaves the game instance's listener list: an action deleted with its demolished building
    // must not be told of later repairs.
    ~FireAction() override;

    // The building's first fire that is not out, or null.
    static FireAction* findActive(const game::map::Building* building);

    bool isActive() override { return state != Extinguished; }
    // "alert_smouldering.png" before the outbreak, "alert_fire.png" from then on.
    std::string getIconName() override;
    // While burning only firefighters work and only their fire tasks visit.
    bool admitsUnitClass(game::map::UnitClass* unitClass) override;
    bool admitsTask(game::map::UnitTask* task) override;
    void start() override {}
    // With a map: the repair listener, the effect and the tickets of the state; with none: the
    // listener goes.
    void attachToMap(game::map::TileMap* map) override;
    // The effect and the repair listener go.
    void stop() override;
    bool update(float dt) override;
    // Serial type name, i32 state, f32 timer, f32 progress.
    void write(game::DataChunk& chunk, game::map::TileMapSerializingContext& context) override;
    void read(game::DataChunk& chunk, game::map::TileMapDeSerializingContext& context) override;

    // A repair puts out a smouldering fire; it does nothing to one in another state.
    void onBuildingRepaired(game::map::Building* building, const std::string& cause) override;

    // Enters the state with its side effects; nothing when it is the current one.
    void setState(int newState);
    // Lowers the burn progress by the water; water beyond the progress puts the fire out and,
    // when that call put it out, tells the achievement sink with the reason.
    void extinguish(float amount, const std::string& reason);
    // Posts and withdraws the smouldering and burning notices of the state.
    void updateTickets(int forState);

    game::map::TileMap* getAttachedMap() const { return m_map; }
    VarnholtGameInstance* getGameInstance() const { return m_game; }
    void* getEffect() const { return m_effect; }

    int state = Countdown;
    float timer = StartCountdown;
    float progress = 0.0f;

private:
    // The whole-tile position of a building: int(x + 0.5), int(y + 0.5).
    static void wholeTile(const game::map::Building* building, int& x, int& y);
    void showState(int forState);
    void notifyOnFire();
    void notifyOut();
    void putOut();
    void spread();
    void collapse();
    void advanceProgress(float dt);
    void unregister();

    game::map::TileMap* m_map = nullptr;
    VarnholtGameInstance* m_game = nullptr;
    void* m_effect = nullptr;
};

// Whether random events may strike the building: it is given, its class decays and allows
// random events, and nothing happens on it yet (no building action at all).
bool canHostRandomEvent(const game::map::Building* building);

} // namespace varnholt

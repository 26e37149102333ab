// The plague on a residence: it appears with the first ill resident, blocks the residence while
// any resident is ill (only medici work there and only its own residents enter), looks again
// every 10 s, and ends 15 s after the last resident got well or left. Its clouds float over the
// building meanwhile.
#pragma once

#include "game/world/BuildingAction.h"

#include <string>

namespace game {
class GameInstance;
class TicketCenter;
} // namespace game
namespace game::map {
class Building;
class BuildingClass;
class TileMap;
} // namespace game::map

namespace varnholt {

class PlagueAction : public game::map::BuildingAction {
public:
    enum State : int {
        New = 0,
        Infected = 1,
        Purged = 2,
    };
    static constexpr const char* TypeName = "plague";
    static constexpr float CheckInterval = 10.0f;
    static constexpr float GraceTime = 15.0f;

    // For the loader.
    PlagueAction();
    explicit PlagueAction(game::map::Building* building);
    ~PlagueAction() override;

    // The building's first plague that is not purged, or null.
    static PlagueAction* findActive(const game::map::Building* building);

    bool isActive() override { return state != Purged; }
    std::string getIconName() override { return "alert_plague.png"; }
    // While infected only medici work here and only the building's own residents visit.
    bool admitsUnitClass(game::map::UnitClass* unitClass) override;
    bool admitsTask(game::map::UnitTask* task) override;
    void start() override {}
    void attachToMap(game::map::TileMap* map) override;
    void stop() override;
    bool update(float dt) override;
    // Serial type name, i32 state.
    void write(game::DataChunk& chunk, game::map::TileMapSerializingContext& context) override;
    // A purged plague gets its 15 s of grace again; other states keep the 10 s check.
    void read(game::DataChunk& chunk, game::map::TileMapDeSerializingContext& context) override;

    void setState(int newState);
    // Purged once no resident of the building is ill any more.
    void checkPurged();

    game::GameInstance* getGameInstance() const { return m_game; }
    void* getEffect() const { return m_effect; }

    int state = New;
    float timer = CheckInterval;

private:
    void releaseEffect();

    game::GameInstance* m_game = nullptr;
    void* m_effect = nullptr;
};

// Whether some unit of the map is ill.
bool hasIllUnit(const game::map::TileMap* map);
// Whether some resident of the building is ill.
bool hasIllResident(const game::map::Building* building);
// Posts the missing-medicus notice while someone on the map is ill and the town has no medical
// centre; withdraws it otherwise.
void updateNeedMedicTicket(game::TicketCenter* tickets, game::map::TileMap* map);
// The plague's parts of the illness (its action, its two tasks, the medicus notice) for the
// townie controller; installed with the type registry.
void installPlagueHooks();

} // namespace varnholt

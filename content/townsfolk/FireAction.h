// A fire on one building. It smoulders through a countdown, breaks out, is fought by the
// firefighters and ends extinguished; the spreading, the damage, the effect node and the tickets
// of each phase belong to the fire's own behaviour.
#pragma once

#include "game/world/BuildingAction.h"

#include <string>

namespace varnholt {

class FireAction : public game::map::BuildingAction {
public:
    enum State : int {
        Smouldering = 0,
        Outbreak = 2,
        // Burning in full; a fire lit by a lightning strike starts here.
        Burning = 3,
        Extinguished = 5,
    };
    static constexpr const char* TypeName = "fire";
    static constexpr float StartCountdown = 5.0f;

    FireAction() : BuildingAction(TypeName) {}

    // The building's first fire that is not extinguished, or null.
    static FireAction* findActive(const game::map::Building* building);

    bool isActive() override { return state != Extinguished; }
    std::string getIconName() override { return "alert_fire.png"; }
    void start() override {}
    void attachToMap(game::map::TileMap* map) override { m_map = map; }
    void stop() override { m_map = nullptr; }
    bool update(float dt) override { return false; }
    void write(game::DataChunk& chunk, game::map::TileMapSerializingContext& context) override;
    void read(game::DataChunk& chunk, game::map::TileMapDeSerializingContext& context) override;

    // Puts the fire out by the amount of water; a fire that is out enters its extinguished phase.
    void extinguish(float amount, const std::string& reason);
    // The notifications of the phase.
    void updateTickets(int forState) {}

    game::map::TileMap* getAttachedMap() const { return m_map; }

    float countdown = StartCountdown;
    int state = Smouldering;
    // The burning flames drawn over the building, when it is shown.
    void* effectNode = nullptr;

private:
    game::map::TileMap* m_map = nullptr;
};

} // namespace varnholt

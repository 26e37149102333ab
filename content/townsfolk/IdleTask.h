// Standing about: the unit waits while idle until its wait has run out. A townie that starts to
// idle next to a fame decoration chats about it.
#pragma once

#include "game/world/UnitTask.h"

namespace varnholt {

class IdleTask : public game::map::UnitTask {
public:
    static constexpr const char* TypeName = "idle";
    static constexpr float Priority = -3.0f;
    // The wait of a loaded task: the wait is not saved.
    static constexpr float LoadedWait = 5.0f;

    // For loading.
    IdleTask();
    IdleTask(game::map::Unit* unit, float wait);

    int update(float dt) override;
    // A man or a woman beside a fame decoration (the 3 x 3 tiles around it) plays one chatter.
    void onStart() override;
    // Serial type name and priority.
    void write(game::DataChunk& chunk, game::map::TileMapSerializingContext& context) override;
    void read(game::DataChunk& chunk, game::map::TileMapDeSerializingContext& context) override;

    float getWait() const { return m_wait; }

private:
    float m_wait = LoadedWait;
};

} // namespace varnholt

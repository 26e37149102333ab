// A knocked-out townsperson recovers: it visits its workplace (else its home) for 5 s, then
// waits there until its recovery counter has run out, and the dazed icon goes.
#pragma once

#include "game/world/VisitBuildingTask.h"

namespace varnholt {

class TownieRecoveryTask : public game::map::VisitBuildingTask {
public:
    static constexpr const char* TypeName = "townie_recovery";
    static constexpr float VisitTime = 5.0f;

    // For loading.
    TownieRecoveryTask();
    explicit TownieRecoveryTask(game::map::Unit* unit);

    int update(float dt) override;
    // The visit's record, then recovering (1 byte).
    void write(game::DataChunk& chunk, game::map::TileMapSerializingContext& context) override;
    void read(game::DataChunk& chunk, game::map::TileMapDeSerializingContext& context) override;

    bool isRecovering() const { return m_recovering; }

private:
    bool m_recovering = false;
};

} // namespace varnholt

// A plain walk to a tile. The behaviour code derives many of its tasks from it and acts in
// onArrived and onFailed.
#pragma once

#include "game/world/UnitTask.h"

namespace game::map {

class WalkToTask : public UnitTask {
public:
    enum Phase { PhaseNew = 0, PhaseWalking = 1, PhaseArrived = 2, PhaseDone = 3, PhaseFailed = 4 };

    explicit WalkToTask(std::string serialTypeName = "walk_to", Unit* unit = nullptr, int targetX = 0,
                        int targetY = 0);

    int update(float dt) override;
    void write(DataChunk& chunk, TileMapSerializingContext& context) override;
    void read(DataChunk& chunk, TileMapDeSerializingContext& context) override;
    virtual void onArrived() {}
    virtual void onFailed() {}
    // 0 searching, 2 arrived; subclasses may answer 1 (failed).
    virtual int findWay();

    int getPhase() const { return m_phase; }
    int getTargetX() const { return m_targetX; }
    int getTargetY() const { return m_targetY; }

protected:
    int m_targetX;
    int m_targetY;
    bool m_flagA = false;
    int m_phase = PhaseNew;
    bool m_done = false;
};

} // namespace game::map

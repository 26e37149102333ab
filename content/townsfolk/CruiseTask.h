// Walking about: a short random walk from the unit's tile over its direct neighbours, preferring
// steps that stay off buildings and cheap ground; wild animals near the player's buildings flee
// to the nearest forest instead. A complaint is a short walk that ends in the complaining pose.
#pragma once

#include "game/world/Path.h"
#include "game/world/UnitTask.h"

#include <cstdint>

namespace varnholt {

class CruiseTask : public game::map::UnitTask {
public:
    static constexpr const char* TypeName = "cruise";
    static constexpr float Priority = -3.0f;
    // The random walk never takes more steps than this.
    static constexpr int MaxWalkSteps = 200;

    // For loading: no unit, (5, 8).
    CruiseTask();
    // Path length in points (the unit's own tile included) and neighbourhood (4 or 8).
    CruiseTask(game::map::Unit* unit, int pathLength, int neighbourhood);

    void onStart() override;
    int update(float dt) override;
    // Serial type name and priority; the path is not saved.
    void write(game::DataChunk& chunk, game::map::TileMapSerializingContext& context) override;
    void read(game::DataChunk& chunk, game::map::TileMapDeSerializingContext& context) override;

    // A random walk of at most `length` points from the unit's tile.
    game::map::Path makeRandomWalk(int length, int neighbourhood) const;

    const game::map::Path& getPath() const { return m_path; }
    int getPathLength() const { return m_pathLength; }
    int getNeighbourhood() const { return m_neighbourhood; }
    bool isStarted() const { return m_started; }

protected:
    // Called once when the walk is over; true ends the task.
    virtual bool onWalkDone() { return true; }
    // The flee search's result.
    void onFleePath(game::map::PathFinderResult result, const game::map::Path* path);

    bool m_started = false;
    int m_pathLength = 5;
    int m_neighbourhood = 8;
    game::map::Path m_path;
};

// A complaint: a walk of up to four orthogonal steps, then the complaining pose (state 15) for
// 5 s. Saved as a cruise, so it loads back as a plain cruise.
class ComplainTask : public CruiseTask {
public:
    static constexpr float Priority = -0.5f;
    static constexpr float PoseTime = 5.0f;

    ComplainTask(game::map::Unit* unit, int pathLength, int neighbourhood);

protected:
    bool onWalkDone() override;
};

} // namespace varnholt

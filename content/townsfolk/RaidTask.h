// The tasks by which a unit takes part in a raid or a duel. A raid task walks to its building;
// there it joins the building's raid, or, when the building has none, starts one of its own
// kind. It then waits in the raid until the raid tells it the result (0 won, 1 lost, 2 dropped).
// The join tasks go to one preset building: the defenders of a bandit camp and the fighters of a
// duel ("join_raid"), and the guards sent to a camp or a duel ("guard_join_raid").
#pragma once

#include "game/world/VisitBuildingTask.h"

#include <string>

namespace varnholt {

class RaidAction;

class RaidTask : public game::map::VisitBuildingTask {
public:
    enum RaidPhase { OnTheWay = 0, Joined = 1, RaidOver = 2, GaveUp = 3 };
    enum Result { Won = 0, Lost = 1, Dropped = 2 };

    explicit RaidTask(std::string serialTypeName, game::map::Unit* unit = nullptr,
                      game::map::Building* target = nullptr, int kind = 0);

    int update(float dt) override;
    bool canVisit(const game::map::Building* building) const override;
    bool canAbort() const override { return m_raid == nullptr; }
    int onObjectRemoved(game::map::MapObject* object) override;
    // The visit's record, then phase and kind (4 bytes each).
    void write(game::DataChunk& chunk, game::map::TileMapSerializingContext& context) override;
    void read(game::DataChunk& chunk, game::map::TileMapDeSerializingContext& context) override;
    void onArrived(game::map::Building* building, game::map::VisitorSlot* slot) override;
    void onVisitFailed(int result) override;

    // Hooks of the variants.
    virtual bool canStartRaid(game::map::Building* building) const = 0;
    virtual bool accepts(game::map::Building* building, RaidAction* raid) const = 0;
    virtual void onRaidCreated(game::map::Building* building, RaidAction* raid) {}
    virtual void onJoined(game::map::Building* building, RaidAction* raid, int party) {}
    virtual void onWon() {}
    virtual void onLost() {}
    virtual void onDropped() {}

    // The raid tells the result; the task is then over.
    void onRaidResult(RaidAction* raid, int result);
    // Announces the unit to its target building's raid, so that the raid waits for it. False
    // when the task has a raid already, the building has none that the task accepts, or the raid
    // offers no party.
    bool announce();

    // The unit's side: its controller's default name.
    static std::string sideOf(const game::map::Unit* unit);

    int getKind() const { return m_kind; }
    int getRaidPhase() const { return m_raidPhase; }
    RaidAction* getRaid() const { return m_raid; }

protected:
    // The target building's raid becomes the task's when it still lists the unit.
    void relinkRaid();
    game::map::Building* targetOrSlotBuilding() const;
    void giveUp();

    int m_kind = 0;
    int m_raidPhase = OnTheWay;
    RaidAction* m_raid = nullptr;
};

// Goes to its preset building and joins (or starts) its raid; a lost fight knocks the unit out.
class JoinRaidTask : public RaidTask {
public:
    static constexpr const char* TypeName = "join_raid";
    static constexpr float WorkTime = 0.5f;

    // For loading.
    JoinRaidTask() : JoinRaidTask(TypeName, nullptr, nullptr) {}
    JoinRaidTask(game::map::Unit* unit, game::map::Building* target) : JoinRaidTask(TypeName, unit, target) {}

    bool canVisit(const game::map::Building* building) const override;
    bool canStartRaid(game::map::Building* building) const override;
    bool accepts(game::map::Building* building, RaidAction* raid) const override;
    void onLost() override;
    // As the raid task, then re-links to the building's raid when it still lists the unit.
    void read(game::DataChunk& chunk, game::map::TileMapDeSerializingContext& context) override;

protected:
    JoinRaidTask(std::string serialTypeName, game::map::Unit* unit, game::map::Building* target);
};

// The guard's join task.
class GuardJoinRaidTask : public JoinRaidTask {
public:
    static constexpr const char* TypeName = "guard_join_raid";

    GuardJoinRaidTask() : JoinRaidTask(TypeName, nullptr, nullptr) {}
    GuardJoinRaidTask(game::map::Unit* unit, game::map::Building* target)
        : JoinRaidTask(TypeName, unit, target)
    {
    }

    // The guard charges while it runs (GuardUnit::startCharge and endCharge).
    void onStart() override;
    void onFinished() override;
    void abort() override;
};

} // namespace varnholt

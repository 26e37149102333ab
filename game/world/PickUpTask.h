// Fetches goods from a source resource slot (a given one, or the nearest one the path finder
// finds) and delivers them to a target slot, working through transport reservations. Jobs, the
// behaviour code and buildings make it; HarvesterTask is the same task made by the harvesting
// job.
#pragma once

#include "game/eco/ResourceList.h"
#include "game/world/UnitTask.h"

#include <cstdint>

namespace game {
class GameInstance;
struct TicketEntry;
class TicketInfo;
} // namespace game

namespace game::map {

class ResourceSlot;

class PickUpTask : public UnitTask {
public:
    static constexpr std::uint32_t HarvestFlag = 0x10;

    // For loading.
    explicit PickUpTask(std::string serialTypeName = "pick_up");
    // For subclasses.
    PickUpTask(std::string serialTypeName, Unit* unit, const eco::ResourceAmount& goods, ResourceSlot* target,
               std::uint32_t flags, float sourceWorkTime);
    PickUpTask(Unit* unit, const eco::ResourceAmount& goods, ResourceSlot* target, std::uint32_t flags,
               float sourceWorkTime);
    // "hunter_delivery": a given source.
    PickUpTask(Unit* unit, const eco::ResourceAmount& goods, ResourceSlot* source, ResourceSlot* target,
               float sourceWorkTime);

    int update(float dt) override;
    bool canVisit(const Building* building) const override;
    bool canAbort() const override;
    int onObjectRemoved(MapObject* object) override;
    int onPathNotFound(PathFinderResult result) override;
    void write(DataChunk& chunk, TileMapSerializingContext& context) override;
    void read(DataChunk& chunk, TileMapDeSerializingContext& context) override;

    virtual bool startTransport(ResourceSlot* slot, const Path& path);
    virtual const TicketEntry* findMissingTicketEntry();
    virtual std::shared_ptr<TicketInfo> missingTicket();
    virtual bool findSource();
    virtual bool startDelivery();
    virtual void consumeSource();
    virtual void onDelivering(ResourceSlot* target) {}
    virtual void withdrawMissingTicket();
    virtual void onEnd() {}

    int getPhase() const { return m_phase; }
    ResourceSlot* getSource() const { return m_source; }
    ResourceSlot* getTarget() const { return m_target; }
    const eco::ResourceAmount& getGoods() const { return m_goods; }
    void setTargetWork(float seconds, bool hidden)
    {
        m_targetWorkTime = seconds;
        m_targetHidden = hidden;
    }
    void setSourceHidden(bool hidden) { m_sourceHidden = hidden; }
    void setReportMissing(bool report) { m_reportMissing = report; }

protected:
    // The unit waits after a search without a path: visibly at first, then complaining.
    void waitAfterNoPath();
    void cancelReservation();
    void onSourceFound(ResourceSlot* slot, PathFinderResult result, const Path* path);
    // What a transport from the slot reserves: the goods, scaled as production when the slot is
    // harvested, limited to the target's room; a whole number, at least 1.
    float transportAmount(const ResourceSlot* slot, GameInstance* game) const;
    // After a read: the reservation and visitor slot of the phase the task was saved in. The
    // reservation is the one the save names (amount and production mark); a save without it, of
    // an older version, gets the one the transport would reserve now.
    struct SavedReservation {
        float amount = 0.0f;
        bool countsAsProduction = false;
    };
    void restoreTransport(GameInstance* game, const SavedReservation* saved);

    int m_phase = 0;
    eco::ResourceAmount m_goods;
    ResourceSlot* m_source = nullptr;
    ResourceSlot* m_target = nullptr;
    std::uint32_t m_flags = 0;
    float m_sourceWorkTime = 0.0f;
    bool m_sourceHidden = false;
    float m_targetWorkTime = 0.0f;
    bool m_targetHidden = false;
    bool m_reportMissing = true;
    int m_failures = 0;
    // A reservation restored from an older save is worked out again at the first update, once the
    // economy and the modifiers, which a game reads after its map, are there.
    bool m_recomputeReserved = false;
};

// The harvesting job's pick-up: the harvest flag, the harvested goods into the workplace's slot.
class HarvesterTask : public PickUpTask {
public:
    HarvesterTask(Unit* unit, const eco::ResourceAmount& goods, ResourceSlot* target, float sourceWorkTime,
                  bool sourceHidden)
        : PickUpTask("pick_up", unit, goods, target, HarvestFlag, sourceWorkTime)
    {
        setSourceHidden(sourceHidden);
    }
};

} // namespace game::map

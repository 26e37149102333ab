// A building receives units in visitor slots: places where one unit at a time works or is served
// (a carpenter's bench, a trading stall, a camp's entrance), with a queue of units waiting for
// their turn. A slot follows its visitor's state as a unit listener and reports every change to
// the building's listeners.
#pragma once

#include "game/world/Unit.h"

#include <cstdint>
#include <deque>
#include <string>
#include <utility>
#include <vector>

namespace game::map {

class Building;
class BuildingClass;
class UnitClass;

// A visitor-slot definition, owned by its building class.
class VisitorSlotInfo {
public:
    explicit VisitorSlotInfo(std::string name) : name(std::move(name)) {}

    BuildingClass* owner = nullptr;
    std::string name;
    // Tile offsets (dx, dy) from the building's tile position; may be empty.
    std::vector<std::pair<std::int32_t, std::int32_t>> anchors;
    // The jobs that use this slot.
    std::vector<UnitClass*> unitClasses;
    std::int32_t maxQueued = 0;
    float workTime = 0.0f;
};

class VisitorSlot : public UnitListener {
public:
    // Visitor status: no visitor, the visitor in another state, idle, performing its timed work.
    enum Status { StatusNone = 0, StatusOther = 1, StatusIdle = 2, StatusWorking = 3 };
    static int statusOf(const Unit* unit);

    VisitorSlot(const VisitorSlotInfo* definition, Building* building);
    // Lets the visitor go (reported with status 0).
    ~VisitorSlot() override;
    VisitorSlot(const VisitorSlot&) = delete;
    VisitorSlot& operator=(const VisitorSlot&) = delete;

    const VisitorSlotInfo* getDefinition() const { return m_definition; }
    void setDefinition(const VisitorSlotInfo* definition) { m_definition = definition; }
    Building* getBuilding() const { return m_building; }
    Unit* getVisitor() const { return m_visitor; }
    int getStatus() const { return m_status; }
    const std::deque<Unit*>& getQueue() const { return m_queue; }
    std::size_t getQueueLength() const { return m_queue.size(); }

    // A null unit only lets the old visitor go.
    void setVisitor(Unit* unit);
    // Out of the queue (first occurrence) and, when it is the visitor, out of the slot.
    void leave(Unit* unit);
    void enqueue(Unit* unit);
    void enqueueFront(Unit* unit);
    // Every occurrence.
    void removeFromQueue(Unit* unit);
    // Whether the unit is the first queued unit that stands at (or one step from) an anchor, or,
    // when none does, the first queued unit waiting (queued state) for this slot; always true
    // without a queue limit or with an empty queue.
    bool isTurnOf(Unit* unit) const;
    // Without anchors: a tile of the footprint; with anchors: one of the anchor tiles.
    bool isAnchorTile(int x, int y) const;

    void onStateChanged(Unit* unit, int newState, int oldState) override;

private:
    void letVisitorGo();
    void report(int status, Unit* unit);

    const VisitorSlotInfo* m_definition;
    Building* m_building;
    Unit* m_visitor = nullptr;
    std::deque<Unit*> m_queue;
    int m_status = StatusNone;
};

} // namespace game::map

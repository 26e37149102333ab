// The base of the tasks a unit runs one at a time. Here only what path goals ask of a task: the
// unit it runs for, whether it may visit a building and whether it works at a visitor slot.
#pragma once

namespace game::map {

class Building;
class Unit;
class VisitorSlot;

class UnitTask {
public:
    UnitTask() = default;
    virtual ~UnitTask() = default;
    UnitTask(const UnitTask&) = delete;
    UnitTask& operator=(const UnitTask&) = delete;

    // False for no building and for a ruined one (its class decays and its durability is used
    // up).
    virtual bool canVisit(const Building* building) const;
    // Whether the unit uses the slot as a worker.
    virtual bool isWorkingAt(const VisitorSlot* slot) const { return false; }

    Unit* getUnit() const { return m_unit; }
    void setUnit(Unit* unit) { m_unit = unit; }
    float getPriority() const { return m_priority; }
    void setPriority(float priority) { m_priority = priority; }

private:
    float m_priority = 0.0f;
    Unit* m_unit = nullptr;
};

} // namespace game::map

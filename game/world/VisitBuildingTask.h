// A unit visits a building: a given building, a slot of one, or the nearest building of a class.
// It walks there, stays for the work time (inside the building when hidden, else visibly) and may
// satisfy a need, scaled by the building's condition. The consuming visits and many behaviour
// tasks build on it.
#pragma once

#include "game/world/UnitTask.h"

#include <string>

namespace game::map {

class BuildingClass;

class VisitBuildingTask : public UnitTask {
public:
    enum Phase { PhaseNew = 0, PhaseLooking = 1, PhaseVisiting = 2, PhaseDone = 3, PhaseFailed = 4 };

    // For loading: no unit, priority 0.
    explicit VisitBuildingTask(std::string serialTypeName = "visit_building");
    VisitBuildingTask(std::string serialTypeName, Unit* unit);
    VisitBuildingTask(std::string serialTypeName, Unit* unit, BuildingClass* targetClass);
    VisitBuildingTask(Unit* unit, BuildingClass* targetClass);
    VisitBuildingTask(Unit* unit, Building* targetBuilding, VisitorSlot* targetSlot);
    VisitBuildingTask(std::string serialTypeName, Unit* unit, Building* targetBuilding);

    int update(float dt) override;
    int onObjectRemoved(MapObject* object) override;
    int onPathNotFound(PathFinderResult result) override;
    void write(DataChunk& chunk, TileMapSerializingContext& context) override;
    void read(DataChunk& chunk, TileMapDeSerializingContext& context) override;

    virtual void setNeed(const std::string& name, float value);
    // 0 walking there, 1 nothing to visit, 2 the unit stands at the target.
    virtual int chooseTarget();
    virtual void onArrived(Building* building, VisitorSlot* slot);
    virtual void onVisitDone(Building* building, VisitorSlot* slot) {}
    virtual void onVisitFailed(int result);

    // The visit's path step: 2 when the unit stands in the goal, else 0 with a search started.
    int goTo(const std::shared_ptr<PathFinderCallback>& goal, PathFinderCompletion callback);

    // Durability over the class's highest threshold, at most 1; the durability without
    // thresholds; 0 without a building.
    static float conditionRatio(const Building* building);

    int getPhase() const { return m_phase; }
    int getFailures() const { return m_failures; }
    Building* getTargetBuilding() const { return m_targetBuilding; }
    VisitorSlot* getTargetSlot() const { return m_targetSlot; }
    void setWorkTime(float seconds) { m_workTime = seconds; }
    void setHidden(bool hidden) { m_hidden = hidden; }

protected:
    // Records a satisfaction of the need with the economy (through the unit's game).
    virtual void consume(Building* building, const std::string& need, float value);

    Building* m_targetBuilding = nullptr;
    BuildingClass* m_targetClass = nullptr;
    VisitorSlot* m_targetSlot = nullptr;
    float m_workTime = 10.0f;
    bool m_hidden = true;
    std::string m_needName;
    float m_needValue = 0.0f;
    int m_phase = PhaseNew;
    int m_failures = 0;
};

} // namespace game::map

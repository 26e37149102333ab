// One production run of a worker: it walks to a visitor slot of its workplace, takes the inputs
// out of the input slots, works hidden for the production time and carries the first output
// into its output slot; further outputs go straight into their slots when the run is over. An
// output may be sent to another slot than the workplace's output slot; the save keeps that slot.
#pragma once

#include "game/eco/ResourceList.h"
#include "game/world/UnitTask.h"

#include <map>

namespace game::map {

class Building;
class ResourceSlot;
class TransportReservation;

class ProductionTask : public UnitTask {
public:
    // For loading.
    ProductionTask();
    ProductionTask(Unit* unit, eco::ResourceList inputs, const eco::ResourceAmount& output);
    ProductionTask(Unit* unit, eco::ResourceList inputs, eco::ResourceList outputs);

    int update(float dt) override;
    bool canAbort() const override { return !m_started; }
    void onFinished() override;
    int onObjectRemoved(MapObject* object) override;
    void write(DataChunk& chunk, TileMapSerializingContext& context) override;
    void read(DataChunk& chunk, TileMapDeSerializingContext& context) override;

    void setProductionTime(float seconds) { m_productionTime = seconds; }
    // The slot an output of the resource goes to instead of the workplace's output slot.
    void setOutputSlot(const eco::Resource* resource, ResourceSlot* slot) { m_outputSlots[resource] = slot; }
    bool isStarted() const { return m_started; }
    bool isFinished() const { return m_finished; }

private:
    void startRun();
    // The unit carries the scaled output and holds its delivery reservation; null without a
    // slot for it.
    TransportReservation* reserveOutput(const eco::ResourceAmount& output);
    // The slot the output of the resource goes to: the one it was sent to, else the workplace's
    // output slot; null without either.
    ResourceSlot* outputSlot(Building* workplace, const eco::Resource* resource) const;

    eco::ResourceList m_inputs;
    eco::ResourceList m_outputs;
    std::map<const eco::Resource*, ResourceSlot*> m_outputSlots;
    float m_productionTime = 10.0f;
    bool m_started = false;
    bool m_finished = false;
};

} // namespace game::map

// The two jobs of the world model: the harvester brings one resource into a slot of its
// workplace, the producer turns the workplace's inputs into outputs. The product's jobs derive
// from them.
#pragma once

#include "game/world/UnitClass.h"

namespace game::map {

class ResourceSlot;
class ResourceSlotInfo;

class BasicHarvesterUnit : public UnitClass {
public:
    BasicHarvesterUnit() = default;
    BasicHarvesterUnit(const eco::ResourceAmount& produced, float workTime)
        : m_produced(produced), m_workTime(workTime)
    {
    }

    void parse(tinyxml2::XMLElement* element, BuildingClass* buildingClass) override;
    UnitTask* makeTask(Unit* unit) override;
    bool producesResource(const void* context, const eco::Resource* resource) override;
    bool handlesTicket(const TicketEntry& entry) override;
    eco::ResourceList getOutputs() override { return eco::ResourceList{m_produced}; }
    // A pick-up of the produced amount from harvest sources into the slot.
    virtual UnitTask* makeHarvestTask(Unit* unit, const eco::ResourceAmount& produced, ResourceSlot* slot);

    const eco::ResourceAmount& getProduced() const { return m_produced; }
    float getWorkTime() const { return m_workTime; }
    const ResourceSlotInfo* getDeliverySlot() const { return m_deliverySlot; }
    void setDeliverySlot(const ResourceSlotInfo* slot) { m_deliverySlot = slot; }

protected:
    eco::ResourceAmount m_produced;
    const ResourceSlotInfo* m_deliverySlot = nullptr;
    float m_workTime = 0.0f;
    bool m_sourceHidden = false;
};

class BasicProductionUnit : public UnitClass {
public:
    BasicProductionUnit() = default;
    BasicProductionUnit(eco::ResourceList inputs, const eco::ResourceAmount& output);
    BasicProductionUnit(eco::ResourceList inputs, eco::ResourceList outputs);

    void parse(tinyxml2::XMLElement* element, BuildingClass* buildingClass) override;
    UnitTask* makeTask(Unit* unit) override;
    bool producesResource(const void* context, const eco::Resource* resource) override;
    bool handlesTicket(const TicketEntry& entry) override;
    std::string getAnimationPrefix() override;
    eco::ResourceList getInputs() override { return m_inputs; }
    eco::ResourceList getOutputs() override { return m_outputs; }
    // A task that brings a missing input into the slot.
    virtual UnitTask* makeFetchTask(Unit* unit, ResourceSlot* slot) = 0;
    virtual UnitTask* makeProductionTask(Unit* unit);

    float getProductionTime() const { return m_productionTime; }
    void setProductionTime(float seconds) { m_productionTime = seconds; }

protected:
    eco::ResourceList m_inputs;
    eco::ResourceList m_outputs;
    float m_productionTime = 1.0f;
};

// The "worktime" element: seconds + 60 * minutes + 3600 * hours.
float readWorkTime(const tinyxml2::XMLElement* element);

} // namespace game::map

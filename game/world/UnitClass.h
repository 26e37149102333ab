// A job: woodcutter, stone miner, carpenter, carrier. A unit has at most one job and hears it as
// one of its unit listeners; the job decides which workplaces it takes, which task the unit does
// next, which goods it consumes and produces, which attributes (clothing) its units wear and the
// name its icons use. Jobs are made with their building class, which owns them; units only point
// to them. The XML element form of a job is read by createUnitClass.
#pragma once

#include "game/eco/ResourceList.h"
#include "game/world/TypeFactory.h"
#include "game/world/Unit.h"
#include "game/world/UnitAttributes.h"

#include <string>

namespace tinyxml2 {
class XMLElement;
}

namespace game {
struct TicketEntry;
}

namespace game::map {

class Building;
class BuildingClass;
class ResourceSlot;
class UnitTask;

class UnitClass : public UnitListener, public TypeFactory<std::string, UnitClass> {
public:
    UnitClass() = default;
    ~UnitClass() override = default;
    UnitClass(const UnitClass&) = delete;
    UnitClass& operator=(const UnitClass&) = delete;

    // Reads the job's own XML children; the base reads none and refuses.
    virtual void parse(tinyxml2::XMLElement* element, BuildingClass* buildingClass);
    // The job is given to the unit: state 2, then the job's clothing (a 2.5 s pause when the
    // look changed). The answer tells whether the unit changed its state for it.
    virtual bool applyTo(Unit* unit);
    virtual void removeFrom(Unit* unit) {}
    virtual void onTwoArgumentHook(Unit* unit, Building* building) {}
    // The unit's next regular work, or null.
    virtual UnitTask* makeTask(Unit* unit) { return nullptr; }
    // Work the controller lets interrupt the regular work, or null.
    virtual UnitTask* makeUrgentTask(Unit* unit) { return nullptr; }
    virtual bool accepts(Unit* unit) = 0;
    virtual bool acceptsWorkplace(Building* building) { return building != nullptr; }
    // False for no building, a worn-out building of a decaying class, or when one of the
    // building's actions refuses the job.
    virtual bool canWorkAt(Building* building);
    virtual bool producesResource(const void* context, const eco::Resource* resource) { return false; }
    virtual bool handlesTicket(const TicketEntry& entry) { return false; }
    virtual bool isRegularJob() { return true; }
    virtual std::string getAnimationPrefix() { return {}; }
    virtual const UnitAttributes& getAttributes() { return m_attributes; }
    // The first of: the class's first tag, its "body", the fallback's first tag, the fallback's
    // "body", "".
    virtual std::string getJobName(const UnitAttributes& fallback);
    virtual eco::ResourceList getInputs() { return {}; }
    virtual eco::ResourceList getOutputs() { return {}; }
    // The slot the unit's production runs send their output of the resource to in place of the
    // workplace's output slot; null for the output slot. A run read from a save that does not
    // name its slots asks for it.
    virtual ResourceSlot* getProductionSlot(Unit* unit, const eco::Resource* resource) { return nullptr; }

    const std::string& getName() const { return m_name; }
    void setName(std::string name) { m_name = std::move(name); }
    const std::string& getTextKey() const { return m_textKey; }
    void setTextKey(std::string textKey) { m_textKey = std::move(textKey); }
    BuildingClass* getOwner() const { return m_owner; }
    void setOwner(BuildingClass* owner) { m_owner = owner; }
    void setAttributes(UnitAttributes attributes) { m_attributes = std::move(attributes); }

protected:
    // The class name as the XML reader derived it; for messages.
    std::string m_className;
    friend UnitClass* createUnitClass(tinyxml2::XMLElement* element, BuildingClass* buildingClass);

private:
    std::string m_name;
    std::string m_textKey;
    BuildingClass* m_owner = nullptr;
    UnitAttributes m_attributes;
};

// Reads one job element ("unit-class" with its "class" attribute, or "<name>-unit") through the
// registry of unit-class creators. Throws glimmerix::XmlParserError on any problem.
UnitClass* createUnitClass(tinyxml2::XMLElement* element, BuildingClass* buildingClass);

} // namespace game::map

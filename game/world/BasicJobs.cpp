/*
 * Implements two kinds of job set up from XML: harvesting one resource, and turning inputs into
 * outputs. parse reads the settings and throws on an unknown tag or when nothing to produce is
 * given. makeTask then picks the unit's next piece of work from the state of the workplace's
 * slots, or returns null when there is nothing to do. A harvester goes out while its delivery slot
 * has room; a producer works once its inputs are in stock and otherwise fetches one that is short.
 */
#include "game/world/BasicJobs.h"

#include "framework/xml/XmlHelpers.h"
#include "game/eco/Resource.h"
#include "game/eco/Stock.h"
#include "game/world/Building.h"
#include "game/world/BuildingClass.h"
#include "game/world/BuildingTickets.h"
#include "game/world/PickUpTask.h"
#include "game/world/ProductionTask.h"
#include "game/world/RandomSource.h"
#include "game/world/ResourceSlot.h"
#include "game/world/VisitorSlot.h"

#include <tinyxml2.h>

namespace game::map {

namespace {

// A missing type gives a null resource, and a missing or non-numeric amount gives 0; the
// harvester's parse rejects both.
eco::ResourceAmount readAmount(const tinyxml2::XMLElement* element)
{
    const char* type = element->Attribute("type");
    return {type ? eco::Resource::findByName(type) : nullptr, element->FloatAttribute("amount", 0.0f)};
}

UnitAttributes readSkin(tinyxml2::XMLElement* element)
{
    UnitAttributes attributes;
    for (const tinyxml2::XMLElement* child = element->FirstChildElement("attribute"); child;
         child = child->NextSiblingElement("attribute")) {
        // An attribute element lacking its key or value is skipped without an error.
        const char* key = child->Attribute("key");
        const char* value = child->Attribute("value");
        if (key && value) {
            attributes.set(key, value);
        }
    }
    return attributes;
}

// Resources match by index, not by address, and null matches nothing, not even another null.
bool sameResource(const eco::Resource* a, const eco::Resource* b)
{
    return a && b && a->getIndex() == b->getIndex();
}

} // namespace

// The three attributes add up and a missing one counts as 0, so minutes 1 with seconds 30 gives 30
// + 60 = 90 seconds.
float readWorkTime(const tinyxml2::XMLElement* element)
{
    return element->FloatAttribute("seconds", 0.0f) + 60.0f * element->FloatAttribute("minutes", 0.0f) +
           3600.0f * element->FloatAttribute("hours", 0.0f);
}

// ---- Harvester ----

void BasicHarvesterUnit::parse(tinyxml2::XMLElement* element, BuildingClass* buildingClass)
{
    for (tinyxml2::XMLElement* child = element->FirstChildElement(); child;
         child = child->NextSiblingElement()) {
        const std::string name = child->Name();
        if (name == "produces-resource") {
            m_produced = readAmount(child);
        } else if (name == "worktime") {
            m_workTime = readWorkTime(child);
        } else if (name == "deliver-to-resource-slot") {
            // The slot must already be in the building class when this element is parsed. A
            // missing name, an unknown name and a null building class all end in the exception
            // below.
            const char* slotName = child->Attribute("name");
            const ResourceSlotInfo* found = nullptr;
            if (slotName && buildingClass) {
                for (const ResourceSlotInfo& definition : buildingClass->getResourceSlots()) {
                    if (definition.name == slotName) {
                        found = &definition;
                        break;
                    }
                }
            }
            if (!found) {
                throw glimmerix::XmlParserError("Unable to find resource slot for harvester unit");
            }
            // The address itself is kept, and makeTask compares it with the definitions of the
            // workplace's slots, so the definition must not move after parsing.
            m_deliverySlot = found;
        } else if (name == "unit-skin") {
            setAttributes(readSkin(child));
        } else {
            throw glimmerix::XmlParserError("Unexpected XML tag '" + name + "' for harvester-unit");
        }
    }
    // Checked after the loop, since the produced resource may stand anywhere among the children.
    if (!m_produced.resource || m_produced.amount == 0.0f) {
        throw glimmerix::XmlParserError("HarvesterUnit: no resource to produce found");
    }
}

UnitTask* BasicHarvesterUnit::makeTask(Unit* unit)
{
    Building* workplace = unit->getWorkplace();
    if (!workplace) {
        return nullptr;
    }
    ResourceSlot* slot = nullptr;
    // A delivery slot named in the XML takes precedence; otherwise the workplace's output slot for
    // the produced resource is used.
    if (m_deliverySlot) {
        for (ResourceSlot* candidate : workplace->getResourceSlots()) {
            if (candidate->getDefinition() == m_deliverySlot) {
                slot = candidate;
                break;
            }
        }
    } else {
        slot = workplace->findResourceSlot(m_produced.resource, ResourceSlotInfo::Output);
    }
    // Only a full slot stops the trip: at a fill level of 0.9 the unit still goes, whatever amount
    // it will bring back.
    if (!slot || slot->getStock()->getFillLevel() >= 1.0f) {
        return nullptr;
    }
    return makeHarvestTask(unit, m_produced, slot);
}

UnitTask* BasicHarvesterUnit::makeHarvestTask(Unit* unit, const eco::ResourceAmount& produced,
                                              ResourceSlot* slot)
{
    return new HarvesterTask(unit, produced, slot, m_workTime, m_sourceHidden);
}

bool BasicHarvesterUnit::producesResource(const void* context, const eco::Resource* resource)
{
    return sameResource(m_produced.resource, resource);
}

bool BasicHarvesterUnit::handlesTicket(const TicketEntry& entry)
{
    // Tickets match by identity, which relies on getInstance giving the same ticket for the same
    // resource each time. The null test keeps it from being called without a resource.
    return m_produced.resource &&
           entry.ticket == BuildingRequiresResourceHarvestTicket::getInstance(m_produced.resource);
}

// ---- Production ----

BasicProductionUnit::BasicProductionUnit(eco::ResourceList inputs, const eco::ResourceAmount& output)
    : m_inputs(std::move(inputs)), m_outputs{output}
{
}

BasicProductionUnit::BasicProductionUnit(eco::ResourceList inputs, eco::ResourceList outputs)
    : m_inputs(std::move(inputs)), m_outputs(std::move(outputs))
{
}

void BasicProductionUnit::parse(tinyxml2::XMLElement* element, BuildingClass* buildingClass)
{
    for (tinyxml2::XMLElement* child = element->FirstChildElement(); child;
         child = child->NextSiblingElement()) {
        const std::string name = child->Name();
        // Each tag adds to the lists instead of replacing them, so entries from the constructor
        // stay, and the single and plural forms of the output tag can be combined.
        if (name == "consumes-resources") {
            for (const eco::ResourceAmount& amount : eco::ResourceList::fromXml(child)) {
                m_inputs.add(amount);
            }
        } else if (name == "produces-resources") {
            for (const eco::ResourceAmount& amount : eco::ResourceList::fromXml(child)) {
                m_outputs.add(amount);
            }
        } else if (name == "produces-resource") {
            m_outputs.add(readAmount(child));
        } else if (name == "worktime") {
            m_productionTime = readWorkTime(child);
        } else if (name == "using-visitor-slot") {
            const char* slotName = child->Attribute("name");
            // A tag without a name is ignored, unlike an unknown name, which throws.
            if (!slotName) {
                continue;
            }
            VisitorSlotInfo* definition =
                buildingClass ? buildingClass->findVisitorSlotInfo(slotName) : nullptr;
            if (!definition) {
                throw glimmerix::XmlParserError("Unable to find visitor slot '" + std::string(slotName) +
                                                "'");
            }
            // The link runs from the slot to the job: the definition stores this object's address,
            // so the job has to live as long as the definition is used.
            definition->unitClasses.push_back(this);
        } else if (name == "unit-skin") {
            setAttributes(readSkin(child));
        } else {
            throw glimmerix::XmlParserError("Unexpected XML tag '" + name + "' for production-unit");
        }
    }
    // Only outputs are required. Without inputs, makeTask finds nothing missing and goes straight
    // to production.
    if (m_outputs.empty()) {
        throw glimmerix::XmlParserError("ProductionUnit: no resource to produce found");
    }
}

UnitTask* BasicProductionUnit::makeTask(Unit* unit)
{
    Building* workplace = unit->getWorkplace();
    if (!workplace) {
        return nullptr;
    }
    // Matching the flag as well as the resource keeps input and output slots of the same resource
    // apart. The first match wins, and null means there is none.
    const auto slotOf = [workplace](const eco::Resource* resource, std::uint32_t flag) -> ResourceSlot* {
        for (ResourceSlot* slot : workplace->getResourceSlots()) {
            if (sameResource(slot->getStock()->getResource(), resource) &&
                slot->getDefinition()->hasFlag(flag)) {
                return slot;
            }
        }
        return nullptr;
    };
    // Outputs come before inputs: one full or absent output slot stops fetching as well as
    // producing, so nothing is hauled in for goods that could not be stored.
    for (const eco::ResourceAmount& output : m_outputs) {
        ResourceSlot* slot = slotOf(output.resource, ResourceSlotInfo::Output);
        if (!slot || slot->getStock()->getFillLevel() >= 1.0f) {
            return nullptr;
        }
    }
    std::vector<ResourceSlot*> missing;
    for (const eco::ResourceAmount& input : m_inputs) {
        ResourceSlot* slot = slotOf(input.resource, ResourceSlotInfo::Input);
        if (!slot) {
            return nullptr;
        }
        // The stock must cover one whole run: if 2 are needed, 1.5 counts as missing and exactly 2
        // is enough.
        if (slot->getStock()->getAmount() < input.amount) {
            missing.push_back(slot);
        }
    }
    if (missing.empty()) {
        return makeProductionTask(unit);
    }
    // With a single short input no random number is drawn, so the random sequence does not
    // advance.
    if (missing.size() == 1) {
        return makeFetchTask(unit, missing.front());
    }
    // Picks one of the short inputs with equal weight. With 3 of them, a draw of 3000000000 gives
    // about 0.698 * 3 = 2.09 and so index 2; the min below keeps the index inside the list.
    const std::uint32_t draw = nextRandomUInt32();
    const size_t index =
        static_cast<size_t>(static_cast<double>(draw) / 4294967296.0 * static_cast<double>(missing.size()));
    return makeFetchTask(unit, missing[std::min(index, missing.size() - 1)]);
}

UnitTask* BasicProductionUnit::makeProductionTask(Unit* unit)
{
    auto* task = new ProductionTask(unit, m_inputs, m_outputs);
    task->setProductionTime(m_productionTime);
    return task;
}

bool BasicProductionUnit::producesResource(const void* context, const eco::Resource* resource)
{
    for (const eco::ResourceAmount& output : m_outputs) {
        if (sameResource(output.resource, resource)) {
            return true;
        }
    }
    return false;
}

bool BasicProductionUnit::handlesTicket(const TicketEntry& entry)
{
    // A producer answers tickets for its inputs, whereas the harvester answers a different ticket
    // type for the resource it produces.
    for (const eco::ResourceAmount& input : m_inputs) {
        if (input.resource && entry.ticket == BuildingRequiresResourceTicket::getInstance(input.resource)) {
            return true;
        }
    }
    return false;
}

std::string BasicProductionUnit::getAnimationPrefix()
{
    // Only the first output names the animation, so the order of the outputs matters: an id of
    // "bread" in front gives "producer_bread". Without outputs, or with a null first resource, the
    // prefix is empty.
    if (m_outputs.empty() || !m_outputs.getEntries().front().resource) {
        return {};
    }
    return "producer_" + m_outputs.getEntries().front().resource->getId();
}

} // namespace game::map

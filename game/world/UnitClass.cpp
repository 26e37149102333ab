/*
 * Builds jobs from XML elements and fits them to units and workplaces. createUnitClass derives a
 * registry key from the element, creates the job, fills in its names and then calls the virtual
 * parse; a class that keeps the base parse is rejected there with an error. Later, applyTo dresses
 * a unit through its attributes and canWorkAt tests a building against the job.
 */
#include "game/world/UnitClass.h"

#include "framework/xml/XmlParserError.h"
#include "game/world/Building.h"
#include "game/world/BuildingAction.h"
#include "game/world/BuildingClass.h"

#include <tinyxml2.h>

#include <memory>

namespace game::map {

void UnitClass::parse(tinyxml2::XMLElement* element, BuildingClass* buildingClass)
{
    throw glimmerix::XmlParserError("Parsing of UnitClass '" + m_className + "' is not implemented");
}

bool UnitClass::applyTo(Unit* unit)
{
    unit->setState(Unit::StateIdle);
    if (unit->getAttributes().contains(m_attributes)) {
        return true;
    }
    unit->getAttributes().merge(m_attributes);
    // The attributes stay merged although the look is the same, so a repeated call would pass the
    // contains check above and return true.
    if (!unit->updateAppearance()) {
        return false;
    }
    unit->setStateTimer(2.5f);
    return unit->setState(Unit::StateJobChange);
}

bool UnitClass::canWorkAt(Building* building)
{
    if (!building) {
        return false;
    }
    // Durability level 0 bars only buildings whose class decays; with a decay rate of 0 the level
    // is ignored.
    if (building->getBuildingClass()->getDecayRate() > 0.0f && building->getDurabilityLevel() == 0) {
        return false;
    }
    for (BuildingAction* action : building->getActions()) {
        if (!action->admitsUnitClass(this)) {
            return false;
        }
    }
    return true;
}

std::string UnitClass::getJobName(const UnitAttributes& fallback)
{
    const UnitAttributes& own = getAttributes();
    if (!own.getTags().empty()) {
        return own.getTags().front();
    }
    if (auto body = own.get("body")) {
        return *body;
    }
    if (!fallback.getTags().empty()) {
        return fallback.getTags().front();
    }
    if (auto body = fallback.get("body")) {
        return *body;
    }
    return {};
}

UnitClass* createUnitClass(tinyxml2::XMLElement* element, BuildingClass* buildingClass)
{
    const std::string elementName = element->Name() ? element->Name() : "";
    std::string className;
    if (elementName == "unit-class") {
        const char* attribute = element->Attribute("class");
        if (!attribute) {
            throw glimmerix::XmlParserError(
                "Missing required attribute 'class' for XML element 'unit-class'");
        }
        className = attribute;
    } else {
        // Cuts at the last "-unit": "stone-miner-unit" gives "stone-miner", while a bare "-unit"
        // leaves no name and is refused.
        const size_t cut = elementName.rfind("-unit");
        if (cut == std::string::npos || cut == 0) {
            throw glimmerix::XmlParserError("Unknown XML tag: '" + elementName + "', expected unit class");
        }
        className = elementName.substr(0, cut);
    }
    // The unique_ptr frees the job when parse throws; on success release hands ownership to the
    // caller.
    std::unique_ptr<UnitClass> job(TypeFactory<std::string, UnitClass>::create(className));
    if (!job) {
        throw glimmerix::XmlParserError("Unable to create UnitClass '" + className + "'");
    }
    job->m_className = className;
    if (const char* id = element->Attribute("id")) {
        job->setName(id);
    }
    if (const char* name = element->Attribute("name")) {
        job->setTextKey(name);
    }
    job->parse(element, buildingClass);
    return job.release();
}

} // namespace game::map

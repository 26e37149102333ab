/*
 * Supplies the default behaviour that buildings of one kind share: level ids, availability, costs,
 * ranges, slot definitions and the making of buildings and drawables. Setters and add methods fill
 * in unscaled base values, and the getters that take a game or building apply its modifiers at the
 * time of the call. Range modifiers and placeholder sprites are keyed by the base id, so levels
 * share them. Tickets and required influences match classes through isA, so a class that groups
 * others works there too.
 */
#include "game/world/BuildingClass.h"

#include "game/eco/Resource.h"
#include "game/instance/GameInstance.h"
#include "game/instance/ModifierSet.h"
#include "game/world/Building.h"
#include "game/world/DrawableHooks.h"
#include "game/world/TileMap.h"
#include "game/world/TypesList.h"
#include "game/world/UnitClass.h"
#include "game/world/VisitorSlot.h"

#include <algorithm>
#include <cmath>

namespace game::map {

BuildingClass::BuildingClass()
{
    initDefaults();
}

BuildingClass::BuildingClass(const std::string& typeId, std::int32_t width, std::int32_t height,
                             std::uint32_t flags)
    : Type(typeId), m_width(width), m_height(height), m_flags(flags)
{
    initDefaults();
}

BuildingClass::BuildingClass(const std::string& baseId, std::int32_t level, std::int32_t width,
                             std::int32_t height, std::uint32_t flags)
    : Type(makeLevelId(baseId, level)), m_width(width), m_height(height), m_flags(flags)
{
    initDefaults();
    // Must follow initDefaults, which sets the level back to 1.
    m_level = level;
}

BuildingClass::~BuildingClass()
{
    // Jobs and visitor slots are owned raw pointers, so one object must not be added twice or to
    // two classes.
    for (UnitClass* job : m_jobs) {
        delete job;
    }
    for (VisitorSlotInfo* definition : m_visitorSlots) {
        delete definition;
    }
}

void BuildingClass::addJob(UnitClass* job)
{
    job->setOwner(this);
    m_jobs.push_back(job);
    if (m_maxWorkers == 0) {
        m_maxWorkers = 1;
    }
}

void BuildingClass::initDefaults()
{
    m_level = 1;
    m_placementTextId = DefaultPlacementText;
    m_entryMasks[EntryNorthEast] = 0;
    m_entryMasks[EntrySouthEast] = 0xFFFF;
    m_entryMasks[EntrySouthWest] = 0xFFFF;
    m_entryMasks[EntryNorthWest] = 0;
    m_sideFlags = {0, 0, 0, 0};
    m_influenceRange = 0;
    m_sounds.clear();
    m_sounds2.clear();
    m_sounds3.clear();
    m_maxWorkers = 0;
    m_visitorAssignment = 1;
    m_durabilityLevels.clear();
    m_decayRate = 0.0f;
    m_stockyardCapacity = 0.0f;
}

std::string BuildingClass::makeLevelId(const std::string& baseId, std::int32_t level)
{
    if (level < 2) {
        return baseId;
    }
    return baseId + "_x" + std::to_string(level);
}

std::string BuildingClass::getBaseId() const
{
    const std::string& id = m_typeId;
    // Level 3 with id "bakery_x3" yields "bakery". The digit must match the level, and the size
    // test leaves at least one character before the suffix; otherwise the id is returned whole.
    if (m_level >= 2 && id.size() > 3 && id.compare(id.size() - 3, 2, "_x") == 0 &&
        id.back() == static_cast<char>('0' + m_level)) {
        return id.substr(0, id.size() - 3);
    }
    return id;
}

BuildingClass* BuildingClass::getBaseLevelClass(TypesList& types) const
{
    return types.findBuildingClass(getBaseId());
}

float BuildingClass::scaleCost(float amount, float factor)
{
    // Halves round up: 10 at factor 0.75 gives 8. The floor of 1 keeps small costs from vanishing:
    // 3 at factor 0.1 truncates to 0 and becomes 1.
    return std::max(1.0f, std::trunc(amount * factor + 0.5f));
}

void BuildingClass::setSideFlag(int direction, std::uint8_t value)
{
    // Also keeps the shift valid; a direction outside 0 to 7 changes nothing.
    if (direction >= 0 && direction <= 7) {
        if (value != 0) {
            m_sideMask = static_cast<std::uint8_t>(m_sideMask | (1u << direction));
        } else {
            m_sideMask = static_cast<std::uint8_t>(m_sideMask & ~(1u << direction));
        }
    }
    // The mask records only zero or not, the side flag the value itself: direction 3 with value 2
    // sets mask bit 0x08 and stores 2 for south-west.
    switch (direction) {
    case 1:
        m_sideFlags[SideNorthWest] = value;
        break;
    case 3:
        m_sideFlags[SideSouthWest] = value;
        break;
    case 5:
        m_sideFlags[SideSouthEast] = value;
        break;
    case 7:
        m_sideFlags[SideNorthEast] = value;
        break;
    default:
        break;
    }
}

bool BuildingClass::isAvailable(GameInstance* game) const
{
    if (!game->areAllUnlocked(m_requiredKeys)) {
        return false;
    }
    if (game->isKeyDisallowed(m_typeId)) {
        return false;
    }
    // Disallowing "buildings" blocks each class that is not allowed by its own id. A ban on the id
    // itself was decided above, so an allowance cannot lift it.
    if (game->isKeyDisallowed("buildings") && !game->isKeyAllowed(m_typeId)) {
        return false;
    }
    return true;
}

void BuildingClass::onTicketPosted(GameInstance* owner, const TicketEntry& entry)
{
    TileMap* map = owner ? owner->getMap() : nullptr;
    if (!map) {
        return;
    }
    // The loop walks its own copy of the list, so a handler that adds or removes buildings on the
    // map does not disturb the iteration.
    std::vector<Building*> buildings = map->getBuildings();
    for (Building* building : buildings) {
        if (building->getBuildingClass()->isA(this)) {
            building->onTicketPosted(owner, entry);
        }
    }
}

void BuildingClass::onTicketRemoved(GameInstance* owner, const TicketEntry& entry)
{
    TileMap* map = owner ? owner->getMap() : nullptr;
    if (!map) {
        return;
    }
    std::vector<Building*> buildings = map->getBuildings();
    for (Building* building : buildings) {
        if (building->getBuildingClass()->isA(this)) {
            building->onTicketRemoved(owner, entry);
        }
    }
}

std::uint32_t BuildingClass::getAccommodation(GameInstance* game) const
{
    if (!game) {
        return static_cast<std::uint32_t>(m_accommodation);
    }
    float factor = game->getModifiers()->getPublicBuildingsCapacity();
    // The conversion drops the fraction: 10 places at factor 1.25 give 12.
    return static_cast<std::uint32_t>(static_cast<float>(m_accommodation) * factor);
}

std::uint32_t BuildingClass::getAccommodation(const Building* building) const
{
    // Delegates to the virtual game overload, so its overrides apply here too. The building must
    // not be null.
    return getAccommodation(building->getGame());
}

std::uint32_t BuildingClass::getInfluenceRange(GameInstance* game) const
{
    if (!game) {
        return m_influenceRange;
    }
    // For "bakery_x2" at level 2 the key is "mod_building_range_bakery". The scaled range is
    // truncated, not rounded.
    float factor = game->getModifiers()->getValue("mod_building_range_" + getBaseId());
    return static_cast<std::uint32_t>(static_cast<float>(m_influenceRange) * factor);
}

std::uint32_t BuildingClass::getInfluenceRange(const Building* building) const
{
    GameInstance* game = building ? building->getGame() : nullptr;
    if (!game) {
        return m_influenceRange;
    }
    // The range is this class's own, but the modifier is chosen by the building's class. The
    // scaling is done here, so overriding the game overload does not change this result.
    const std::string key = "mod_building_range_" + building->getBuildingClass()->getBaseId();
    return static_cast<std::uint32_t>(static_cast<float>(m_influenceRange) *
                                      game->getModifiers()->getValue(key));
}

Building* BuildingClass::createBuilding(GameInstance* game)
{
    return new Building(game, m_typeId, this);
}

Building* BuildingClass::createBuilding(GameInstance* game, const std::string& name)
{
    // Goes through the virtual overload without a name, so a derived class that overrides only
    // that one also changes named buildings.
    Building* building = createBuilding(game);
    if (!name.empty()) {
        building->setObjectName(name);
    }
    return building;
}

Building* BuildingClass::createPreviewBuilding(GameInstance* game, const std::string& name)
{
    Building* building = createBuilding(game);
    building->setState(Building::StatePreview);
    if (!name.empty()) {
        building->setObjectName(name);
    }
    return building;
}

bool BuildingClass::canBeReplacedBy(Building* occupant, Building* newcomer) const
{
    return canBeReplacedBy(occupant, newcomer->getBuildingClass());
}

bool BuildingClass::isA(const BuildingClass* other) const
{
    if (this == other) {
        return true;
    }
    if (!other) {
        return false;
    }
    for (const BuildingClass* member : other->m_memberClasses) {
        // Skipping other stops a class that lists itself from recursing forever; longer loops in
        // the member lists are not detected and must not be built. If G lists H and H lists this
        // class, isA(G) recurses through H and returns true.
        if (member != other && isA(member)) {
            return true;
        }
    }
    return false;
}

void BuildingClass::onConstructed(Building* building, TileMap* map, int x, int y)
{
    applyPlacementBorders(building, map, x, y);
}

void BuildingClass::onConstructedFrom(Building* site, Building* building, TileMap* map, int x, int y)
{
    // The site plays no part; the new building gets its borders as in onConstructed.
    applyPlacementBorders(building, map, x, y);
}

drawables::IDrawable* BuildingClass::createDrawable(Building* building)
{
    DrawableHooks* hooks = getDrawableHooks();
    if (!hooks) {
        return nullptr;
    }
    return hooks->createSpriteDrawable(building, building->getBuildingClass()->getBaseId() + "_00.0.png");
}

std::int32_t BuildingClass::getUpdateCategory(Building* building) const
{
    // Regrowth is tested first, so a class that both regrows and decays returns 2, not 3.
    for (const ResourceSlotInfo& definition : m_resourceSlots) {
        if (definition.regrow > 0.0f) {
            return 2;
        }
    }
    return m_decayRate > 0.0f ? 3 : 0;
}

float BuildingClass::getCapacityFactor(const ResourceSlotInfo* definition, const Building* building) const
{
    // Uses the same factor as getConstructionCosts, but without its rounding. A null definition,
    // building or game falls through to 1.
    if (definition && definition->hasFlag(ResourceSlotInfo::ConstructionMaterial) && building) {
        if (GameInstance* game = building->getGame()) {
            return game->getModifiers()->getConstructionCostsFactor(definition->resource);
        }
    }
    return 1.0f;
}

eco::ResourceList BuildingClass::getConstructionCosts(GameInstance* game) const
{
    eco::ResourceList costs;
    for (const eco::ResourceAmount& cost : m_constructionCosts) {
        // Each entry is rounded on its own, so one scaled down to 0 still costs 1. The game must
        // not be null.
        costs.add(cost.resource,
                  scaleCost(cost.amount, game->getModifiers()->getConstructionCostsFactor(cost.resource)));
    }
    return costs;
}

eco::ResourceList BuildingClass::getRepairCosts(GameInstance* game) const
{
    eco::ResourceList costs;
    for (const eco::ResourceAmount& cost : m_repairCosts) {
        costs.add(cost.resource,
                  scaleCost(cost.amount, game->getModifiers()->getRepairCostsFactor(cost.resource)));
    }
    return costs;
}

void BuildingClass::addConstructionCost(const eco::Resource* resource, float amount)
{
    m_constructionCosts.add(resource, amount);
    ResourceSlotInfo slot(amount, resource, ResourceSlotInfo::Input | ResourceSlotInfo::ConstructionMaterial);
    slot.owner = this;
    m_constructionSlots.push_back(slot);
}

void BuildingClass::addResourceSlot(const ResourceSlotInfo& definition)
{
    // Appending to a deque leaves references to earlier elements valid, so pointers handed out by
    // the find methods survive later additions.
    m_resourceSlots.push_back(definition);
    m_resourceSlots.back().owner = this;
    // Replaces an icon set by setOutputIcon once a slot qualifies, so a custom icon must be set
    // after the slots.
    updateOutputIcon();
}

void BuildingClass::updateOutputIcon()
{
    for (const ResourceSlotInfo& definition : m_resourceSlots) {
        // The equality test excludes slots that combine output with another flag. Without a match
        // the old icon stays.
        if (definition.flags == ResourceSlotInfo::Output && definition.resource) {
            m_outputIcon = definition.resource->getIconFile();
            return;
        }
    }
}

const ResourceSlotInfo* BuildingClass::findResourceSlotInfo(const std::string& name) const
{
    for (const ResourceSlotInfo& definition : m_resourceSlots) {
        if (definition.name == name) {
            return &definition;
        }
    }
    return nullptr;
}

const ResourceSlotInfo* BuildingClass::findOutputSlotInfo(const eco::Resource* resource) const
{
    for (const ResourceSlotInfo& definition : m_resourceSlots) {
        // Here the output bit is enough, so a slot with further flags also matches, unlike in
        // updateOutputIcon. Resources are compared by index, not by pointer.
        if (definition.hasFlag(ResourceSlotInfo::Output) && definition.resource && resource &&
            definition.resource->getIndex() == resource->getIndex()) {
            return &definition;
        }
    }
    return nullptr;
}

void BuildingClass::addVisitorSlot(VisitorSlotInfo* definition)
{
    definition->owner = this;
    m_visitorSlots.push_back(definition);
}

VisitorSlotInfo* BuildingClass::findVisitorSlotInfo(const std::string& name) const
{
    for (VisitorSlotInfo* definition : m_visitorSlots) {
        if (definition->name == name) {
            return definition;
        }
    }
    return nullptr;
}

const RequiredBuildingInfo* BuildingClass::findRequiredInfluence(const BuildingClass* providerClass) const
{
    for (const RequiredBuildingInfo& influence : m_requiredInfluences) {
        if (providerClass->isA(influence.buildingClass)) {
            return &influence;
        }
    }
    return nullptr;
}

void BuildingClass::addRequiredInfluence(BuildingClass* providerClass, const std::string& text)
{
    // An existing entry for the same class or for a group containing it already covers the
    // provider; its text is kept.
    if (!findRequiredInfluence(providerClass)) {
        m_requiredInfluences.push_back({providerClass, text, true});
    }
}

drawables::IDrawable* DynamicBuildingClass::createDrawable(Building* building)
{
    DrawableHooks* hooks = getDrawableHooks();
    if (!hooks) {
        return nullptr;
    }
    // A class without a definition shows the placeholder frame of its id.
    if (!m_drawableData) {
        return BuildingClass::createDrawable(building);
    }
    // The class holds the definition by pointer and does not delete it, so the definition must
    // still exist at this call.
    return hooks->createDynamicDrawable(m_drawableData, building);
}

} // namespace game::map

/*
 * Turns building, worker, stock and street events into quest progress. An objective parses its
 * attributes once, and its tracker reads them back while it listens to the tile map, the game or a
 * single building. Some trackers recompute their figure from the current town and can fall back to
 * Unreached; others add up events as they happen. CountingTracker saves and restores such a sum,
 * as past events cannot be read off the map, and its check only moves towards Reached. Each start
 * registers a listener that unregister must take out again.
 */
#include "game/quests/ObjectivesBuildings.h"

#include "framework/l10n/Localization.h"
#include "game/instance/GameInstance.h"
#include "game/quests/BuildingSelector.h"
#include "game/quests/QuestDB_XmlParser.h"
#include "game/quests/RewardText.h"
#include "game/world/BuildingClass.h"
#include "game/world/GroundType.h"
#include "game/world/ResourceSlot.h"
#include "game/world/TileMap.h"
#include "game/world/UnitClass.h"
#include "platform/chunks/DataChunk.h"

#include <algorithm>
#include <cctype>

namespace game {

namespace {

// Works on its own copy of the text. The unsigned char parameter matters: std::toupper and
// std::tolower are undefined for negative values, which a plain char can hold for bytes above 127.
std::string changeCase(std::string text, bool toUpper)
{
    std::transform(text.begin(), text.end(), text.begin(), [toUpper](unsigned char c) {
        return static_cast<char>(toUpper ? std::toupper(c) : std::tolower(c));
    });
    return text;
}

// Compares names exactly and skips null entries. A nullptr result makes
// ObjectiveStreetConstructed::parse fail, so an unknown type is not mistaken for "no type given".
const map::StreetType* findStreetType(const std::string& id)
{
    for (const auto& entry : map::StreetType::getRegistry()) {
        if (entry.second && entry.second->getName() == id) {
            return entry.second;
        }
    }
    return nullptr;
}

// Folds a missing game and a missing map into one null result, so callers need a single test.
map::TileMap* tileMapOf(GameInstance* game)
{
    return game ? game->getMap() : nullptr;
}

} // namespace

// ---- objectives ----

bool ObjectiveBuildingBase::parse(QuestDB_XmlParser& parser, AttributeMap& attributes)
{
    parseCommon(attributes);
    readAttribute(attributes, m_selector, "type");
    // The class may be null while the selector still holds its text, and parsing goes on. Most
    // events are matched by the selector; the class serves the description and the upgrade test.
    m_buildingClass = findBuildingClass(parser.getTypes(), m_selector);
    // A missing count means one building, but a count that is present must be above 0 or the
    // objective is refused.
    if (!hasAttribute(attributes, "count")) {
        m_count = 1;
        return true;
    }
    readAttribute(attributes, m_count, "count");
    return m_count > 0;
}

void ObjectiveBuildingBase::describe(std::string& out, const char* key, const char* keyWithoutClass) const
{
    // Without a class there is no name to insert, so a wording that does without one is preferred
    // if the caller supplies it. Otherwise the normal text is used with an empty name.
    if (!m_buildingClass && keyWithoutClass) {
        out = qvutil::Localization::getText(keyWithoutClass, "BUILDING", "", nullptr);
        return;
    }
    const std::string name =
        m_buildingClass ? qvutil::Localization::getTextRef(m_buildingClass->getNameTextId()) : std::string();
    out = qvutil::Localization::getText(key, "BUILDING", name.c_str(), nullptr);
}

std::unique_ptr<ObjectiveTracker> ObjectiveBuildingAvailable::createTracker(QuestTracker* owner)
{
    return std::make_unique<ObjectiveBuildingAvailableTracker>(owner, this);
}

std::unique_ptr<ObjectiveTracker> ObjectiveBuildingConstructed::createTracker(QuestTracker* owner)
{
    return std::make_unique<ObjectiveBuildingConstructedTracker>(owner, this);
}

bool ObjectiveBuildingConstructionStarted::parse(QuestDB_XmlParser& parser, AttributeMap& attributes)
{
    if (!ObjectiveBuildingBase::parse(parser, attributes)) {
        return false;
    }
    const auto include = attributes.find("include_constructed");
    // On by default: only the exact value "false" turns it off, so a missing attribute or "no"
    // leaves it on.
    m_includeConstructed = include == attributes.end() || include->second != "false";
    return true;
}

std::unique_ptr<ObjectiveTracker> ObjectiveBuildingConstructionStarted::createTracker(QuestTracker* owner)
{
    return std::make_unique<ObjectiveBuildingConstructionStartedTracker>(owner, this);
}

std::unique_ptr<ObjectiveTracker> ObjectiveBuildingRepaired::createTracker(QuestTracker* owner)
{
    return std::make_unique<ObjectiveBuildingRepairedTracker>(owner, this);
}

bool ObjectiveBuildingAssigned::parse(QuestDB_XmlParser& parser, AttributeMap& attributes)
{
    if (!ObjectiveBuildingBase::parse(parser, attributes)) {
        return false;
    }
    std::string trigger;
    readAttribute(attributes, trigger, "trigger");
    // 0 counts the order to assign, 1 the finished assignment, and 2 the workers present at the
    // moment. A missing or unknown trigger gives 1.
    m_trigger = trigger == "command" ? 0 : trigger == "is_assigned" ? 2 : 1;
    readAttribute(attributes, m_jobFilter, "class");
    return true;
}

std::unique_ptr<ObjectiveTracker> ObjectiveBuildingAssigned::createTracker(QuestTracker* owner)
{
    return std::make_unique<ObjectiveBuildingAssignedTracker>(owner, this);
}

bool ObjectiveBuildingDeassigned::parse(QuestDB_XmlParser& parser, AttributeMap& attributes)
{
    if (!ObjectiveBuildingBase::parse(parser, attributes)) {
        return false;
    }
    std::string trigger;
    readAttribute(attributes, trigger, "trigger");
    // 0 counts when the unit is leaving, 1 once it has been deassigned. There is no mode for a
    // present state here, so other words fall back to 1.
    m_trigger = trigger == "command" ? 0 : 1;
    return true;
}

std::unique_ptr<ObjectiveTracker> ObjectiveBuildingDeassigned::createTracker(QuestTracker* owner)
{
    return std::make_unique<ObjectiveBuildingDeassignedTracker>(owner, this);
}

bool ObjectiveBuildingStock::parse(QuestDB_XmlParser&, AttributeMap& attributes)
{
    parseCommon(attributes);
    readAttribute(attributes, m_buildingName, "building-name", true);
    readAttribute(attributes, m_slotName, "res-slot-name", true);
    readAttribute(attributes, m_amount, "amount");
    // Both names are needed to find the stock to watch, so an empty one refuses the objective.
    return !m_buildingName.empty() && !m_slotName.empty();
}

std::unique_ptr<ObjectiveTracker> ObjectiveBuildingStock::createTracker(QuestTracker* owner)
{
    return std::make_unique<ObjectiveBuildingStockTracker>(owner, this);
}

bool ObjectiveStreetConstructed::parse(QuestDB_XmlParser&, AttributeMap& attributes)
{
    parseCommon(attributes);
    if (!hasAttribute(attributes, "count")) {
        // Unlike the building objectives, streets have no default count; the attribute must be
        // there and above 0.
        return false;
    }
    readAttribute(attributes, m_count, "count", true);
    if (m_count <= 0) {
        return false;
    }
    // Without a type the pointer stays null, which the tracker reads as "any street". A type that
    // is given but unknown fails the parse.
    if (hasAttribute(attributes, "type")) {
        std::string id;
        readAttribute(attributes, id, "type");
        m_streetType = findStreetType(id);
        return m_streetType != nullptr;
    }
    return true;
}

std::unique_ptr<ObjectiveTracker> ObjectiveStreetConstructed::createTracker(QuestTracker* owner)
{
    return std::make_unique<ObjectiveStreetConstructedTracker>(owner, this);
}

void ObjectiveStreetConstructed::getDefaultIcon(std::string& out) const
{
    out = "quest_icon_categories_street";
    if (m_streetType) {
        // The file name takes the type in lower case, so a type named "Gravel" would give
        // "quest_icon_categories_street_gravel.png".
        out += "_" + changeCase(m_streetType->getName(), false);
    }
    out += ".png";
}

void ObjectiveStreetConstructed::getDefaultDescription(std::string& out) const
{
    out = "T_STATISTICS_MENU_QUESTS_OBJECTIVE_STREETS";
    if (m_streetType) {
        // Upper case here, to match the style of the text ids: "Gravel" would end the id in
        // "_GRAVEL".
        out += "_" + changeCase(m_streetType->getName(), true);
    }
}

bool ObjectiveBuildingLifeState::parse(QuestDB_XmlParser&, AttributeMap& attributes)
{
    parseCommon(attributes);
    readAttribute(attributes, m_count, "count", false, 1);
    // The selector comes from "target" in this family, not from "type" as in
    // ObjectiveBuildingBase.
    readAttribute(attributes, m_selector, "target");
    return true;
}

std::unique_ptr<ObjectiveTracker> ObjectiveBuildingAlive::createTracker(QuestTracker* owner)
{
    return std::make_unique<ObjectiveBuildingAliveTracker>(owner, this);
}

bool ObjectiveBuildingDestroy::parse(QuestDB_XmlParser& parser, AttributeMap& attributes)
{
    // The result can be ignored because the base parse has no failing path.
    ObjectiveBuildingLifeState::parse(parser, attributes);
    readAttribute(attributes, m_reason, "reason");
    return true;
}

std::unique_ptr<ObjectiveTracker> ObjectiveBuildingDestroy::createTracker(QuestTracker* owner)
{
    return std::make_unique<ObjectiveBuildingDestroyedTracker>(owner, this);
}

void ObjectiveBuildingDestroy::getDefaultDescription(std::string& out) const
{
    out = qvutil::Localization::getText("T_STATISTICS_MENU_QUESTS_OBJECTIVE_DESTROY", nullptr);
}

// ---- counting ----

template <typename T> bool CountingTracker<T>::save(DataChunk& chunk)
{
    // Written as 32 bits whatever the width of m_count, matching the read in load. The template
    // bodies stand in this source file, so a tracker implemented elsewhere could not instantiate
    // them itself.
    chunk.write32(static_cast<std::int32_t>(m_count));
    return true;
}

template <typename T> bool CountingTracker<T>::load(DataChunk& chunk)
{
    std::int32_t count = 0;
    chunk.read32(count);
    m_count = count;
    // The state is not in the chunk; it is derived again from the restored count.
    check();
    return true;
}

template <typename T> void CountingTracker<T>::check()
{
    // There is no branch for a count that is too low, so a tracker that has reached its goal keeps
    // it even if the count later drops.
    if (static_cast<float>(m_count) >= this->m_objective->getTargetValue()) {
        this->setState(ObjectiveTracker::Reached);
    }
}

// ---- building ----

void ObjectiveBuildingAvailableTracker::start(GameInstance* game)
{
    ObjectiveTracker::start(game);
    if (map::TileMap* tileMap = tileMapOf(game)) {
        tileMap->addListener(this);
    }
    recount();
}

void ObjectiveBuildingAvailableTracker::unregister()
{
    if (map::TileMap* tileMap = tileMapOf(m_game)) {
        tileMap->removeListener(this);
    }
}

bool ObjectiveBuildingAvailableTracker::load(DataChunk&)
{
    // The buildings on the map are the truth here, so no saved number is read.
    recount();
    return true;
}

float ObjectiveBuildingAvailableTracker::getProgress() const
{
    // Can exceed 1: 3 buildings present with 2 wanted give 1.5.
    return static_cast<float>(m_present) / static_cast<float>(getTypedObjective()->getCount());
}

void ObjectiveBuildingAvailableTracker::onObjectAdded(map::MapObject* object)
{
    const auto* building = dynamic_cast<const map::Building*>(object);
    // Buildings the selector does not pick cannot change the count, so the scan of the map is
    // spared for them.
    if (building && BuildingSelector::matches(getTypedObjective()->getSelector(), building)) {
        recount();
    }
}

void ObjectiveBuildingAvailableTracker::recount()
{
    // Without a map an empty list is counted, which gives 0 and therefore Unreached, as parse
    // demands a count of at least 1.
    m_present = BuildingSelector::countMatching(getTypedObjective()->getSelector(),
                                                tileMapOf(m_game) ? tileMapOf(m_game)->getBuildings()
                                                                  : std::vector<map::Building*>());
    setState(m_present >= getTypedObjective()->getCount() ? Reached : Unreached);
}

// ---- construct ----

void ObjectiveBuildingConstructedTracker::start(GameInstance* game)
{
    ObjectiveTracker::start(game);
    if (game) {
        game->addListener(static_cast<ConstructionListener*>(this));
    }
    check();
}

void ObjectiveBuildingConstructedTracker::unregister()
{
    if (m_game) {
        m_game->removeListener(static_cast<ConstructionListener*>(this));
    }
}

void ObjectiveBuildingConstructedTracker::onBuildingConstructed(map::TileMap*, map::Building* building)
{
    // The sum covers completions reported while the tracker listens; buildings that stood before
    // are not looked up.
    if (building && BuildingSelector::matches(getTypedObjective()->getSelector(), building)) {
        ++m_count;
        check();
    }
}

void ObjectiveBuildingConstructedTracker::onBuildingUpgraded(map::TileMap*, map::Building* building, int)
{
    const map::BuildingClass* wanted = getTypedObjective()->getBuildingClass();
    // An upgrade is judged by the class the building has now, compared by pointer and not through
    // the selector. If the objective has no class, each upgrade counts.
    if (!wanted || (building && building->getBuildingClass() == wanted)) {
        ++m_count;
        check();
    }
}

// ---- construction-started ----

void ObjectiveBuildingConstructionStartedTracker::start(GameInstance* game)
{
    ObjectiveTracker::start(game);
    if (game) {
        game->addListener(static_cast<ConstructionListener*>(this));
    }
    check();
}

void ObjectiveBuildingConstructionStartedTracker::unregister()
{
    if (m_game) {
        m_game->removeListener(static_cast<ConstructionListener*>(this));
    }
}

void ObjectiveBuildingConstructionStartedTracker::onConstructionStarted(map::TileMap*, map::Building*,
                                                                        map::BuildingClass* targetClass)
{
    // Tests the class being built and not the building, whose parameter is left unused.
    if (BuildingSelector::matchesClass(getTypedObjective()->getSelector(), targetClass)) {
        ++m_count;
        check();
    }
}

void ObjectiveBuildingConstructionStartedTracker::onBuildingConstructed(map::TileMap*,
                                                                        map::Building* building)
{
    // Also lets completions count, under the same selector, unless the quest set
    // include_constructed to "false".
    if (getTypedObjective()->includesConstructed() && building &&
        BuildingSelector::matches(getTypedObjective()->getSelector(), building)) {
        ++m_count;
        check();
    }
}

// ---- repair ----

void ObjectiveBuildingRepairedTracker::start(GameInstance* game)
{
    ObjectiveTracker::start(game);
    if (game) {
        game->addListener(static_cast<BuildingRepairedListener*>(this));
    }
    check();
}

void ObjectiveBuildingRepairedTracker::unregister()
{
    if (m_game) {
        m_game->removeListener(static_cast<BuildingRepairedListener*>(this));
    }
}

void ObjectiveBuildingRepairedTracker::onBuildingRepaired(map::Building* building, const std::string&)
{
    // Counts repairs, not buildings: the same building repaired twice adds 2.
    if (building && BuildingSelector::matches(getTypedObjective()->getSelector(), building)) {
        ++m_count;
        check();
    }
}

// ---- assign ----

void ObjectiveBuildingAssignedTracker::start(GameInstance* game)
{
    ObjectiveTracker::start(game);
    if (game) {
        game->addListener(static_cast<BuildingAssignListener*>(this));
    }
    check();
}

void ObjectiveBuildingAssignedTracker::unregister()
{
    if (m_game) {
        m_game->removeListener(static_cast<BuildingAssignListener*>(this));
    }
}

void ObjectiveBuildingAssignedTracker::onUnitAssigning(map::Unit*, map::Building* workplace,
                                                       map::UnitClass* job)
{
    const ObjectiveBuildingAssigned* objective = getTypedObjective();
    // The filter names the ordered job by its id.
    const std::string& filter = objective->getJobFilter();
    // An empty filter accepts any job. With a filter set, an order without a job does not count.
    if (objective->getTrigger() == 0 && workplace &&
        BuildingSelector::matches(objective->getSelector(), workplace) &&
        (filter.empty() || (job && job->getName() == filter))) {
        ++m_count;
    }
    // Outside the condition on purpose: with trigger 2 nothing is added above, and this call is
    // what recounts the workers.
    check();
}

void ObjectiveBuildingAssignedTracker::onUnitAssigned(map::Unit*, map::Building* workplace, map::UnitClass*)
{
    const ObjectiveBuildingAssigned* objective = getTypedObjective();
    // Only workplace and selector are tested for a finished assignment; the job parameter is
    // unused.
    if (objective->getTrigger() == 1 && workplace &&
        BuildingSelector::matches(objective->getSelector(), workplace)) {
        ++m_count;
    }
    check();
}

void ObjectiveBuildingAssignedTracker::check()
{
    // Here m_count is rebuilt from zero each time, so repeated events cannot add up. Two matching
    // buildings with 3 and 2 workers give 5.
    if (getTypedObjective()->getTrigger() == 2) {
        m_count = 0;
        if (map::TileMap* tileMap = tileMapOf(m_game)) {
            for (map::Building* building :
                 BuildingSelector::selectMatching(getTypedObjective()->getSelector(), tileMap)) {
                m_count += static_cast<int>(building->getWorkers().size());
            }
        }
    }
    // Compares with the target whichever way the count came about. Named explicitly, since a plain
    // check() would call this method again.
    CountingTracker::check();
}

// ---- deassign ----

void ObjectiveBuildingDeassignedTracker::start(GameInstance* game)
{
    ObjectiveTracker::start(game);
    if (game) {
        game->addListener(static_cast<BuildingAssignListener*>(this));
    }
    check();
}

void ObjectiveBuildingDeassignedTracker::unregister()
{
    if (m_game) {
        m_game->removeListener(static_cast<BuildingAssignListener*>(this));
    }
}

void ObjectiveBuildingDeassignedTracker::onUnitLeaving(map::Unit*, map::Building* workplace)
{
    // check can stay inside the condition, because no trigger of this objective depends on a
    // recount.
    if (getTypedObjective()->getTrigger() == 0 && workplace &&
        BuildingSelector::matches(getTypedObjective()->getSelector(), workplace)) {
        ++m_count;
        check();
    }
}

void ObjectiveBuildingDeassignedTracker::onUnitDeassigned(map::Unit*, map::Building* formerWorkplace)
{
    // Tests the workplace handed over by the event, as the unit no longer belongs to it.
    if (getTypedObjective()->getTrigger() == 1 && formerWorkplace &&
        BuildingSelector::matches(getTypedObjective()->getSelector(), formerWorkplace)) {
        ++m_count;
        check();
    }
}

// ---- building-stock ----

ObjectiveBuildingStockTracker::~ObjectiveBuildingStockTracker()
{
    // The building holds a pointer to this tracker while it is registered, so it must be released
    // before the tracker goes.
    forget();
}

void ObjectiveBuildingStockTracker::start(GameInstance* game)
{
    ObjectiveTracker::start(game);
    // Drops a building from an earlier start first; otherwise the tracker would stay registered
    // there with nothing pointing to it.
    forget();
    map::TileMap* tileMap = tileMapOf(game);
    if (!tileMap) {
        return;
    }
    map::Building* found = nullptr;
    int matches = 0;
    for (map::Building* building : tileMap->getBuildings()) {
        // The loop runs on after a hit, because a second building of the same name has to be
        // noticed.
        if (building->getName() == getTypedObjective()->getBuildingName()) {
            found = building;
            ++matches;
        }
    }
    // The name must be unique. With none or several, nothing is watched: the slot stays null,
    // progress is 0 and check leaves the state alone.
    if (matches != 1) {
        return;
    }
    map::ResourceSlot* slot = found->findResourceSlotByName(getTypedObjective()->getSlotName());
    if (!slot) {
        return;
    }
    // Set together and only after both were found, so a set slot implies a building to unregister
    // from. The tracker owns neither.
    m_building = found;
    m_slot = slot;
    m_building->addListener(this);
    check();
}

void ObjectiveBuildingStockTracker::unregister()
{
    forget();
}

float ObjectiveBuildingStockTracker::getProgress() const
{
    const float amount = getTypedObjective()->getAmount();
    if (!m_slot) {
        return 0.0f;
    }
    // 30 unreserved units of 50 wanted give 0.6. An amount of 0 or less cannot be divided by, so
    // the state alone decides between 1 and 0.
    return amount > 0.0f ? m_slot->getUnreservedAmount() / amount : (isReached() ? 1.0f : 0.0f);
}

void ObjectiveBuildingStockTracker::onResourceSlotChanged(map::ResourceSlot* slot, float, float)
{
    // The building reports its other slots too. The amounts passed in are not needed, as check
    // reads the slot itself.
    if (slot == m_slot) {
        check();
    }
}

void ObjectiveBuildingStockTracker::onRemovedFromMap()
{
    // Both pointers are cleared here so that later progress calls do not reach into a building
    // that has left the map. The state stays as it was last set.
    forget();
}

void ObjectiveBuildingStockTracker::check()
{
    if (m_slot) {
        // Goes both ways: using or reserving goods below the wanted amount makes the objective
        // unreached again.
        setState(m_slot->getUnreservedAmount() >= getTypedObjective()->getAmount() ? Reached : Unreached);
    }
}

void ObjectiveBuildingStockTracker::forget()
{
    // Makes repeated calls harmless: after the first one the pointer is null, so unregister
    // followed by the destructor removes the listener once.
    if (m_building) {
        m_building->removeListener(this);
    }
    m_building = nullptr;
    m_slot = nullptr;
}

// ---- street ----

void ObjectiveStreetConstructedTracker::start(GameInstance* game)
{
    ObjectiveTracker::start(game);
    if (game) {
        game->addListener(static_cast<StreetConstructionListener*>(this));
    }
    check();
}

void ObjectiveStreetConstructedTracker::unregister()
{
    if (m_game) {
        m_game->removeListener(static_cast<StreetConstructionListener*>(this));
    }
}

void ObjectiveStreetConstructedTracker::onStreetConstructed(
    const std::vector<std::pair<float, float>>& positions, int streetType)
{
    // Every tile laid counts: "ten street tiles" are met by one street of ten tiles.
    const map::StreetType* wanted = getTypedObjective()->getStreetType();
    // The event carries the type as a number, so it is compared with the key of the wanted type.
    // With no wanted type, all streets count.
    if (!wanted || static_cast<int>(wanted->getKey()) == streetType) {
        m_count += static_cast<int>(positions.size());
        check();
    }
}

// ---- keep-building-alive ----

void ObjectiveBuildingAliveTracker::start(GameInstance* game)
{
    ObjectiveTracker::start(game);
    if (map::TileMap* tileMap = tileMapOf(game)) {
        tileMap->addListener(this);
    }
    // Gives the objective its state at once; without this it would wait for the first removal.
    recount();
}

void ObjectiveBuildingAliveTracker::unregister()
{
    if (map::TileMap* tileMap = tileMapOf(m_game)) {
        tileMap->removeListener(this);
    }
}

bool ObjectiveBuildingAliveTracker::load(DataChunk&)
{
    // As with the available objective, the map decides and the chunk is not read.
    recount();
    return true;
}

void ObjectiveBuildingAliveTracker::onObjectRemoved(map::MapObject* object)
{
    // No selector test here: removing a building that does not match just yields the same count
    // again.
    if (dynamic_cast<map::Building*>(object)) {
        recount();
    }
}

void ObjectiveBuildingAliveTracker::recount()
{
    const map::TileMap* tileMap = tileMapOf(m_game);
    // Stays 0 without a map, so a wanted count of 1 or more is then unreached.
    int present = 0;
    if (tileMap) {
        present =
            BuildingSelector::countMatching(getTypedObjective()->getSelector(), tileMap->getBuildings());
    }
    // With 3 buildings wanted, a removal that leaves 2 turns Reached back into Unreached.
    setState(present >= getTypedObjective()->getCount() ? Reached : Unreached);
}

// ---- destroy-building ----

void ObjectiveBuildingDestroyedTracker::start(GameInstance* game)
{
    ObjectiveTracker::start(game);
    if (map::TileMap* tileMap = tileMapOf(game)) {
        tileMap->addListener(this);
    }
    check();
}

void ObjectiveBuildingDestroyedTracker::unregister()
{
    if (map::TileMap* tileMap = tileMapOf(m_game)) {
        tileMap->removeListener(this);
    }
}

void ObjectiveBuildingDestroyedTracker::onBuildingDemolished(map::Building* building,
                                                             const std::string& cause)
{
    const ObjectiveBuildingDestroy* objective = getTypedObjective();
    // An empty reason accepts any cause; otherwise the cause must be exactly the same text.
    if (building && BuildingSelector::matches(objective->getSelector(), building) &&
        (objective->getReason().empty() || objective->getReason() == cause)) {
        ++m_count;
        check();
    }
}

void ObjectiveBuildingDestroyedTracker::check()
{
    // Unlike the shared check, this one also sets Unreached, so the state mirrors the count
    // whenever it runs.
    setState(m_count >= getTypedObjective()->getCount() ? Reached : Unreached);
}

} // namespace game

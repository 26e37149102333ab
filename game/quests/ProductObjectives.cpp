/*
 * Parses quest objectives that count coins, townsfolk or guards or wait for an input mode, and
 * tracks their progress. Each tracker registers for its events in start() and drops them in
 * unregister(). Coin trackers add up the amounts the events carry, so their sum has to be saved,
 * while the population, jobless and guard trackers recount from the map and can be rebuilt at any
 * time. The results reach the quest through setState().
 */
#include "game/quests/ProductObjectives.h"

#include "content/townsfolk/ServiceUnits.h"
#include "framework/l10n/Localization.h"
#include "game/eco/ResourceList.h"
#include "game/eco/SaveChunkReading.h"
#include "game/instance/GameInstance.h"
#include "game/quests/ProductQuestSupport.h"
#include "game/quests/QuestTracker.h"
#include "game/world/TileMap.h"
#include "game/world/Unit.h"
#include "game/world/UnitClass.h"
#include "game/world/UnitController.h"
#include "platform/chunks/DataChunk.h"

#include <cmath>
#include <sstream>

namespace varnholt {

namespace {

std::string lookUp(const char* key)
{
    return qvutil::Localization::getText(key);
}

// A required attribute, looked up with the map's subscript (a missing one reads as empty, which
// refuses the objective), converted through a text stream (0 when it is not a number).
template <typename T> bool readRequired(game::AttributeMap& attributes, const char* name, T& out)
{
    const std::string& text = attributes[name];
    if (text.empty()) {
        return false;
    }
    // Extraction stops at the first character that does not fit, so "250 coins" gives 250, and
    // "2.5" read as an int gives 2.
    std::istringstream stream(text);
    out = T();
    stream >> out;
    if (stream.fail()) {
        // A number too large for the type also fails, but leaves the type's limit in the output.
        // Resetting it to 0 lets the callers' test for a value above 0 refuse it.
        out = T();
    }
    return true;
}

bool isTownie(game::map::MapObject* object)
{
    // The cast gives null for a null object and for one that is not a unit, so both count as no
    // townie, as does a unit without a controller.
    auto* unit = dynamic_cast<game::map::Unit*>(object);
    return unit && unit->getController() && unit->getController()->getSerialTypeName() == "townie";
}

} // namespace

// ---- parsing ----

bool ObjectiveCoinAmount::parse(game::QuestDB_XmlParser&, game::AttributeMap& attributes)
{
    parseCommon(attributes);
    return readRequired(attributes, "amount", m_amount) && m_amount > 0.0f;
}

void ObjectiveTaxCollected::getDefaultDescription(std::string& out) const
{
    out = lookUp("T_STATISTICS_MENU_QUESTS_OBJECTIVE_TAXES_COLLECTED");
}

void ObjectiveTradeProfit::getDefaultDescription(std::string& out) const
{
    out = lookUp("T_STATISTICS_MENU_QUESTS_OBJECTIVE_TRADE_PROFIT");
}

std::unique_ptr<game::ObjectiveTracker> ObjectiveTaxCollected::createTracker(game::QuestTracker* owner)
{
    return std::make_unique<ObjectiveTaxCollectedTracker>(owner, this);
}

std::unique_ptr<game::ObjectiveTracker> ObjectiveTradeProfit::createTracker(game::QuestTracker* owner)
{
    return std::make_unique<ObjectiveTradeProfitTracker>(owner, this);
}

bool ObjectivePopulation::parse(game::QuestDB_XmlParser&, game::AttributeMap& attributes)
{
    parseCommon(attributes);
    return readRequired(attributes, "count", m_count) && m_count > 0;
}

void ObjectivePopulation::getDefaultDescription(std::string& out) const
{
    out = lookUp("T_STATISTICS_MENU_QUESTS_OBJECTIVE_POPULATION");
}

std::unique_ptr<game::ObjectiveTracker> ObjectivePopulation::createTracker(game::QuestTracker* owner)
{
    return std::make_unique<ObjectivePopulationTracker>(owner, this);
}

bool ObjectiveUnemployed::parse(game::QuestDB_XmlParser&, game::AttributeMap& attributes)
{
    parseCommon(attributes);
    // This does not go through readRequired(); the fallback of 0 fails the test below, so the
    // amount is still required in effect.
    m_amount = game::readAttribute(attributes, "amount", 0);
    return m_amount > 0;
}

std::unique_ptr<game::ObjectiveTracker> ObjectiveUnemployed::createTracker(game::QuestTracker* owner)
{
    return std::make_unique<ObjectiveUnemployedTracker>(owner, this);
}

bool ObjectiveSoldiersInTown::parse(game::QuestDB_XmlParser&, game::AttributeMap& attributes)
{
    parseCommon(attributes);
    m_count = game::readAttribute(attributes, "count", 0);
    return true;
}

void ObjectiveSoldiersInTown::getDefaultDescription(std::string& out) const
{
    out = lookUp("T_STATISTICS_MENU_QUESTS_OBJECTIVE_SOLDIERS_IN_TOWN");
}

std::unique_ptr<game::ObjectiveTracker> ObjectiveSoldiersInTown::createTracker(game::QuestTracker* owner)
{
    return std::make_unique<ObjectiveSoldiersInTownTracker>(owner, this);
}

bool ObjectiveControlMode::parse(game::QuestDB_XmlParser&, game::AttributeMap& attributes)
{
    const std::string& mode = attributes["mode"];
    if (mode == "desktop") {
        m_mode = vhui::VHControllerManager::ModeDesktop;
    } else if (mode == "controller") {
        m_mode = vhui::VHControllerManager::ModeController;
    } else if (mode == "touch") {
        m_mode = vhui::VHControllerManager::ModeTouch;
    } else {
        return false;
    }
    return true;
}

std::unique_ptr<game::ObjectiveTracker> ObjectiveControlMode::createTracker(game::QuestTracker* owner)
{
    return std::make_unique<ObjectiveControlModeTracker>(owner, this);
}

// ---- coins ----

void ObjectiveTaxCollectedTracker::start(game::GameInstance* game)
{
    ObjectiveTracker::start(game);
    if (game) {
        // The cast names the listener base to register. unregister() has to pass the same base, so
        // that the pointer taken off is the one that was added.
        game->addListener(static_cast<game::TradeListener*>(this));
    }
}

void ObjectiveTaxCollectedTracker::unregister()
{
    m_game->removeListener(static_cast<game::TradeListener*>(this));
}

bool ObjectiveTaxCollectedTracker::save(game::DataChunk& chunk)
{
    chunk.write32(m_sum);
    return true;
}

bool ObjectiveTaxCollectedTracker::load(game::DataChunk& chunk)
{
    chunk.read32(m_sum);
    // A saved sum outside the accepted range starts again from 0, so a damaged save cannot
    // complete the objective by itself.
    if (!game::eco::savedFloatIn(m_sum, 0.0f, game::eco::MaxSavedAmount)) {
        m_sum = 0.0f;
    }
    // The state is derived from the restored sum, so a finished objective is reached again right
    // after loading, without waiting for another payment.
    if (m_sum >= getTypedObjective()->getAmount()) {
        setState(Reached);
    }
    return true;
}

void ObjectiveTaxCollectedTracker::onTaxCollected(const game::eco::ResourceAmount& coins)
{
    add(coins, false);
}

// Shared by taxes and trade profit; gainsOnly drops amounts of 0 or less. With a target of 100 and
// a sum of 90, a balance of -30 leaves 90 when gainsOnly is set but gives 60 otherwise; a
// following +15 then makes 105, which reaches the target, or 75, which does not. A later drop
// below the target does not take the reached state back.
void ObjectiveTaxCollectedTracker::add(const game::eco::ResourceAmount& amount, bool gainsOnly)
{
    if (isCoins(amount) && (!gainsOnly || amount.amount > 0.0f)) {
        m_sum += amount.amount;
    }
    if (m_sum >= getTypedObjective()->getAmount()) {
        setState(Reached);
    }
}

// ---- population ----

void ObjectivePopulationTracker::start(game::GameInstance* game)
{
    ObjectiveTracker::start(game);
    if (game && game->getMap()) {
        game->getMap()->addListener(this);
    }
    // Evaluating at the start lets a town that already has enough people reach the objective
    // without waiting for the map to change.
    evaluate();
}

void ObjectivePopulationTracker::unregister()
{
    if (m_game->getMap()) {
        m_game->getMap()->removeListener(this);
    }
}

int ObjectivePopulationTracker::count() const
{
    // The number the top bar shows, so that a quest's target and its progress read as the bar.
    return m_game && m_game->getMap() ? m_game->getMap()->countPopulation() : 0;
}

// Counts afresh on each call and is not capped: 25 people for a target of 20 give 1.25. Parsing
// refuses a count of 0, so the divisor is above 0.
float ObjectivePopulationTracker::getProgress() const
{
    return static_cast<float>(count()) / static_cast<float>(getTypedObjective()->getCount());
}

// Nothing is read from the chunk, because the state follows entirely from the people on the map.
bool ObjectivePopulationTracker::load(game::DataChunk&)
{
    evaluate();
    return true;
}

void ObjectivePopulationTracker::evaluate()
{
    // Works both ways: with a target of 20, the 20th person reaches the objective and a fall to 19
    // makes it unreached again.
    setState(count() < getTypedObjective()->getCount() ? Unreached : Reached);
}

// ---- unemployed ----

void ObjectiveUnemployedTracker::start(game::GameInstance* game)
{
    ObjectiveTracker::start(game);
    if (game) {
        // Two sources are needed: the jobless number changes when townies come or go on the map,
        // and also when a unit already there gains or loses work. The casts tell the two listener
        // bases apart.
        game->addListener(static_cast<game::BuildingAssignListener*>(this));
        if (game->getMap()) {
            game->getMap()->addListener(static_cast<game::map::TileMapListener*>(this));
        }
    }
    evaluate();
}

void ObjectiveUnemployedTracker::unregister()
{
    m_game->removeListener(static_cast<game::BuildingAssignListener*>(this));
    if (m_game->getMap()) {
        m_game->getMap()->removeListener(static_cast<game::map::TileMapListener*>(this));
    }
}

float ObjectiveUnemployedTracker::getProgress() const
{
    // Uses the number kept by the last evaluate(), so it is only as fresh as the last event
    // handled.
    return static_cast<float>(m_jobless) / static_cast<float>(getTypedObjective()->getAmount());
}

void ObjectiveUnemployedTracker::onObjectAdded(game::map::MapObject* object)
{
    // Other map objects cannot change the number of jobless townies, so they do not cause a
    // recount.
    if (isTownie(object)) {
        evaluate();
    }
}

void ObjectiveUnemployedTracker::onObjectRemoved(game::map::MapObject* object)
{
    if (isTownie(object)) {
        evaluate();
    }
}

void ObjectiveUnemployedTracker::evaluate()
{
    // Without a game or map the number is 0, which is below any amount that parsing accepts, so
    // the objective is unreached.
    m_jobless = m_game && m_game->getMap() ? m_game->getMap()->countJoblessUnits("townie") : 0;
    setState(m_jobless < getTypedObjective()->getAmount() ? Unreached : Reached);
}

// ---- soldiers ----

void ObjectiveSoldiersInTownTracker::start(game::GameInstance* game)
{
    ObjectiveTracker::start(game);
    if (game) {
        game->addListener(static_cast<game::BuildingAssignListener*>(this));
    }
    evaluate();
}

void ObjectiveSoldiersInTownTracker::unregister()
{
    m_game->removeListener(static_cast<game::BuildingAssignListener*>(this));
}

float ObjectiveSoldiersInTownTracker::getProgress() const
{
    return static_cast<float>(m_soldiers) / static_cast<float>(getTypedObjective()->getCount());
}

bool ObjectiveSoldiersInTownTracker::load(game::DataChunk&)
{
    evaluate();
    return true;
}

void ObjectiveSoldiersInTownTracker::onUnitAssigned(game::map::Unit*, game::map::Building*,
                                                    game::map::UnitClass* job)
{
    // Only an assignment to a guard job triggers the recount here. The deassign event carries no
    // job to test, so its handler recounts every time.
    if (dynamic_cast<GuardUnit*>(job)) {
        evaluate();
    }
}

// Recounts from zero instead of adding or subtracting one per event, so a repeated event cannot
// shift the number. A unit without a job fails the cast and adds 0. With a target count of 0 the
// objective is reached at once, as 0 is not below 0.
void ObjectiveSoldiersInTownTracker::evaluate()
{
    m_soldiers = 0;
    if (m_game && m_game->getMap()) {
        for (game::map::Unit* unit : m_game->getMap()->getUnits()) {
            m_soldiers += dynamic_cast<GuardUnit*>(unit->getJob()) != nullptr ? 1 : 0;
        }
    }
    setState(m_soldiers < getTypedObjective()->getCount() ? Unreached : Reached);
}

// ---- control mode ----

void ObjectiveControlModeTracker::start(game::GameInstance* game)
{
    ObjectiveTracker::start(game);
    vhui::VHControllerManager* manager = vhui::VHControllerManager::getInstance();
    manager->addListener(this);
    // The listener hears only changes, so a mode already in use has to be checked here. A mismatch
    // sets nothing, which leaves the state as it was.
    if (manager->getControlMode() == getTypedObjective()->getMode()) {
        setState(Reached);
    }
}

void ObjectiveControlModeTracker::unregister()
{
    vhui::VHControllerManager::getInstance()->removeListener(this);
}

void ObjectiveControlModeTracker::onControlModeChanged(int mode)
{
    // Only a match sets the state: when waiting for mode 1, a change to 1 reaches the objective
    // and a later change to 3 does nothing.
    if (mode == getTypedObjective()->getMode()) {
        setState(Reached);
    }
}

} // namespace varnholt

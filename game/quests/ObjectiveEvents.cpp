/*
 * Counts townsfolk in a condition or buildings on fire and marks a quest objective reached when
 * its rule holds. The objectives share one tracker class but hand it different count functions,
 * which scan the whole map and return a count, a total and whether the rule is met. The tracker
 * keeps that result in m_last and refreshes it on start, on load and on the events it listens to;
 * progress and its text come from there. Later changes in the town alter these figures, but
 * recount has no step back from Reached.
 */
#include "game/quests/ObjectiveEvents.h"

#include "content/townsfolk/BasicTownieController.h"
#include "framework/l10n/Localization.h"
#include "game/instance/VarnholtGameInstance.h"
#include "game/quests/ProductQuestSupport.h"
#include "game/world/Building.h"
#include "game/world/TileMap.h"
#include "game/world/Unit.h"

namespace varnholt {

namespace {

using Count = ObjectiveEventTracker::ObjectiveCount;

// One pass over the townsfolk: all of them, and those that need care (with illOnly, those whose
// illness stage is not 0).
Count countTownies(game::GameInstance* game, bool illOnly)
{
    // Stays all zero without a map. The public count functions then work out done from these
    // zeros.
    Count result;
    game::map::TileMap* map = game ? game->getMap() : nullptr;
    if (!map) {
        return result;
    }
    for (game::map::Unit* unit : map->getUnits()) {
        BasicTownieController* controller = findTownieController(game, unit);
        // Units without a townie controller enter neither figure, so a percentage is a share of
        // the townsfolk and not of all units.
        if (!controller) {
            continue;
        }
        ++result.total;
        // The sickness objective asks needsCare, the plague objective the illness stage, so the
        // two can give different counts for the same town.
        const bool counted = illOnly ? controller->getIllnessStage() != BasicTownieController::Healthy
                                     : needsCare(*controller);
        result.count += counted ? 1 : 0;
    }
    return result;
}

// One pass over the buildings that can burn; a building with several fires counts once.
Count countFires(game::GameInstance* game)
{
    Count result;
    game::map::TileMap* map = game ? game->getMap() : nullptr;
    if (!map) {
        return result;
    }
    for (game::map::Building* building : map->getBuildings()) {
        // A building that cannot burn is left out of the total too, which keeps the percentage a
        // share of the buildings at risk.
        if (canBurn(building)) {
            ++result.total;
            result.count += isBurning(building) ? 1 : 0;
        }
    }
    return result;
}

} // namespace

bool ObjectiveEventAmount::parse(game::QuestDB_XmlParser&, game::AttributeMap& attributes)
{
    parseCommon(attributes);
    m_relative = game::readAttribute(attributes, "type", "") != "absolute";
    m_amount = game::readAttribute(attributes, "amount", 0);
    // Zero or less is refused, because the count functions compare with >= and even a town with no
    // case at all would meet it.
    return m_amount > 0;
}

void ObjectiveTowniesSick::getDefaultDescription(std::string& out) const
{
    out = qvutil::Localization::getText("T_STATISTICS_MENU_QUESTS_OBJECTIVE_SICK");
}

std::unique_ptr<game::ObjectiveTracker> ObjectiveTowniesSick::createTracker(game::QuestTracker* owner)
{
    // Copied into locals so that the lambda captures plain values. It is stored in the tracker and
    // runs long after this call has returned.
    const bool relative = isRelative();
    const int amount = getAmount();
    return std::make_unique<ObjectiveEventTracker>(
        owner, this, [relative, amount](ObjectiveEventTracker&, game::GameInstance* game) {
            return ObjectiveEventTracker::countSick(game, relative, amount);
        });
}

std::unique_ptr<game::ObjectiveTracker> ObjectiveBuildingsOnFire::createTracker(game::QuestTracker* owner)
{
    const bool relative = isRelative();
    const int amount = getAmount();
    return std::make_unique<ObjectiveEventTracker>(
        owner, this, [relative, amount](ObjectiveEventTracker&, game::GameInstance* game) {
            return ObjectiveEventTracker::countBurning(game, relative, amount);
        });
}

bool ObjectivePurgePlague::parse(game::QuestDB_XmlParser&, game::AttributeMap& attributes)
{
    parseCommon(attributes);
    return true;
}

std::unique_ptr<game::ObjectiveTracker> ObjectivePurgePlague::createTracker(game::QuestTracker* owner)
{
    // Nothing to capture: the rule is fixed at nobody ill, so no threshold is handed over.
    return std::make_unique<ObjectiveEventTracker>(owner, this,
                                                   [](ObjectiveEventTracker&, game::GameInstance* game) {
                                                       return ObjectiveEventTracker::countIll(game);
                                                   });
}

bool ObjectiveSurviveFire::parse(game::QuestDB_XmlParser&, game::AttributeMap& attributes)
{
    parseCommon(attributes);
    return true;
}

std::unique_ptr<game::ObjectiveTracker> ObjectiveSurviveFire::createTracker(game::QuestTracker* owner)
{
    return std::make_unique<ObjectiveEventTracker>(owner, this,
                                                   [](ObjectiveEventTracker&, game::GameInstance* game) {
                                                       return ObjectiveEventTracker::countAnyBurning(game);
                                                   });
}

// The percentage is cut off, not rounded: 2 sick of 3 townsfolk are 66.67 percent, which becomes
// 66 and misses an amount of 67. Without townsfolk it is 0, which cannot meet the minimum of 1
// that parse demands.
Count ObjectiveEventTracker::countSick(game::GameInstance* game, bool relative, int amount)
{
    Count result = countTownies(game, false);
    if (relative) {
        // Floats, truncated.
        const int percent = result.total <= 0 ? 0
                                              : static_cast<int>(static_cast<float>(result.count) * 100.0f /
                                                                 static_cast<float>(result.total));
        result.done = percent >= amount;
    } else {
        result.done = result.count >= amount;
    }
    return result;
}

Count ObjectiveEventTracker::countBurning(game::GameInstance* game, bool relative, int amount)
{
    // In the percentage below, the multiplication comes first: 1 fire among 8 buildings gives 100
    // / 8 = 12, whereas 1 / 8 in integers would already be 0.
    Count result = countFires(game);
    if (relative) {
        // Integers, truncated.
        const int percent = result.total == 0 ? 0 : result.count * 100 / result.total;
        result.done = percent >= amount;
    } else {
        result.done = result.count >= amount;
    }
    return result;
}

Count ObjectiveEventTracker::countIll(game::GameInstance* game)
{
    Count result = countTownies(game, true);
    // Replaces the number of scanned townsfolk, so progress is measured against the inhabitants
    // the map reports: 3 ill of 60 give (60 - 3) / 60 = 0.95.
    result.total = game && game->getMap() ? game->getMap()->countInhabitants() : 0;
    // True from the outset if nobody is ill, so the recount in start can already reach the
    // objective.
    result.done = result.count == 0;
    return result;
}

Count ObjectiveEventTracker::countAnyBurning(game::GameInstance* game)
{
    Count result = countFires(game);
    // As with the plague, a town without a fire meets this at the first recount.
    result.done = result.count == 0;
    return result;
}

void ObjectiveEventTracker::start(game::GameInstance* game)
{
    ObjectiveTracker::start(game);
    // The cast fails for a null game or another kind of game, and the tracker then gets no
    // infection, cure or fire events. The casts to a listener base below select the addListener
    // overload and the base pointer that is stored, so unregister has to name the same bases.
    if (auto* product = dynamic_cast<VarnholtGameInstance*>(game)) {
        product->addListener(static_cast<VarnholtGameEventListener*>(this));
    }
    if (game) {
        game->addListener(static_cast<game::ConstructionListener*>(this));
    }
    // Events report changes only, so conditions that exist before the tracker starts have to be
    // counted here.
    recount();
}

void ObjectiveEventTracker::unregister()
{
    if (auto* product = dynamic_cast<VarnholtGameInstance*>(m_game)) {
        product->removeListener(static_cast<VarnholtGameEventListener*>(this));
    }
    m_game->removeListener(static_cast<game::ConstructionListener*>(this));
}

float ObjectiveEventTracker::getProgress() const
{
    if (m_last.total <= 0) {
        return 1.0f;
    }
    // Falls as more are affected: 3 sick of 10 townsfolk give 0.7, and 10 of 10 give 0.
    return static_cast<float>(m_last.total - m_last.count) / static_cast<float>(m_last.total);
}

void ObjectiveEventTracker::formatProgress(std::string& out, float) const
{
    out = std::to_string(m_last.count);
}

bool ObjectiveEventTracker::load(game::DataChunk&)
{
    // The result can be rebuilt from the town, so the chunk is left unread.
    recount();
    return true;
}

void ObjectiveEventTracker::onBuildingRemoved(game::map::TileMap*, game::map::Building* building,
                                              const std::string&)
{
    if (isBurning(building)) {
        recount();
    }
}

void ObjectiveEventTracker::recount()
{
    // Stored before setState, so code that asks for progress while the state changes sees the new
    // figures.
    m_last = m_countFunction(*this, m_game);
    if (m_last.done) {
        setState(Reached);
    }
}

} // namespace varnholt

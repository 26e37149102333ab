/*
 * Turns quest goals about goods into running trackers: amounts in stock, tributes, production,
 * trades, automatic trades and the fill of the global stockyard. An objective reads its goal from
 * XML attributes, then creates a tracker that points back to it. The tracker attaches itself as a
 * listener in start(), takes in changes through callbacks and reports the outcome with setState().
 * Stock goals are read live and can be lost again, while production and trade goals keep a running
 * count, which is what they save. Detaching goes through the same game pointer as attaching, so
 * unregister() has to run while the game still exists.
 */
#include "game/quests/ObjectivesGoods.h"

#include "framework/l10n/Localization.h"
#include "game/eco/GlobalStock.h"
#include "game/eco/Resource.h"
#include "game/eco/ResourceList.h"
#include "game/eco/SaveChunkReading.h"
#include "game/eco/Stock.h"
#include "game/instance/GameInstance.h"
#include "game/quests/QuestTracker.h"
#include "game/quests/RewardText.h"
#include "platform/chunks/DataChunk.h"

#include <cmath>

namespace game {

bool ObjectiveResourceBase::parse(QuestDB_XmlParser&, AttributeMap& attributes)
{
    parseCommon(attributes);
    // Both attributes are required. An unknown resource name or an amount of zero or less also
    // makes parse() return false, further down.
    if (!hasValue(attributes, "resource") || !hasValue(attributes, "amount")) {
        return false;
    }
    std::string id;
    readAttribute(attributes, id, "resource", true);
    m_resource = eco::Resource::findByName(id);
    readAttribute(attributes, m_amount, "amount", true);
    // The trackers divide by this amount to get their progress, so zero must not get through.
    return m_resource && m_amount > 0.0f;
}

void ObjectiveResourceBase::getDefaultIcon(std::string& out) const
{
    out = m_resource ? m_resource->getIconFile() : std::string();
}

void ObjectiveResourceBase::getDefaultDescription(std::string& out) const
{
    const std::string name = m_resource ? m_resource->getName() : std::string();
    // The subclass supplies the text key, and the resource name fills the RESOURCE placeholder.
    // The closing nullptr ends the argument list and must stay last.
    out = qvutil::Localization::getText(getTextKey(), "RESOURCE", name.c_str(), nullptr);
}

std::unique_ptr<ObjectiveTracker> ObjectiveResourceStock::createTracker(QuestTracker* owner)
{
    // The caller owns the tracker, but the tracker keeps a plain pointer to this objective, so the
    // objective has to live longer.
    return std::make_unique<ObjectiveResourceStockTracker>(owner, this);
}

std::unique_ptr<ObjectiveTracker> ObjectiveResourceTribute::createTracker(QuestTracker* owner)
{
    return std::make_unique<ObjectiveResourceTributeTracker>(owner, this);
}

std::unique_ptr<ObjectiveTracker> ObjectiveResourceProduced::createTracker(QuestTracker* owner)
{
    return std::make_unique<ObjectiveResourceProducedTracker>(owner, this);
}

std::unique_ptr<ObjectiveTracker> ObjectiveBuyResource::createTracker(QuestTracker* owner)
{
    // Buying and selling share one tracker class; getDirection() on the objective tells them
    // apart. The automatic trade pairs below work the same way.
    return std::make_unique<ObjectiveTradeResourceTracker>(owner, this);
}

std::unique_ptr<ObjectiveTracker> ObjectiveSellResource::createTracker(QuestTracker* owner)
{
    return std::make_unique<ObjectiveTradeResourceTracker>(owner, this);
}

std::unique_ptr<ObjectiveTracker> ObjectiveAutoTradeBuyResource::createTracker(QuestTracker* owner)
{
    return std::make_unique<ObjectiveAutoTradeResourceTracker>(owner, this);
}

std::unique_ptr<ObjectiveTracker> ObjectiveAutoTradeSellResource::createTracker(QuestTracker* owner)
{
    return std::make_unique<ObjectiveAutoTradeResourceTracker>(owner, this);
}

std::unique_ptr<ObjectiveTracker> ObjectiveAutoTradeBuyCreated::createTracker(QuestTracker* owner)
{
    return std::make_unique<ObjectiveAutoTradeCreatedTracker>(owner, this);
}

std::unique_ptr<ObjectiveTracker> ObjectiveAutoTradeSellCreated::createTracker(QuestTracker* owner)
{
    return std::make_unique<ObjectiveAutoTradeCreatedTracker>(owner, this);
}

bool ObjectiveGlobalStockyardCapacity::parse(QuestDB_XmlParser&, AttributeMap& attributes)
{
    parseCommon(attributes);
    std::string type;
    readAttribute(attributes, type, "type");
    // Percent is the default: any type other than the exact word "absolute" selects it, a
    // misspelled one included.
    m_percent = type != "absolute";
    readAttribute(attributes, m_amount, "amount");
    return m_amount > 0;
}

std::unique_ptr<ObjectiveTracker> ObjectiveGlobalStockyardCapacity::createTracker(QuestTracker* owner)
{
    return std::make_unique<ObjectiveGlobalStockyardCapacityTracker>(owner, this);
}

// ---- stock and tribute ----

eco::Stock* ObjectiveResourceStockTracker::findStock() const
{
    // Null is a normal result here, before the start or in a game without a global stock. Callers
    // treat it as nothing stored.
    if (!m_game || !m_game->getGlobalStock()) {
        return nullptr;
    }
    return m_game->getGlobalStock()->getStock(getTypedObjective()->getResource());
}

void ObjectiveResourceStockTracker::start(GameInstance* game)
{
    // The base start comes first because findStock() depends on m_game.
    ObjectiveTracker::start(game);
    if (eco::Stock* stock = findStock()) {
        stock->addListener(this);
    }
    // The stock may already hold enough, and no change event would come to say so.
    check();
}

void ObjectiveResourceStockTracker::unregister()
{
    if (eco::Stock* stock = findStock()) {
        stock->removeListener(this);
    }
}

float ObjectiveResourceStockTracker::getProgress() const
{
    const eco::Stock* stock = findStock();
    // Not capped: 150 unreserved units against a goal of 100 give 1.5. Reserved goods do not
    // count, in line with check().
    return stock ? stock->getUnreservedAmount() / getTypedObjective()->getAmount() : 0.0f;
}

void ObjectiveResourceStockTracker::stockChanged(eco::Stock* stock, float, float)
{
    const eco::Resource* resource = getTypedObjective()->getResource();
    // Resources are matched by index, not by address, and events for other goods are ignored.
    if (stock && stock->getResource() && resource &&
        stock->getResource()->getIndex() == resource->getIndex()) {
        check();
    }
}

void ObjectiveResourceStockTracker::check()
{
    const eco::Stock* stock = findStock();
    const bool reached = stock && stock->getUnreservedAmount() >= getTypedObjective()->getAmount();
    // Set both ways: with a goal of 100, a stock of 120 is Reached, and spending 40 of it makes
    // the goal Unreached again.
    setState(reached ? Reached : Unreached);
}

// The tribute is collected here, not when the goal is reached. A quest that is still pending or
// running gives false, and one that ended without success gives true with the stock untouched.
bool ObjectiveResourceTributeTracker::questFinished(int finalState)
{
    if (finalState == QuestTracker::Pending || finalState == QuestTracker::InProgress) {
        return false;
    }
    if (finalState != QuestTracker::Successful) {
        return true;
    }
    eco::Stock* stock = findStock();
    if (!stock) {
        return false;
    }
    const float amount = getTypedObjective()->getAmount();
    // True only if the full amount came out: for a tribute of 50, getting 50 gives true and
    // getting 30 gives false.
    return stock->take(amount).amount >= amount;
}

float ObjectiveResourceTributeTracker::getProgress() const
{
    return m_game ? ObjectiveResourceStockTracker::getProgress() : 0.0f;
}

// ---- produce ----

void ObjectiveResourceProducedTracker::start(GameInstance* game)
{
    ObjectiveTracker::start(game);
    if (game) {
        // The cast names the listener base to register; unregister() must use the same one to find
        // the entry again. There is no check here, since goods made earlier do not count.
        game->addListener(static_cast<ProductionListener*>(this));
    }
}

void ObjectiveResourceProducedTracker::unregister()
{
    if (m_game) {
        m_game->removeListener(static_cast<ProductionListener*>(this));
    }
}

float ObjectiveResourceProducedTracker::getProgress() const
{
    return m_produced / getTypedObjective()->getAmount();
}

bool ObjectiveResourceProducedTracker::save(DataChunk& chunk)
{
    // Only the count is stored; load() works out the state from it.
    chunk.write32(m_produced);
    return true;
}

bool ObjectiveResourceProducedTracker::load(DataChunk& chunk)
{
    chunk.read32(m_produced);
    // A saved count outside the allowed range restarts at 0, and this must happen before check(),
    // which would otherwise act on the bad value.
    if (!eco::savedFloatIn(m_produced, 0.0f, eco::MaxSavedAmount)) {
        m_produced = 0.0f;
    }
    check();
    return true;
}

void ObjectiveResourceProducedTracker::onResourceProduced(map::Unit*, const eco::Resource* resource,
                                                          float amount)
{
    if (resource != getTypedObjective()->getResource()) {
        return;
    }
    m_produced += amount;
    check();
}

void ObjectiveResourceProducedTracker::check()
{
    const float target = getTypedObjective()->getAmount();
    if (m_produced >= target) {
        // Capping keeps the progress at 1: with a goal of 20, a count of 18 plus 5 becomes 20, not
        // 23. The state is not taken back here, because produced goods stay counted even after
        // they are used up.
        m_produced = target;
        setState(Reached);
    }
}

// ---- trade ----

void ObjectiveTradeResourceTracker::start(GameInstance* game)
{
    ObjectiveTracker::start(game);
    if (game) {
        game->addListener(static_cast<TradeListener*>(this));
    }
}

void ObjectiveTradeResourceTracker::unregister()
{
    if (m_game) {
        m_game->removeListener(static_cast<TradeListener*>(this));
    }
}

float ObjectiveTradeResourceTracker::getProgress() const
{
    return static_cast<float>(m_count) / getTypedObjective()->getAmount();
}

bool ObjectiveTradeResourceTracker::save(DataChunk& chunk)
{
    // The fixed width keeps the saved layout independent of the size of int; load() reads the same
    // type.
    chunk.write32(static_cast<std::int32_t>(m_count));
    return true;
}

bool ObjectiveTradeResourceTracker::load(DataChunk& chunk)
{
    std::int32_t count = 0;
    chunk.read32(count);
    m_count = count;
    check();
    return true;
}

void ObjectiveTradeResourceTracker::onResourcesTraded(const eco::ResourceList& goods)
{
    countTraded(goods);
}

void ObjectiveTradeResourceTracker::countTraded(const eco::ResourceList& goods)
{
    const ObjectiveTradeResource* objective = getTypedObjective();
    for (const eco::ResourceAmount& entry : goods) {
        if (entry.resource != objective->getResource()) {
            continue;
        }
        // The sign of an entry tells which way the goods went. Direction 2 counts positive amounts
        // and direction 1 negative ones, which are subtracted so that the count grows: 3 with an
        // entry of -5 becomes 8.
        if (objective->getDirection() == 2 && entry.amount > 0.0f) {
            m_count = static_cast<int>(static_cast<float>(m_count) + entry.amount);
        } else if (objective->getDirection() == 1 && entry.amount < 0.0f) {
            m_count = static_cast<int>(static_cast<float>(m_count) - entry.amount);
        }
    }
    check();
}

void ObjectiveTradeResourceTracker::check()
{
    // The count is not capped and goes on growing after the goal is met, so the state test keeps
    // setState() from being called again for each later trade.
    if (static_cast<float>(m_count) >= getTypedObjective()->getAmount() && m_state != Reached) {
        setState(Reached);
    }
}

void ObjectiveAutoTradeResourceTracker::onAutoTradeExecuted(const eco::ResourceList& goods)
{
    countTraded(goods);
}

void ObjectiveAutoTradeCreatedTracker::onAutoTradeSet(const eco::ResourceList& goods, int mode)
{
    const ObjectiveTradeResource* objective = getTypedObjective();
    // Counts trades being set up, not carried out. The mode uses the same numbers as the
    // objective's direction, so orders for the other direction are skipped.
    if (mode != objective->getDirection()) {
        return;
    }
    for (const eco::ResourceAmount& entry : goods) {
        if (entry.resource == objective->getResource()) {
            m_count = static_cast<int>(static_cast<float>(m_count) + entry.amount);
        }
    }
    check();
}

// ---- global stockyard ----

void ObjectiveGlobalStockyardCapacityTracker::start(GameInstance* game)
{
    ObjectiveTracker::start(game);
    if (game && game->getGlobalStock()) {
        setStockyard(game->getGlobalStock()->getStockyard());
    }
}

void ObjectiveGlobalStockyardCapacityTracker::unregister()
{
    // Letting go of the stockyard can report a fill change. The flag makes onFillChanged() ignore
    // it, so that detaching does not alter the value or the state.
    m_leaving = true;
    setStockyard(nullptr);
    m_leaving = false;
}

float ObjectiveGlobalStockyardCapacityTracker::getProgress() const
{
    return static_cast<float>(m_value) / static_cast<float>(getTypedObjective()->getAmount());
}

void ObjectiveGlobalStockyardCapacityTracker::onFillChanged(float stored, float capacity)
{
    if (m_leaving) {
        return;
    }
    if (getTypedObjective()->isPercent()) {
        // The percentage is rounded to the nearest whole number: 149 stored of 200 is 74.5 and
        // becomes 75, which meets a goal of 75. Without capacity the value is 0, which avoids a
        // division by zero.
        m_value = capacity > 0.0f ? static_cast<int>(std::roundf(stored * 100.0f / capacity)) : 0;
    } else {
        m_value = static_cast<int>(stored);
    }
    // Follows the fill both ways, so emptying the stockyard loses the goal again.
    setState(m_value < getTypedObjective()->getAmount() ? Unreached : Reached);
}

} // namespace game

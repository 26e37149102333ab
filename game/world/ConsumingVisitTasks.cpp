/*
 * Carries out visits in which a unit takes goods from a building and has its needs served. On
 * arrival a task takes the goods from the building's consumable slots, puts the unit into a
 * waiting state for the work time and passes consume a value scaled by the building's condition
 * ratio and, for goods, by the share that was in stock. A failed visit passes zero for certain
 * needs instead. Both tasks save themselves to a chunk, and each read must follow the field order
 * of its write.
 */
#include "game/world/ConsumingVisitTasks.h"

#include "game/eco/Resource.h"
#include "game/eco/SaveChunkReading.h"
#include "game/eco/Stock.h"
#include "game/instance/GameInstance.h"
#include "game/world/Building.h"
#include "game/world/ResourceSlot.h"
#include "game/world/TypesList.h"
#include "game/world/Unit.h"
#include "platform/chunks/DataChunk.h"

namespace game::map {

namespace {

// A missing unit, game or types list gives a null class, which the constructors hand on to the
// base task.
BuildingClass* classOfGame(Unit* unit, const std::string& id)
{
    GameInstance* game = unit ? unit->getGame() : nullptr;
    return game && game->getTypes() ? game->getTypes()->findBuildingClass(id) : nullptr;
}

// Takes up to the amount from the building's consumable slot of the resource; the share of the
// amount that was there.
float takeShare(Building* building, const eco::Resource* resource, float amount)
{
    ResourceSlot* slot =
        building ? building->findResourceSlot(resource, ResourceSlotInfo::Consumable) : nullptr;
    // A zero amount returns here as well, which keeps the division below from dividing by zero.
    if (!slot || amount == 0.0f) {
        return 0.0f;
    }
    // The stock is reduced by what was taken: asking for 4 where 3 are left takes 3 and returns
    // 0.75.
    return slot->getStock()->take(amount).amount / amount;
}

} // namespace

VisitBuildingAndConsumeTask::VisitBuildingAndConsumeTask() : VisitBuildingTask("visit_building_consume") {}

VisitBuildingAndConsumeTask::VisitBuildingAndConsumeTask(Unit* unit, const eco::ResourceAmount& consumed)
    : VisitBuildingTask("visit_building_consume", unit, classOfGame(unit, "building_market")),
      m_consumed(consumed)
{
}

void VisitBuildingAndConsumeTask::setVisitNeed(const std::string& name, float value)
{
    m_visitNeed = name;
    m_visitValue = value;
}

void VisitBuildingAndConsumeTask::setGoodsNeed(const std::string& name, float value)
{
    m_goodsNeed = name;
    m_goodsValue = value;
}

void VisitBuildingAndConsumeTask::onArrived(Building* building, VisitorSlot* slot)
{
    const float share = takeShare(building, m_consumed.resource, m_consumed.amount);
    getUnit()->changeState(m_hidden ? Unit::StateHiddenWait : Unit::StateVisibleWait, m_workTime);
    const float ratio = conditionRatio(building);
    // One need served by both visit and goods gets a single call, each part weighing half. With
    // goods value 0.8, visit value 0.4, share 0.5 and ratio 1, that is 0.2 + 0.2 = 0.4. Two empty
    // names also end here, and nothing is consumed.
    if (m_visitNeed == m_goodsNeed) {
        if (!m_visitNeed.empty()) {
            consume(building, m_visitNeed, (m_goodsValue * 0.5f * share + m_visitValue * 0.5f) * ratio);
        }
        return;
    }
    // Separate needs get their full values, and only the goods need depends on the share; the
    // visit counts even when the stock was empty.
    if (!m_visitNeed.empty()) {
        consume(building, m_visitNeed, ratio * m_visitValue);
    }
    if (!m_goodsNeed.empty()) {
        consume(building, m_goodsNeed, ratio * m_goodsValue * share);
    }
}

void VisitBuildingAndConsumeTask::onVisitFailed(int result)
{
    // Only a need shared by visit and goods is reported as zero; with two different names no call
    // is made.
    if (m_visitNeed == m_goodsNeed && !m_visitNeed.empty()) {
        consume(nullptr, m_visitNeed, 0.0f);
    }
}

VisitBuildingAndConsumeMultibleThingsTask::VisitBuildingAndConsumeMultibleThingsTask()
    : VisitBuildingTask("visit_building_consume_more")
{
}

VisitBuildingAndConsumeMultibleThingsTask::VisitBuildingAndConsumeMultibleThingsTask(
    Unit* unit, std::vector<Thing> things)
    : VisitBuildingTask("visit_building_consume_more", unit, classOfGame(unit, "building_tavern")),
      m_things(std::move(things))
{
}

void VisitBuildingAndConsumeMultibleThingsTask::setExtraNeed(const std::string& name, float value)
{
    m_extraNeed = name;
    m_extraValue = value;
}

void VisitBuildingAndConsumeMultibleThingsTask::onArrived(Building* building, VisitorSlot* slot)
{
    getUnit()->changeState(m_hidden ? Unit::StateHiddenWait : Unit::StateVisibleWait, m_workTime);
    const float ratio = conditionRatio(building);
    // A thing has no value of its own, so a full share passes the condition ratio itself. Wanting
    // 2 and finding 1 at ratio 0.8 gives 0.4.
    for (const Thing& thing : m_things) {
        const float share = takeShare(building, thing.resource, thing.amount);
        consume(building, thing.need, ratio * share);
    }
    // Depends on the building's condition but not on whether any goods were found.
    if (!m_extraNeed.empty()) {
        consume(building, m_extraNeed, ratio * m_extraValue);
    }
}

void VisitBuildingAndConsumeMultibleThingsTask::onVisitFailed(int result)
{
    // The base handling runs first, then each named need gets a zero. The extra need is not part
    // of this.
    VisitBuildingTask::onVisitFailed(result);
    for (const Thing& thing : m_things) {
        if (!thing.need.empty()) {
            consume(nullptr, thing.need, 0.0f);
        }
    }
}

namespace {

// Index 0 is written for no resource, and resourceAt turns it back into null, so the two functions
// must agree on it.
std::uint8_t indexOf(const eco::Resource* resource)
{
    return resource ? resource->getIndex() : 0;
}

const eco::Resource* resourceAt(std::uint8_t index)
{
    return index ? eco::Resource::findByIndex(index) : nullptr;
}

} // namespace

void VisitBuildingAndConsumeTask::write(DataChunk& chunk, TileMapSerializingContext& context)
{
    // The base part comes first in the chunk, and read starts with it too. A field added or moved
    // here needs the same change there.
    VisitBuildingTask::write(chunk, context);
    chunk.write8(indexOf(m_consumed.resource));
    chunk.write32(m_consumed.amount);
    chunk.writeString(m_visitNeed);
    chunk.write32(m_visitValue);
    chunk.writeString(m_goodsNeed);
    chunk.write32(m_goodsValue);
}

void VisitBuildingAndConsumeTask::read(DataChunk& chunk, TileMapDeSerializingContext& context)
{
    VisitBuildingTask::read(chunk, context);
    // Starting at 0 means no resource unless the chunk supplies an index.
    std::uint8_t index = 0;
    chunk.read8(index);
    m_consumed.resource = resourceAt(index);
    // The limits are symmetric around zero, so negative amounts are within the accepted range.
    eco::readSavedFloat(chunk, m_consumed.amount, -eco::MaxSavedAmount, eco::MaxSavedAmount);
    m_visitNeed = chunk.readString();
    eco::readSavedFloat(chunk, m_visitValue, -eco::MaxSavedValue, eco::MaxSavedValue);
    m_goodsNeed = chunk.readString();
    eco::readSavedFloat(chunk, m_goodsValue, -eco::MaxSavedValue, eco::MaxSavedValue);
}

void VisitBuildingAndConsumeMultibleThingsTask::write(DataChunk& chunk, TileMapSerializingContext& context)
{
    VisitBuildingTask::write(chunk, context);
    // The count goes ahead of the entries because read needs it to know where the list ends and
    // the extra need begins.
    chunk.write32(static_cast<std::uint32_t>(m_things.size()));
    for (const Thing& thing : m_things) {
        chunk.write8(indexOf(thing.resource));
        chunk.write32(thing.amount);
        chunk.writeString(thing.need);
    }
    chunk.writeString(m_extraNeed);
    chunk.write32(m_extraValue);
}

void VisitBuildingAndConsumeMultibleThingsTask::read(DataChunk& chunk, TileMapDeSerializingContext& context)
{
    VisitBuildingTask::read(chunk, context);
    std::uint32_t count = 0;
    chunk.read32(count);
    // Reading replaces the list, so entries already in the task do not mix with the loaded ones.
    m_things.clear();
    // The list ends with the payload: a damaged count cannot make it grow beyond what the chunk
    // holds.
    for (std::uint32_t i = 0; i < count; ++i) {
        Thing thing;
        std::uint8_t index = 0;
        if (chunk.read(&index, 1) != 1) {
            break;
        }
        thing.resource = resourceAt(index);
        eco::readSavedFloat(chunk, thing.amount, -eco::MaxSavedAmount, eco::MaxSavedAmount);
        thing.need = chunk.readString();
        m_things.push_back(std::move(thing));
    }
    m_extraNeed = chunk.readString();
    eco::readSavedFloat(chunk, m_extraValue, -eco::MaxSavedValue, eco::MaxSavedValue);
}

} // namespace game::map

/*
 * Keeps the town's stocks in a map by resource and answers cost checks, payments and saving from
 * it. Checks and payments both find their stock through getStock, which turns to the player's
 * profile when the map has none. Paying does not check, so callers ask hasResources before
 * takeResources.
 */
#include "game/eco/GlobalStock.h"

#include "game/eco/Resource.h"
#include "game/eco/SaveChunkReading.h"
#include "game/instance/Context.h"
#include "game/instance/GameInstance.h"
#include "platform/chunks/DataChunk.h"

#include <cmath>
#include <cstdint>

namespace game::eco {

GlobalStock::GlobalStock(GameInstance* instance)
    : m_instance(instance), m_sharedStockyard(std::make_shared<Stockyard>(0.0f))
{
}

GlobalStock::~GlobalStock()
{
    // Members would be destroyed in reverse order, the stockyard reference first; clearing by hand
    // lets the stocks go while this object still holds the stockyard.
    m_stocks.clear();
    m_sharedStockyard.reset();
}

void GlobalStock::addStock(const Resource* resource, float capacity)
{
    // A second call for a resource changes nothing, so pointers already handed out by getStock
    // stay valid.
    if (m_stocks.find(resource) == m_stocks.end()) {
        m_stocks.emplace(resource, std::make_unique<Stock>(resource, capacity));
    }
}

void GlobalStock::addSharedStock(const Resource* resource, std::shared_ptr<Stockyard> stockyard)
{
    if (m_stocks.find(resource) == m_stocks.end()) {
        m_stocks.emplace(resource, std::make_unique<Stock>(resource, std::move(stockyard)));
    }
}

Stock* GlobalStock::getStock(const Resource* resource) const
{
    auto it = m_stocks.find(resource);
    if (it != m_stocks.end()) {
        return it->second.get();
    }
    Context* profile = m_instance && resource ? m_instance->getProfile() : nullptr;
    return profile ? profile->getStock(resource) : nullptr;
}

std::vector<Stock*> GlobalStock::getStocks() const
{
    std::vector<Stock*> stocks;
    stocks.reserve(m_stocks.size());
    for (const auto& entry : m_stocks) {
        stocks.push_back(entry.second.get());
    }
    return stocks;
}

bool GlobalStock::hasResource(const ResourceAmount& amount) const
{
    const Stock* stock = getStock(amount.resource);
    // An exact match passes: a cost of 50 is met by 50 unreserved units.
    return stock && !(amount.amount > stock->getUnreservedAmount());
}

bool GlobalStock::hasResources(const ResourceList& list) const
{
    for (const ResourceAmount& amount : list) {
        if (!hasResource(amount)) {
            return false;
        }
    }
    return true;
}

void GlobalStock::take(const ResourceAmount& amount)
{
    if (Stock* stock = getStock(amount.resource)) {
        stock->take(amount.amount);
    }
}

void GlobalStock::takeResources(const ResourceList& list)
{
    for (const ResourceAmount& amount : list) {
        take(amount);
    }
}

std::shared_ptr<DataChunk> GlobalStock::save() const
{
    auto chunk = std::make_shared<DataChunk>(DataChunk::KindData, 0, ChunkTag, ChunkVersion);
    // The map is ordered by pointer, so the order of records can differ between runs; load finds
    // each stock by its index and does not depend on it.
    chunk->write16(static_cast<std::uint16_t>(m_stocks.size()));
    for (const auto& entry : m_stocks) {
        chunk->write8(entry.first ? entry.first->getIndex() : std::uint8_t(0));
        chunk->write32(entry.second->getAmount());
    }
    return chunk;
}

bool GlobalStock::load(DataChunk& chunk)
{
    std::uint16_t count = 0;
    chunk.read16(count);
    // Each record is 5 bytes, one for the index and four for the amount, so a count of 3 needs 15.
    // Checking first keeps a damaged count from sizing the vector.
    if (!payloadHolds(chunk, count, 5)) {
        return false;
    }
    // All records are read before the first stock is touched, so a chunk that ends early changes
    // nothing.
    std::vector<std::pair<std::uint8_t, float>> records(count);
    for (auto& record : records) {
        chunk.read8(record.first);
        chunk.read32(record.second);
    }
    if (payloadReadFailed(chunk)) {
        return false;
    }
    for (const auto& record : records) {
        const Resource* resource = Resource::findByIndex(record.first);
        Stock* stock = resource ? getStock(resource) : nullptr;
        // An amount that is no number is damage: that stock keeps its amount. An infinite one is
        // an unlimited stock's (the room clamps it where the room is limited).
        if (!stock || std::isnan(record.second)) {
            continue;
        }
        stock->setClamped(record.second);
    }
    return true;
}

} // namespace game::eco

/*
 * Keeps a signed trade balance per resource and derives price factors from it in separate steps.
 * recordTrade adds to the balances, recompute turns them into factors through the price change
 * table and then fades them, and getFactor reads the result. Trades recorded after a recompute
 * therefore leave the factors as they are until the next one. Balances and factors are both keyed
 * by the resource's index, and save and load carry them both, so a restored game can quote its
 * prices without a recompute.
 */
#include "game/eco/DynamicPriceChangeCalculator.h"

#include "framework/core/ReadFile.h"
#include "game/eco/EconomyTable.h"
#include "game/eco/Resource.h"
#include "game/eco/SaveChunkReading.h"
#include "platform/chunks/DataChunk.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace game {

namespace {

const char* const kTableFile = "data/economy/pricechange_table.csv";

// The sum is formed in 64 bits, where it cannot wrap, and is then brought back into the 32-bit
// range: 2147483647 plus 5 stays 2147483647 instead of turning negative.
std::int32_t saturatingAdd(std::int32_t a, std::int64_t b)
{
    const std::int64_t sum = static_cast<std::int64_t>(a) + b;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

} // namespace

PriceChangeTable PriceChangeTable::parse(const std::string& text)
{
    PriceChangeTable table;
    for (const std::vector<std::string>& fields : eco::splitEconomyTable(text)) {
        if (fields.size() < 5) {
            continue;
        }
        PriceChangeRow row;
        row.resource = eco::Resource::findByName(fields[0]);
        row.percentPerUnitBought = eco::readEconomyNumber(fields[1]);
        row.percentPerUnitSold = eco::readEconomyNumber(fields[2]);
        row.minPercent = eco::readEconomyNumber(fields[3]);
        row.maxPercent = eco::readEconomyNumber(fields[4]);
        // The row's position is the size before the push, so this line has to stay ahead of
        // push_back. Positions are stored instead of pointers because a growing vector moves its
        // rows.
        table.m_byResource[row.resource] = table.m_rows.size();
        table.m_rows.push_back(row);
    }
    return table;
}

PriceChangeTable PriceChangeTable::loadDefault()
{
    return parse(glimmerix::readFile(qvutil::FilePath(kTableFile, qvutil::Resources)).toString());
}

// The returned pointer leads into m_rows, so it is good only while this table exists and its rows
// stay unchanged.
const PriceChangeRow* PriceChangeTable::find(const eco::Resource* resource) const
{
    auto it = m_byResource.find(resource);
    return it == m_byResource.end() ? nullptr : &m_rows[it->second];
}

DynamicPriceChangeCalculator::DynamicPriceChangeCalculator() : m_table(PriceChangeTable::loadDefault()) {}

DynamicPriceChangeCalculator::DynamicPriceChangeCalculator(PriceChangeTable table) : m_table(std::move(table))
{
}

void DynamicPriceChangeCalculator::recordTrade(const eco::Resource* resource, int amount)
{
    if (!resource) {
        return;
    }
    auto it = m_tradeBalance.find(resource->getIndex());
    if (it == m_tradeBalance.end()) {
        m_tradeBalance.emplace(resource->getIndex(), amount);
    } else {
        it->second = saturatingAdd(it->second, amount);
    }
}

// Factors are computed from the full balances first and the fading comes last; the other way
// round, the newest trades would count at half their weight.
void DynamicPriceChangeCalculator::recompute()
{
    // Starting from nothing lets a resource whose balance was dropped last time return to factor
    // 1.0.
    m_factors.clear();
    for (const auto& [index, balance] : m_tradeBalance) {
        const eco::Resource* resource = eco::Resource::findByIndex(index);
        const PriceChangeRow* row = resource ? m_table.find(resource) : nullptr;
        if (!row) {
            // No row: no dynamic price; the factor stays 1.0.
            continue;
        }
        float percent = 100.0f;
        if (balance > 0) {
            // With a balance of 10 and 2 percent per unit, this gives 120 percent, a factor of
            // 1.2.
            percent = 100.0f + static_cast<float>(balance) * row->percentPerUnitBought;
        } else if (balance < 0) {
            // The balance is negative here, so the subtraction adds |balance| times the table's
            // percentage. The price falls when that percentage is negative: balance -10 with -1.5
            // gives 100 - 15 = 85 percent.
            percent = 100.0f - static_cast<float>(balance) * row->percentPerUnitSold;
        }
        percent = std::max(percent, row->minPercent);
        // The upper bound is applied last, so it wins if a row's minimum lies above its maximum.
        percent = std::min(percent, row->maxPercent);
        m_factors[index] = percent / 100.0f;
    }
    for (auto it = m_tradeBalance.begin(); it != m_tradeBalance.end();) {
        if (it->second >= -2 && it->second <= 2) {
            it = m_tradeBalance.erase(it);
        } else {
            // Integer division rounds towards zero. A balance of 11 becomes 5, then 2, and the
            // recompute after that still prices the 2 before erasing it.
            it->second /= 2;
            ++it;
        }
    }
}

float DynamicPriceChangeCalculator::getFactor(const eco::Resource* resource) const
{
    if (!resource) {
        return 1.0f;
    }
    auto it = m_factors.find(resource->getIndex());
    return it == m_factors.end() ? 1.0f : it->second;
}

std::shared_ptr<DataChunk> DynamicPriceChangeCalculator::save() const
{
    // Each entry of either block takes five bytes, one for the index and four for the value; load
    // checks its counts against that size.
    auto chunk = std::make_shared<DataChunk>(DataChunk::KindData, 0, ChunkTag, ChunkVersion);
    chunk->write32(static_cast<std::uint32_t>(m_tradeBalance.size()));
    for (const auto& [index, balance] : m_tradeBalance) {
        chunk->write8(index);
        chunk->write32(balance);
    }
    chunk->write32(static_cast<std::uint32_t>(m_factors.size()));
    for (const auto& [index, factor] : m_factors) {
        chunk->write8(index);
        chunk->write32(factor);
    }
    return chunk;
}

bool DynamicPriceChangeCalculator::load(DataChunk& chunk)
{
    // Everything is read into local maps and the members are replaced after the last check, which
    // is what leaves the calculator unchanged when load returns false.
    std::map<std::uint8_t, std::int32_t> balances;
    std::uint32_t count = 0;
    chunk.read32(count);
    if (!eco::payloadHolds(chunk, count, 5)) {
        return false;
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint8_t index = 0;
        std::int32_t balance = 0;
        chunk.read8(index);
        chunk.read32(balance);
        balances[index] = balance;
    }
    const bool withFactors = chunk.getVersion() != 0;
    std::map<std::uint8_t, float> factors;
    if (withFactors) {
        chunk.read32(count);
        if (!eco::payloadHolds(chunk, count, 5)) {
            return false;
        }
        for (std::uint32_t i = 0; i < count; ++i) {
            std::uint8_t index = 0;
            float factor = 1.0f;
            chunk.read8(index);
            chunk.read32(factor);
            // A damaged factor (no number, or no price factor at all) is dropped: the price falls
            // back to the base price.
            if (eco::savedFloatIn(factor, 0.0f, eco::MaxSavedFactor)) {
                factors[index] = factor;
            }
        }
    }
    if (eco::payloadReadFailed(chunk)) {
        return false;
    }
    m_tradeBalance = std::move(balances);
    // A version 0 chunk has no factor block, so the local map is empty and must not overwrite the
    // present factors.
    if (withFactors) {
        m_factors = std::move(factors);
    }
    return true;
}

} // namespace game

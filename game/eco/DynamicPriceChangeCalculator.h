// Dynamic prices follow the town's own trading balance in each resource (units bought minus units
// sold): when the merchant leaves, every balance is turned into a price factor by the percentage
// per unit that the price change table gives (data/economy/pricechange_table.csv), clamped to the
// table's range, and the balances fade by half. Saved as chunk tag 17.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace game {

class DataChunk;

namespace eco {
class Resource;
}

class IDynamicPriceChangeCalculator {
public:
    virtual ~IDynamicPriceChangeCalculator() = default;
    virtual void recordTrade(const eco::Resource* resource, int amount) = 0;
    virtual void recompute() = 0;
    virtual float getFactor(const eco::Resource* resource) const = 0;
    virtual std::shared_ptr<DataChunk> save() const = 0;
    virtual bool load(DataChunk& chunk) = 0;
};

// One row of the price change table; percentages are of the base price.
struct PriceChangeRow {
    const eco::Resource* resource = nullptr;
    float percentPerUnitBought = 0.0f;
    float percentPerUnitSold = 0.0f;
    float minPercent = 0.0f;
    float maxPercent = 0.0f;
};

class PriceChangeTable {
public:
    // The rows of the file's text: id;percentPerUnitBought;percentPerUnitSold;minPercent;
    // maxPercent. Lines with fewer than five fields are rejected; a later row for a resource
    // replaces the earlier one in the look-up.
    static PriceChangeTable parse(const std::string& text);
    // The table of the shipped file; empty when the file is missing.
    static PriceChangeTable loadDefault();

    const PriceChangeRow* find(const eco::Resource* resource) const;
    const std::vector<PriceChangeRow>& getRows() const { return m_rows; }

private:
    std::vector<PriceChangeRow> m_rows;
    std::map<const eco::Resource*, std::size_t> m_byResource;
};

class DynamicPriceChangeCalculator : public IDynamicPriceChangeCalculator {
public:
    static constexpr int ChunkTag = 17;
    static constexpr int ChunkVersion = 1;

    // Reads the shipped price change table.
    DynamicPriceChangeCalculator();
    explicit DynamicPriceChangeCalculator(PriceChangeTable table);

    // Adds the amount (positive bought, negative sold) to the resource's balance.
    void recordTrade(const eco::Resource* resource, int amount) override;
    // Turns the balances into factors, then halves them (|balance| <= 2 is dropped).
    void recompute() override;
    // The factor of the last recompute; 1.0 when there is none.
    float getFactor(const eco::Resource* resource) const override;
    std::shared_ptr<DataChunk> save() const override;
    // Restores the balances and, from version 1 on, the factors (version 0 keeps the factors).
    // A count its bytes cannot hold, or a chunk that ends early, is refused (false) with
    // nothing changed.
    bool load(DataChunk& chunk) override;

    const std::map<std::uint8_t, std::int32_t>& getTradeBalance() const { return m_tradeBalance; }
    const std::map<std::uint8_t, float>& getFactors() const { return m_factors; }
    const PriceChangeTable& getTable() const { return m_table; }

private:
    std::map<std::uint8_t, std::int32_t> m_tradeBalance;
    std::map<std::uint8_t, float> m_factors;
    PriceChangeTable m_table;
};

} // namespace game

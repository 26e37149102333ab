// The merchant's prices: base prices per resource from data/economy/pricelist.csv, multiplied by
// the merchant modifiers of the game's modifier set (per resource, trade good, research and
// resource group) and by the dynamic factor of the town's trading balance. A price is a whole
// number of coins per unit, at least 1.
#pragma once

#include "game/eco/DynamicPriceChangeCalculator.h"
#include "game/eco/ResourceList.h"

#include <map>
#include <memory>
#include <string>

namespace game {
class GameInstance;
}

namespace game::eco {

struct PriceEntry {
    float sell = 0.0f;  // paid to the town per unit it sells
    float buy = 0.0f;   // paid by the town per unit it buys
    float value = 0.0f; // worth of one unit in value sums
};

class PriceList {
public:
    using Entries = std::map<const Resource*, PriceEntry>;

    // Reads the shipped price list and makes the dynamic price calculator. `instance` gives the
    // modifier set; without one every modifier counts as 1.
    explicit PriceList(GameInstance* instance);
    // A price list of the given entries and calculator (tests, tools).
    PriceList(GameInstance* instance, Entries entries,
              std::unique_ptr<DynamicPriceChangeCalculator> dynamicPrices);
    PriceList(const PriceList&) = delete;
    PriceList& operator=(const PriceList&) = delete;

    // The entries of a price file's text: id;sell;buy;value. The first line of a resource wins;
    // lines with fewer than four fields are rejected. An unknown id makes an entry under the null
    // key, which no price query reaches.
    static Entries parse(const std::string& text);
    // Reads "data/economy/pricelist.csv"; a missing file gives no entries.
    void load();

    // The coins n units cost the town (buy) or earn it (sell); |n| counts, 0 costs 0.
    float getBuyPrice(const Resource* resource, int n) const;
    float getSellPrice(const Resource* resource, int n) const;
    // The sum of amount × value over the list; entries without a price add 0.
    float getValue(const ResourceList& list) const;
    // True when the resource has an entry whose sell and buy prices are both non-zero.
    bool isTradeGood(const Resource* resource) const;

    const PriceEntry* findEntry(const Resource* resource) const;
    const Entries& getEntries() const { return m_entries; }
    DynamicPriceChangeCalculator* getDynamicPrices() const { return m_dynamicPrices.get(); }

private:
    // unit = round(f1 × f2 × d × base), at least 1; times |n|.
    float price(float base, float modifierFactor, float groupFactor, const Resource* resource, int n) const;

    GameInstance* m_instance = nullptr;
    Entries m_entries;
    std::unique_ptr<DynamicPriceChangeCalculator> m_dynamicPrices;
};

} // namespace game::eco

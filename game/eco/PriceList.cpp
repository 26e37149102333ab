/*
 * Turns the rows of the price file into per-resource entries and works out from them what a trade
 * costs or earns. Loading fills a map keyed by the resource's address. The buy and sell queries
 * take their base from it, fetch two factors each from the game's modifier set and pass everything
 * to price(), which adds the dynamic factor and rounds.
 */
#include "game/eco/PriceList.h"

#include "framework/core/ReadFile.h"
#include "game/eco/EconomyTable.h"
#include "game/eco/Resource.h"
#include "game/instance/GameInstance.h"
#include "game/instance/ModifierSet.h"

#include <cmath>

namespace game::eco {

namespace {

const char* const kPriceFile = "data/economy/pricelist.csv";

} // namespace

PriceList::PriceList(GameInstance* instance) : m_instance(instance)
{
    load();
    m_dynamicPrices = std::make_unique<DynamicPriceChangeCalculator>();
}

PriceList::PriceList(GameInstance* instance, Entries entries,
                     std::unique_ptr<DynamicPriceChangeCalculator> dynamicPrices)
    : m_instance(instance), m_entries(std::move(entries)), m_dynamicPrices(std::move(dynamicPrices))
{
    // A null calculator is replaced by one over a default-constructed table, so both constructors
    // leave this member set.
    if (!m_dynamicPrices) {
        m_dynamicPrices = std::make_unique<DynamicPriceChangeCalculator>(PriceChangeTable());
    }
}

PriceList::Entries PriceList::parse(const std::string& text)
{
    Entries entries;
    for (const std::vector<std::string>& fields : splitEconomyTable(text)) {
        if (fields.size() < 4) {
            continue;
        }
        const Resource* resource = Resource::findByName(fields[0]);
        if (entries.count(resource)) {
            continue;
        }
        // The columns fill PriceEntry in its declared order: a row wood;4;6;5 gives sell 4, buy 6
        // and value 5. Reordering the struct's fields would silently swap prices.
        entries[resource] = {readEconomyNumber(fields[1]), readEconomyNumber(fields[2]),
                             readEconomyNumber(fields[3])};
    }
    return entries;
}

void PriceList::load()
{
    // A reload replaces the whole map, so pointers obtained earlier from findEntry become invalid.
    m_entries = parse(glimmerix::readFile(qvutil::FilePath(kPriceFile, qvutil::Resources)).toString());
}

const PriceEntry* PriceList::findEntry(const Resource* resource) const
{
    if (!resource) {
        return nullptr;
    }
    auto it = m_entries.find(resource);
    return it == m_entries.end() ? nullptr : &it->second;
}

bool PriceList::isTradeGood(const Resource* resource) const
{
    const PriceEntry* entry = findEntry(resource);
    return entry && entry->sell != 0.0f && entry->buy != 0.0f;
}

float PriceList::price(float base, float modifierFactor, float groupFactor, const Resource* resource,
                       int n) const
{
    const float dynamicFactor = m_dynamicPrices ? m_dynamicPrices->getFactor(resource) : 1.0f;
    float unit = std::round(((modifierFactor * groupFactor) * dynamicFactor) * base);
    // A NaN price (from a broken factor) would poison every coin sum after it.
    if (!(unit >= 1.0f)) {
        unit = 1.0f;
    }
    return unit * std::fabs(static_cast<float>(n));
}

float PriceList::getBuyPrice(const Resource* resource, int n) const
{
    const PriceEntry* entry = findEntry(resource);
    const ModifierSet* modifiers = m_instance ? m_instance->getModifiers() : nullptr;
    const float f1 = modifiers && resource ? modifiers->getMerchantBuyFactorWithResearch(resource) : 1.0f;
    const float f2 = modifiers && resource ? modifiers->getMerchantBuyGroupFactor(resource) : 1.0f;
    return price(entry ? entry->buy : 0.0f, f1, f2, resource, n);
}

float PriceList::getSellPrice(const Resource* resource, int n) const
{
    const PriceEntry* entry = findEntry(resource);
    const ModifierSet* modifiers = m_instance ? m_instance->getModifiers() : nullptr;
    const float f1 = modifiers && resource ? modifiers->getMerchantSellFactorWithResearch(resource) : 1.0f;
    const float f2 = modifiers && resource ? modifiers->getMerchantSellGroupFactor(resource) : 1.0f;
    return price(entry ? entry->sell : 0.0f, f1, f2, resource, n);
}

// Uses the value column as it stands, without factors, rounding or the minimum of 1.
float PriceList::getValue(const ResourceList& list) const
{
    float sum = 0.0f;
    for (const ResourceAmount& amount : list) {
        if (const PriceEntry* entry = findEntry(amount.resource)) {
            sum += amount.amount * entry->value;
        }
    }
    return sum;
}

} // namespace game::eco

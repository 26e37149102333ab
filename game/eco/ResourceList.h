// Amounts of goods: one resource and a float amount (ResourceAmount), or several with at most one
// entry per resource and none of exactly zero (ResourceList). Signs carry meaning for the callers:
// the trader takes negative amounts as goods leaving the town.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <vector>

namespace tinyxml2 {
class XMLElement;
}

namespace game {
class DataChunk;
}

namespace game::eco {

class Resource;

struct ResourceAmount {
    ResourceAmount() = default;
    ResourceAmount(const Resource* resource, float amount) : resource(resource), amount(amount) {}

    // Reads the attributes "type" (a resource id) and "amount"; a missing attribute or an
    // unknown id gives a null resource and amount 0.
    static ResourceAmount fromXml(const tinyxml2::XMLElement* element);

    bool operator==(const ResourceAmount& other) const
    {
        return resource == other.resource && amount == other.amount;
    }

    const Resource* resource = nullptr;
    float amount = 0.0f;
};

class ResourceList {
public:
    using Entries = std::vector<ResourceAmount>;

    ResourceList() = default;
    // Adds each amount in turn, so repeats merge and zero sums vanish.
    template <typename Iterator> ResourceList(Iterator first, Iterator last)
    {
        for (; first != last; ++first) {
            add(first->resource, first->amount);
        }
    }
    ResourceList(std::initializer_list<ResourceAmount> amounts) : ResourceList(amounts.begin(), amounts.end())
    {
    }

    // Merges into the entry of the resource, removing it when the sum is exactly 0; a new
    // resource is appended unless the amount is exactly 0.
    void add(const Resource* resource, float amount);
    void add(const ResourceAmount& amount) { add(amount.resource, amount.amount); }

    // The amount of the resource, 0 when it has no entry.
    float getAmount(const Resource* resource) const;

    // Every "resource" child element with a known resource and a non-zero amount, added in
    // document order; other children are ignored.
    static ResourceList fromXml(const tinyxml2::XMLElement* element);

    // A count byte (the entry count modulo 256), then per entry the index byte and the float.
    void save(DataChunk& chunk) const;
    // Replaces the list by the entries as stored, without merging; an index that names no
    // resource reads as a null resource. False, with the list unchanged, when the payload ends
    // before the stored count of entries or an amount is no number within the saved range.
    bool load(DataChunk& chunk);

    const Entries& getEntries() const { return m_entries; }
    Entries::const_iterator begin() const { return m_entries.begin(); }
    Entries::const_iterator end() const { return m_entries.end(); }
    std::size_t size() const { return m_entries.size(); }
    bool empty() const { return m_entries.empty(); }
    void clear() { m_entries.clear(); }

    bool operator==(const ResourceList& other) const { return m_entries == other.m_entries; }

private:
    Entries m_entries;
};

} // namespace game::eco

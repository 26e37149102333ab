/*
 * Builds lists of goods from XML, keeps them merged in memory and carries them through save
 * chunks. Reading XML goes through add, so repeated goods become one entry and exact zeros vanish,
 * while load bypasses add and keeps the records as stored. XML names a good by its id, a save by
 * its index byte.
 */
#include "game/eco/ResourceList.h"

#include "game/eco/Resource.h"
#include "game/eco/SaveChunkReading.h"
#include "platform/chunks/DataChunk.h"

#include <tinyxml2.h>

#include <cstdint>
#include <cstring>
#include <ios>
#include <utility>

namespace game::eco {

ResourceAmount ResourceAmount::fromXml(const tinyxml2::XMLElement* element)
{
    const char* type = element ? element->Attribute("type") : nullptr;
    const char* amountText = element ? element->Attribute("amount") : nullptr;
    if (!type || !amountText) {
        return {};
    }
    const Resource* resource = Resource::findByName(type);
    if (!resource) {
        return {};
    }
    // Stays 0 when the attribute is not a number, because a failed query leaves the variable
    // alone. The result then has a resource but no amount, and the list reader drops it.
    double amount = 0.0;
    element->QueryDoubleAttribute("amount", &amount);
    return {resource, static_cast<float>(amount)};
}

void ResourceList::add(const Resource* resource, float amount)
{
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        if (it->resource == resource) {
            it->amount += amount;
            // Adding -5 to an entry of 5 ends here. The erase invalidates the iterator, so the
            // loop must not go on after it.
            if (it->amount == 0.0f) {
                m_entries.erase(it);
            }
            return;
        }
    }
    if (amount != 0.0f) {
        m_entries.emplace_back(resource, amount);
    }
}

float ResourceList::getAmount(const Resource* resource) const
{
    for (const ResourceAmount& entry : m_entries) {
        if (entry.resource == resource) {
            return entry.amount;
        }
    }
    return 0.0f;
}

ResourceList ResourceList::fromXml(const tinyxml2::XMLElement* element)
{
    ResourceList list;
    if (!element) {
        return list;
    }
    for (const tinyxml2::XMLElement* child = element->FirstChildElement(); child;
         child = child->NextSiblingElement()) {
        if (std::strcmp(child->Name(), "resource") != 0) {
            continue;
        }
        const ResourceAmount amount = ResourceAmount::fromXml(child);
        if (amount.resource && amount.amount != 0.0f) {
            list.add(amount);
        }
    }
    return list;
}

void ResourceList::save(DataChunk& chunk) const
{
    chunk.write8(static_cast<std::uint8_t>(m_entries.size()));
    for (const ResourceAmount& entry : m_entries) {
        // An entry without a resource, which load can leave in the list, is written as index 0.
        chunk.write8(entry.resource ? entry.resource->getIndex() : std::uint8_t(0));
        chunk.write32(entry.amount);
    }
}

bool ResourceList::load(DataChunk& chunk)
{
    std::uint8_t count = 0;
    chunk.read8(count);
    if (payloadReadFailed(chunk)) {
        return false;
    }
    // A record takes 5 bytes, the index byte and a 4-byte float: a count of 3 needs 15 bytes, so
    // 12 left are refused.
    if (!payloadHolds(chunk, count, 5)) {
        // A count the payload cannot hold: what follows cannot be read in step either.
        chunk.getPayload().setstate(std::ios::failbit);
        return false;
    }
    // Read aside: a record that fails leaves the list as it was.
    Entries entries;
    entries.reserve(count);
    for (int i = 0; i < count; ++i) {
        std::uint8_t index = 0;
        float amount = 0.0f;
        chunk.read8(index);
        // An amount out of range sets the same fail flag as a short payload, so the one test below
        // covers both.
        readSavedFloat(chunk, amount, -MaxSavedAmount, MaxSavedAmount);
        if (payloadReadFailed(chunk)) {
            return false;
        }
        entries.emplace_back(Resource::findByIndex(index), amount);
    }
    m_entries = std::move(entries);
    return true;
}

} // namespace game::eco

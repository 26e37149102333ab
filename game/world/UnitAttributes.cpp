/*
 * Combines, compares and stores a map of text attributes together with an ordered tag list. Values
 * accumulate from one merge to the next, while the tag list is swapped as a whole. After a merge,
 * contains answers true for the same argument, which is how a job finds that its clothing is
 * already worn. write and read must keep the same field order, values before tags.
 */
#include "game/world/UnitAttributes.h"

#include "platform/chunks/DataChunk.h"

#include <cstdint>

namespace game::map {

std::optional<std::string> UnitAttributes::get(const std::string& key) const
{
    auto it = values.find(key);
    if (it == values.end()) {
        return std::nullopt;
    }
    return it->second;
}

void UnitAttributes::merge(const UnitAttributes& other)
{
    for (const auto& [key, value] : other.values) {
        values[key] = value;
    }
    // An empty list counts as different too, so merging attributes without tags wipes the tags
    // held here.
    if (tags != other.tags) {
        tags = other.tags;
    }
}

bool UnitAttributes::contains(const UnitAttributes& other) const
{
    if (tags != other.tags) {
        return false;
    }
    for (const auto& [key, value] : other.values) {
        auto it = values.find(key);
        if (it == values.end() || it->second != value) {
            return false;
        }
    }
    return true;
}

void UnitAttributes::write(DataChunk& chunk) const
{
    chunk.write32(static_cast<std::uint32_t>(values.size()));
    for (const auto& [key, value] : values) {
        chunk.writeString(key);
        chunk.writeString(value);
    }
    chunk.write32(static_cast<std::uint32_t>(tags.size()));
    for (const std::string& tag : tags) {
        chunk.writeString(tag);
    }
}

void UnitAttributes::read(DataChunk& chunk)
{
    values.clear();
    tags.clear();
    std::uint32_t count = 0;
    chunk.read32(count);
    for (std::uint32_t i = 0; i < count && chunk.getPayload(); ++i) {
        std::string key = chunk.readString();
        std::string value = chunk.readString();
        // Tested again after both strings: a pair whose reading used up the payload is dropped,
        // and the tags stay empty.
        if (!chunk.getPayload()) {
            return;
        }
        values.emplace(std::move(key), std::move(value));
    }
    count = 0;
    chunk.read32(count);
    for (std::uint32_t i = 0; i < count && chunk.getPayload(); ++i) {
        std::string tag = chunk.readString();
        if (!chunk.getPayload()) {
            return;
        }
        tags.push_back(std::move(tag));
    }
}

} // namespace game::map

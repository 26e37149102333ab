// The named attributes of a unit ("body", "overlay", "hat", ...) and its tag list. They decide how
// the unit looks (the unit skins build its appearance from them) and whether a job's clothing is
// worn already. Merged from unit classes, controllers and skins; saved with the unit.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace game {
class DataChunk;
}

namespace game::map {

class UnitAttributes {
public:
    using Values = std::map<std::string, std::string>;

    UnitAttributes() = default;
    explicit UnitAttributes(Values values) : values(std::move(values)) {}
    UnitAttributes(const std::string& key, const std::string& value) { values[key] = value; }

    std::optional<std::string> get(const std::string& key) const;
    void set(const std::string& key, const std::string& value) { values[key] = value; }
    // Copies every value of other in; a different tag list is replaced by other's.
    void merge(const UnitAttributes& other);
    // The tag lists are equal and every value of other is present with the same text.
    bool contains(const UnitAttributes& other) const;

    const Values& getValues() const { return values; }
    const std::vector<std::string>& getTags() const { return tags; }
    void setTags(std::vector<std::string> newTags) { tags = std::move(newTags); }

    bool operator==(const UnitAttributes& other) const
    {
        return values == other.values && tags == other.tags;
    }
    bool operator!=(const UnitAttributes& other) const { return !(*this == other); }

    // The save form: u32 count, key and value strings in key order, u32 count, tag strings.
    void write(DataChunk& chunk) const;
    // Clears both parts first; a key that occurs twice keeps its first value. Stops at the end of
    // the chunk whatever the stored counts say.
    void read(DataChunk& chunk);

private:
    Values values;
    std::vector<std::string> tags;
};

} // namespace game::map

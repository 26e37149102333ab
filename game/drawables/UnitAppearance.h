// A unit's appearance key: one entry per visible layer, each naming the unit's sprite frames
// for that layer (its frame names follow from the entry and the skin). Built by a unit skin from
// the unit's attributes; compared to tell whether a rebuilt key is a change.
#pragma once

#include <string>
#include <vector>

namespace game::drawables {
class UnitSkin;
}

namespace game::map {

class UnitAppearance;

struct UnitAppearanceEntry {
    // The key that holds the entry; null for the shared empty entry.
    UnitAppearance* owner = nullptr;
    std::string value;

    // value + separator + animation + frame prefix + "." + n + frame suffix.
    std::string frameName(const std::string& animation, unsigned index) const;
    // value + separator + animation + frame prefix.
    std::string frameBaseName(const std::string& animation) const;

    // Stands for a missing entry (no owner, empty value).
    static const UnitAppearanceEntry& empty();
};

class UnitAppearance {
public:
    explicit UnitAppearance(const drawables::UnitSkin* skin = nullptr) : skin(skin) {}
    UnitAppearance(const UnitAppearance& other);
    UnitAppearance(UnitAppearance&& other) noexcept;
    UnitAppearance& operator=(const UnitAppearance& other);
    UnitAppearance& operator=(UnitAppearance&& other) noexcept;

    void add(const std::string& value);
    // One entry gives its value; otherwise the values joined by the separator, where an entry
    // that repeats everything before it replaces it.
    std::string toString() const;

    bool operator==(const UnitAppearance& other) const;
    bool operator!=(const UnitAppearance& other) const { return !(*this == other); }

    const drawables::UnitSkin* getSkin() const { return skin; }
    const std::vector<UnitAppearanceEntry>& getEntries() const { return entries; }
    // The first entry, or the shared empty entry.
    const UnitAppearanceEntry& front() const
    {
        return entries.empty() ? UnitAppearanceEntry::empty() : entries.front();
    }
    const std::string& getSeparator() const;

private:
    void adoptEntries();

    const drawables::UnitSkin* skin;
    std::vector<UnitAppearanceEntry> entries;
};

} // namespace game::map

/*
 * Composes sprite frame names from the entries of an appearance key and the strings of the skin
 * the key points to. Each entry reaches the separator, prefix and suffix through its pointer back
 * to the key that holds it. Every copy, move or assignment of a key therefore has to repoint the
 * entries to their new holder before a frame name is asked for.
 */
#include "game/drawables/UnitAppearance.h"

#include "game/drawables/UnitSkin.h"

namespace game::map {

namespace {
const std::string& noText()
{
    static const std::string text;
    return text;
}
} // namespace

const UnitAppearanceEntry& UnitAppearanceEntry::empty()
{
    static const UnitAppearanceEntry entry;
    return entry;
}

std::string UnitAppearanceEntry::frameName(const std::string& animation, unsigned index) const
{
    // Without an owner there is no skin to compose from, so the bare value comes back and the
    // animation and index are ignored.
    if (!owner) {
        return value;
    }
    const drawables::UnitSkin* skin = owner->getSkin();
    std::string name = frameBaseName(animation) + "." + std::to_string(index);
    if (skin) {
        name += skin->frameSuffix;
    }
    return name;
}

std::string UnitAppearanceEntry::frameBaseName(const std::string& animation) const
{
    if (!owner) {
        return value;
    }
    const drawables::UnitSkin* skin = owner->getSkin();
    return value + owner->getSeparator() + animation + (skin ? skin->framePrefix : std::string());
}

UnitAppearance::UnitAppearance(const UnitAppearance& other) : skin(other.skin), entries(other.entries)
{
    adoptEntries();
}

UnitAppearance::UnitAppearance(UnitAppearance&& other) noexcept
    : skin(other.skin), entries(std::move(other.entries))
{
    adoptEntries();
}

UnitAppearance& UnitAppearance::operator=(const UnitAppearance& other)
{
    if (this != &other) {
        skin = other.skin;
        entries = other.entries;
        adoptEntries();
    }
    return *this;
}

UnitAppearance& UnitAppearance::operator=(UnitAppearance&& other) noexcept
{
    if (this != &other) {
        skin = other.skin;
        entries = std::move(other.entries);
        adoptEntries();
    }
    return *this;
}

// Copied and moved entries still carry the address of the key they came from, which may be a
// temporary, so all four copy and move operations end here.
void UnitAppearance::adoptEntries()
{
    for (UnitAppearanceEntry& entry : entries) {
        entry.owner = this;
    }
}

void UnitAppearance::add(const std::string& value)
{
    entries.push_back(UnitAppearanceEntry{this, value});
}

const std::string& UnitAppearance::getSeparator() const
{
    return skin ? skin->memberSeparator : noText();
}

std::string UnitAppearance::toString() const
{
    if (entries.size() == 1) {
        return entries.front().value;
    }
    const std::string& separator = getSeparator();
    std::string text;
    bool first = true;
    for (const UnitAppearanceEntry& entry : entries) {
        if (!first) {
            text += separator;
            // text already ends with the separator here. With "_" as separator, "a" then "a_b"
            // compares "a_", clears it and yields "a_b", while "a" then "b" yields "a_b" by
            // joining.
            if (entry.value.compare(0, text.size(), text) == 0) {
                text.clear();
            }
        }
        first = false;
        text += entry.value;
    }
    return text;
}

bool UnitAppearance::operator==(const UnitAppearance& other) const
{
    // Skins are compared by address, so equal values under two skin objects still count as
    // different keys.
    if (skin != other.skin || entries.size() != other.entries.size()) {
        return false;
    }
    for (size_t i = entries.size(); i-- > 0;) {
        if (entries[i].value != other.entries[i].value) {
            return false;
        }
    }
    return true;
}

} // namespace game::map

/*
 * Maps a slot's kind and index to its folder name and back to a yes or no on whether a name
 * belongs to a slot. The prefix and count of a kind feed the single naming rule in slotName, which
 * serves both the full name list and a single slot's name, so the two cannot drift apart.
 */
#include "game/instance/SaveGameSlot.h"

#include "game/instance/SaveGame.h"

#include <algorithm>

namespace varnholt {

// With 4 slots, index 3 gives "save03"; with 100 slots it passes both tests and gives "save003",
// while 42 passes only the second and gives "save042". Names of one kind thus keep equal width and
// sort by index.
std::string slotName(const std::string& prefix, int index, int count)
{
    std::string name = prefix;
    if (index < 10) {
        name += "0";
    }
    if (index < 100 && count >= 100) {
        name += "0";
    }
    return name + std::to_string(index);
}

const char* SaveGameSlot::getPrefix(int kind)
{
    switch (kind) {
    case Autosave:
        return "autosave";
    case Quicksave:
        return "quicksave";
    case Save:
        return "save";
    default:
        return "";
    }
}

int SaveGameSlot::getCount(int kind)
{
    switch (kind) {
    case Autosave:
    case Quicksave:
        return 2;
    case Save:
        return 4;
    default:
        return 0;
    }
}

const std::vector<std::string>& SaveGameSlot::getAllNames()
{
    // Built once on first use, 2 + 2 + 4 = 8 names, so callers may keep the returned reference.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> result;
        for (int kind = 0; kind < KindCount; ++kind) {
            for (int index = 0; index < getCount(kind); ++index) {
                result.push_back(slotName(getPrefix(kind), index, getCount(kind)));
            }
        }
        return result;
    }();
    return names;
}

bool SaveGameSlot::isSlotName(const std::string& name)
{
    const auto& names = getAllNames();
    return std::find(names.begin(), names.end(), name) != names.end();
}

std::string SaveGameSlot::getName() const
{
    // An unknown kind has a count of 0, so this range test rejects it with any index.
    if (index < 0 || index >= getCount(kind)) {
        return std::string();
    }
    return slotName(getPrefix(kind), index, getCount(kind));
}

} // namespace varnholt

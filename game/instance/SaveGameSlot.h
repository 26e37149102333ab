// The save slots of a map's save group: a slot is a kind (autosave, quicksave, manual save) and
// an index, named by the kind's prefix and the index with leading zeros ("autosave00",
// "save03"). Autosaves keep the newest two, manual saves four fixed slots; quicksave slots are
// listed when present but never written.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace game {
class SaveGame;
}

namespace varnholt {

// The prefix followed by the index in decimal, with a "0" before indices below 10 and another
// before indices below 100 when the kind has 100 slots or more.
std::string slotName(const std::string& prefix, int index, int count);

struct SaveGameSlot {
    enum Kind : int {
        Autosave = 0,
        Quicksave = 1,
        Save = 2,
    };
    static constexpr int KindCount = 3;

    // "autosave", "quicksave", "save"; empty for an unknown kind.
    static const char* getPrefix(int kind);
    // 2, 2 and 4 slots; 0 for an unknown kind.
    static int getCount(int kind);
    // The names of every slot, in the order autosave 0 and 1, quicksave 0 and 1, save 0 to 3.
    static const std::vector<std::string>& getAllNames();
    // True for exactly one of those names.
    static bool isSlotName(const std::string& name);

    // The slot's name; empty for a kind or index out of range.
    std::string getName() const;

    int kind = Autosave;
    int index = 0;
    // Null when the slot is empty.
    std::shared_ptr<game::SaveGame> game;
};

} // namespace varnholt

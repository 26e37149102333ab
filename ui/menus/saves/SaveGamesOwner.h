// What the load window tells the menu that opened it: the save groups changed (a group folder was
// deleted), so its load and continue entries may have to go. The main menu implements it.
#pragma once

namespace vhui {

class SaveGamesOwner {
public:
    virtual ~SaveGamesOwner() = default;
    // The list of save groups changed; entries that need saves go when none are left.
    virtual void refreshSaveEntries() = 0;
    // The save to continue with may have changed.
    virtual void refreshContinueEntry() = 0;
};

} // namespace vhui

// The save games the main menu offers to continue. The product's utility lists them from the
// save groups.
#pragma once

#include <memory>
#include <vector>

namespace game {

class SaveGame;

class SaveGameUtil {
public:
    virtual ~SaveGameUtil() = default;
    // The last save of every save group.
    virtual std::vector<std::shared_ptr<SaveGame>> getLastSaves() = 0;
    virtual bool hasSaves() = 0;
};

} // namespace game

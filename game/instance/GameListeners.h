// Listener interfaces of the game instance. Every operation has an empty default; a listener
// overrides what it needs. The game instance tells its listeners last registered first, over a
// copy of the list.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace game {

class StreetConstructionListener {
public:
    virtual ~StreetConstructionListener() = default;
    // The tile positions that received street and the key of the street type laid.
    virtual void onStreetConstructed(const std::vector<std::pair<float, float>>& positions, int streetType) {}
};

class UnlockListener {
public:
    virtual ~UnlockListener() = default;
    virtual void onKeyUnlocked(const std::string& key) {}
    virtual void onKeyAllowedChanged(const std::string& key, bool allowed) {}
};

} // namespace game

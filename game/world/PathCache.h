// The tile map's cache of recently found paths, least recently used first. An entry is keyed by
// the rounded first and last tile of its path; the path finder reuses a path for a search that
// starts at either end and whose goal contains the other. Read and changed under the map mutex.
#pragma once

#include "game/world/Coordinate.h"
#include "game/world/Path.h"

#include <cstddef>
#include <list>

namespace game::map {

struct PathCacheEntry {
    Coordinate first;
    Coordinate last;
    Path path;
};

class PathCache {
public:
    static constexpr std::size_t MaxEntries = 100;
    using Entries = std::list<PathCacheEntry>;

    // Appends a path of at least one point at the back and drops entries from the front while
    // more than MaxEntries remain.
    void add(const Path& path);
    void clear() { m_entries.clear(); }
    std::size_t size() const { return m_entries.size(); }
    Entries& getEntries() { return m_entries; }
    const Entries& getEntries() const { return m_entries; }

private:
    Entries m_entries;
};

} // namespace game::map

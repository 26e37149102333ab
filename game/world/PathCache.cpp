/*
 * Appends a path under its rounded end tiles, evicting from the front; an empty path has no tiles
 * to key it.
 */
#include "game/world/PathCache.h"

namespace game::map {

void PathCache::add(const Path& path)
{
    if (path.empty()) {
        return;
    }
    m_entries.push_back(PathCacheEntry{path.tileAt(0), path.tileAt(path.size() - 1), path});
    while (m_entries.size() > MaxEntries) {
        m_entries.pop_front();
    }
}

} // namespace game::map

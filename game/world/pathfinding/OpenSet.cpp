#include "game/world/pathfinding/OpenSet.h"

namespace game::map::pathfinding {

void OpenSet::clear()
{
    m_heap.clear();
    m_entries.clear();
    for (std::uint32_t word = 0; word < Window / 64; ++word) {
        for (std::uint64_t bits = m_used[word]; bits != 0; bits &= bits - 1) {
            m_heads[word * 64 + static_cast<std::uint32_t>(__builtin_ctzll(bits))] = None;
        }
        m_used[word] = 0;
    }
    m_overflow = None;
    m_overflowLowest = 0xFFFFFFFFu;
    m_current = 0;
    m_count = 0;
}

bool OpenSet::lowestRingBucket(std::uint32_t& bucket) const
{
    // Buckets m_current + 1 .. m_current + Window - 1, slot by slot from the one after the current.
    const std::uint32_t first = (m_current + 1) & (Window - 1);
    for (std::uint32_t step = 0; step < Window;) {
        const std::uint32_t slot = (first + step) & (Window - 1);
        const std::uint64_t word = m_used[slot / 64] >> (slot % 64);
        if (word != 0) {
            const std::uint32_t skip = static_cast<std::uint32_t>(__builtin_ctzll(word));
            if (step + skip >= Window) {
                return false;
            }
            bucket = m_current + 1 + step + skip;
            return true;
        }
        step += 64 - slot % 64;
    }
    return false;
}

std::uint64_t OpenSet::popNextBucket()
{
    for (;;) {
        std::uint32_t ringLowest = 0;
        const bool inRing = lowestRingBucket(ringLowest);
        if (m_overflow != None && (!inRing || m_overflowLowest <= ringLowest)) {
            // The overflow holds the lowest keys: spread it again over the ring, moved up to just
            // below its lowest bucket when the ring is empty (every lower bucket is).
            if (!inRing) {
                m_current = m_overflowLowest - 1;
            }
            std::int32_t at = m_overflow;
            m_overflow = None;
            m_overflowLowest = 0xFFFFFFFFu;
            while (at != None) {
                const Entry entry = m_entries[static_cast<size_t>(at)];
                place(entry.key);
                at = entry.next;
            }
            if (!m_heap.empty()) {
                return heapPop();
            }
            continue;
        }
        // The set is not empty, so with an empty overflow the ring holds a key.
        const std::uint32_t slot = ringLowest & (Window - 1);
        m_current = ringLowest;
        const std::int32_t first = m_heads[slot];
        m_heads[slot] = None;
        m_used[slot / 64] &= ~(std::uint64_t(1) << (slot % 64));
        const Entry& only = m_entries[static_cast<size_t>(first)];
        if (only.next == None) {
            return only.key;
        }
        for (std::int32_t at = first; at != None; at = m_entries[static_cast<size_t>(at)].next) {
            heapPush(m_entries[static_cast<size_t>(at)].key);
        }
        return heapPop();
    }
}

} // namespace game::map::pathfinding

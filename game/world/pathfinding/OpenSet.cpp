#include "game/world/pathfinding/OpenSet.h"

namespace game::map::pathfinding {

void OpenSet::clear()
{
    m_heap.clear();
    for (std::uint32_t slot = 0; slot < Window; ++slot) {
        if ((m_ringUsed[slot / 64] >> (slot % 64)) & 1u) {
            m_ring[slot].clear();
        }
    }
    m_ringUsed.fill(0);
    m_overflow.clear();
    m_overflowLowest = 0xFFFFFFFFu;
    m_current = 0;
    m_started = false;
    m_count = 0;
}

bool OpenSet::lowestRingBucket(std::uint32_t& bucket) const
{
    // Buckets m_current + 1 .. m_current + Window - 1, slot by slot from the one after the current.
    const std::uint32_t first = (m_current + 1) & (Window - 1);
    for (std::uint32_t step = 0; step < Window;) {
        const std::uint32_t slot = (first + step) & (Window - 1);
        const std::uint64_t word = m_ringUsed[slot / 64] >> (slot % 64);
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

void OpenSet::advance()
{
    for (;;) {
        std::uint32_t ringLowest = 0;
        const bool inRing = m_started && lowestRingBucket(ringLowest);
        if (!m_overflow.empty() && (!inRing || m_overflowLowest <= ringLowest)) {
            // The overflow holds the lowest keys: spread it again over the ring, moved up to just
            // below its lowest bucket when the ring is empty (every lower bucket is).
            if (!inRing) {
                m_current = m_overflowLowest - 1;
                m_started = true;
            }
            std::vector<std::uint64_t> spilled;
            spilled.swap(m_overflow);
            m_overflowLowest = 0xFFFFFFFFu;
            for (std::uint64_t key : spilled) {
                place(key);
            }
            continue;
        }
        if (!inRing) {
            return;
        }
        const std::uint32_t slot = ringLowest & (Window - 1);
        m_current = ringLowest;
        m_heap.swap(m_ring[slot]);
        m_ringUsed[slot / 64] &= ~(std::uint64_t(1) << (slot % 64));
        const size_t count = m_heap.size();
        if (count > 1) {
            for (size_t at = (count - 2) / 4 + 1; at-- > 0;) {
                siftDown(at, m_heap[at]);
            }
        }
        if (!m_heap.empty()) {
            return;
        }
    }
}

} // namespace game::map::pathfinding

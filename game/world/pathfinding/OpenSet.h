// The open set of a search: node indices ordered by f, equal f in insertion order (the node
// index is the insertion sequence). Each entry is a 64-bit key, f's bits made to order as an
// unsigned number above the index, so one integer comparison orders two entries.
//
// The keys are spread over buckets of nearby f (the key's top 19 bits: 1,024 buckets per
// doubling of f, a quarter of a step's cost wide around f = 300). Only the lowest bucket in use is kept as a
// heap; later buckets within a window of Window buckets are plain lists in a ring, further ones one overflow
// list. A search's open nodes mostly lie a few buckets above the lowest, so pushes are appends and pops work
// on a small heap. A key below or in the current bucket goes into the heap, so the order holds for any f.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

namespace game::map::pathfinding {

class OpenSet {
public:
    bool empty() const { return m_count == 0; }
    size_t size() const { return m_count; }
    void clear();

    void push(float f, std::int32_t node)
    {
        const std::uint64_t key =
            (static_cast<std::uint64_t>(orderedBits(f)) << 32) | static_cast<std::uint32_t>(node);
        ++m_count;
        place(key);
    }
    // The node with the lowest key; the set must not be empty.
    std::int32_t pop()
    {
        if (m_heap.empty()) {
            advance();
        }
        --m_count;
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(heapPop()));
    }
    // The node that pop would answer now, or -1 when that is not known without work.
    std::int32_t peek() const
    {
        return m_heap.empty() ? -1 : static_cast<std::int32_t>(static_cast<std::uint32_t>(m_heap.front()));
    }

private:
    static constexpr std::uint32_t Window = 256;

    void place(std::uint64_t key)
    {
        const std::uint32_t bucket = bucketOf(key);
        if (m_started && bucket <= m_current) {
            heapPush(key);
        } else if (m_started && bucket - m_current < Window) {
            const std::uint32_t slot = bucket & (Window - 1);
            m_ring[slot].push_back(key);
            m_ringUsed[slot / 64] |= std::uint64_t(1) << (slot % 64);
        } else {
            m_overflow.push_back(key);
            if (bucket < m_overflowLowest) {
                m_overflowLowest = bucket;
            }
        }
    }

    // A float's bits turned into an unsigned value of the same order (-0 counts as +0).
    static std::uint32_t orderedBits(float f)
    {
        f += 0.0f;
        std::uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        return (bits & 0x80000000u) != 0 ? ~bits : (bits | 0x80000000u);
    }
    static std::uint32_t bucketOf(std::uint64_t key) { return static_cast<std::uint32_t>(key >> 45); }

    void heapPush(std::uint64_t key)
    {
        size_t at = m_heap.size();
        m_heap.push_back(key);
        while (at > 0) {
            const size_t parent = (at - 1) / 4;
            if (m_heap[parent] <= key) {
                break;
            }
            m_heap[at] = m_heap[parent];
            at = parent;
        }
        m_heap[at] = key;
    }
    std::uint64_t heapPop()
    {
        const std::uint64_t top = m_heap.front();
        const std::uint64_t last = m_heap.back();
        m_heap.pop_back();
        if (!m_heap.empty()) {
            siftDown(0, last);
        }
        return top;
    }
    void siftDown(size_t at, std::uint64_t key)
    {
        const size_t count = m_heap.size();
        for (;;) {
            const size_t first = at * 4 + 1;
            if (first >= count) {
                break;
            }
            size_t best = first;
            const size_t end = first + 4 < count ? first + 4 : count;
            for (size_t child = first + 1; child < end; ++child) {
                if (m_heap[child] < m_heap[best]) {
                    best = child;
                }
            }
            if (key <= m_heap[best]) {
                break;
            }
            m_heap[at] = m_heap[best];
            at = best;
        }
        m_heap[at] = key;
    }
    // Makes the lowest non-empty bucket the current one, its keys the heap.
    void advance();
    // The lowest used bucket of the ring above the current one; false when the ring is empty.
    bool lowestRingBucket(std::uint32_t& bucket) const;

    std::vector<std::uint64_t> m_heap;
    std::array<std::vector<std::uint64_t>, Window> m_ring;
    std::array<std::uint64_t, Window / 64> m_ringUsed{};
    std::vector<std::uint64_t> m_overflow;
    std::uint32_t m_overflowLowest = 0xFFFFFFFFu;
    // The bucket whose keys (and every lower key) are in the heap; none before the first pop.
    std::uint32_t m_current = 0;
    bool m_started = false;
    size_t m_count = 0;
};

} // namespace game::map::pathfinding

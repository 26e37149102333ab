// The open set of a search: node indices ordered by f, equal f in insertion order (the node
// index is the insertion sequence). Each entry is a 64-bit key, f's bits made to order as an
// unsigned number above the index, so one integer comparison orders two entries.
//
// The keys are spread over narrow buckets of nearby f (the key's top 23 bits: 16,384 buckets per
// doubling of f, 1/64 of a step's cost wide around f = 300), so that a bucket rarely holds more
// than a few keys. Only the lowest bucket in use is kept as a heap; the next Window buckets are
// lists in a ring, linked through one pool of entries that only grows during a search, and
// further ones share one overflow list. Pushes are thus appends, and a pop works on a heap of a
// key or two. A key in or below the current bucket goes into the heap, so the order holds for any
// f, also one below the last taken.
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

    __attribute__((always_inline)) void push(float f, std::int32_t node)
    {
        const std::uint64_t key =
            (static_cast<std::uint64_t>(orderedBits(f)) << 32) | static_cast<std::uint32_t>(node);
        ++m_count;
        place(key);
    }
    // The node with the lowest key; the set must not be empty.
    std::int32_t pop()
    {
        --m_count;
        const std::uint64_t key = m_heap.empty() ? popNextBucket() : heapPop();
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(key));
    }

private:
    static constexpr std::uint32_t Window = 1024;
    static constexpr std::uint32_t Shift = 41;
    static constexpr std::int32_t None = -1;
    // A key in a bucket's list (or the overflow), with the next entry of that list.
    // Made in place: a braced temporary is built on the stack and copied as one 16-byte load,
    // which waits for its two narrower stores.
    struct Entry {
        Entry(std::uint64_t key, std::int32_t next) : key(key), next(next) {}

        std::uint64_t key;
        std::int32_t next;
    };

    void place(std::uint64_t key)
    {
        const std::uint32_t bucket = bucketOf(key);
        if (bucket <= m_current) {
            heapPush(key);
            return;
        }
        const std::int32_t entry = static_cast<std::int32_t>(m_entries.size());
        if (bucket - m_current < Window) {
            const std::uint32_t slot = bucket & (Window - 1);
            m_entries.emplace_back(key, m_heads[slot]);
            m_heads[slot] = entry;
            m_used[slot / 64] |= std::uint64_t(1) << (slot % 64);
        } else {
            m_entries.emplace_back(key, m_overflow);
            m_overflow = entry;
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
    static std::uint32_t bucketOf(std::uint64_t key) { return static_cast<std::uint32_t>(key >> Shift); }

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
    // Makes the lowest non-empty bucket the current one and takes its lowest key; the others
    // go into the heap (a bucket of one key, the usual case, leaves the heap untouched).
    std::uint64_t popNextBucket();
    // The lowest used bucket of the ring above the current one; false when the ring is empty.
    bool lowestRingBucket(std::uint32_t& bucket) const;

    std::vector<std::uint64_t> m_heap;
    std::vector<Entry> m_entries;
    // The first entry of each ring bucket's list, and a bit per bucket in use.
    std::array<std::int32_t, Window> m_heads = initialHeads();
    std::array<std::uint64_t, Window / 64> m_used{};
    std::int32_t m_overflow = None;
    std::uint32_t m_overflowLowest = 0xFFFFFFFFu;
    // The bucket whose keys (and every lower key) are in the heap.
    std::uint32_t m_current = 0;
    size_t m_count = 0;

    static std::array<std::int32_t, Window> initialHeads()
    {
        std::array<std::int32_t, Window> heads;
        heads.fill(None);
        return heads;
    }
};

} // namespace game::map::pathfinding

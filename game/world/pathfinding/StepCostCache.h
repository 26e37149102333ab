// What the step test and the search's penalties answer for the eight steps out of each tile,
// kept in one compact record per tile, so that a search reads one record per expanded node
// instead of following the corner, street and building pointers of every neighbour.
//
// A record holds, for each direction, the tile map's step cost as an ordinary step and, where
// the answer differs, as a step onto the destination (only a destination that holds a building
// or whose ground is not walkable makes a difference), and the penalties the search adds to the
// step. Records are filled on first use, in one table per combination of the path flags that
// the step test reads, and are dropped whenever something the step test reads changes: the tile
// map invalidates them from its building, street and ground operations, and buildings when their
// class or harvest state changes (TileMap::invalidateStepCosts). Code that writes tile or vertex
// fields directly must invalidate them too. Everything here is read and changed under the map
// mutex.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace game::map {
class TileMap;
struct Tile;
} // namespace game::map

namespace game::map::pathfinding {

class StepCostCache {
public:
    // The path flags that the step test and the penalties read.
    static constexpr int FlagMask = 0x01 | 0x02 | 0x04 | 0x20 | 0x40;

    // The bits of one step.
    enum StepBits : std::uint8_t {
        // Allowed as an ordinary step (its cost through Record::costIndex).
        Allowed = 0x01,
        // The answer onto the destination differs: allowed or not by AllowedAsDestination, the
        // cost in the destination costs.
        DependsOnDestination = 0x02,
        AllowedAsDestination = 0x04,
        // The search's penalties: leaving or entering a blocked building (20), from one blocked
        // building into another (50), along a street that does not connect that way (5).
        PenaltyLeaveOrEnter = 0x08,
        PenaltyBlockedToBlocked = 0x10,
        PenaltyStreet = 0x20,
        Penalties = PenaltyLeaveOrEnter | PenaltyBlockedToBlocked | PenaltyStreet,
        // The step's costs did not fit the list of distinct costs: the full test runs.
        NotRecorded = 0x40,
    };

    // The direction codes of the neighbours in the search's order (dx from -1 to 1 outer, dy
    // inner): lane i of a record's lane masks is the step in direction SearchOrder[i].
    static constexpr int SearchOrder[8] = {0, 1, 2, 7, 3, 6, 5, 4};

    // The steps out of one tile, by direction code: 32 bytes, so that a record never straddles
    // two cache lines (the records of a 256 x 256 map take 2 MB). A cost is kept as its index in
    // the table's list of distinct costs (a map has few: ground factors times a handful of
    // multipliers).
    struct alignas(32) Record {
        std::array<std::uint8_t, 8> bits;
        std::array<std::uint8_t, 8> costIndex;
        // The same by lane: the steps allowed as ordinary steps with a recorded cost and no
        // penalty; those whose answer differs onto a destination; and those that only the full
        // test answers, or that carry a penalty.
        std::uint8_t allowedLanes;
        std::uint8_t destinationLanes;
        std::uint8_t specialLanes;
        std::uint32_t stamp;
    };

    explicit StepCostCache(const TileMap& map);
    ~StepCostCache();
    StepCostCache(const StepCostCache&) = delete;
    StepCostCache& operator=(const StepCostCache&) = delete;

    // The records of one combination of the path flags.
    struct Table {
        std::vector<Record> records;
        // The distinct step costs, at most 256 (reserved: the list never moves), the first 0 for
        // the refused steps.
        std::vector<float> costs;
        // By record index * 8 + direction, for the steps whose cost differs onto the destination
        // (few: into buildings through an entrance, onto ground that is not walkable).
        std::unordered_map<std::uint32_t, float> destinationCosts;
    };

    // The table for the path flags. A search takes it at each run of steps: a map change between
    // two runs may replace it.
    Table& tableFor(int pathFlags)
    {
        Table* table = m_tables[static_cast<size_t>(compactKey(pathFlags))].get();
        return table ? *table : createTable(pathFlags);
    }
    // The index of the tile's record: the tables have a border of one tile all round, as the
    // path finder's grid of best f has, so that one index serves both.
    size_t indexOf(int x, int y) const
    {
        return static_cast<size_t>(x + 1) + static_cast<size_t>(y + 1) * static_cast<size_t>(m_width + 2);
    }
    // The record of the tile (x, y), which must lie on the map; filled when it is not current.
    const Record& get(Table& table, int x, int y, int pathFlags)
    {
        return get(table, indexOf(x, y), x, y, pathFlags);
    }
    // The same with the tile's index.
    const Record& get(Table& table, size_t index, int x, int y, int pathFlags)
    {
        Record& record = table.records[index];
        if (record.stamp != m_generation) {
            fill(table, index, x, y, pathFlags & FlagMask);
        }
        return record;
    }
    const Record& get(int x, int y, int pathFlags) { return get(tableFor(pathFlags), x, y, pathFlags); }
    // The same for the tile a search expands, which the step tests of its neighbours name next.
    const Record& get(const Tile* tile, int x, int y, int pathFlags)
    {
        m_lastTile = tile;
        m_lastX = x;
        m_lastY = y;
        return get(x, y, pathFlags);
    }
    // The recorded answer of a step: 1 allowed (cost written), 0 refused, -1 not recorded (the
    // caller runs the full test). isGoal() is asked only where its answer changes the step.
    template <typename IsGoal>
    int answer(const Record& record, int direction, int pathFlags, IsGoal isGoal, float& cost)
    {
        return answer(tableFor(pathFlags), record, direction, isGoal, cost);
    }
    template <typename IsGoal>
    static int answer(const Table& table, const Record& record, int direction, IsGoal isGoal, float& cost)
    {
        const size_t d = static_cast<size_t>(direction);
        const std::uint8_t bits = record.bits[d];
        if ((bits & NotRecorded) != 0) {
            return -1;
        }
        if ((bits & DependsOnDestination) != 0 && isGoal()) {
            if ((bits & AllowedAsDestination) == 0) {
                return 0;
            }
            const size_t index = static_cast<size_t>(&record - table.records.data());
            cost = table.destinationCosts.at(static_cast<std::uint32_t>(index * 8 + d));
            return 1;
        }
        if ((bits & Allowed) == 0) {
            return 0;
        }
        cost = table.costs[record.costIndex[d]];
        return 1;
    }

    // The step test's answer from a tile to a neighbouring one. False when the two are not
    // neighbours on the map (the caller runs the full test then); otherwise true with the tile's
    // record and the step's direction code.
    bool locate(const Tile* from, const Tile* to, int pathFlags, const Record*& record, int& direction);

    // Drops every record; the next look-ups fill them again.
    void invalidate();
    // How often records were dropped (either way) since construction: a search that sees the
    // same count twice saw the same step costs in between.
    std::uint32_t getChangeCount() const { return m_changes; }
    // Drops the records of every step that reads a tile of the rectangle.
    void invalidate(int x, int y, int w, int h);

    // A step's penalties added to its cost, in the search's order.
    static float addPenalties(float cost, std::uint8_t bits)
    {
        if (bits & PenaltyLeaveOrEnter) {
            cost += 20.0f;
        }
        if (bits & PenaltyBlockedToBlocked) {
            cost += 50.0f;
        }
        if (bits & PenaltyStreet) {
            cost += 5.0f;
        }
        return cost;
    }

private:
    // The five flags of FlagMask as five bits.
    static int compactKey(int pathFlags) { return (pathFlags & 0x07) | ((pathFlags & 0x60) >> 2); }
    Table& createTable(int pathFlags);
    void fill(Table& table, size_t index, int x, int y, int pathFlags);
    // The index of the cost in the table's list; false when the list is full.
    static bool costIndex(Table& table, float cost, std::uint8_t& index);

    const TileMap& m_map;
    std::array<std::unique_ptr<Table>, 32> m_tables;
    // The size of the map when the tables were made.
    std::int32_t m_width = 0;
    std::int32_t m_height = 0;
    // Records stamped with another value are stale; 0 is never current.
    std::uint32_t m_generation = 1;
    std::uint32_t m_changes = 0;
    // The tile of the last look-up with its coordinates (saves reading the tile again for the
    // steps out of it).
    const Tile* m_lastTile = nullptr;
    std::int32_t m_lastX = 0;
    std::int32_t m_lastY = 0;
};

} // namespace game::map::pathfinding

/*
 * Works out, for a tile, what its eight steps cost and which penalties they carry, and keeps the
 * answers until the map changes. A look-up comes in through get or locate; a missing table is made
 * by createTable, and a record whose stamp differs from the current generation is worked out again
 * by fill. Both forms of invalidate only make stamps stale, so the work is put off until the next
 * look-up. When the map's size has changed, the tables themselves are freed, and references to
 * them or their records must not be kept across that.
 */
#include "game/world/pathfinding/StepCostCache.h"

#include "game/world/Building.h"
#include "game/world/Coordinate.h"
#include "game/world/Tile.h"
#include "game/world/TileMap.h"

#include <algorithm>
#include <cstring>

namespace game::map::pathfinding {

namespace {

// Direction codes by (dx + 1) * 3 + (dy + 1).
constexpr int DirectionOf[9] = {0, 1, 2, 7, -1, 3, 6, 5, 4};

} // namespace

StepCostCache::StepCostCache(const TileMap& map) : m_map(map) {}

StepCostCache::~StepCostCache() = default;

StepCostCache::Table& StepCostCache::createTable(int pathFlags)
{
    // The stored size starts at 0 x 0, so the first table also passes through here; the record
    // count below needs the size this sets.
    if (m_width != m_map.getWidth() || m_height != m_map.getHeight()) {
        invalidate();
    }
    auto table = std::make_unique<Table>();
    const size_t count = static_cast<size_t>(m_width + 2) * static_cast<size_t>(m_height + 2);
    // Stamp 0 never equals the generation, so a new record is filled the first time it is asked
    // for.
    table->records.resize(count, Record{{}, {}, 0, 0, 0, 0});
    table->costs.reserve(256);
    // The cost of the steps that record none, so that every record's cost index names an entry.
    table->costs.push_back(0.0f);
    std::unique_ptr<Table>& slot = m_tables[static_cast<size_t>(compactKey(pathFlags))];
    slot = std::move(table);
    return *slot;
}

// The tile must lie on the map: its pointer is used without a null test.
void StepCostCache::fill(Table& table, size_t index, int x, int y, int pathFlags)
{
    Record& record = table.records[index];
    const Tile* from = m_map.getTile(x, y);
    const Building* fromBuilding = from->building;
    const bool fromBlocked = fromBuilding && !fromBuilding->isPassable(from, pathFlags);
    const bool streets = (pathFlags & PathFlags::UseStreets) != 0;
    for (int dx = -1; dx <= 1; ++dx) {
        for (int dy = -1; dy <= 1; ++dy) {
            // For example, dx = 1 and dy = 0 give entry 7, direction 5; the tile itself gives
            // entry 4, which is -1 and skipped.
            const int d = DirectionOf[(dx + 1) * 3 + dy + 1];
            if (d < 0) {
                continue;
            }
            const size_t slot = static_cast<size_t>(d);
            // Cleared before the map-edge test, so a neighbour off the map reads as refused and
            // nothing of an earlier fill remains.
            record.costIndex[slot] = 0;
            record.bits[slot] = 0;
            const int nx = x + dx;
            const int ny = y + dy;
            const Tile* to = m_map.getTile(nx, ny);
            if (!to) {
                continue;
            }
            std::uint8_t bits = 0;
            float cost = 0.0f;
            float destinationCost = 0.0f;
            const bool allowed = m_map.getStepCost(x, y, nx, ny, false, pathFlags, &cost);
            const bool allowedAsDestination =
                m_map.getStepCost(x, y, nx, ny, true, pathFlags, &destinationCost);
            if (allowed) {
                bits |= Allowed;
                if (!costIndex(table, cost, record.costIndex[slot])) {
                    bits |= NotRecorded;
                }
            }
            if (allowed != allowedAsDestination || (allowed && !(cost == destinationCost))) {
                bits |= DependsOnDestination;
                if (allowedAsDestination) {
                    bits |= AllowedAsDestination;
                    // Entries of earlier fills may linger here, but one is read only when both
                    // destination bits are set, and the fill that sets them has just written it.
                    table.destinationCosts[static_cast<std::uint32_t>(index * 8 + slot)] = destinationCost;
                }
            }
            const Building* toBuilding = to->building;
            const bool toBlocked = toBuilding && !toBuilding->isPassable(to, pathFlags);
            if (fromBlocked && !toBuilding && !fromBuilding->isEntranceStep(x, y, nx, ny)) {
                bits |= PenaltyLeaveOrEnter;
            }
            // Entering swaps the arguments, as the entrance test is asked from the building's
            // side. This case needs a start without a building and the one above a start with one,
            // so a step never gets the penalty twice.
            if (!fromBuilding && toBlocked && !toBuilding->isEntranceStep(nx, ny, x, y)) {
                bits |= PenaltyLeaveOrEnter;
            }
            if (fromBlocked && toBlocked) {
                bits |= PenaltyBlockedToBlocked;
            }
            if (streets && from->street && !from->hasStreetConnection(d)) {
                bits |= PenaltyStreet;
            }
            record.bits[slot] = bits;
        }
    }
    record.allowedLanes = 0;
    record.destinationLanes = 0;
    record.specialLanes = 0;
    // Lane 4, for example, is direction 3 (dx = 0, dy = 1) and has mask 0x10. A step can be in
    // both the destination and the special lanes, while a refused, recorded step is in neither
    // unless its answer differs onto a destination.
    for (int lane = 0; lane < 8; ++lane) {
        const std::uint8_t bits = record.bits[static_cast<size_t>(SearchOrder[lane])];
        const bool allowed = (bits & Allowed) != 0;
        const bool recorded = (bits & NotRecorded) == 0;
        const bool penalty = (bits & (PenaltyLeaveOrEnter | PenaltyBlockedToBlocked | PenaltyStreet)) != 0;
        const std::uint8_t bit = static_cast<std::uint8_t>(1u << lane);
        if (allowed && recorded && !penalty) {
            record.allowedLanes |= bit;
        }
        if ((bits & DependsOnDestination) != 0 && recorded) {
            record.destinationLanes |= bit;
        }
        if (!recorded || (allowed && penalty)) {
            record.specialLanes |= bit;
        }
    }
    record.stamp = m_generation;
}

bool StepCostCache::costIndex(Table& table, float cost, std::uint8_t& index)
{
    for (size_t i = 0; i < table.costs.size(); ++i) {
        // Compares the bytes, so a cost read back through its index is exactly the one the step
        // test gave.
        if (std::memcmp(&table.costs[i], &cost, sizeof cost) == 0) {
            index = static_cast<std::uint8_t>(i);
            return true;
        }
    }
    if (table.costs.size() >= 256) {
        return false;
    }
    index = static_cast<std::uint8_t>(table.costs.size());
    table.costs.push_back(cost);
    return true;
}

bool StepCostCache::locate(const Tile* from, const Tile* to, int pathFlags, const Record*& record,
                           int& direction)
{
    const int width = m_map.getWidth();
    const Tile* first = m_map.getTile(0, 0);
    // On a map two tiles wide, an offset of 1 could mean one column on or the next row and one
    // column back; from three on, each offset has one reading.
    if (!first || width < 3) {
        return false;
    }
    const std::ptrdiff_t count = static_cast<std::ptrdiff_t>(width) * m_map.getHeight();
    const std::ptrdiff_t index = from - first;
    const std::ptrdiff_t delta = to - from;
    if (index < 0 || index >= count || index + delta < 0 || index + delta >= count) {
        return false;
    }
    // With a width of 10, an offset of 9 gives dy = 1 and dx = -1, and -11 gives -1 for both; an
    // offset of 5 leaves dx = 5 and is turned down.
    const int dy = delta >= width - 1 ? 1 : (delta <= 1 - width ? -1 : 0);
    const std::ptrdiff_t dx = delta - static_cast<std::ptrdiff_t>(dy) * width;
    if (dx < -1 || dx > 1 || (dx == 0 && dy == 0)) {
        return false;
    }
    if (from != m_lastTile) {
        m_lastTile = from;
        m_lastX = from->x;
        m_lastY = from->y;
    }
    // Catches steps that wrap round a row's end: with a width of 10, offset 1 from column 9 is the
    // next row's first tile, not a neighbour.
    if (m_lastX + dx < 0 || m_lastX + dx >= width) {
        return false;
    }
    direction = DirectionOf[(dx + 1) * 3 + dy + 1];
    record = &get(m_lastX, m_lastY, pathFlags);
    return true;
}

void StepCostCache::invalidate()
{
    ++m_changes;
    m_lastTile = nullptr;
    if (m_width != m_map.getWidth() || m_height != m_map.getHeight()) {
        for (std::unique_ptr<Table>& table : m_tables) {
            table.reset();
        }
        m_lastTile = nullptr;
        m_width = m_map.getWidth();
        m_height = m_map.getHeight();
        // The generation may start over because no table, and so no old stamp, is left.
        m_generation = 1;
        return;
    }
    if (++m_generation == 0) {
        // After four billion changes: every stamp is cleared so that none can match again.
        for (std::unique_ptr<Table>& table : m_tables) {
            if (table) {
                for (Record& record : table->records) {
                    record.stamp = 0;
                }
            }
        }
        m_generation = 1;
    }
}

void StepCostCache::invalidate(int x, int y, int w, int h)
{
    ++m_changes;
    if (m_width != m_map.getWidth() || m_height != m_map.getHeight()) {
        invalidate();
        return;
    }
    // A step reads its own tile, its destination and, for a diagonal, the two tiles beside it:
    // all within one tile of the tile it starts from.
    const int x0 = std::max(0, x - 1);
    const int y0 = std::max(0, y - 1);
    // x + w is already one column past the rectangle: x = 5 and w = 2 cover columns 5 and 6, and
    // the records of 4 to 7 are dropped.
    const int x1 = std::min(m_width - 1, x + w);
    const int y1 = std::min(m_height - 1, y + h);
    for (std::unique_ptr<Table>& table : m_tables) {
        if (!table) {
            continue;
        }
        for (int ty = y0; ty <= y1; ++ty) {
            for (int tx = x0; tx <= x1; ++tx) {
                // Only the stamp goes; the cost list stays, since the records still current point
                // into it by index.
                table->records[indexOf(tx, ty)].stamp = 0;
            }
        }
    }
}

} // namespace game::map::pathfinding

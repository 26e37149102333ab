// Durability levels, decay and repair with their tickets, and the influence a building gives
// and needs.
#include "game/instance/GameInstance.h"
#include "game/world/Building.h"
#include "game/world/BuildingClass.h"
#include "game/world/BuildingTickets.h"
#include "game/world/Tile.h"
#include "game/world/TileMap.h"

#include <algorithm>
#include <cmath>

namespace game::map {

// Walks the thresholds from the last to the first and returns the position, counted from 1, of the
// first one that the durability strictly exceeds. This relies on the class listing them in
// ascending order. With thresholds 0.2 and 0.6, a durability of 0.7 gives 2, exactly 0.6 gives 1,
// and 0.1 gives 0. A class without thresholds yields 0 at any durability.
int Building::getDurabilityLevel() const
{
    const std::vector<float>& thresholds = m_class->getDurabilityLevels();
    for (size_t k = thresholds.size(); k >= 1; --k) {
        if (m_durability > thresholds[k - 1]) {
            return static_cast<int>(k);
        }
    }
    return 0;
}

// Lowers the durability, stopping at 0. Off the map the value still falls, but neither tickets nor
// listeners follow; onAddedToMap brings the tickets up to date later.
void Building::decay(float amount)
{
    if (m_class->getDecayRate() == 0.0f) {
        return;
    }
    // The level has to be taken before the durability changes, or no crossing of a threshold could
    // be noticed.
    const int oldLevel = getDurabilityLevel();
    m_durability = std::max(0.0f, m_durability - amount);
    const int newLevel = getDurabilityLevel();
    if (getMap() && newLevel != oldLevel) {
        applyDurabilityLevel(newLevel);
        tellListeners(
            [&](BuildingListener* listener) { listener->onDurabilityLevelChanged(oldLevel, newLevel); });
    }
}

// Unlike decay, this tells the listeners of a new level even off the map, and it leaves the
// tickets alone until the building is fully repaired.
void Building::repair(float amount, const std::string& reason)
{
    const int oldLevel = getDurabilityLevel();
    m_durability += amount;
    // Storing exactly 1.0 here is what lets the equality test below recognise a full repair: 0.9
    // plus 0.3 becomes 1.0, not 1.2.
    if (m_durability >= 1.0f) {
        m_durability = 1.0f;
    }
    const int newLevel = getDurabilityLevel();
    if (newLevel != oldLevel) {
        tellListeners(
            [&](BuildingListener* listener) { listener->onDurabilityLevelChanged(oldLevel, newLevel); });
    }
    GameInstance* game = getGame();
    if (m_durability == 1.0f && game) {
        TicketCenter* tickets = game->getTicketCenter();
        tickets->removeTicket(this, BuildingDecayTicket::getInstance());
        tickets->removeTicket(this, BuildingDecayDownTicket::getInstance());
        game->notifyBuildingRepaired(this, reason);
    }
}

// Level 0 swaps the decay ticket for the decay-down ticket, level 1 posts the decay ticket, and
// higher levels change nothing.
void Building::applyDurabilityLevel(int level)
{
    GameInstance* game = getGame();
    // Without thresholds getDurabilityLevel returns 0 even for a new building, so the check for an
    // empty list keeps such a building from getting the decay-down ticket.
    if (!game || m_class->getDecayRate() == 0.0f || m_class->getDurabilityLevels().empty()) {
        return;
    }
    TicketCenter* tickets = game->getTicketCenter();
    if (level == 0) {
        tickets->removeTicket(this, BuildingDecayTicket::getInstance());
        tickets->postTicket(this, BuildingDecayDownTicket::getInstance());
    } else if (level == 1) {
        tickets->postTicket(this, BuildingDecayTicket::getInstance());
    }
}

eco::ResourceList Building::getMissingRepairCosts() const
{
    eco::ResourceList missing;
    GameInstance* game = getGame();
    if (!game) {
        return missing;
    }
    for (const eco::ResourceAmount& cost : m_class->getRepairCosts(game)) {
        // Charges the missing share of each cost, cut to a whole number but at least 1. At
        // durability 0.75 a cost of 10 gives 2.5 and so 2, while a cost of 3 gives 0.75, cut to 0
        // and raised to 1.
        missing.add(cost.resource, std::max(1.0f, std::trunc((1.0f - m_durability) * cost.amount)));
    }
    return missing;
}

// Measures from the middle of this footprint to the tile and counts a tile exactly on the radius
// as inside. For a 2 by 2 building at (4, 4) and the tile (7, 4), dx is -2.5 and dy is 0.5, so the
// squared distance is 6.5: radius 3 reaches it, radius 2 does not.
bool Building::isTileInRadius(const Coordinate& tile, int radius) const
{
    const float dx = static_cast<float>(getWidth() - 1) * 0.5f + static_cast<float>(getTileX() - tile.x);
    const float dy = static_cast<float>(getHeight() - 1) * 0.5f + static_cast<float>(getTileY() - tile.y);
    const float r = static_cast<float>(radius);
    return r * r >= dx * dx + dy * dy;
}

// One tile within the radius is enough; an area with no width or height is never in range.
bool Building::isAreaInRadius(const Coordinate& origin, int width, int height, int radius) const
{
    for (int i = 0; i < width; ++i) {
        for (int j = 0; j < height; ++j) {
            if (isTileInRadius(Coordinate(origin.x + i, origin.y + j), radius)) {
                return true;
            }
        }
    }
    return false;
}

std::vector<Building*> Building::collectComplex()
{
    std::vector<Building*> complex;
    collectComplex(complex);
    return complex;
}

// Replaces the contents of the list with this building and the buildings of the same class joined
// to it edge to edge, directly or through one another. Off the map the result is this building
// alone.
void Building::collectComplex(std::vector<Building*>& complex)
{
    complex.assign(1, this);
    TileMap* map = getMap();
    if (!map) {
        return;
    }
    // Breadth first over the buildings found so far: the tiles that touch a footprint's edges.
    for (std::size_t next = 0; next < complex.size(); ++next) {
        const Building* current = complex[next];
        const int x0 = current->getTileX();
        const int y0 = current->getTileY();
        const int w = current->getWidth();
        const int h = current->getHeight();
        auto visit = [&](int x, int y) {
            const Tile* tile = map->getTile(x, y);
            Building* neighbour = tile ? tile->building : nullptr;
            // The list is both the queue and the record of what was found. Without the search for
            // duplicates, two neighbours would keep adding each other and the loop would never
            // end.
            if (neighbour && neighbour->getBuildingClass() == m_class &&
                std::find(complex.begin(), complex.end(), neighbour) == complex.end()) {
                complex.push_back(neighbour);
            }
        };
        // The corners are left out, so buildings that touch only diagonally are not joined. A 2 by
        // 1 building at (5, 5) looks at (5, 4), (6, 4), (5, 6), (6, 6), (4, 5) and (7, 5).
        for (int i = 0; i < w; ++i) {
            visit(x0 + i, y0 - 1);
            visit(x0 + i, y0 + h);
        }
        for (int j = 0; j < h; ++j) {
            visit(x0 - 1, y0 + j);
            visit(x0 + w, y0 + j);
        }
    }
}

bool Building::isInInfluenceRange(const MapObject* other) const
{
    // The cast drops the fraction, so a range of 4.9 reaches no further than 4.
    const int range = static_cast<int>(m_class->getInfluenceRange(getGame()));
    return isAreaInRadius(Coordinate(other->getTileX(), other->getTileY()), other->getWidth(),
                          other->getHeight(), range);
}

std::vector<Building*> Building::filterInInfluenceRange(const std::vector<Building*>& sources,
                                                        const std::vector<Building*>& candidates)
{
    std::vector<Building*> result;
    for (Building* candidate : candidates) {
        for (const Building* source : sources) {
            const int range = static_cast<int>(source->m_class->getInfluenceRange(source->getGame()));
            if (source->isAreaInRadius(Coordinate(candidate->getTileX(), candidate->getTileY()),
                                       candidate->getWidth(), candidate->getHeight(), range)) {
                result.push_back(candidate);
                // Stopping at the first source that reaches the candidate keeps it from being
                // listed once per source.
                break;
            }
        }
    }
    return result;
}

void Building::updateMissingInfluence()
{
    TileMap* map = getMap();
    GameInstance* game = map ? map->getGame() : nullptr;
    if (!game) {
        return;
    }
    const Coordinate origin(getTileX(), getTileY());
    for (const RequiredBuildingInfo& required : m_class->getRequiredInfluences()) {
        bool satisfied = false;
        for (const Building* provider : map->getBuildings()) {
            if (!provider->getBuildingClass()->isA(required.buildingClass)) {
                continue;
            }
            // The range that counts is the provider's, measured from the provider's middle to any
            // tile of this building.
            const int range = static_cast<int>(provider->m_class->getInfluenceRange(provider->getGame()));
            if (provider->isAreaInRadius(origin, getWidth(), getHeight(), range)) {
                satisfied = true;
                break;
            }
        }
        const std::shared_ptr<TicketInfo> ticket = BuildingMissingInfluenceTicket::getFor(&required);
        if (satisfied) {
            game->getTicketCenter()->removeTicket(this, ticket);
        } else {
            game->getTicketCenter()->postTicket(this, ticket);
        }
    }
}

// Compares classes only and ignores distance, so a match means that the influences need checking
// again, not that they are satisfied. A null object or one that is not a building fails the cast
// and gives false.
bool Building::isInfluenceProvider(const MapObject* other) const
{
    const auto* building = dynamic_cast<const Building*>(other);
    if (!building || m_class->getRequiredInfluences().empty()) {
        return false;
    }
    for (const RequiredBuildingInfo& required : m_class->getRequiredInfluences()) {
        if (building->getBuildingClass()->isA(required.buildingClass)) {
            return true;
        }
    }
    return false;
}

// The answer depends on the action, worker and visitor slot lists, so code that changes them must
// call the map's updateHearing afterwards, as addAction and load do.
int Building::getHearing() const
{
    int hearing = 0;
    if (m_class && !m_class->getRequiredInfluences().empty()) {
        hearing |= HearsAddedAndRemoved;
    }
    if (!m_actions.empty() || !m_workers.empty() || !m_visitorSlots.empty()) {
        hearing |= HearsReleased;
    }
    return hearing;
}

void Building::onObjectAdded(MapObject* other)
{
    if (isInfluenceProvider(other)) {
        updateMissingInfluence();
    }
}

void Building::onObjectRemoved(MapObject* other)
{
    // The new check scans the map's building list, so the removed object must already be gone from
    // it; otherwise it would still count as a provider.
    if (isInfluenceProvider(other)) {
        updateMissingInfluence();
    }
}

} // namespace game::map

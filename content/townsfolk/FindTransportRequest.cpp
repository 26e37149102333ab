#include "content/townsfolk/FindTransportRequest.h"

#include "game/eco/GlobalStock.h"
#include "game/eco/Resource.h"
#include "game/eco/Stock.h"
#include "game/instance/GameInstance.h"
#include "game/world/Building.h"
#include "game/world/ResourceSlot.h"
#include "game/world/TransportManager.h"
#include "game/world/Unit.h"

#include <array>

namespace varnholt {

using game::map::ResourceSlot;
using game::map::ResourceSlotInfo;

FindTransportRequest::FindTransportRequest(game::map::Unit* unit, int pathFlags)
    : FindResourceSlot(nullptr, ResourceSlotInfo::Output, pathFlags), m_unit(unit)
{
}

void FindTransportRequest::prepare()
{
    if (m_prepared) {
        return;
    }
    m_prepared = true;
    game::GameInstance* game = m_unit ? m_unit->getGame() : nullptr;
    game::map::TransportManager* transports = game ? game->getTransportManager() : nullptr;
    game::map::Building* workplace = m_unit ? m_unit->getWorkplace() : nullptr;
    if (!transports || !workplace) {
        return;
    }
    transports->sortPickupRequests();
    game::eco::GlobalStock* town = game->getGlobalStock();
    // The town's fill level once per resource: it sums the whole shared stockyard. Below 0: not
    // looked at yet; above 1: the town has no stock of it.
    std::array<float, 256> townFill;
    townFill.fill(-1.0f);
    std::set<const ResourceSlot*> urgent;
    for (ResourceSlot* request : transports->getPickupRequests()) {
        game::eco::Stock* stock = request->getStock();
        const game::eco::Resource* resource = stock->getResource();
        if (!workplace->findResourceSlot(resource, ResourceSlotInfo::Input)) {
            continue;
        }
        if (!stock->getReservations().empty()) {
            continue;
        }
        float& fill = townFill[resource ? resource->getIndex() : 0];
        if (fill < 0.0f) {
            game::eco::Stock* stored = town && resource ? town->getStock(resource) : nullptr;
            fill = stored ? stored->getFillLevel() : 2.0f;
        }
        if (fill >= 1.0f) {
            continue;
        }
        if (stock->getFillLevel() >= 1.0f) {
            urgent.insert(request);
        }
        m_candidates.insert(request);
    }
    if (!urgent.empty()) {
        m_candidates.swap(urgent);
    }
}

int FindTransportRequest::evaluate(const game::map::Tile* tile, game::map::pathfinding::GoalArea* area)
{
    const int answer = FindResourceSlot::evaluate(tile, area);
    if (game::map::GoalAnswer::isGoal(answer) && area && area->target) {
        // The target is a slot of the building on the tile, alive while the worker holds the map.
        const auto* slot = static_cast<const ResourceSlot*>(area->target);
        area->extraCost += (1.0f - slot->getStock()->getFillLevel()) * 150.0f;
    }
    return answer;
}

std::string FindTransportRequest::getDebugText() const
{
    return "FindTransportRequest";
}

bool FindTransportRequest::acceptsSlot(const ResourceSlot* slot) const
{
    // Compared by address only: a candidate may have gone since it was gathered.
    return m_candidates.count(slot) != 0;
}

} // namespace varnholt

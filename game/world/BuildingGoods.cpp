// The building's resource slots, harvest rules, actions and the map hooks that concern them.
#include "game/eco/GlobalStock.h"
#include "game/eco/Resource.h"
#include "game/eco/Stock.h"
#include "game/instance/GameInstance.h"
#include "game/world/Building.h"
#include "game/world/BuildingAction.h"
#include "game/world/BuildingClass.h"
#include "game/world/RandomSource.h"
#include "game/world/ResourceSlot.h"
#include "game/world/TileMap.h"
#include "game/world/TransportManager.h"

#include <cmath>

namespace game::map {

float Building::getCapacity()
{
    GameInstance* game = getGame();
    return getMap() ? m_class->getStockyardCapacity(game) : 0.0f;
}

// Returns the first slot whose resource has the same index and whose flags share at least one bit
// with the mask. A mask of 0 therefore matches nothing, and neither does a null resource.
ResourceSlot* Building::findResourceSlot(const eco::Resource* resource, std::uint32_t flagMask) const
{
    for (ResourceSlot* slot : m_resourceSlots) {
        const ResourceSlotInfo* definition = slot->getDefinition();
        if (definition->resource && resource && definition->resource->getIndex() == resource->getIndex() &&
            (definition->flags & flagMask) != 0) {
            return slot;
        }
    }
    return nullptr;
}

ResourceSlot* Building::findResourceSlotByName(const std::string& name) const
{
    for (ResourceSlot* slot : m_resourceSlots) {
        if (slot->getDefinition()->name == name) {
            return slot;
        }
    }
    return nullptr;
}

float Building::getAverageFill() const
{
    if (m_resourceSlots.empty()) {
        return 0.0f;
    }
    float sum = 0.0f;
    for (const ResourceSlot* slot : m_resourceSlots) {
        sum += slot->getStock()->getFillLevel();
    }
    // Each slot weighs the same whatever its size: fill levels of 1.0 and 0.5 average 0.75.
    return sum / static_cast<float>(m_resourceSlots.size());
}

float Building::getConstructionProgress() const
{
    float sum = 0.0f;
    int count = 0;
    for (const ResourceSlot* slot : m_resourceSlots) {
        if (slot->getDefinition()->hasFlag(ResourceSlotInfo::ConstructionMaterial)) {
            sum += slot->getStock()->getFillLevel();
            ++count;
        }
    }
    // With no construction material slots there is nothing to wait for, so the progress counts as
    // complete; this also avoids dividing by zero.
    return count == 0 ? 1.0f : sum / static_cast<float>(count);
}

bool Building::hasUnfilledRegrowSlot() const
{
    for (const ResourceSlot* slot : m_resourceSlots) {
        if (slot->getStock()->getFillLevel() < 1.0f && slot->getDefinition()->regrow > 0.0f) {
            return true;
        }
    }
    return false;
}

// A class that can regrow only has its disabled building moved to the regrow state. Otherwise the
// building is emptied and disabled, unless goods are reserved to leave it or the draw for grouped
// slots fails.
void Building::updateHarvestResource(float dt)
{
    if (m_class->canRegrow(this)) {
        if (m_state == StateDisabled) {
            setState(StateRegrow);
        }
        return;
    }
    if (m_state == StateDisabled) {
        return;
    }
    bool grouped = false;
    for (const ResourceSlot* slot : m_resourceSlots) {
        // Nobody may be about to take goods out.
        float outgoing = 0.0f;
        for (const eco::StockReservation* reservation : slot->getStock()->getReservations()) {
            if (reservation->isOutgoingFrom(slot->getStock())) {
                outgoing += reservation->getReservedAmount();
            }
        }
        if (outgoing > 0.0f) {
            return;
        }
        grouped = grouped || slot->getDefinition()->hasFlag(ResourceSlotInfo::RespawnAsGroup);
    }
    if (grouped) {
        // The draw lies between 0 and 1, so the test below passes with a chance of about dt / 10:
        // a dt of 0.5 succeeds roughly one time in twenty. Without a grouped slot there is no draw
        // and the building is disabled at once.
        const float u = static_cast<float>(static_cast<double>(nextRandomUInt32()) / 4294967296.0);
        if (!(dt > 10.0f * u)) {
            return;
        }
    }
    for (ResourceSlot* slot : m_resourceSlots) {
        slot->getStock()->setClamped(0.0f);
    }
    setState(StateDisabled);
}

void Building::regrow(float dt)
{
    // Looping over a copy keeps the iteration valid even if adding stock leads to a change of
    // m_resourceSlots.
    const std::vector<ResourceSlot*> slots = m_resourceSlots;
    for (ResourceSlot* slot : slots) {
        // The rate is per hundred units of dt: a regrow of 20 with a dt of 0.5 adds 0.1.
        slot->getStock()->add(slot->getDefinition()->regrow * dt / 100.0f);
    }
    // Every slot must be full before the building turns idle, including slots whose own regrow is
    // 0.
    for (const ResourceSlot* slot : m_resourceSlots) {
        if (slot->getStock()->getFillLevel() < 1.0f) {
            return;
        }
    }
    setState(StateIdle);
}

// Off the map the action is started but not attached; onAddedToMap attaches it later. The hearing
// is refreshed because a first action makes the building listen for released objects.
void Building::addAction(BuildingAction* action)
{
    m_actions.push_back(action);
    action->start();
    if (TileMap* map = getMap()) {
        map->updateHearing(this);
        action->attachToMap(map);
    }
}

void Building::onAddedToMap(TileMap* map)
{
    if (map && map->getGame()) {
        attachGame(map->getGame());
    }
    TransportManager* transports = map && map->getGame() ? map->getGame()->getTransportManager() : nullptr;
    const std::vector<ResourceSlot*> slots = m_resourceSlots;
    for (ResourceSlot* slot : slots) {
        if (transports && slot->getDefinition()->isOutputOnly()) {
            // An infinite stock never asks for a pickup, and a slot whose goods are all reserved
            // has its request cancelled.
            if (slot->getUnreservedAmount() > 0.0f && std::isfinite(slot->getStock()->getAmount())) {
                transports->requestPickup(slot);
            } else {
                transports->cancelPickup(slot);
            }
        }
        slot->updateStockFullTicket();
    }
    for (BuildingAction* action : std::vector<BuildingAction*>(m_actions)) {
        action->attachToMap(map);
    }
    updateMissingInfluence();
    // Durability may have fallen off the map without any ticket, so the current level is applied
    // here even though no threshold is being crossed now.
    if (m_class->getDecayRate() > 0.0f) {
        applyDurabilityLevel(getDurabilityLevel());
    }
}

void Building::onRemovedFromMap(TileMap* map)
{
    GameInstance* game = map ? map->getGame() : nullptr;
    if (game) {
        for (ResourceSlot* slot : m_resourceSlots) {
            game->getTransportManager()->cancelPickup(slot);
        }
        if (eco::GlobalStock* globalStock = game->getGlobalStock()) {
            eco::Stockyard* stockyard = globalStock->getStockyard().get();
            // The building must leave the providers before the capacity is worked out again, or
            // its share would still be counted.
            stockyard->removeProvider(this);
            stockyard->updateCapacity();
        }
    }
    for (BuildingAction* action : std::vector<BuildingAction*>(m_actions)) {
        // A null map tells each action that it is detached; the actions stay in the list and are
        // attached again by onAddedToMap.
        action->attachToMap(nullptr);
    }
}

void Building::attachGame(GameInstance* game)
{
    // Runs before onAddedToMap requests pickups, so the capacities are already refreshed by then.
    for (ResourceSlot* slot : m_resourceSlots) {
        slot->getStock()->getStockyard()->updateCapacity();
    }
    updateMissingInfluence();
}

} // namespace game::map

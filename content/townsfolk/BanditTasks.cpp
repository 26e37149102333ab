/*
 * Picks a building that a bandit may raid, reserves and carries off goods there, and walks the
 * bandit off the map at the end. The raid task keeps the target and reports win or loss to the
 * bandit's controller. The loot task adds one reservation: it is made on joining the raid,
 * completed on a win, released on a loss, and used only while the unit still holds that same
 * reservation. Saving and loading run the base task first, then a loot record that exists only in
 * phase Joined, so both sides must keep the same phase test and field order.
 */
#include "content/townsfolk/BanditTasks.h"

#include "content/townsfolk/BanditController.h"
#include "content/townsfolk/BanditEvent.h"
#include "content/townsfolk/RaidAction.h"
#include "game/eco/Resource.h"
#include "game/eco/Stock.h"
#include "game/instance/GameInstance.h"
#include "game/world/Building.h"
#include "game/world/BuildingClass.h"
#include "game/world/RandomSource.h"
#include "game/world/ResourceSlot.h"
#include "game/world/TileMap.h"
#include "game/world/TileMapSerializing.h"
#include "game/world/TransportManager.h"
#include "game/world/Unit.h"
#include "game/world/VisitorSlot.h"
#include "platform/chunks/DataChunk.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace varnholt {

using game::map::Building;
using game::map::ResourceSlot;
using game::map::TransportReservation;
using game::map::Unit;

namespace {

// As the highest 16-bit value, it also fails the check against the slot count in read, so a record
// without loot needs no test of its own there.
constexpr std::uint16_t NoSlot = 0xFFFF;

// Built on first use, so the hook can be installed from another file's static initialiser whatever
// the order of initialisation.
LootShownHook& lootShownHook()
{
    static LootShownHook hook;
    return hook;
}

// The stock is not tested for null, so a slot with lootable flags must have one. The test takes
// the stock's amount, not its unreserved amount, so a slot can pass here and still leave
// prepareLoot nothing to reserve.
bool isLootable(const ResourceSlot* slot)
{
    return slot->getDefinition() &&
           (slot->getDefinition()->flags & BanditLootBuildingTask::LootSlotFlags) != 0 &&
           slot->getStock()->getAmount() >= BanditLootBuildingTask::LootMinimum;
}

} // namespace

// An empty hook is allowed: onWon tests it before the call and then shows nothing.
void setLootShownHook(LootShownHook hook)
{
    lootShownHook() = std::move(hook);
}

// ---- Raid ----

BanditRaidTask::BanditRaidTask(std::string serialTypeName, Unit* unit, int kind)
    : RaidTask(std::move(serialTypeName), unit, nullptr, kind)
{
    setWorkTime(WorkTime);
}

// The target is fixed here, so this task needs no draw by chooseTargetBuilding.
BanditRaidTask::BanditRaidTask(Unit* unit, int kind, Building* target, game::map::VisitorSlot* slot)
    : BanditRaidTask(TypeName, unit, kind)
{
    m_targetBuilding = target;
    m_targetSlot = slot;
}

BanditController* BanditRaidTask::controller() const
{
    return BanditController::of(getUnit());
}

bool BanditRaidTask::chooseTargetBuilding()
{
    game::map::TileMap* map = getUnit() ? getUnit()->getMap() : nullptr;
    if (!map) {
        return false;
    }
    // canStartRaid is virtual, so the loot task narrows this same search to buildings with goods.
    const std::vector<Building*> candidates =
        map->findBuildings([this](Building* building) { return canStartRaid(building); });
    if (candidates.empty()) {
        return false;
    }
    // The empty case has returned above, so the modulo never divides by zero. With 7 candidates a
    // draw of 23 gives index 2.
    Building* target = candidates[static_cast<std::size_t>(std::rand()) % candidates.size()];
    m_targetBuilding = target;
    m_targetSlot = target->chooseVisitorSlot(std::string("bandit"));
    return true;
}

bool BanditRaidTask::canStartRaid(Building* building) const
{
    if (!building) {
        return false;
    }
    // A building without a raid passes this step, as the bandit can start one; accepts is asked
    // only about a raid that already exists.
    if (RaidAction* raid = RaidAction::findRaidAction(building)) {
        if (!accepts(building, raid)) {
            return false;
        }
    }
    const BanditController* bandit = controller();
    if (bandit && !bandit->getTargetFilter().empty()) {
        const std::string& filter = bandit->getTargetFilter();
        // The filter may hold either a building's name or a class id, and one match is enough.
        if (building->getName() != filter && building->getBuildingClass()->getId() != filter) {
            return false;
        }
    }
    return BanditEvent::isRaidTargetFor(m_kind, building);
}

bool BanditRaidTask::accepts(Building*, RaidAction* raid) const
{
    return raid && raid->getKind() == m_kind;
}

void BanditRaidTask::onWon()
{
    if (BanditController* bandit = controller()) {
        bandit->setBanditState(getUnit(), BanditController::RaidWon);
    }
}

void BanditRaidTask::onLost()
{
    // The knock-out puts the bandit in state 2.
    if (BanditController* bandit = controller()) {
        bandit->onRaidHook(getUnit());
    }
}

void BanditRaidTask::read(game::DataChunk& chunk, game::map::TileMapDeSerializingContext& context)
{
    RaidTask::read(chunk, context);
    relinkRaid();
}

// ---- Loot ----

BanditLootBuildingTask::BanditLootBuildingTask(Unit* unit)
    : BanditRaidTask(TypeName, unit, BanditController::IntentionLoot)
{
}

// Used both when a target is drawn and when a raid is to be joined, so goods taken in the meantime
// rule the building out.
bool BanditLootBuildingTask::hasLoot(const Building* building)
{
    if (!building) {
        return false;
    }
    const std::vector<ResourceSlot*>& slots = building->getResourceSlots();
    return std::any_of(slots.begin(), slots.end(), isLootable);
}

bool BanditLootBuildingTask::canStartRaid(Building* building) const
{
    return BanditRaidTask::canStartRaid(building) && hasLoot(building);
}

bool BanditLootBuildingTask::accepts(Building* building, RaidAction* raid) const
{
    return BanditRaidTask::accepts(building, raid) && hasLoot(building);
}

// The result may be null, for instance when the goods are all reserved; the task then stays in the
// raid with nothing to carry off.
void BanditLootBuildingTask::onJoined(Building* building, RaidAction*, int)
{
    m_loot = prepareLoot(building);
}

// Compares m_loot with the unit's present reservation and never follows the pointer, so a
// reservation the unit has since given up yields null instead of a stale access.
TransportReservation* BanditLootBuildingTask::heldLoot() const
{
    return m_loot && getUnit() && getUnit()->getReservation() == m_loot ? m_loot : nullptr;
}

// Goes through heldLoot so that another reservation the unit may have taken since is left alone.
// The pointer is cleared in both cases.
void BanditLootBuildingTask::releaseLoot()
{
    if (heldLoot()) {
        getUnit()->releaseReservation();
    }
    m_loot = nullptr;
}

void BanditLootBuildingTask::onWon()
{
    if (TransportReservation* loot = heldLoot()) {
        Building* building = loot->getSource() ? loot->getSource()->getBuilding() : nullptr;
        // Must come before complete, because the hook needs the reservation's resource and amount
        // while it is still open.
        if (building && lootShownHook()) {
            lootShownHook()(building, loot->getResource(), loot->getAmount());
        }
        loot->getManager()->complete(loot);
    }
    m_loot = nullptr;
    BanditRaidTask::onWon();
}

void BanditLootBuildingTask::onLost()
{
    // The goods are given back before the base call passes the unit to the controller's knock-out
    // handling.
    releaseLoot();
    BanditRaidTask::onLost();
}

// Only returns the reservation; onJoined stores it in m_loot, which heldLoot later compares with
// the unit's own.
TransportReservation* BanditLootBuildingTask::prepareLoot(Building* building)
{
    Unit* unit = getUnit();
    game::GameInstance* game = unit ? unit->getGame() : nullptr;
    game::map::TransportManager* transport = game ? game->getTransportManager() : nullptr;
    if (!building || !transport) {
        return nullptr;
    }
    std::vector<ResourceSlot*> candidates;
    for (ResourceSlot* slot : building->getResourceSlots()) {
        if (isLootable(slot)) {
            candidates.push_back(slot);
        }
    }
    if (candidates.empty()) {
        return nullptr;
    }
    const BanditController* bandit = controller();
    const game::eco::Resource* preferred = bandit ? bandit->getPreferredLoot() : nullptr;
    ResourceSlot* slot = nullptr;
    // The loop has no break, so the last match wins: with the preferred resource in candidates 1
    // and 3, slot 3 is taken. Without a match the slot stays null and is drawn below.
    if (preferred) {
        for (ResourceSlot* candidate : candidates) {
            if (candidate->getStock()->getResource() == preferred) {
                slot = candidate;
            }
        }
    }
    if (!slot) {
        slot = game::randomElement(candidates);
    }
    float amount = 0.0f;
    if (bandit && bandit->getLootAmount() > 0) {
        amount = static_cast<float>(bandit->getLootAmount());
    } else {
        // The draw is scaled to 0..1 and gives 10 plus a whole number up to 50: r = 0.5 gives 35.
        // The full 60 comes up only for the highest possible draw.
        const double r = static_cast<double>(game::map::nextRandomUInt32()) / 4294967295.0;
        amount = static_cast<float>(static_cast<double>(LootMinimum) +
                                    std::floor(r * (LootMaximum - static_cast<double>(LootMinimum))));
    }
    // A preset amount too takes no more than the goods nobody else reserved.
    amount = std::max(0.0f, std::min(amount, slot->getUnreservedAmount()));
    // Reached when others have reserved the whole slot; an empty reservation is never made.
    if (amount <= 0.0f) {
        return nullptr;
    }
    return transport->reserveOutgoing(amount, slot, unit);
}

void BanditLootBuildingTask::write(game::DataChunk& chunk, game::map::TileMapSerializingContext& context)
{
    BanditRaidTask::write(chunk, context);
    if (m_raidPhase != Joined) {
        return;
    }
    // Without held loot the fields are still written, as zeros and NoSlot, so that a Joined record
    // has the same length with or without goods.
    const TransportReservation* loot = heldLoot();
    const ResourceSlot* slot = loot ? loot->getSource() : nullptr;
    const Building* building = slot ? slot->getBuilding() : nullptr;
    std::uint16_t index = NoSlot;
    if (building) {
        const std::vector<ResourceSlot*>& slots = building->getResourceSlots();
        const auto it = std::find(slots.begin(), slots.end(), slot);
        if (it != slots.end()) {
            index = static_cast<std::uint16_t>(it - slots.begin());
        }
    }
    const game::eco::Resource* resource = loot ? loot->getResource() : nullptr;
    chunk.write8(resource ? resource->getIndex() : std::uint8_t(0));
    chunk.write32(loot ? loot->getAmount() : 0.0f);
    chunk.write16(context.getReference(building));
    chunk.write16(index);
}

void BanditLootBuildingTask::read(game::DataChunk& chunk, game::map::TileMapDeSerializingContext& context)
{
    BanditRaidTask::read(chunk, context);
    m_loot = nullptr;
    // Has to match the phase test in write, or the chunk is read out of step.
    if (m_raidPhase != Joined) {
        return;
    }
    std::uint8_t resourceIndex = 0;
    float amount = 0.0f;
    std::uint16_t slotIndex = NoSlot;
    // All four fields are read before any is checked, so the chunk stands at the right place even
    // when the loot is dropped.
    chunk.read8(resourceIndex);
    chunk.read32(amount);
    Building* building = game::map::readBuildingRef(chunk, context);
    chunk.read16(slotIndex);
    const game::eco::Resource* resource = game::eco::Resource::findByIndex(resourceIndex);
    game::GameInstance* game = context.getGame();
    game::map::TransportManager* transport = game ? game->getTransportManager() : nullptr;
    // The finite test is needed beside the sign test, since a NaN amount compares false with 0 and
    // would get through.
    if (!building || !resource || !transport || slotIndex >= building->getResourceSlots().size() ||
        !std::isfinite(amount) || amount <= 0.0f || !getUnit()) {
        return;
    }
    ResourceSlot* slot = building->getResourceSlots()[slotIndex];
    // If the building's slots have changed since saving, the index may point at other goods; the
    // loot is then dropped, not swapped.
    if (slot->getStock()->getResource() != resource) {
        return;
    }
    m_loot = transport->reserveOutgoing(amount, slot, getUnit());
}

// ---- Flight ----

BanditFleeTask::BanditFleeTask(Unit* unit, int x, int y) : WalkToTask(TypeName, unit, x, y) {}

// Once the unit has left the map, m_left decides the answer, so it is Done whatever the walk
// returned.
int BanditFleeTask::update(float dt)
{
    const int answer = WalkToTask::update(dt);
    if (m_left) {
        return Done;
    }
    return m_phase == PhaseFailed ? Failed : answer;
}

void BanditFleeTask::onArrived()
{
    Unit* unit = getUnit();
    game::map::TileMap* map = unit->getMap();
    // Without a map m_left stays false, and update goes on answering with the walk's own result.
    if (!map) {
        return;
    }
    // The unit stays valid until the map's next update deletes it; its task loop stops
    // touching it once it is off the map.
    map->releaseLater(unit);
    map->removeObject(unit);
    m_left = true;
}

} // namespace varnholt

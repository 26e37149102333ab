/*
 * Plays out a raid on a building as a state machine. Units are announced and then join one of two
 * parties; arrivals and update lead from waiting to raiding, or through a battle of alternating
 * strikes, to success, defeat or cancellation. During play the state changes through changeState,
 * which runs the outcome's handler first, then informs the effect, then the tickets. A handler may
 * take the building off the map, so an outcome holds on to its game and map separately.
 * attachToMap provides map, game and effect, and detach gives them up again.
 */
#include "content/townsfolk/RaidAction.h"

#include "content/townsfolk/FireAction.h"
#include "content/townsfolk/RaidFx.h"
#include "content/townsfolk/RaidTask.h"
#include "content/townsfolk/RaidTickets.h"
#include "game/eco/SaveChunkReading.h"
#include "game/instance/ModifierSet.h"
#include "game/instance/VarnholtGameInstance.h"
#include "game/quests/EventHandler.h"
#include "game/world/Building.h"
#include "game/world/BuildingClass.h"
#include "game/world/BuildingsPerClassCache.h"
#include "game/world/RandomSource.h"
#include "game/world/TileMap.h"
#include "game/world/TileMapSerializing.h"
#include "game/world/Unit.h"
#include "platform/chunks/DataChunk.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace varnholt {

namespace {

// Saved states 0 to 10 are accepted; read turns anything else into Cancelled.
constexpr std::uint32_t RaidStates = 11;

// A fresh draw of the shared generator in [0, 1].
double drawRaidFraction()
{
    // The divisor is 2^32 - 1, so the highest draw gives exactly 1. Code that turns a draw into an
    // index therefore has to cap the result.
    return static_cast<double>(game::map::nextRandomUInt32()) / 4294967295.0;
}

// 1 to 6.
int rollDie()
{
    // A draw of 0.5 gives floor(3.0) = 3 and so a 4. A draw of exactly 1 would make a 7 without
    // the cap at 5.
    return 1 + std::min(5, static_cast<int>(std::floor(6.0 * drawRaidFraction())));
}

// Without a game or a modifier set the value is 1, which leaves a scaled quantity as it is.
float modifierValue(game::GameInstance* game, const char* name)
{
    return game && game->getModifiers() ? game->getModifiers()->getValue(name) : 1.0f;
}

// Relies on the outcomes forming one unbroken range of state values, from Succeeded to Cancelled.
bool isOutcome(int state)
{
    return state >= RaidAction::Succeeded && state <= RaidAction::Cancelled;
}

void writeUnits(game::DataChunk& chunk, game::map::TileMapSerializingContext& context,
                const std::set<game::map::Unit*>& units)
{
    // In the order of the references, not of the addresses: the same raid saves the same bytes
    // however its units lie in memory.
    std::vector<std::uint16_t> references;
    references.reserve(units.size());
    for (game::map::Unit* unit : units) {
        references.push_back(context.getReference(unit));
    }
    std::sort(references.begin(), references.end());
    chunk.write32(static_cast<std::int32_t>(references.size()));
    for (std::uint16_t reference : references) {
        chunk.write16(reference);
    }
}

// False when the count cannot be right; the chunk then reads as damaged.
bool readUnits(game::DataChunk& chunk, game::map::TileMapDeSerializingContext& context,
               std::set<game::map::Unit*>& units)
{
    std::int32_t count = 0;
    chunk.read32(count);
    // Each reference takes 2 bytes, so a count of 1000 needs 2000 more bytes in the chunk.
    // Checking first keeps a damaged count from driving the loop billions of times.
    if (count < 0 || !game::eco::payloadHolds(chunk, static_cast<std::size_t>(count), 2)) {
        return false;
    }
    for (std::int32_t i = 0; i < count; ++i) {
        // References that lead to no unit are dropped, so the set may end up smaller than the
        // count.
        if (game::map::Unit* unit = game::map::readUnitRef(chunk, context)) {
            units.insert(unit);
        }
    }
    return true;
}

// Runs every read of the chunk past its end, so that its owner sees the damage.
void markDamaged(game::DataChunk& chunk)
{
    while (!game::eco::payloadReadFailed(chunk)) {
        std::uint8_t byte = 0;
        chunk.read8(byte);
    }
}

} // namespace

RaidAction::RaidAction() : RaidAction(TypeName, KindNone, nullptr) {}

RaidAction::RaidAction(int kind, game::map::Building* building) : RaidAction(TypeName, kind, building) {}

RaidAction::RaidAction(std::string serialTypeName, int kind, game::map::Building* building)
    : BuildingAction(std::move(serialTypeName)), m_kind(kind)
{
    setBuilding(building);
}

RaidAction::~RaidAction()
{
    // Otherwise the map would keep a listener pointer to a raid that no longer exists.
    detach();
}

RaidAction* RaidAction::findRaidAction(const game::map::Building* building)
{
    if (!building) {
        return nullptr;
    }
    for (game::map::BuildingAction* action : building->getActions()) {
        if (auto* raid = dynamic_cast<RaidAction*>(action)) {
            return raid;
        }
    }
    return nullptr;
}

bool RaidAction::admitsTask(game::map::UnitTask* task)
{
    // A null task fails the cast as well, so nothing but raid tasks is let in as long as this
    // action is on the building.
    return dynamic_cast<RaidTask*>(task) != nullptr;
}

void RaidAction::attachToMap(game::map::TileMap* map)
{
    if (!map) {
        detach();
        return;
    }
    // Moving to another map first takes the listener, the ticket and the effect away from the old
    // one.
    if (m_map && m_map != map) {
        detach();
    }
    m_map = map;
    m_game = dynamic_cast<VarnholtGameInstance*>(map->getGame());
    // Attaching to the same map again must not register the raid a second time.
    if (!map->hasListener(this)) {
        map->addListener(this);
    }
    pickGate();
    computeDuration();
    if (!m_fx) {
        // A new effect shows the raid as it stands at once (a loaded battle shows its fight).
        m_fx.reset(makeRaidFx(this));
        if (m_fx) {
            m_fx->setProgress(m_progress);
            m_fx->refresh();
            m_fx->setState(m_state);
        }
    }
    // Tickets are not part of the saved record, so a raid loaded while raiding or at the start of
    // a battle gets its notice back here.
    onStateChanged(m_state);
}

void RaidAction::detach()
{
    withdrawHeldTicket();
    m_fx.reset();
    if (m_map && m_map->hasListener(this)) {
        m_map->removeListener(this);
    }
    m_map = nullptr;
    m_game = nullptr;
}

game::TicketCenter* RaidAction::tickets() const
{
    // While an outcome is handled the raid may already be detached; m_outcomeGame still leads to
    // the ticket centre then.
    VarnholtGameInstance* game = m_game ? m_game : m_outcomeGame;
    return game ? game->getTicketCenter() : nullptr;
}

void RaidAction::postHeldTicket(const std::shared_ptr<game::TicketInfo>& ticket)
{
    // At most one ticket is held. The former one goes even if there is no centre or building for
    // the new one.
    withdrawHeldTicket();
    game::TicketCenter* centre = tickets();
    if (centre && getBuilding()) {
        m_heldTicket = centre->postTicket(getBuilding(), ticket);
    }
}

void RaidAction::withdrawHeldTicket()
{
    // The entry carries its own centre, so it can be withdrawn without asking m_game.
    if (m_heldTicket.centre && m_heldTicket.ticket) {
        m_heldTicket.centre->removeEntry(m_heldTicket);
    }
    m_heldTicket = game::TicketEntry();
}

void RaidAction::refreshFx()
{
    if (m_fx) {
        m_fx->refresh();
    }
}

game::map::Coordinate RaidAction::getGateTile() const
{
    const game::map::Building* building = getBuilding();
    if (!building) {
        return {};
    }
    // The offsets count back from the corner with the highest x and y. A 3 by 3 building at (10,
    // 20) with offsets 1 and 0 has its gate at (11, 22).
    return {building->getTileX() + building->getWidth() - 1 - m_gateA,
            building->getTileY() + building->getHeight() - 1 - m_gateB};
}

void RaidAction::pickGate()
{
    m_gateA = 0;
    m_gateB = 0;
    const game::map::Building* building = getBuilding();
    if (!building) {
        return;
    }
    const int x = building->getTileX();
    const int y = building->getTileY();
    const int w = building->getWidth();
    const int h = building->getHeight();
    // Follows both outer edges away from the far corner. A match does not end the loop, so the
    // entrance farthest from the corner wins, and with no entrance the corner itself remains. A 3
    // by 2 building is tested at i = 0 only.
    for (int i = 0; i <= std::min(w, h) - 2; ++i) {
        std::vector<std::pair<int, int>> candidates;
        if (building->isEntranceStep(x + w - 1 - i, y + h - 1, x + w - 1 - i, y + h)) {
            candidates.emplace_back(i, 0);
        }
        if (building->isEntranceStep(x + w - 1, y + h - 1 - i, x + w, y + h - 1 - i)) {
            candidates.emplace_back(0, i);
        }
        if (candidates.size() == 1) {
            std::tie(m_gateA, m_gateB) = candidates.front();
        } else if (candidates.size() == 2) {
            // Both edges have an entrance at this distance, so a draw decides; the cap covers a
            // draw of exactly 1, which would give index 2.
            const std::size_t index =
                std::min<std::size_t>(1, static_cast<std::size_t>(drawRaidFraction() * 2.0));
            std::tie(m_gateA, m_gateB) = candidates[index];
        }
    }
}

void RaidAction::computeDuration()
{
    const float value = modifierValue(m_game, "mod_event_bandit_raid_time");
    m_duration = value * RaidTime;
    const game::map::Building* building = getBuilding();
    const game::map::BuildingClass* buildingClass = building ? building->getBuildingClass() : nullptr;
    const game::map::BuildingClass* camp = getRaidBuildingClasses().banditcamp;
    // When no camp class is registered, the base id decides whether the longer or shorter
    // CampRaidTime replaces RaidTime.
    if (buildingClass &&
        (camp ? buildingClass->isA(camp) : buildingClass->getBaseId() == "building_banditcamp")) {
        m_duration = value * CampRaidTime;
    }
}

game::map::Coordinate RaidAction::pickDropTile(game::map::Unit* unit)
{
    game::map::TileMap* map = m_map;
    // The pool is filled from the 5 by 5 square around the gate whenever it is empty. A tile
    // leaves it once handed out, so units land on different tiles until the pool is used up.
    if (m_dropTiles.empty() && map) {
        const game::map::Coordinate gate = getGateTile();
        for (int dx = -2; dx <= 2; ++dx) {
            for (int dy = -2; dy <= 2; ++dy) {
                const int tx = gate.x + dx;
                const int ty = gate.y + dy;
                const game::map::Tile* tile = map->getTile(tx, ty);
                if (!tile || !map->isInPlayArea(tx, ty) || !tile->isWalkableGround()) {
                    continue;
                }
                // A tile under a building counts only if that building's class is flagged
                // Walkable.
                if (!tile->building ||
                    tile->building->getBuildingClass()->hasFlag(game::map::BuildingClass::Walkable)) {
                    m_dropTiles.insert({tx, ty});
                }
            }
        }
    }
    if (m_dropTiles.empty()) {
        // With no usable tile, or without a map, the unit goes down where it stands.
        return {unit->getTileX(), unit->getTileY()};
    }
    // With 8 tiles a draw of 0.5 takes index 4; a draw of exactly 1 would give 8, one past the
    // end, without the cap.
    const std::size_t index =
        std::min(m_dropTiles.size() - 1,
                 static_cast<std::size_t>(drawRaidFraction() * static_cast<double>(m_dropTiles.size())));
    auto it = std::next(m_dropTiles.begin(), static_cast<std::ptrdiff_t>(index));
    const game::map::Coordinate tile(it->first, it->second);
    m_dropTiles.erase(it);
    return tile;
}

bool RaidAction::isCoveredByWatchtower()
{
    const game::map::BuildingClass* towerClass = getRaidBuildingClasses().guardtower;
    const game::map::Building* building = getBuilding();
    if (!towerClass || !m_map || !building) {
        return false;
    }
    const game::map::Coordinate origin(building->getTileX(), building->getTileY());
    for (game::map::Building* tower : m_map->getBuildingsPerClass().getBuildings(towerClass)) {
        // The range is cut down to whole tiles before it is tested against the building's entire
        // area.
        const auto range = static_cast<int>(tower->getBuildingClass()->getInfluenceRange(m_game));
        if (tower->isAreaInRadius(origin, building->getWidth(), building->getHeight(), range)) {
            return true;
        }
    }
    return false;
}

int RaidAction::partyIndexFor(const std::string& side, game::map::Unit* unit)
{
    if (isOutcome(m_state)) {
        return 0;
    }
    // The first side to come takes the attackers' place and the next one the defenders'; a third
    // side gets 0. Once "bandits" attack, "townies" are given 2, while further bandits get 1 or,
    // when that party is full, 0.
    if (!m_attackers.side.empty() && m_attackers.side != side) {
        if (!m_defenders.side.empty() && m_defenders.side != side) {
            return 0;
        }
        return canJoin(2, m_defenders, side, unit) ? 2 : 0;
    }
    return canJoin(1, m_attackers, side, unit) ? 1 : 0;
}

bool RaidAction::canJoin(int index, const RaidParty& party, const std::string& side, game::map::Unit* unit)
{
    if (!party.side.empty() && party.side != side) {
        return false;
    }
    if (party.size() < getPartyCapacity(index, side)) {
        return true;
    }
    // A full party still accepts a unit it already contains, so an announced unit is not turned
    // away on arrival.
    return party.contains(unit);
}

int RaidAction::join(const std::string& side, game::map::Unit* unit)
{
    const int index = partyIndexFor(side, unit);
    if (index == 0) {
        return 0;
    }
    RaidParty& party = getParty(index);
    // Joining again while present changes nothing, so the arrival is not counted twice.
    if (party.present.count(unit) == 0) {
        party.approaching.erase(unit);
        party.present.insert(unit);
        party.side = side;
        ++party.arrivals;
        // Called after the sets and the side are up to date, because the arrival may start the
        // raid or the battle at once.
        onUnitArrived(unit, party);
        refreshFx();
    }
    return index;
}

int RaidAction::announce(const std::string& side, game::map::Unit* unit)
{
    const int index = partyIndexFor(side, unit);
    if (index == 0) {
        return 0;
    }
    RaidParty& party = getParty(index);
    // An announced unit is listed as approaching but does not yet add to the arrivals.
    if (!party.contains(unit)) {
        party.approaching.insert(unit);
        party.side = side;
        refreshFx();
    }
    return index;
}

int RaidAction::findPartyOf(game::map::Unit* unit) const
{
    if (m_attackers.contains(unit)) {
        return 1;
    }
    if (m_defenders.contains(unit)) {
        return 2;
    }
    return 0;
}

bool RaidAction::removeUnit(game::map::Unit* unit)
{
    // Only approaching units can be withdrawn this way; for one already present the answer is
    // false and it stays in its party.
    const bool leftA = m_attackers.approaching.erase(unit) != 0;
    const bool leftB = m_defenders.approaching.erase(unit) != 0;
    if (!leftA && !leftB) {
        return false;
    }
    if (auto* task = dynamic_cast<RaidTask*>(unit->getCurrentTask())) {
        task->onRaidResult(this, RaidTask::Dropped);
    }
    refreshFx();
    // Reported last, because losing the last attacker cancels the raid.
    if (leftA) {
        onUnitLeft(unit, m_attackers);
    }
    if (leftB) {
        onUnitLeft(unit, m_defenders);
    }
    return true;
}

void RaidAction::forgetUnit(game::map::Unit* unit)
{
    RaidParty* parties[2] = {&m_attackers, &m_defenders};
    bool left = false;
    for (int i = 0; i < 2; ++i) {
        // The two counts are added rather than joined with ||, which would skip the second erase
        // after a successful first.
        if ((parties[i]->present.erase(unit) + parties[i]->approaching.erase(unit)) != 0) {
            // The loss is only noted here, as the map is removing the unit at this moment.
            // checkPartiesLeft draws the consequence at the next update.
            m_partyLeft[i] = true;
            left = true;
        }
    }
    if (left) {
        refreshFx();
    }
}

void RaidAction::checkPartiesLeft()
{
    RaidParty* parties[2] = {&m_attackers, &m_defenders};
    for (int i = 0; i < 2; ++i) {
        if (m_partyLeft[i]) {
            m_partyLeft[i] = false;
            onUnitLeft(nullptr, *parties[i]);
        }
    }
}

void RaidAction::onObjectRemoved(game::map::MapObject* object)
{
    if (auto* unit = dynamic_cast<game::map::Unit*>(object)) {
        forgetUnit(unit);
    }
}

RaidParty* RaidAction::findPartyBySide(const std::string& side)
{
    if (m_attackers.side == side) {
        return &m_attackers;
    }
    if (m_defenders.side == side) {
        return &m_defenders;
    }
    return nullptr;
}

RaidParty* RaidAction::getStrikingParty()
{
    if (m_strikingSide == 1) {
        return &m_attackers;
    }
    if (m_strikingSide == 2) {
        return &m_defenders;
    }
    return nullptr;
}

CombatValues RaidAction::getCombatValues(const RaidParty& party, game::map::Unit* unit)
{
    return MilitaryHelper::getCombatValues(party.side, unit);
}

void RaidAction::changeState(int state, float timer)
{
    if (m_state == state) {
        return;
    }
    // The timer belongs to the new state, so a request for the state already held leaves the
    // running timer alone.
    m_timer = timer;
    changeState(state);
}

void RaidAction::changeState(int state)
{
    if (m_state == state) {
        return;
    }
    m_state = state;
    // A consequence may take the building off the map and detach the raid; the outcome's
    // ticket still goes to the game the raid ran in.
    VarnholtGameInstance* game = m_game;
    game::map::TileMap* map = m_map;
    if (isOutcome(state)) {
        m_outcomeGame = game;
        m_outcomeMap = map;
        if (state == Succeeded) {
            onSucceeded();
        } else if (state == Defeated) {
            onDefeated();
        } else {
            onCancelled();
        }
    }
    // Asked only after the handlers, since one of them may have detached the raid and destroyed
    // its effect.
    if (m_fx) {
        m_fx->setState(state);
    }
    onStateChanged(state);
    m_outcomeGame = nullptr;
    m_outcomeMap = nullptr;
}

void RaidAction::onUnitArrived(game::map::Unit*, RaidParty&)
{
    // Defenders alone start nothing; the raid goes on waiting for attackers. Units that arrive
    // once the battle has begun strengthen their party without changing the state.
    const bool bothReady = m_attackers.isReady() && m_defenders.isReady();
    if (m_state == New || m_state == Waiting) {
        if (bothReady) {
            changeState(BattleStart, BattleStartTime);
        } else if (m_attackers.isReady()) {
            changeState(Raiding);
        }
    } else if (m_state == Raiding && bothReady) {
        changeState(BattleStart, BattleStartTime);
    }
}

void RaidAction::onUnitLeft(game::map::Unit*, RaidParty& party)
{
    // Only the loss of all attackers ends the raid, as defenders are not needed for it. The unit
    // is not used, which lets checkPartiesLeft pass null.
    if (&party == &m_attackers && m_attackers.isEmpty()) {
        changeState(Cancelled);
    }
}

bool RaidAction::update(float dt)
{
    // Done before the switch, so a raid cancelled here already returns true in this same update.
    checkPartiesLeft();
    switch (m_state) {
    case New:
        m_timer -= dt;
        if (m_timer <= 0.0f) {
            // New ends with its timer at the latest; an arrival can end it sooner.
            changeState(m_attackers.isReady() ? Raiding : Waiting);
        }
        break;
    case Waiting:
        if (m_attackers.isReady() && m_defenders.isReady()) {
            changeState(BattleStart, BattleStartTime);
        } else if (m_attackers.isReady()) {
            changeState(Raiding);
        }
        break;
    case Raiding:
        if (m_duration > 0.0f) {
            // With a duration of 60 s, a tick of 0.5 s adds 1/120.
            m_progress += dt / m_duration;
            if (m_fx) {
                m_fx->setProgress(m_progress);
            }
        } else {
            // A duration of zero or less would spoil the division, so the raid succeeds at once
            // instead.
            m_progress = 1.0f;
        }
        if (m_progress >= 1.0f) {
            changeState(Succeeded);
        }
        break;
    case BattleStart:
        m_timer -= dt;
        if (m_timer <= 0.0f) {
            rollInitiative();
            m_missBonus = 0;
        }
        break;
    case StrikePending:
        m_timer -= dt;
        if (m_timer <= 0.0f) {
            resolveStrike();
        }
        break;
    // The roll was already decided in resolveStrike; its result is shown until the timer ends and
    // only then takes effect.
    case Hit:
    case Missed:
    case Parried:
        m_timer -= dt;
        if (m_timer <= 0.0f) {
            applyStrike();
        }
        break;
    case Succeeded:
    case Defeated:
    case Cancelled:
        return true;
    default:
        break;
    }
    return false;
}

void RaidAction::rollInitiative()
{
    const CombatValues a = getCombatValues(m_attackers, m_attackers.first());
    const CombatValues b = getCombatValues(m_defenders, m_defenders.first());
    // Sides whose initiative is at most 1 always draw 0; after a bound party A strikes first.
    m_strikingSide = 1;
    // Equal rolls are drawn again. Initiatives of 3 and 2 with draws of 0.7 each give floor(2.1) =
    // 2 against floor(1.4) = 1, so the attackers begin.
    for (int draw = 0; draw < MaxInitiativeDraws; ++draw) {
        const double rollA = std::floor(drawRaidFraction() * a.initiative);
        const double rollB = std::floor(drawRaidFraction() * b.initiative);
        if (rollA != rollB) {
            m_strikingSide = rollA > rollB ? 1 : 2;
            break;
        }
    }
    changeState(StrikePending, StrikePendingTime);
}

void RaidAction::resolveStrike()
{
    // One unit per side, the party's first, supplies the values for this strike.
    RaidParty& striking = m_strikingSide == 2 ? m_defenders : m_attackers;
    RaidParty& other = m_strikingSide == 2 ? m_attackers : m_defenders;
    const CombatValues s = getCombatValues(striking, striking.first());
    const CombatValues o = getCombatValues(other, other.first());
    // A strike lands on a roll below attack plus bonus: attack 3 lands on 1 or 2, and with a bonus
    // of 1 also on 3.
    if (rollDie() >= s.attack + m_missBonus) {
        changeState(Missed, StrikeShownTime);
        // Each miss makes the next strike of either side easier, until a hit clears the bonus. The
        // caps keep attack plus bonus at 6 or less: attacks of 4 and 3 allow at most min(6, 2, 3)
        // = 2, so a roll of 6 still misses.
        m_missBonus = std::min({m_missBonus + 1, 6, 6 - s.attack, 6 - o.attack});
        return;
    }
    // A defence of 3 parries on a 1 or 2.
    if (rollDie() < o.defence) {
        changeState(Parried, StrikeShownTime);
    } else {
        changeState(Hit, StrikeShownTime);
    }
}

void RaidAction::applyStrike()
{
    if (m_state == Hit) {
        RaidParty& struck = m_strikingSide == 2 ? m_attackers : m_defenders;
        // One hit takes out one unit. If the struck party has no one left by now, nobody falls and
        // the round goes on.
        if (game::map::Unit* loser = struck.first()) {
            struck.present.erase(loser);
            if (auto* task = dynamic_cast<RaidTask*>(loser->getCurrentTask())) {
                task->onRaidResult(this, RaidTask::Lost);
            }
            EventHandler::getInstance()->onUnitKnockedOut(loser);
            refreshFx();
        }
        m_missBonus = 0;
    }
    nextRound();
}

void RaidAction::nextRound()
{
    // Only units present count, so approaching ones do not keep a side in the fight. The attackers
    // are looked at first: with both sides empty the raid is defeated.
    if (m_attackers.present.empty()) {
        changeState(Defeated);
    } else if (!m_defenders.present.empty()) {
        m_strikingSide = m_strikingSide == 1 ? 2 : 1;
        changeState(StrikePending, StrikePendingTime);
    } else {
        // The defenders are gone and the raid resumes. m_progress is not reset by a battle, so it
        // continues from where it stood.
        changeState(Raiding);
    }
}

void RaidAction::tellResult(const std::set<game::map::Unit*>& units, int result)
{
    // The copy keeps the loop valid when a task reacts to the result by changing the party.
    const std::vector<game::map::Unit*> copy(units.begin(), units.end());
    for (game::map::Unit* unit : copy) {
        if (auto* task = dynamic_cast<RaidTask*>(unit->getCurrentTask())) {
            task->onRaidResult(this, result);
        }
    }
}

void RaidAction::tellSink(int outcome)
{
    RaidSummary summary;
    summary.side = m_attackers.side;
    // The arrivals include units that have since fallen or left, unlike the size of the party.
    if (const RaidParty* townies = findPartyBySide("townies")) {
        summary.townies = townies->arrivals;
    }
    if (const RaidParty* bandits = findPartyBySide("bandits")) {
        summary.bandits = bandits->arrivals;
    }
    // m_outcomeGame is set only while changeState handles an outcome, so this has to be called
    // from the outcome handlers.
    EventHandler::getInstance()->onRaidFinished(m_outcomeGame, summary, outcome);
}

void RaidAction::knockDownParty(RaidParty& party)
{
    // The party keeps its units here; the callers still have to tell them the result before
    // clearing the sets.
    const std::vector<game::map::Unit*> units(party.present.begin(), party.present.end());
    for (game::map::Unit* unit : units) {
        const game::map::Coordinate tile = pickDropTile(unit);
        unit->setPosition(static_cast<float>(tile.x), static_cast<float>(tile.y));
        unit->setStateTimer(KnockDownTime);
        unit->setState(game::map::Unit::StateKnockedOut);
        if (m_fx) {
            m_fx->showKnockedDown(unit);
        }
    }
}

void RaidAction::onSucceeded()
{
    tellSink(0);
    knockDownParty(m_defenders);
    // Approaching units share the result of their side, though only those present were knocked
    // down.
    std::set<game::map::Unit*> winners = m_attackers.present;
    winners.insert(m_attackers.approaching.begin(), m_attackers.approaching.end());
    std::set<game::map::Unit*> losers = m_defenders.present;
    losers.insert(m_defenders.approaching.begin(), m_defenders.approaching.end());
    tellResult(winners, RaidTask::Won);
    tellResult(losers, RaidTask::Lost);
    for (RaidParty* party : {&m_attackers, &m_defenders}) {
        party->present.clear();
        party->approaching.clear();
    }
    if (m_outcomeGame) {
        m_outcomeGame->notifyRaidSucceeded(&m_attackers, getBuilding());
    }
    // Comes after the parties are told and emptied, because demolishing the building may detach
    // the raid.
    applyConsequences();
    onFinished();
}

void RaidAction::onDefeated()
{
    tellSink(1);
    knockDownParty(m_attackers);
    std::set<game::map::Unit*> losers = m_attackers.present;
    losers.insert(m_attackers.approaching.begin(), m_attackers.approaching.end());
    std::set<game::map::Unit*> winners = m_defenders.present;
    winners.insert(m_defenders.approaching.begin(), m_defenders.approaching.end());
    tellResult(losers, RaidTask::Lost);
    tellResult(winners, RaidTask::Won);
    for (RaidParty* party : {&m_attackers, &m_defenders}) {
        party->present.clear();
        party->approaching.clear();
    }
    if (m_outcomeGame) {
        // A defeat leaves the building as it is: applyConsequences runs after a success only.
        m_outcomeGame->notifyRaidDefeated(&m_attackers, getBuilding());
    }
    onFinished();
}

void RaidAction::onCancelled()
{
    tellSink(2);
    std::set<game::map::Unit*> dropped = m_attackers.present;
    dropped.insert(m_attackers.approaching.begin(), m_attackers.approaching.end());
    std::set<game::map::Unit*> others = m_defenders.present;
    others.insert(m_defenders.approaching.begin(), m_defenders.approaching.end());
    tellResult(dropped, RaidTask::Dropped);
    // When the attackers are gone the defenders count as winners, and nobody is knocked down.
    tellResult(others, RaidTask::Won);
    m_attackers.present.clear();
    m_defenders.present.clear();
    if (m_outcomeGame) {
        // The game hears of a cancelled raid as a defeat; only the outcome 2 given to tellSink
        // tells the two apart.
        m_outcomeGame->notifyRaidDefeated(&m_attackers, getBuilding());
    }
    onFinished();
}

void RaidAction::applyConsequences()
{
    game::map::Building* building = getBuilding();
    if (!building) {
        return;
    }
    if (m_kind == KindFire) {
        // A building that is already on fire does not get a second one.
        if (FireAction::findActive(building)) {
            return;
        }
        // The fire needs its building: without it the fire never shows, posts no notice and
        // never burns out, yet counts as burning.
        auto* fire = new FireAction(building);
        building->addAction(fire);
        // A modifier of 1.25 gives a chance of 0.25, so a quarter of the fires smoulder. The
        // neutral value 1 gives 0, and then only a draw of exactly 0 does.
        const double chance = modifierValue(m_outcomeGame, "mod_event_bandit_smoulder_chance") - 1.0;
        const double draw = static_cast<double>(game::map::nextRandomUInt32()) / 4294967296.0;
        fire->setState(chance >= draw ? FireAction::Smouldering : FireAction::Burning);
    } else if (m_kind == KindDemolish) {
        const std::string& side = m_attackers.side;
        building->demolish(side == "townies" ? "raid.guard" : side == "bandits" ? "raid.bandit" : "other");
    }
}

void RaidAction::onStateChanged(int state)
{
    // A cancelled raid merely loses its held ticket, while the other two outcomes go on to post a
    // result.
    if (isOutcome(state)) {
        withdrawHeldTicket();
    }
    game::TicketCenter* centre = tickets();
    game::map::Building* building = getBuilding();
    const std::string& side = m_attackers.side;
    if (state == Raiding || state == BattleStart) {
        if (side == "townies") {
            postHeldTicket(RaidSoldiersInProgressTicket::getInstance());
        } else if (side == "bandits") {
            // Reached again when a battle ends and the raid resumes, so the choice follows the
            // watchtowers standing at that time.
            postHeldTicket(isCoveredByWatchtower() ? RaidBanditsInProgressTicket::getInstance()
                                                   : RaidBanditsNoWatchTowerTicket::getInstance());
        }
    } else if (state == Succeeded && centre && building) {
        game::ITicketSender* sender = building;
        if (m_kind == KindDemolish) {
            // The building that replaced the demolished one; none when nothing stands there, as
            // the raided building itself is about to be deleted.
            game::map::TileMap* map = m_map ? m_map : m_outcomeMap;
            const game::map::Tile* tile =
                map ? map->getTile(building->getTileX(), building->getTileY()) : nullptr;
            sender = tile && tile->building != building ? tile->building : nullptr;
        }
        if (side == "townies") {
            centre->postTicket(sender, RaidSoldiersWonTicket::getInstance());
        } else if (side == "bandits") {
            centre->postTicket(sender, RaidBanditsWonTicket::getInstance());
        }
    } else if (state == Defeated && centre && building) {
        if (side == "townies") {
            centre->postTicket(building, RaidSoldiersLostTicket::getInstance());
        } else if (side == "bandits") {
            centre->postTicket(building, RaidBanditsDefeatedTicket::getInstance());
        }
    }
}

void RaidAction::write(game::DataChunk& chunk, game::map::TileMapSerializingContext& context)
{
    // read begins at the state, so the type name must have been consumed before it. Gate and
    // duration are not stored, as attachToMap works them out again.
    writeTypeName(chunk);
    chunk.write32(static_cast<std::int32_t>(m_state));
    chunk.write32(m_timer);
    chunk.write32(m_progress);
    chunk.write32(static_cast<std::int32_t>(m_kind));
    chunk.write32(static_cast<std::int32_t>(m_strikingSide));
    for (const RaidParty* party : {&m_attackers, &m_defenders}) {
        chunk.writeString(party->side);
        chunk.write32(static_cast<std::int32_t>(party->arrivals));
        writeUnits(chunk, context, party->present);
        writeUnits(chunk, context, party->approaching);
    }
}

void RaidAction::read(game::DataChunk& chunk, game::map::TileMapDeSerializingContext& context)
{
    std::int32_t state = 0;
    std::int32_t kind = 0;
    std::int32_t striking = 0;
    chunk.read32(state);
    chunk.read32(m_timer);
    chunk.read32(m_progress);
    chunk.read32(kind);
    chunk.read32(striking);
    // An unknown state ends the raid at its first update.
    m_state = static_cast<std::uint32_t>(state) < RaidStates ? state : Cancelled;
    m_kind = kind;
    // Not checked against a range: the strike code takes any value but 2 for the attackers.
    m_strikingSide = striking;
    // A timer outside the limits becomes 0, so a state that waits for it moves on at the next
    // update.
    if (!game::eco::savedFloatIn(m_timer, -game::eco::MaxSavedSeconds, game::eco::MaxSavedSeconds)) {
        m_timer = 0.0f;
    }
    // The raid's progress runs from 0 to 1, where it has run its course.
    m_progress = std::isfinite(m_progress) ? std::clamp(m_progress, 0.0f, 1.0f) : 0.0f;
    m_missBonus = 0;
    for (RaidParty* party : {&m_attackers, &m_defenders}) {
        party->side = chunk.readString();
        std::int32_t arrivals = 0;
        chunk.read32(arrivals);
        party->arrivals = arrivals;
        // After a bad count the reading position means nothing any more, so the remaining sets are
        // not attempted.
        if (!readUnits(chunk, context, party->present) || !readUnits(chunk, context, party->approaching)) {
            markDamaged(chunk);
            return;
        }
    }
}

} // namespace varnholt

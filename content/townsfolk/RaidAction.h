// A raid on one building: two parties gather there; while only the raiders stand there the raid
// runs for its duration, and whenever both parties are complete they fight a turn-based battle
// until one party has nobody left standing. Bandits raiding a town building and soldiers raiding a
// bandit camp use it alike; a duel is a raid without the raid phase (DuelAction).
//
// States: 0 new, 1 waiting for the raiders, 2 raid in progress, 3 battle begins, 4 strike
// pending, 5 hit, 6 missed, 7 parried, 8 succeeded, 9 defeated, 10 cancelled. A finished raid
// answers true from update and the building deletes it.
//
// The parties hold plain pointers to units of the map: while attached the raid listens to the map
// and drops a unit from every set when it leaves the map.
#pragma once

#include "content/townsfolk/MilitaryHelper.h"
#include "content/townsfolk/RaidParty.h"
#include "game/instance/TicketCenter.h"
#include "game/world/BuildingAction.h"
#include "game/world/Coordinate.h"
#include "game/world/TileMapListener.h"

#include <memory>
#include <set>
#include <string>
#include <utility>

namespace game::map {
class Unit;
}

namespace varnholt {

class RaidFx;
class VarnholtGameInstance;

class RaidAction : public game::map::BuildingAction, public game::map::TileMapListener {
public:
    enum State : int {
        New = 0,
        Waiting = 1,
        Raiding = 2,
        BattleStart = 3,
        StrikePending = 4,
        Hit = 5,
        Missed = 6,
        Parried = 7,
        Succeeded = 8,
        Defeated = 9,
        Cancelled = 10,
    };
    // Consequences of a successful raid.
    enum Kind : int { KindNone = 0, KindFire = 1, KindLoot = 2, KindDemolish = 3 };

    static constexpr const char* TypeName = "raid";
    static constexpr float RaidTime = 45.0f;
    static constexpr float CampRaidTime = 5.0f;
    static constexpr float BattleStartTime = 1.0f;
    static constexpr float StrikePendingTime = 0.25f;
    static constexpr float StrikeShownTime = 1.0f;
    static constexpr float KnockDownTime = 10.0f;
    // Draws of the initiative before party A strikes first.
    static constexpr int MaxInitiativeDraws = 32;

    // For loading: no building, kind 0.
    RaidAction();
    RaidAction(int kind, game::map::Building* building);
    ~RaidAction() override;
    RaidAction(const RaidAction&) = delete;
    RaidAction& operator=(const RaidAction&) = delete;

    // The first raid (or duel) among the building's actions; null when none.
    static RaidAction* findRaidAction(const game::map::Building* building);

    // BuildingAction
    bool isActive() override { return true; }
    std::string getIconName() override { return "alert_bandit.png"; }
    // No job works at the building while the raid lasts.
    bool admitsUnitClass(game::map::UnitClass*) override { return false; }
    // Only raid tasks may visit it.
    bool admitsTask(game::map::UnitTask* task) override;
    void start() override {}
    // Null detaches. Otherwise recomputes gate and duration, makes the effect and re-posts the
    // ticket of the current state.
    void attachToMap(game::map::TileMap* map) override;
    void stop() override { detach(); }
    bool update(float dt) override;
    void write(game::DataChunk& chunk, game::map::TileMapSerializingContext& context) override;
    // References that name no unit are skipped; a state out of range reads as cancelled.
    void read(game::DataChunk& chunk, game::map::TileMapDeSerializingContext& context) override;

    // TileMapListener: a unit that leaves the map leaves the raid.
    void onObjectRemoved(game::map::MapObject* object) override;
    // BuildingAction and TileMapListener: so does a unit that is deleted.
    void onObjectReleased(game::map::MapObject* object) override { onObjectRemoved(object); }

    // Own hooks.
    virtual void onStateChanged(int state);
    virtual int getPartyCapacity(int partyIndex, const std::string& side) { return 4; }
    virtual CombatValues getCombatValues(const RaidParty& party, game::map::Unit* unit);
    virtual void onUnitArrived(game::map::Unit* unit, RaidParty& party);
    virtual void onUnitLeft(game::map::Unit* unit, RaidParty& party);
    virtual void nextRound();
    virtual void onFinished() {}

    // The unit arrives: 1 party A, 2 party B, 0 refused.
    int join(const std::string& side, game::map::Unit* unit);
    // The unit sets out; the raid waits for it before it counts the party ready.
    int announce(const std::string& side, game::map::Unit* unit);
    int partyIndexFor(const std::string& side, game::map::Unit* unit);
    bool canJoin(int index, const RaidParty& party, const std::string& side, game::map::Unit* unit);
    // 1 or 2 for a unit present or approaching in party A or B; else 0.
    int findPartyOf(game::map::Unit* unit) const;
    // Takes an approaching unit out of the raid and tells its task it was dropped; false for a
    // unit that is not on its way. Arrived units stay until knocked out or the raid ends.
    bool removeUnit(game::map::Unit* unit);
    RaidParty* findPartyBySide(const std::string& side);
    RaidParty* getStrikingParty();

    int getState() const { return m_state; }
    int getKind() const { return m_kind; }
    float getTimer() const { return m_timer; }
    float getProgress() const { return m_progress; }
    float getDuration() const { return m_duration; }
    int getStrikingSide() const { return m_strikingSide; }
    int getMissBonus() const { return m_missBonus; }
    int getGateA() const { return m_gateA; }
    int getGateB() const { return m_gateB; }
    // The gate tile: the building's far corner moved back by the gate offsets.
    game::map::Coordinate getGateTile() const;
    RaidParty& getAttackers() { return m_attackers; }
    RaidParty& getDefenders() { return m_defenders; }
    RaidParty& getParty(int index) { return index == 2 ? m_defenders : m_attackers; }
    RaidFx* getFx() const { return m_fx.get(); }
    VarnholtGameInstance* getGame() const { return m_game; }
    const game::TicketEntry& getHeldTicket() const { return m_heldTicket; }
    const std::set<std::pair<int, int>>& getDropTiles() const { return m_dropTiles; }
    // The tile a loser is thrown to: drawn from the free tiles around the gate, each used once
    // until none is left, then the set is filled again; the unit's own tile when none is free.
    game::map::Coordinate pickDropTile(game::map::Unit* unit);

protected:
    RaidAction(std::string serialTypeName, int kind, game::map::Building* building);
    // Changes to the state when it is not the state already: the outcome handler of 8, 9 and
    // 10 first, then the effect and onStateChanged.
    void changeState(int state);
    void changeState(int state, float timer);
    void detach();
    void refreshFx();
    void postHeldTicket(const std::shared_ptr<game::TicketInfo>& ticket);
    void withdrawHeldTicket();
    // The game's ticket centre while attached (or during the outcome that detached the raid).
    game::TicketCenter* tickets() const;

    void onSucceeded();
    void onDefeated();
    void onCancelled();
    void rollInitiative();
    void resolveStrike();
    void applyStrike();
    void knockDownParty(RaidParty& party);
    void applyConsequences();
    void pickGate();
    void computeDuration();
    bool isCoveredByWatchtower();
    // Tells every unit of the set its result through its raid task.
    void tellResult(const std::set<game::map::Unit*>& units, int result);
    void tellSink(int outcome);
    // Drops the unit from every set of both parties. The cancel check for each party it left
    // runs at the next update: units also go while the map is torn down, when nobody may be
    // told of outcomes any more.
    void forgetUnit(game::map::Unit* unit);
    void checkPartiesLeft();

    VarnholtGameInstance* m_game = nullptr;
    game::map::TileMap* m_map = nullptr;
    int m_kind = KindNone;
    RaidParty m_attackers;
    RaidParty m_defenders;
    int m_gateA = 0;
    int m_gateB = 0;
    std::set<std::pair<int, int>> m_dropTiles;
    int m_state = New;
    float m_timer = 0.0f;
    float m_progress = 0.0f;
    float m_duration = 0.0f;
    int m_strikingSide = 0;
    int m_missBonus = 0;
    std::unique_ptr<RaidFx> m_fx;
    game::TicketEntry m_heldTicket;
    // The game of an outcome whose consequence took the building off the map.
    VarnholtGameInstance* m_outcomeGame = nullptr;
    game::map::TileMap* m_outcomeMap = nullptr;
    // A unit of party A or B left the map since the last update.
    bool m_partyLeft[2] = {false, false};
};

} // namespace varnholt

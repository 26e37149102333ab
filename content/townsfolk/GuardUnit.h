// The guard tower's guards. A guard has no everyday work: whenever the townie controller asks for
// an urgent task the job looks at what happens within the tower's influence range and answers,
// in this order, a recovery after a knock-out, joining a bandits' raid in range, hunting a
// sneaking bandit in range, or a short patrol visit of a building bandits could attack.
//
// While a guard runs one of the guard tasks (hunting, raiding, joining a duel or a camp raid) it
// charges: faster, in the "interceptor" look; when the task ends it walks normally again in the
// "soldier" look.
#pragma once

#include "content/townsfolk/TownieUnitClassT.h"

namespace game::map {
class Building;
class Unit;
class UnitAttributes;
class UnitTask;
} // namespace game::map

namespace varnholt {

class GuardUnit : public TownieUnitClass {
public:
    enum Threat { NoThreat = 0, RaidInRange = 1, BanditInRange = 2 };

    static constexpr float ChargeSpeed = 1.75f;
    static constexpr float PatrolVisitTime = 1.0f;

    // The workers tab names the job by its text: the player chooses a soldier, not a worker.
    GuardUnit()
    {
        setAttributes("soldier", "");
        setTextKey("T_CONTEXT_MENU_WORKERS_JOB_SOLDIER");
    }
    static const char* getWorkerName() { return "soldier"; }

    // Nothing while the guard works (states 8, 9 and 10); a recovery while it is knocked out;
    // else by the threat in range: a raid task, a hunt, or a patrol (none without a target).
    game::map::UnitTask* makeUrgentTask(game::map::Unit* unit) override;

    // 1 when a raid in range can be joined, else 2 when a catchable bandit is in range, else 0;
    // 0 for a guard without a workplace.
    static int assessThreats(game::map::Unit* guard);
    // The building has an unfinished raid that bandits started and that takes a unit of the
    // guard's side, and it lies within the range of the guard's workplace.
    static bool canJoinRaid(game::map::Unit* guard, game::map::Building* building);
    // A sneaking bandit that has not joined a raid, within the range of the guard's workplace
    // when it has one.
    static bool isCatchable(game::map::Unit* guard, game::map::Unit* unit);
    // A one-second visit of a random building in range that bandits could attack, other than
    // the workplace and the building the guard stands on; null when there is none.
    static game::map::UnitTask* choosePatrol(game::map::Unit* guard);
    // The bandit state of a bandit (0 sneaking, 1 raid won, 2 knocked out, 3 nothing to do or
    // defending its camp); -1 for any other unit.
    static int banditStateOf(const game::map::Unit* unit);
    // The influence range of the guard's workplace; -1 without one.
    static int rangeOf(const game::map::Unit* guard);

    // The charge hooks of the guard tasks.
    static void startCharge(game::map::Unit* unit);
    static void endCharge(game::map::Unit* unit);
    // The two looks, one each for the whole program.
    static const game::map::UnitAttributes& getSoldierLook();
    static const game::map::UnitAttributes& getInterceptorLook();
};

} // namespace varnholt

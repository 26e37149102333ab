// The behaviour shared by the town's men and women: five needs that drain on a needs clock and
// send the townie to taverns, churches, entertainment, decorations and home; the plague illness
// (infection, a timed illness with one contagious moment, cure); the recovery after a knock-out;
// and the choice of the next task in four tiers (emergency, work, needs, idle), where the first
// tier with candidates wins and one candidate is drawn by weight.
//
// The world's controller operations carry these meanings here: onGameStarted is the start of a
// scenario, onBuildingHook a new resident (its residence or the respawn event made it),
// onGameResumed a loaded game resuming, isUnavailable "needs care", handlesTicket "is concerned
// by", onRaidHook the knock-out, and update the frame time that feeds the needs clock.
#pragma once

#include "content/townsfolk/TaskCandidates.h"
#include "game/world/UnitController.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace game {
class GameInstance;
}

namespace game::map {
class Building;
class BuildingClass;
} // namespace game::map

namespace varnholt {

// The plague's side of the illness: its building action, its tasks and its medic ticket. The
// plague installs them; until then an ill townie's home gets no plague action, no cure or dying
// task is offered (the sick townie idles), and the medic ticket is not refreshed.
struct PlagueHooks {
    bool (*hasPlagueAction)(game::map::Building* building) = nullptr;
    // Adds a new plague action to the building (started, attached when on a map).
    void (*addPlagueAction)(game::map::Building* building) = nullptr;
    // The building's plague action re-checks whether any resident is still ill.
    void (*checkPurged)(game::map::Building* building) = nullptr;
    void (*refreshMedicTicket)(game::GameInstance* game) = nullptr;
    // "get_cured" and "plague_townie_dies" for the unit.
    game::map::UnitTask* (*makeMedicHealthTask)(game::map::Unit* unit) = nullptr;
    game::map::UnitTask* (*makeTownieDiesTask)(game::map::Unit* unit) = nullptr;
};
void setPlagueHooks(const PlagueHooks& hooks);
const PlagueHooks& getPlagueHooks();

class BasicTownieController : public game::map::UnitController {
public:
    enum IllnessStage : std::int32_t {
        Healthy = 0,
        Ill = 1,
        // Ill, and past the contagious moment.
        IllAndSpread = 2,
    };
    static constexpr float ComplainInterval = 30.0f;
    // Needs are lowered in steps of more than this much gathered frame time.
    static constexpr float NeedsStep = 10.0f;
    // An illness's mean length; it lasts 600 to 1200 s.
    static constexpr float IllnessLength = 900.0f;

    explicit BasicTownieController(std::string serialTypeName);

    std::string getDefaultName() override { return "townies"; }
    bool isInhabitant() override { return true; }
    // Needs care: ill or recovering.
    bool isUnavailable(game::map::Unit* unit) override;
    // The infected-worker ticket concerns an ill townie.
    bool handlesTicket(const game::TicketEntry& entry, game::map::Unit* unit) override;
    // "mod_walking_speed"; 1.0 off the map.
    float getSpeedFactor(game::map::Unit* unit) override;
    game::drawables::IDrawable* createDrawable(game::map::Unit* unit) override;
    int getUpdateCategory() override { return 1; }
    // Scenario start: complain timer 60 s, then fresh draws for home, entertainment, religion,
    // tavern and decoration.
    void onGameStarted(game::map::Unit* unit) override;
    // A new resident: as a scenario start here; the subclasses differ.
    void onBuildingHook(game::map::Unit* unit) override;
    // A loaded game resumes: the illness cloud and tickets, the dazed icon.
    void onGameResumed(game::map::Unit* unit) override;
    void onWorkplaceChanged(game::map::Unit* unit, game::map::Building* newWorkplace,
                            game::map::Building* oldWorkplace) override;
    void onHomeChanged(game::map::Unit* unit, game::map::Building* newHome,
                       game::map::Building* oldHome) override;
    // The knock-out: recovery counter = 90 x "mod_guards_recovery_time", the dazed effect.
    void onRaidHook(game::map::Unit* unit) override;
    game::map::UnitTask* chooseTask(game::map::Unit* unit) override;
    std::string getContextIcon(game::map::Unit* unit) override;
    // Gathers the frame time on the needs clock.
    void update(game::map::Unit* unit, float dt) override;

    // Lowers the needs when the clock holds more than 10 s.
    virtual void tickNeeds(game::map::Unit* unit);
    // Lowers the needs by whatever the clock holds (before saving).
    virtual void flushNeeds(game::map::Unit* unit);
    virtual void consumeNeeds(game::map::Unit* unit, float seconds);
    virtual bool mayLeaveTown(game::map::Unit* unit) { return true; }
    virtual TaskCandidates gatherTaskCandidates(game::map::Unit* unit, float workWeight, float leisureWeight);
    virtual TaskCandidates gatherEmergencyTasks(game::map::Unit* unit, float workWeight, float leisureWeight);
    virtual TaskCandidates gatherWorkTasks(game::map::Unit* unit, float workWeight, float leisureWeight);
    virtual TaskCandidates gatherNeedTasks(game::map::Unit* unit, float workWeight, float leisureWeight);
    virtual TaskCandidates gatherIdleTasks(game::map::Unit* unit, float workWeight, float leisureWeight);
    virtual TaskCandidates gatherIllnessTasks(game::map::Unit* unit);
    virtual TaskCandidates gatherRecoveryTasks(game::map::Unit* unit);

    // Makes the townie ill (the plague, a quest reward, spreadInfection); nothing when it is ill
    // already or works (or is heading to work) at a medical centre.
    void infect(game::map::Unit* unit);
    // Ends the illness (the medicus, a quest reward, the dying task, a medical centre worker).
    void cure(game::map::Unit* unit, const std::string& reason);
    // The contagious moment: healthy townsfolk within sqrt(15) tiles fall ill on a fair coin.
    void spreadInfection(game::map::Unit* unit);
    // A working homeless townie takes the home of the first jobless townie of its own kind.
    void findHome(game::map::Unit* unit);

    std::int32_t getIllnessStage() const { return m_illnessStage; }
    bool isIll() const { return m_illnessStage != Healthy; }
    float getIllnessTimer() const { return m_illnessTimer; }
    void setIllnessTimer(float seconds) { m_illnessTimer = seconds; }
    float getRecoveryCounter() const { return m_recoveryCounter; }
    void setRecoveryCounter(float value) { m_recoveryCounter = value; }
    bool isRecovering() const { return m_recoveryCounter > 0.0f; }
    float getNeedsClock() const { return m_needsClock; }
    float getComplainTimer() const { return m_complainTimer; }
    void setComplainTimer(float seconds) { m_complainTimer = seconds; }

    // The needs, due at 0 or below.
    float entertainmentNeed = 1.0f;
    float religionNeed = 1.0f;
    float tavernNeed = 1.0f;
    float homeNeed = 1.0f;
    float decorationNeed = 1.0f;

protected:
    // The fields of the illness and recovery that the subclasses save, from the chunk versions
    // that carry them (illness from 1, recovery from 3).
    void writeIllness(game::DataChunk& chunk) const;
    void readIllness(game::DataChunk& chunk, std::uint8_t version);

    float m_needsClock = 0.0f;
    float m_complainTimer = ComplainInterval;
    std::int32_t m_illnessStage = Healthy;
    float m_illnessTimer = 0.0f;
    float m_recoveryCounter = 0.0f;

private:
    // The part of a scenario start and a new resident that the base does.
    void drawStartingNeeds();
};

// Whether the unit's controller has the serial type name "townie": a man.
bool isMaleTownie(const game::map::Unit* unit);
// Whether the unit's controller is a townsfolk controller ("townie" or "female").
bool isTownie(const game::map::Unit* unit);
// The unit's townsfolk controller, or null.
BasicTownieController* getTownieController(const game::map::Unit* unit);

// One of the seven cough and sneeze sounds at a townie ("townie" or "female").
void playSickSound(game::map::Unit* unit);
void showIllnessCloud(game::map::Unit* unit);
void hideIllnessCloud(game::map::Unit* unit);
// The dazed effect of a knocked-out unit (townsfolk and bandits alike), shown as the icon
// "dazed".
void showDazedEffect(game::map::Unit* unit);
void hideDazedIcon(game::map::Unit* unit);

// Building families: a building belongs to the family of a type when its class matches the
// type's first level in the game's type list (all levels count). False without the type.
bool isOfFamily(const game::map::Building* building, const std::string& typeId);
bool isClassOfFamily(game::GameInstance* game, const game::map::BuildingClass* buildingClass,
                     const std::string& typeId);
// The usable buildings of the families on the unit's map, family by family in the
// buildings-per-class cache's order.
std::vector<game::map::Building*> findUsableBuildings(game::map::Unit* unit,
                                                      std::initializer_list<const char*> typeIds);
// The town's population as the needs see it: the product game's inhabitant count, else the
// map's.
int townPopulation(game::map::Unit* unit);
// The crowding factor of a population: 1 up to 100 inhabitants, growing towards 11.
float crowdFactor(int population);
// The share of a visit's satisfaction that buildings of summed capacity give a population:
// (capacity / population) x 0.99952^population, clamped to [0.1, 1].
float crowdShare(float capacity, int population);
// Whether a building class is a fame decoration (made as "DecoFameBuildingClass").
bool isDecoFameClass(const game::map::BuildingClass* buildingClass);
// A building counts as usable when its class does not decay or it has durability left, and no
// building action of it is active.
bool isUsableBuilding(const game::map::Building* building);

// The first-level type ids of the families the townsfolk look for.
namespace family {
constexpr const char* Tavern = "building_tavern";
constexpr const char* Church = "building_church";
constexpr const char* MedicalCenter = "building_medicus";
constexpr const char* Jousting = "building_jousting";
constexpr const char* Fairground = "building_fairground";
constexpr const char* Archerycontest = "building_archery_contest";
constexpr const char* Travelingartist = "building_jugglercamp";
constexpr const char* Marketplace = "building_market";
constexpr const char* Well = "building_well";
} // namespace family

} // namespace varnholt

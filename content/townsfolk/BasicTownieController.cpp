/*
 * Drives a townie's life: needs that drain with time, the choice of the next task, and illness
 * with its spread and cure. update only collects time; each choice first books that time on the
 * needs and then asks for emergency, work, need and idle tasks in turn until one stage answers.
 * The illness stage and timer are shared by infect, consumeNeeds, spreadInfection and cure, which
 * also keep icons, tickets and the home's plague in step. Presentation and plague hooks are
 * optional and are tested before use, and only the illness and recovery values are saved here.
 */
#include "content/townsfolk/BasicTownieController.h"

#include "content/keys/ContentKeys.h"
#include "content/townsfolk/CruiseTask.h"
#include "content/townsfolk/IdleTask.h"
#include "content/townsfolk/IllnessTickets.h"
#include "content/townsfolk/LeaveTownTask.h"
#include "content/townsfolk/TownieRecoveryTask.h"
#include "content/townsfolk/TownsfolkHooks.h"
#include "content/townsfolk/VisitTasks.h"
#include "game/eco/Economy.h"
#include "game/eco/GlobalStock.h"
#include "game/eco/Resource.h"
#include "game/eco/SaveChunkReading.h"
#include "game/eco/Stock.h"
#include "game/instance/GameInstance.h"
#include "game/instance/ModifierSet.h"
#include "game/instance/TicketCenter.h"
#include "game/instance/VarnholtGameInstance.h"
#include "game/quests/EventHandler.h"
#include "game/world/AssignToTask.h"
#include "game/world/Building.h"
#include "game/world/BuildingAction.h"
#include "game/world/BuildingClass.h"
#include "game/world/BuildingsPerClassCache.h"
#include "game/world/ConsumingVisitTasks.h"
#include "game/world/RandomSource.h"
#include "game/world/ResourceSlot.h"
#include "game/world/Tile.h"
#include "game/world/TileMap.h"
#include "game/world/TypesList.h"
#include "game/world/Unit.h"
#include "game/world/UnitClass.h"
#include "game/world/VisitBuildingTask.h"
#include "game/world/VisitorSlot.h"
#include "platform/chunks/DataChunk.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace varnholt {

using game::map::Building;
using game::map::BuildingClass;
using game::map::Unit;
using game::map::UnitTask;

namespace {

// One set of callbacks shared by all townies. Each member is tested before its call, so one left
// empty merely skips its step.
PlagueHooks plagueHooks;

// Falls back to 1, the neutral factor, so callers can multiply without testing for a game.
float modifier(const Unit* unit, const char* name)
{
    game::GameInstance* game = unit ? unit->getGame() : nullptr;
    return game && game->getModifiers() ? game->getModifiers()->getValue(name) : 1.0f;
}

game::eco::Economy* economyOf(const Unit* unit)
{
    game::GameInstance* game = unit ? unit->getGame() : nullptr;
    return game ? game->getEconomy() : nullptr;
}

// Books the need with a satisfaction of 0, which is how the economy learns that no building could
// serve it.
void reportUnsatisfied(Unit* unit, const std::string& need)
{
    if (game::eco::Economy* economy = economyOf(unit)) {
        economy->satisfyNeed(unit, need, 0.0f);
    }
}

// Unlike modifier and economyOf, this follows the unit without a test, so it must not be null.
void postTicket(Unit* unit, game::ITicketSender* sender, const std::shared_ptr<game::TicketInfo>& ticket)
{
    game::GameInstance* game = unit->getGame();
    if (game && game->getTicketCenter()) {
        game->getTicketCenter()->postTicket(sender, ticket);
    }
}

void removeTicket(Unit* unit, game::ITicketSender* sender, const std::shared_ptr<game::TicketInfo>& ticket)
{
    game::GameInstance* game = unit->getGame();
    if (game && game->getTicketCenter()) {
        game->getTicketCenter()->removeTicket(sender, ticket);
    }
}

} // namespace

// Prefers the game instance's own count and counts the map's inhabitants only for another kind of
// game; 0 without a map.
int townPopulation(Unit* unit)
{
    game::GameInstance* game = unit->getGame();
    if (auto* product = dynamic_cast<VarnholtGameInstance*>(game)) {
        return product->getInhabitantCount();
    }
    return unit->getMap() ? unit->getMap()->countInhabitants() : 0;
}

// Stays at 1 up to 100 inhabitants, then climbs towards 11 without reaching it. For 1100
// inhabitants hundreds is 11, the inner quotient 1/2, and the factor 1 + 10 * 0.5 = 6.
float crowdFactor(int population)
{
    const float hundreds = std::max(static_cast<float>(population) / 100.0f, 1.0f);
    return 1.0f + 10.0f * (1.0f - 1.0f / ((hundreds - 1.0f) / 10.0f + 1.0f));
}

// How far a visit satisfies a need when the buildings must serve the whole town. Capacity 50 for
// 100 inhabitants gives 0.5 times about 0.953, so roughly 0.48; the result is held within 0.1 and
// 1. An empty town counts as fully served.
float crowdShare(float capacity, int population)
{
    if (population <= 0) {
        return 1.0f;
    }
    const double share = static_cast<double>(capacity) / population * std::pow(0.99952, population);
    // Has to come before the clamp, which would hand a NaN on unchanged.
    if (std::isnan(share)) {
        return 0.1f;
    }
    return static_cast<float>(std::clamp(share, 0.1, 1.0));
}

// Groups the result by the order of the type ids; an id the game doesn't know is skipped. Empty
// without a game, types or map.
std::vector<Building*> findUsableBuildings(Unit* unit, std::initializer_list<const char*> typeIds)
{
    std::vector<Building*> result;
    game::GameInstance* game = unit->getGame();
    game::map::TileMap* map = unit->getMap();
    if (!game || !game->getTypes() || !map) {
        return result;
    }
    for (const char* typeId : typeIds) {
        const BuildingClass* first = game->getTypes()->findBuildingClass(typeId);
        if (!first) {
            continue;
        }
        for (Building* building : map->getBuildingsPerClass().getBuildings(first)) {
            if (isUsableBuilding(building)) {
                result.push_back(building);
            }
        }
    }
    return result;
}

namespace {

// Sums what the classes accommodate for each building; crowdShare sets this total against the
// population.
float capacityOf(const std::vector<Building*>& buildings)
{
    float sum = 0.0f;
    for (const Building* building : buildings) {
        sum += static_cast<float>(building->getBuildingClass()->getAccommodation(building));
    }
    return sum;
}

// One 32-bit draw of a private generator of the shared generator's kind.
std::uint32_t privateDraw(std::uint32_t seed)
{
    std::uint32_t state = seed;
    std::uint32_t result = 0;
    // Each step shifts in the state's two top bits, so 16 steps fill the 32-bit result. The
    // unsigned product wraps, which the generator relies on.
    for (int i = 0; i < 16; ++i) {
        state = state * 3039177861u + 1u;
        result = (result << 2) | (state >> 30);
    }
    return result;
}

// Workers without a townie controller are passed over. cure calls this after clearing its own
// stage, so the unit just cured no longer counts.
bool anyIllWorker(const Building* building)
{
    for (const Unit* worker : building->getWorkers()) {
        if (const BasicTownieController* controller = getTownieController(worker)) {
            if (controller->isIll()) {
                return true;
            }
        }
    }
    return false;
}

} // namespace

// Replaces the whole set, so a hook missing from the new one is switched off.
void setPlagueHooks(const PlagueHooks& hooks)
{
    plagueHooks = hooks;
}

const PlagueHooks& getPlagueHooks()
{
    return plagueHooks;
}

// ---- Families and helpers ----

bool isClassOfFamily(game::GameInstance* game, const BuildingClass* buildingClass, const std::string& typeId)
{
    if (!game || !game->getTypes() || !buildingClass) {
        return false;
    }
    const BuildingClass* first = game->getTypes()->findBuildingClass(typeId);
    // An unknown type id makes every class a stranger to the family, not an error.
    return first && buildingClass->isA(first);
}

// Null is allowed: gatherNeedTasks passes the building under the townie, which may not exist.
bool isOfFamily(const Building* building, const std::string& typeId)
{
    return building && isClassOfFamily(building->getGame(), building->getBuildingClass(), typeId);
}

// Goes by the dynamic class's type name; a class that is not dynamic is never one.
bool isDecoFameClass(const BuildingClass* buildingClass)
{
    const auto* dynamic = dynamic_cast<const game::map::DynamicBuildingClass*>(buildingClass);
    return dynamic && dynamic->getTypeName() == "DecoFameBuildingClass";
}

// A ruined building has no durability left, but this counts only for classes that decay: with a
// decay rate of 0 the durability is ignored. One active action of whatever kind also rules the
// building out. The building must not be null.
bool isUsableBuilding(const Building* building)
{
    if (building->getBuildingClass()->getDecayRate() != 0.0f && building->getDurability() <= 0.0f) {
        return false;
    }
    for (game::map::BuildingAction* action : building->getActions()) {
        if (action->isActive()) {
            return false;
        }
    }
    return true;
}

// An exact match on the controller's serial name, which leaves out "female"; isTownie takes both.
bool isMaleTownie(const Unit* unit)
{
    return unit && unit->getController() && unit->getController()->getSerialTypeName() == "townie";
}

bool isTownie(const Unit* unit)
{
    if (!unit || !unit->getController()) {
        return false;
    }
    const std::string& name = unit->getController()->getSerialTypeName();
    return name == "townie" || name == "female";
}

// Null for a null unit, a unit without a controller, or one whose controller is of another kind.
BasicTownieController* getTownieController(const Unit* unit)
{
    return unit ? dynamic_cast<BasicTownieController*>(unit->getController()) : nullptr;
}

void playSickSound(Unit* unit)
{
    static const std::array<const char*, 7> sounds = {
        "sfx_plague_townie_cough_1", "sfx_plague_townie_cough_2",  "sfx_plague_townie_cough_3",
        "sfx_plague_townie_cough_4", "sfx_plague_townie_sneeze_1", "sfx_plague_townie_sneeze_2",
        "sfx_plague_townie_sneeze_3"};
    // Units that are not townies stay silent, so callers need not check.
    if (isTownie(unit)) {
        playSoundAt(unit, sounds[drawIndex(sounds.size())]);
    }
}

void showIllnessCloud(Unit* unit)
{
    if (TownsfolkPresentation* presentation = getTownsfolkPresentation()) {
        presentation->showIllnessCloud(unit);
    }
}

void hideIllnessCloud(Unit* unit)
{
    TownsfolkPresentation* presentation = getTownsfolkPresentation();
    if (presentation && presentation->hasIcon(unit, IconPlagued)) {
        presentation->removeIcon(unit, IconPlagued);
    }
}

void showDazedEffect(Unit* unit)
{
    if (TownsfolkPresentation* presentation = getTownsfolkPresentation()) {
        presentation->showDazedEffect(unit);
    }
}

void hideDazedIcon(Unit* unit)
{
    TownsfolkPresentation* presentation = getTownsfolkPresentation();
    if (presentation && presentation->hasIcon(unit, IconDazed)) {
        presentation->removeIcon(unit, IconDazed);
    }
}

// ---- Controller ----

BasicTownieController::BasicTownieController(std::string serialTypeName)
    : UnitController(std::move(serialTypeName))
{
}

bool BasicTownieController::isUnavailable(Unit* unit)
{
    return isIll() || isRecovering();
}

// The ticket type has one shared instance, so comparing with it is enough to recognise the entry.
bool BasicTownieController::handlesTicket(const game::TicketEntry& entry, Unit* unit)
{
    return entry.ticket == BuildingHasInfectedWorkerTicket::getInstance() && isIll();
}

// The modifier applies only on a map; elsewhere the speed is left as it is.
float BasicTownieController::getSpeedFactor(Unit* unit)
{
    if (!unit || !unit->getMap()) {
        return 1.0f;
    }
    return modifier(unit, "mod_walking_speed");
}

game::drawables::IDrawable* BasicTownieController::createDrawable(Unit* unit)
{
    if (TownsfolkPresentation* presentation = getTownsfolkPresentation()) {
        // The presentation may decline with null, and the base class's drawable is used instead.
        if (game::drawables::IDrawable* drawable = presentation->createTownieDrawable(unit)) {
            return drawable;
        }
    }
    return UnitController::createDrawable(unit);
}

// Needs run down towards 0, where gatherNeedTasks acts on them. Separate draws keep townies who
// start together from all setting out for the same place at once.
void BasicTownieController::drawStartingNeeds()
{
    homeNeed = static_cast<float>(drawProbability());
    entertainmentNeed = static_cast<float>(drawProbability());
    religionNeed = static_cast<float>(drawProbability());
    tavernNeed = static_cast<float>(drawProbability());
    decorationNeed = static_cast<float>(drawProbability());
}

void BasicTownieController::onGameStarted(Unit* unit)
{
    m_complainTimer = 60.0f;
    drawStartingNeeds();
}

void BasicTownieController::onBuildingHook(Unit* unit)
{
    // The qualified call runs this class's version even when a derived controller overrides
    // onGameStarted.
    BasicTownieController::onGameStarted(unit);
}

// writeIllness stores only numbers, so after loading the cloud, the tickets and the dazed effect
// must be put up again from them.
void BasicTownieController::onGameResumed(Unit* unit)
{
    if (isIll()) {
        showIllnessCloud(unit);
        postTicket(unit, unit, TowniesInfectedTicket::getInstance());
        Building* workplace = unit->getWorkplace();
        // A workplace that is also the home gets no worker ticket; infect and cure make the same
        // exception.
        if (workplace && workplace != unit->getHome()) {
            postTicket(unit, workplace, BuildingHasInfectedWorkerTicket::getInstance());
        }
    }
    if (isRecovering()) {
        showDazedEffect(unit);
    }
}

// infect posts the ticket only for the workplace the unit has at that moment, so a job taken while
// ill must post it here.
void BasicTownieController::onWorkplaceChanged(Unit* unit, Building* newWorkplace, Building* oldWorkplace)
{
    if (newWorkplace && isIll()) {
        postTicket(unit, newWorkplace, BuildingHasInfectedWorkerTicket::getInstance());
    }
}

void BasicTownieController::onHomeChanged(Unit* unit, Building* newHome, Building* oldHome)
{
    if (!newHome) {
        // A townie without a home soon acts on it: at the plain rate of 0.2 a minute, 0.1 is used
        // up in 30 seconds.
        homeNeed = 0.1f;
    }
    // The illness moves with the townie: the old home is checked for being free of plague, and the
    // new one gets a plague action unless it already has one.
    if (isIll()) {
        if (oldHome && plagueHooks.hasPlagueAction && plagueHooks.hasPlagueAction(oldHome) &&
            plagueHooks.checkPurged) {
            plagueHooks.checkPurged(oldHome);
        }
        if (newHome && plagueHooks.hasPlagueAction && !plagueHooks.hasPlagueAction(newHome) &&
            plagueHooks.addPlagueAction) {
            plagueHooks.addPlagueAction(newHome);
        }
    }
}

void BasicTownieController::onRaidHook(Unit* unit)
{
    // The counter is set, not added to, so another knock-out starts the time afresh. A modifier of
    // 0.5 gives 45.
    m_recoveryCounter = 90.0f * modifier(unit, "mod_guards_recovery_time");
    showDazedEffect(unit);
}

UnitTask* BasicTownieController::chooseTask(Unit* unit)
{
    TaskCandidates candidates = gatherTaskCandidates(unit, 1.0f, 1.0f);
    return takeWeightedCandidate(candidates);
}

std::string BasicTownieController::getContextIcon(Unit* unit)
{
    // Illness is shown before the daze when both apply, in the same order as gatherEmergencyTasks.
    if (isIll()) {
        return getIllContextIcon(unit);
    }
    if (isRecovering()) {
        return "context_dazed.png";
    }
    return UnitController::getContextIcon(unit);
}

// Only adds up the time; the needs change when tickNeeds or flushNeeds books it. Until then the
// need values lag behind by what the clock holds.
void BasicTownieController::update(Unit* unit, float dt)
{
    m_needsClock += dt;
}

// Books the whole time collected, not just one NeedsStep, so long gaps between choices lose
// nothing.
void BasicTownieController::tickNeeds(Unit* unit)
{
    if (m_needsClock > NeedsStep) {
        consumeNeeds(unit, m_needsClock);
        m_needsClock = 0.0f;
    }
}

// Books even a short rest below NeedsStep, which tickNeeds would leave waiting.
void BasicTownieController::flushNeeds(Unit* unit)
{
    if (m_needsClock > 0.0f) {
        consumeNeeds(unit, m_needsClock);
        m_needsClock = 0.0f;
    }
}

// Both callers clear the clock afterwards, so time spent off the map drains nothing and is not
// made up later.
void BasicTownieController::consumeNeeds(Unit* unit, float seconds)
{
    if (!unit || !unit->getMap()) {
        return;
    }
    // The rates below are per minute. With a modifier of 1, a full tavern need falls by 0.3 a
    // minute and reaches 0 after 200 seconds, a full home need after 300.
    const float t = seconds / 60.0f;
    homeNeed -= modifier(unit, "mod_consumption_rate_home") * 0.2f * t;
    entertainmentNeed -= modifier(unit, "mod_consumption_rate_jousting") * 0.1f * t;
    religionNeed -= modifier(unit, "mod_consumption_rate_church") * 0.15f * t;
    tavernNeed -= modifier(unit, "mod_consumption_rate_tavern") * 0.3f * t;
    decorationNeed -= modifier(unit, "mod_consumption_rate_decoration") * 0.15f * t;
    m_complainTimer -= seconds;
    if (isIll()) {
        m_illnessTimer -= seconds;
        // The infection spreads once three tenths of IllnessLength have passed: if the length were
        // 1000, when the timer drops below 700. spreadInfection changes the stage, so this happens
        // once per illness. A timer that starts above IllnessLength only delays it.
        if (m_illnessStage == Ill && 1.0f - m_illnessTimer / IllnessLength > 0.3f) {
            spreadInfection(unit);
        }
    }
}

// The first stage with an answer ends the search. The stages must run one after the other and not
// all at once, because they create tasks and reset needs and timers as they go. tickNeeds comes
// first so that the choice rests on current needs.
TaskCandidates BasicTownieController::gatherTaskCandidates(Unit* unit, float workWeight, float leisureWeight)
{
    tickNeeds(unit);
    TaskCandidates candidates = gatherEmergencyTasks(unit, workWeight, leisureWeight);
    if (candidates.empty()) {
        candidates = gatherWorkTasks(unit, workWeight, leisureWeight);
    }
    if (candidates.empty()) {
        candidates = gatherNeedTasks(unit, workWeight, leisureWeight);
    }
    if (candidates.empty()) {
        candidates = gatherIdleTasks(unit, workWeight, leisureWeight);
    }
    return candidates;
}

// Illness goes before recovery, recovery before complaint, and complaint before urgent work. An
// empty answer lets gatherTaskCandidates move on to ordinary work.
TaskCandidates BasicTownieController::gatherEmergencyTasks(Unit* unit, float workWeight, float leisureWeight)
{
    if (isIll()) {
        return gatherIllnessTasks(unit);
    }
    if (isRecovering()) {
        return gatherRecoveryTasks(unit);
    }
    if (m_complainTimer < 0.0f) {
        // Reset before the draw, so a townie who does not complain this time also waits the full
        // interval before the next chance.
        m_complainTimer = ComplainInterval;
        game::eco::Economy* economy = economyOf(unit);
        const float strike = economy ? economy->getStrikeChance() : 0.0f;
        // A strike chance of 0.25 with a draw of 0.2 makes the townie complain, while a draw of
        // 0.3 sends it on to its work.
        if (strike > 0.0f && static_cast<double>(strike) > drawProbability()) {
            return {{1.0f, new ComplainTask(unit, 5, 4)}};
        }
    }
    game::map::UnitClass* job = unit->getJob();
    if (job && job->canWorkAt(unit->getWorkplace())) {
        if (UnitTask* task = job->makeUrgentTask(unit)) {
            return {{workWeight, task}};
        }
    }
    return {};
}

TaskCandidates BasicTownieController::gatherWorkTasks(Unit* unit, float workWeight, float leisureWeight)
{
    game::map::UnitClass* job = unit->getJob();
    if (job && job->canWorkAt(unit->getWorkplace())) {
        // A job with nothing to do returns null; the stage is then empty and the needs get their
        // turn.
        if (UnitTask* task = job->makeTask(unit)) {
            return {{workWeight, task}};
        }
    }
    return {};
}

// Each need that has run out may add one candidate, and the caller chooses among them. A need is
// set back to 1 once handled, even if no task came of it or another candidate wins, so it is not
// raised again until it has drained anew. A townie already in a matching building keeps the need
// at or below 0 and is asked again at a later choice.
TaskCandidates BasicTownieController::gatherNeedTasks(Unit* unit, float workWeight, float leisureWeight)
{
    TaskCandidates candidates;
    game::map::TileMap* map = unit->getMap();
    game::GameInstance* game = unit->getGame();
    if (!map) {
        return candidates;
    }
    auto* product = dynamic_cast<VarnholtGameInstance*>(game);
    const int population = townPopulation(unit);
    const float crowd = crowdFactor(population);
    // With a draw from 0 to 1 a visit lasts 7.5 to 15; longVisit stretches this by the crowd
    // factor, so visits take longer in a bigger town.
    const float visit = static_cast<float>((drawProbability() + 1.0) * 7.5);
    const float longVisit = visit * crowd;
    const int tileX = unit->getTileX();
    const int tileY = unit->getTileY();
    const game::map::Tile* tile = map->getTile(tileX, tileY);
    Building* here = tile ? tile->building : nullptr;

    const std::vector<Building*> taverns = findUsableBuildings(unit, {family::Tavern});
    const std::vector<Building*> churches = findUsableBuildings(unit, {family::Church});
    const std::vector<Building*> entertainment = findUsableBuildings(
        unit, {family::Jousting, family::Fairground, family::Archerycontest, family::Travelingartist});
    // These counts are refreshed at every pass, whether or not a need has run out; the capacities
    // further down only when a visit is planned.
    if (product) {
        product->usableTaverns = static_cast<std::int32_t>(taverns.size());
        product->usableChurches = static_cast<std::int32_t>(churches.size());
        product->usableEntertainment = static_cast<std::int32_t>(entertainment.size());
    }

    if (decorationNeed <= 0.0f) {
        std::vector<Building*> decorations;
        for (Building* building : map->getBuildings()) {
            const BuildingClass* buildingClass = building->getBuildingClass();
            // Both tests are needed: the flag marks decoration in general, the class type the kind
            // that can be visited for this need.
            if (buildingClass->hasFlag(BuildingClass::IsDecorationObject) && isDecoFameClass(buildingClass)) {
                decorations.push_back(building);
            }
        }
        if (!decorations.empty()) {
            auto* task = new VisitDecorationObjectTask(unit, decorations[drawIndex(decorations.size())]);
            task->setWorkTime(visit);
            task->setHidden(false);
            candidates.emplace_back(leisureWeight, task);
        }
        // Also reset when the town has no such decoration; unlike the other needs, this one is
        // then not reported as unsatisfied.
        decorationNeed = 1.0f;
    }

    if (homeNeed <= 0.0f && !(here && here == unit->getHome())) {
        // May take over the home of a townie without work, so the home is asked for again below.
        if (!unit->getHome()) {
            findHome(unit);
        }
        if (Building* home = unit->getHome()) {
            // A home that cannot be visited (burning, ruined) is never offered: the visit would
            // fail at once and be chosen again at the next choice, frame after frame.
            auto* task = new VisitHomeTask(unit, home);
            task->setWorkTime(longVisit);
            task->setNeed("decay", 1.0f);
            if (task->canVisit(home)) {
                candidates.emplace_back(leisureWeight, task);
            } else {
                // The task was never handed on, so it has to be deleted here.
                delete task;
            }
        } else if (mayLeaveTown(unit)) {
            // Reached only when findHome brought nothing. The weight is a fixed 1, so a low
            // leisureWeight does not hold the departure back.
            reportUnsatisfied(unit, "decay");
            candidates.emplace_back(1.0f, new LeaveTownTask(unit, LeaveTownTask::LeaveWait));
        }
        homeNeed = 1.0f;
    }

    // Above 100 inhabitants a townie standing on its home's ground may simply stay in. A home at x
    // = 10 with width 3 covers tiles 10 to 12. The weight grows with the crowd, to 6 times
    // leisureWeight at 1100 inhabitants, and no need is set on this visit.
    if (crowd > 1.0f && unit->getHome()) {
        Building* home = unit->getHome();
        const int hx = home->getTileX();
        const int hy = home->getTileY();
        if (tileX >= hx && tileX < hx + home->getWidth() && tileY >= hy && tileY < hy + home->getHeight()) {
            auto* task = new VisitHomeTask(unit, home);
            task->setWorkTime(longVisit);
            if (task->canVisit(home)) {
                candidates.emplace_back(crowd * leisureWeight, task);
            } else {
                delete task;
            }
        }
    }

    if (tavernNeed <= 0.0f && !isOfFamily(here, family::Tavern)) {
        if (!taverns.empty()) {
            const float capacity = capacityOf(taverns);
            if (product) {
                product->tavernCapacity = static_cast<std::int32_t>(capacity);
            }
            const game::eco::Resource* juice = game::eco::Resource::findByName("juice");
            const game::eco::Resource* brew = game::eco::Resource::findByName("brew");
            // Takes no building, only the two drinks wanted; the tavern need itself goes along as
            // an extra need, scaled by crowdShare.
            auto* task = new game::map::VisitBuildingAndConsumeMultibleThingsTask(
                unit, {{juice, 1.0f, "juice"}, {brew, 1.0f, "brew"}});
            task->setWorkTime(longVisit);
            task->setExtraNeed("tavern", crowdShare(capacity, population));
            candidates.emplace_back(leisureWeight, task);
        } else {
            // Without a tavern both drinks go unserved too, so three needs are reported.
            reportUnsatisfied(unit, "tavern");
            reportUnsatisfied(unit, "juice");
            reportUnsatisfied(unit, "brew");
        }
        tavernNeed = 1.0f;
    }

    // Same pattern as the tavern, but the church is drawn here and the share is set as the visit's
    // own need.
    if (religionNeed <= 0.0f && !isOfFamily(here, family::Church)) {
        if (!churches.empty()) {
            const float capacity = capacityOf(churches);
            if (product) {
                product->churchCapacity = static_cast<std::int32_t>(capacity);
            }
            Building* church = churches[drawIndex(churches.size())];
            auto* task = new game::map::VisitBuildingTask(unit, church, nullptr);
            task->setWorkTime(longVisit);
            task->setNeed("religion", crowdShare(capacity, population));
            candidates.emplace_back(leisureWeight, task);
        } else {
            reportUnsatisfied(unit, "religion");
        }
        religionNeed = 1.0f;
    }

    // One need covers four families, so being at any of them holds back a new visit.
    const bool atEntertainment = isOfFamily(here, family::Jousting) || isOfFamily(here, family::Fairground) ||
                                 isOfFamily(here, family::Archerycontest) ||
                                 isOfFamily(here, family::Travelingartist);
    if (entertainmentNeed <= 0.0f && !atEntertainment) {
        if (!entertainment.empty()) {
            const float capacity = capacityOf(entertainment);
            if (product) {
                product->entertainmentCapacity = static_cast<std::int32_t>(capacity);
            }
            Building* building = entertainment[drawIndex(entertainment.size())];
            // Asks for a place among the cheering crowd; the church visit above passes no slot.
            game::map::VisitorSlot* slot = building->chooseVisitorSlot(keys::CheeringCrowd);
            auto* task = new game::map::VisitBuildingTask(unit, building, slot);
            task->setWorkTime(longVisit);
            task->setNeed("entertainment", crowdShare(capacity, population));
            candidates.emplace_back(leisureWeight, task);
        } else {
            reportUnsatisfied(unit, "entertainment");
        }
        entertainmentNeed = 1.0f;
    }
    return candidates;
}

// The last stage, and it never comes back empty: either a hidden stay at home or the choice
// between strolling and waiting.
TaskCandidates BasicTownieController::gatherIdleTasks(Unit* unit, float workWeight, float leisureWeight)
{
    if (!unit->getHome()) {
        // Does nothing for a unit without a present or pending job, which then strolls or waits.
        findHome(unit);
    }
    if (Building* home = unit->getHome()) {
        auto* visit = new game::map::VisitBuildingTask(unit, home, nullptr);
        visit->setWorkTime(10.0f);
        visit->setHidden(true);
        if (visit->canVisit(home)) {
            return {{1.0f, visit}};
        }
        delete visit;
    }
    const double u = static_cast<double>(game::map::nextRandomUInt32());
    // The negative divisor gives a value from -5 to 0, and the cast cuts towards zero, so the wait
    // is 6 plus a whole number. A draw of half the range gives -2.5, cut to -2, and a wait of 8;
    // only the highest draw gives 11.
    const float wait = 6.0f - static_cast<float>(static_cast<int>(u / -4294967295.0 * 5.0));
    return {{leisureWeight, new CruiseTask(unit, 10, 8)}, {leisureWeight, new IdleTask(unit, wait)}};
}

TaskCandidates BasicTownieController::gatherIllnessTasks(Unit* unit)
{
    Building* workplace = unit->getWorkplace();
    // Staff of a medical center are cured on the spot. The empty answer sends gatherTaskCandidates
    // on to their ordinary work.
    if (workplace && isOfFamily(workplace, family::MedicalCenter)) {
        cure(unit, keys::CauseOther);
        return {};
    }
    // Time has run out. Without the hook, or if it returns no task, the townie falls through to
    // the idle tasks.
    if (m_illnessTimer <= 0.0f && plagueHooks.makeTownieDiesTask) {
        if (UnitTask* task = plagueHooks.makeTownieDiesTask(unit)) {
            return {{1.0f, task}};
        }
    }
    if (m_illnessTimer > 0.0f) {
        game::GameInstance* game = unit->getGame();
        const BuildingClass* first =
            game && game->getTypes() ? game->getTypes()->findBuildingClass(family::MedicalCenter) : nullptr;
        // The class can only have been found through a game, so the loop below uses game without
        // another test.
        if (first && unit->getMap()) {
            for (Building* centre : unit->getMap()->getBuildingsPerClass().getBuildings(first)) {
                if (centre->getBuildingClass()->getDecayRate() != 0.0f && centre->getDurability() <= 0.0f) {
                    continue;
                }
                game::map::VisitorSlot* slot = centre->chooseVisitorSlot(std::string("infected1"));
                // The limit is tested for being positive before the cast, as a negative one would
                // turn into a huge unsigned number and let every queue pass.
                if (!slot || slot->getDefinition()->maxQueued <= 0 ||
                    slot->getQueueLength() >= static_cast<std::size_t>(slot->getDefinition()->maxQueued)) {
                    continue;
                }
                const game::eco::Resource* herbs = game::eco::Resource::findByName("herbs");
                bool available = false;
                game::map::ResourceSlot* herbSlot =
                    herbs ? centre->findResourceSlot(herbs, game::map::ResourceSlotInfo::Input) : nullptr;
                // One unreserved unit of herbs is enough, first in the center's own input slot,
                // then in the global stock.
                if (herbSlot && herbSlot->getUnreservedAmount() >= 1.0f) {
                    available = true;
                } else if (herbs && game->getGlobalStock()) {
                    const game::eco::Stock* stock = game->getGlobalStock()->getStock(herbs);
                    available = stock && stock->getUnreservedAmount() >= 1.0f;
                }
                playSickSound(unit);
                if (available && plagueHooks.makeMedicHealthTask) {
                    if (UnitTask* task = plagueHooks.makeMedicHealthTask(unit)) {
                        return {{1.0f, task}};
                    }
                }
                // Only the first center with room in its queue is considered; if herbs are
                // lacking, no other is tried in this pass.
                break;
            }
        }
    }
    // Always yields a candidate, so a townie who stays ill never gets to the work stage.
    return gatherIdleTasks(unit, 1.0f, 1.0f);
}

TaskCandidates BasicTownieController::gatherRecoveryTasks(Unit* unit)
{
    if (isRecovering()) {
        return {{1.0f, new TownieRecoveryTask(unit)}};
    }
    return {};
}

// Leaves out units already ill and the staff of medical centers. It sets stage and timer first,
// then brings icon, tickets, home and game instance into line.
void BasicTownieController::infect(Unit* unit)
{
    if (isIll() || !unit) {
        return;
    }
    game::GameInstance* game = unit->getGame();
    if (game::map::UnitClass* job = unit->getJob()) {
        if (isClassOfFamily(game, job->getOwner(), family::MedicalCenter)) {
            return;
        }
    }
    // A unit on its way to a medical center job does not hold that job yet, so the pending
    // assignment is checked as well.
    if (const game::map::AssignToTask* pending = game::map::AssignToTask::find(unit)) {
        if (pending->getJob() &&
            isClassOfFamily(game, pending->getJob()->getOwner(), family::MedicalCenter)) {
            return;
        }
    }
    const auto now = static_cast<std::uint32_t>(static_cast<std::uint64_t>(readCalendarClock()));
    // The multiplier is odd, so an even clock value gives an odd seed and a longer illness, an odd
    // value a shorter one. Units infected at the same clock value get the same seed and the same
    // duration.
    const std::uint32_t seed = 1u - now * 1255789435u;
    const float sign = (seed & 1u) != 0 ? 1.0f : -1.0f;
    const std::uint32_t v = privateDraw(seed);
    m_illnessStage = Ill;
    // The draw is divided by 2 to the power of 32 and stays below 1, so the timer lies less than
    // 300 from IllnessLength on either side. Half the range with a positive sign gives
    // IllnessLength + 150.
    m_illnessTimer =
        IllnessLength + sign * 300.0f * static_cast<float>(static_cast<double>(v) / 4294967296.0);

    TownsfolkPresentation* presentation = getTownsfolkPresentation();
    // Without a drawable neither the cloud nor this ticket appears, yet the illness itself is
    // already set. The icon test keeps both from being put up twice.
    if (presentation && presentation->hasDrawable(unit) && !presentation->hasIcon(unit, IconPlagued)) {
        showIllnessCloud(unit);
        postTicket(unit, unit, TowniesInfectedTicket::getInstance());
        if (plagueHooks.refreshMedicTicket) {
            plagueHooks.refreshMedicTicket(game);
        }
    }
    Building* home = unit->getHome();
    if (home && plagueHooks.hasPlagueAction && !plagueHooks.hasPlagueAction(home) &&
        plagueHooks.addPlagueAction) {
        plagueHooks.addPlagueAction(home);
    }
    if (auto* product = dynamic_cast<VarnholtGameInstance*>(game)) {
        product->notifyTownieInfected(unit);
    }
    Building* workplace = unit->getWorkplace();
    if (workplace && workplace != home) {
        postTicket(unit, workplace, BuildingHasInfectedWorkerTicket::getInstance());
    }
}

// The stage is cleared before everything else, because anyIllWorker further down must no longer
// count this unit. A null unit is allowed and resets only the values.
void BasicTownieController::cure(Unit* unit, const std::string& reason)
{
    m_illnessStage = Healthy;
    m_illnessTimer = 0.0f;
    if (!unit) {
        return;
    }
    game::GameInstance* game = unit->getGame();
    TownsfolkPresentation* presentation = getTownsfolkPresentation();
    if (presentation && presentation->hasDrawable(unit)) {
        hideIllnessCloud(unit);
        removeTicket(unit, unit, TowniesInfectedTicket::getInstance());
        if (plagueHooks.refreshMedicTicket) {
            plagueHooks.refreshMedicTicket(game);
        }
    }
    if (auto* product = dynamic_cast<VarnholtGameInstance*>(game)) {
        product->notifyTownieCured(unit);
    }
    EventHandler::getInstance()->onUnitCured(reason);
    Building* workplace = unit->getWorkplace();
    // The ticket belongs to the workplace, not to the worker: with two ill workers it stays until
    // the second is cured.
    if (workplace && workplace != unit->getHome() && !anyIllWorker(workplace)) {
        removeTicket(unit, workplace, BuildingHasInfectedWorkerTicket::getInstance());
    }
}

void BasicTownieController::spreadInfection(Unit* unit)
{
    // Set even when there is no map, so consumeNeeds does not call again for the same illness.
    m_illnessStage = IllAndSpread;
    game::map::TileMap* map = unit->getMap();
    if (!map) {
        return;
    }
    const long x = std::lround(unit->getX());
    const long y = std::lround(unit->getY());
    // A copy, so the loop stays valid even if an infection changes the map's own list.
    const std::vector<Unit*> units = map->getUnits();
    for (Unit* other : units) {
        BasicTownieController* controller = getTownieController(other);
        if (!controller || controller->isIll()) {
            continue;
        }
        const long dx = std::lround(other->getX()) - x;
        const long dy = std::lround(other->getY()) - y;
        // Positions are rounded to tiles and the distance is compared squared: an offset of 3 and
        // 2 gives 13 and is in reach, 4 and 0 gives 16 and is not. Within reach a draw below 0.5
        // infects.
        if (dx * dx + dy * dy <= 15 && drawProbability() < 0.5) {
            controller->infect(other);
            playSickSound(other);
        }
    }
}

// Creates no room: it moves a home from the first townie with the same serial type who has neither
// workplace, job nor pending job. The unit itself needs a job or the prospect of one, otherwise
// nothing happens.
void BasicTownieController::findHome(Unit* unit)
{
    if (!unit->getJob() && !unit->getPendingJob()) {
        return;
    }
    game::map::TileMap* map = unit->getMap();
    if (!map) {
        return;
    }
    for (Unit* other : map->getUnits()) {
        if (other == unit || !other->getController() ||
            other->getController()->getSerialTypeName() != getSerialTypeName()) {
            continue;
        }
        if (other->getHome() && !other->getWorkplace() && !other->getJob() && !other->getPendingJob()) {
            Building* home = other->getHome();
            // The old occupant leaves before the new one moves in, so the home never holds both.
            other->setHome(nullptr);
            unit->setHome(home);
            return;
        }
    }
}

namespace {
// First record versions that contain the illness fields and the recovery counter; readIllness
// leaves out what an earlier version does not have.
constexpr std::uint8_t IllnessVersion = 1;
constexpr std::uint8_t RecoveryVersion = 3;
} // namespace

// readIllness takes the fields in this same order, so a new one has to go at the end with a
// version of its own.
void BasicTownieController::writeIllness(game::DataChunk& chunk) const
{
    chunk.write32(m_illnessStage);
    chunk.write32(m_illnessTimer);
    chunk.write32(m_recoveryCounter);
}

// Fields missing from an older record keep their present values: a version 2 record sets stage and
// timer but leaves the recovery counter alone.
void BasicTownieController::readIllness(game::DataChunk& chunk, std::uint8_t version)
{
    if (version >= IllnessVersion) {
        std::int32_t stage = Healthy;
        chunk.read32(stage);
        // A stage number that is not one of the two ill stages becomes Healthy, so a damaged
        // record cannot bring in an unknown state.
        m_illnessStage = stage == Ill || stage == IllAndSpread ? stage : Healthy;
        // The lower bound is negative because the timer keeps running below 0 once the illness
        // time is over.
        game::eco::readSavedFloat(chunk, m_illnessTimer, -game::eco::MaxSavedSeconds,
                                  game::eco::MaxSavedSeconds);
    }
    if (version >= RecoveryVersion) {
        game::eco::readSavedFloat(chunk, m_recoveryCounter, -game::eco::MaxSavedValue,
                                  game::eco::MaxSavedValue);
    }
}

} // namespace varnholt

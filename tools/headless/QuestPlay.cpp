/*
 * Plays a scenario's quests without a screen by calling the game's own functions where a player
 * would click. play runs sixty frames and then afterSecond, which watches the stock, staffs and
 * repairs buildings, claims finished quests and passes the open objectives of running ones to act.
 * act chooses the step by the objective's type, and steps that cost something go through canPay
 * first. Failures from there, from the stock watch or from the scenario meet in fail, which keeps
 * the first one and so ends the play; report turns the outcome into an exit code. installUiHooks
 * has to run before UI objectives register their listeners, or tell cannot reach them.
 */
#include "tools/headless/QuestPlay.h"

#include "content/buildings/BuildingRules.h"
#include "content/buildings/ConstructionSite.h"
#include "content/buildings/StaticBuildings.h"
#include "game/eco/Economy.h"
#include "game/eco/GlobalStock.h"
#include "game/eco/Merchant.h"
#include "game/eco/PriceList.h"
#include "game/eco/Resource.h"
#include "game/eco/ResourceList.h"
#include "game/eco/Stock.h"
#include "game/eco/Trader.h"
#include "game/instance/GameInstance.h"
#include "game/instance/GameListeners.h"
#include "game/instance/LevelendInfo.h"
#include "game/instance/Research.h"
#include "game/instance/ResearchHandler.h"
#include "game/instance/TicketCenter.h"
#include "game/quests/ObjectivesBuildings.h"
#include "game/quests/ObjectivesGameState.h"
#include "game/quests/ObjectivesGoods.h"
#include "game/quests/ObjectivesUi.h"
#include "game/quests/Quest.h"
#include "game/quests/QuestHandler.h"
#include "game/quests/QuestTracker.h"
#include "game/world/AssignToTask.h"
#include "game/world/BasicJobs.h"
#include "game/world/Building.h"
#include "game/world/BuildingClass.h"
#include "game/world/GroundType.h"
#include "game/world/ResourceSlot.h"
#include "game/world/Tile.h"
#include "game/world/TileMap.h"
#include "game/world/TileMapListener.h"
#include "game/world/Unit.h"
#include "tools/headless/town/TownGenerator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace vhtown {

namespace {

using game::ObjectiveTracker;
using game::QuestTracker;
using game::eco::Resource;
using game::eco::ResourceList;
using game::map::Building;
using game::map::BuildingClass;
using game::map::Coordinate;
using game::map::Tile;
using game::map::TileMap;

// How long a new player takes from a quest's start to acting on it: reading its conversation,
// finding the building in the build menu and placing it.
constexpr long ReadingSeconds = 20;

// The UI objectives' listeners: the interface's own list, which the player tells of the views it
// opens.
std::vector<game::UiEventListener*>& uiListeners()
{
    // One list for the whole process, shared by all players in it and created at the first call.
    // It is filled through the hooks that installUiHooks sets, and the pointers are not owned.
    static std::vector<game::UiEventListener*> listeners;
    return listeners;
}

void addUiListener(game::UiEventListener* listener)
{
    uiListeners().push_back(listener);
}

void removeUiListener(game::UiEventListener* listener)
{
    auto& listeners = uiListeners();
    // Removes all entries of the listener, should it have been added twice; an unknown listener
    // changes nothing.
    listeners.erase(std::remove(listeners.begin(), listeners.end(), listener), listeners.end());
}

// What is still missing of an objective's target, in whole units.
int remainingOf(const ObjectiveTracker& tracker)
{
    const float target = tracker.getObjective()->getTargetValue();
    // Progress is a share of the target. With target 10 and progress 0.35, 6.5 are missing and 7
    // are returned. The 0.001 absorbs float error: without it, a remainder of 7.000001 would be
    // rounded up to 8. An overfulfilled target gives 0.
    return std::max(0, static_cast<int>(std::ceil(target - tracker.getProgress() * target - 0.001f)));
}

// The build mode's placement feedback, of which only the answer counts.
class PlacementVerdict : public game::map::IPlacementFeedbackReceiver {
public:
    // Left empty because the callers read canPlaceAt's return value; the receiver just has to
    // exist for the stricter checks to run.
    void report(int, int, bool) override {}
};

// Lists the amounts above zero, rounded to whole units, as "id amount" pairs with commas between
// them; a list without such amounts reads "nothing". It serves messages, so the rounding never
// affects a payment.
std::string describe(const ResourceList& list)
{
    std::string text;
    for (const auto& entry : list) {
        if (entry.amount <= 0.0f) {
            continue;
        }
        text += (text.empty() ? "" : ", ") + entry.resource->getId() + " " +
                std::to_string(std::lround(entry.amount));
    }
    return text.empty() ? std::string("nothing") : text;
}

} // namespace

// Holds the whole state of one play. The game calls it back through three listener interfaces
// during its updates, and afterSecond acts between the updates. The callbacks just record and
// print, so that no step is taken in the middle of an update.
class QuestPlayer::Impl : public game::ScenarioListener,
                          public game::ProductionListener,
                          public game::QuestListener {
public:
    Impl(game::GameInstance& game, const PlayPace& pace) : m_game(game), m_pace(pace), m_random(pace.seed)
    {
        // The first pause is drawn here, so it is already the first value taken from the seeded
        // generator, before any choice of a building spot.
        m_pause = drawPause();
        // The starting food is the base for the first five-minute balance in printStatus.
        for (const Resource* resource : game::eco::ResourceGroups::food.getMembers()) {
            if (const game::eco::Stock* stock = stockOf(resource)) {
                m_foodBefore += stock->getAmount();
            }
        }
        // The casts choose the overload: this object converts to both listener types, so a plain
        // "this" would be ambiguous.
        m_game.addListener(static_cast<game::ScenarioListener*>(this));
        m_game.addListener(static_cast<game::ProductionListener*>(this));
        if (game::QuestHandler* quests = m_game.getQuestHandler()) {
            quests->addQuestListener(this);
        }
    }

    ~Impl() override
    {
        m_game.removeListener(static_cast<game::ScenarioListener*>(this));
        m_game.removeListener(static_cast<game::ProductionListener*>(this));
        // The quest handler is asked for again and checked, as in the constructor, since a game
        // may have none. The game itself must still exist when the player is destroyed.
        if (game::QuestHandler* quests = m_game.getQuestHandler()) {
            quests->removeQuestListener(this);
        }
    }

    void questStateChanged(QuestTracker* tracker, int, int newState) override
    {
        static const char* const names[] = {"waits", "runs", "met", "failed"};
        // The state is the index into the four names, so the range check keeps an unlisted state
        // from reading past the array. Hidden quests are left out of the log.
        if (tracker->getQuest()->visible && newState >= 0 && newState <= 3) {
            std::printf("play: %5ld %s %s\n", m_second, tracker->getQuest()->id.c_str(), names[newState]);
        }
    }

    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    void onScenarioFinished(game::GameInstance*, const game::LevelendInfo& info) override
    {
        // Only the first finish counts; -1 marks a scenario that has not finished. m_second still
        // holds the last completed second here, because afterSecond moves it on after the frames.
        if (m_finishedAt < 0) {
            m_finishedAt = m_second;
            m_next = info.nextScenario;
            std::printf("play: %5ld scenario finished%s%s\n", m_second, m_next.empty() ? "" : ", next ",
                        m_next.c_str());
        }
    }

    void onScenarioFailed(game::GameInstance*) override { fail("the scenario failed"); }

    void onResourceProduced(game::map::Unit*, const Resource* resource, float amount) override
    {
        if (amount > 0.0f && game::eco::ResourceGroups::food.contains(resource)) {
            m_foodMade += amount;
        }
        // m_firstFood keeps the second of the first food made in town. From then on watchStock no
        // longer fails an unhurried play for an empty store, just one at human pace.
        if (amount > 0.0f && game::eco::ResourceGroups::food.contains(resource) && m_firstFood < 0) {
            m_firstFood = m_second;
            std::printf("play: %5ld first %s produced in town\n", m_second, resource->getId().c_str());
        }
    }

    // One round of the player's attention, to be called once per game second with a rising number.
    // The order matters: the stock is read first, so the lowest values also cover the second in
    // which the play ends, and existing buildings get their workers and repairs before a quest
    // asks for new ones.
    void afterSecond(long second)
    {
        m_second = second;
        watchStock();
        if (isOver()) {
            return;
        }
        staffNewBuildings();
        if (m_pace.human) {
            repairDecayed();
        }
        if (m_finishedAt >= 0) {
            // Finished at a human pace: the player keeps the town going and asks for nothing more.
            return;
        }
        game::QuestHandler* quests = m_game.getQuestHandler();
        if (!quests) {
            fail("the game has no quests");
            return;
        }
        // Copies: claims and rewards change the active list.
        std::vector<QuestTracker*> trackers;
        for (const auto& tracker : quests->getActiveTrackers()) {
            trackers.push_back(tracker.get());
        }
        // The second each running quest was first seen in progress.
        std::map<const QuestTracker*, long> seen;
        for (QuestTracker* tracker : trackers) {
            const auto known = m_startedAt.find(tracker);
            if (known != m_startedAt.end()) {
                seen.insert(*known);
            } else if (tracker->getState() == QuestTracker::InProgress) {
                seen[tracker] = second;
            }
        }
        m_startedAt = std::move(seen);
        // The objectives already acted on are pruned the same way: only those still belonging to
        // an active quest stay.
        std::set<const ObjectiveTracker*> acted;
        for (QuestTracker* tracker : trackers) {
            for (const auto& objective : tracker->getObjectiveTrackers()) {
                if (m_acted.count(objective.get())) {
                    acted.insert(objective.get());
                }
            }
        }
        m_acted = std::move(acted);
        for (QuestTracker* tracker : trackers) {
            const game::Quest* quest = tracker->getQuest();
            // A quest with finishInstant needs no claim and is skipped. After a claim the method
            // returns, because finishing a quest changes the active list; further claims wait for
            // the next second.
            if (tracker->getState() == QuestTracker::Successful && quest->visible && !quest->finishInstant) {
                std::printf("play: %5ld %s: claimed\n", second, quest->id.c_str());
                quests->finishQuest(tracker);
                return;
            }
            if (tracker->getState() != QuestTracker::InProgress || !quest->visible) {
                continue;
            }
            const auto started = m_startedAt.find(tracker);
            // A quest first seen running at second 100 gets its first step at second 120 at the
            // earliest.
            if (started == m_startedAt.end() || second - started->second < ReadingSeconds) {
                continue;
            }
            // The pause counts from the later of the quest's start and the last step. Started at
            // 100, last step at 130 and a pause of 45 means nothing happens before second 175.
            if (m_pace.human && second - std::max(started->second, m_lastStep) < m_pause) {
                continue;
            }
            for (const auto& objective : tracker->getObjectiveTrackers()) {
                // A reached objective is never passed to act, since the check on the left decides
                // first.
                const bool stepped = !objective->isReached() && act(*quest, *objective);
                // A step can fail the play or finish the scenario, so this is asked after each
                // objective and before anything else is touched.
                if (isOver()) {
                    return;
                }
                if (stepped && m_pace.human) {
                    // One step, then the next pause.
                    m_lastStep = second;
                    m_pause = drawPause();
                    return;
                }
            }
        }
    }

    // A finish ends a play at the plain pace. At human pace the town is played on, and just a
    // failure or the end of the given seconds stops it.
    bool isOver() const { return (m_finishedAt >= 0 && !m_pace.human) || !m_failure.empty(); }

    const std::string& getFailure() const { return m_failure; }
    game::GameInstance& getGame() const { return m_game; }
    const PlayPace& getPace() const { return m_pace; }

    int report() const
    {
        // The lowest values are printed for successful plays as well.
        std::printf("play: lowest food %ld at second %ld, lowest coins %ld at second %ld; %d inhabitants\n",
                    m_lowestFood, m_lowestFoodAt, m_lowestCoins, m_lowestCoinsAt,
                    m_game.getMap() ? m_game.getMap()->countInhabitants() : 0);
        if (!m_failure.empty()) {
            std::printf("play: FAILED at second %ld: %s\n", m_failedAt, m_failure.c_str());
        } else if (m_finishedAt < 0) {
            std::printf("play: FAILED: the scenario did not finish within %ld game seconds\n", m_second);
        }
        // A finished scenario with a later failure, possible at human pace, counts as failed too:
        // the details follow and the result is 1.
        if (m_finishedAt < 0 || !m_failure.empty()) {
            if (const game::QuestHandler* quests = m_game.getQuestHandler()) {
                for (const auto& tracker : quests->getActiveTrackers()) {
                    std::printf("play: still running %s (state %d):", tracker->getQuest()->id.c_str(),
                                tracker->getState());
                    for (const auto& objective : tracker->getObjectiveTrackers()) {
                        std::string progress;
                        objective->getProgressText(progress);
                        std::printf(" %s%s%s", objective->getObjective()->getTypeName().c_str(),
                                    progress.empty() ? "" : " ", progress.c_str());
                    }
                    std::printf("\n");
                }
            }
            // The notifications standing say what the town waits for.
            if (const game::TicketCenter* tickets = m_game.getTicketCenter()) {
                for (const game::TicketEntry& entry : tickets->getEntries()) {
                    const auto* building = dynamic_cast<const Building*>(entry.sender);
                    std::printf("play: notification %s%s%s\n", entry.getKey().c_str(), building ? " at " : "",
                                building ? building->getBuildingClass()->getId().c_str() : "");
                }
            }
            return 1;
        }
        std::printf("play: finished after %ld game seconds\n", m_finishedAt);
        if (m_pace.human) {
            std::printf("play: played on to second %ld; food at the end %ld\n", m_second, m_lastFood);
        }
        return 0;
    }

private:
    // Keeps the first failure and ignores later ones, as they often follow from it. It does not
    // interrupt the caller, which has to return by itself; isOver is true from here on.
    void fail(const std::string& why)
    {
        if (m_failure.empty()) {
            m_failure = why;
            m_failedAt = m_second;
            std::printf("play: %5ld FAILED: %s\n", m_second, why.c_str());
        }
    }

    // Null when the game has no global stock, or when that holds no stock for the resource; the
    // callers check for it.
    game::eco::Stock* stockOf(const Resource* resource) const
    {
        game::eco::GlobalStock* stock = m_game.getGlobalStock();
        return stock ? stock->getStock(resource) : nullptr;
    }

    // The food and coins of the town; food that runs out before the town produced any fails the
    // play.
    void watchStock()
    {
        float food = 0.0f;
        for (const Resource* resource : game::eco::ResourceGroups::food.getMembers()) {
            if (const game::eco::Stock* stock = stockOf(resource)) {
                food += stock->getAmount();
            }
        }
        const game::eco::Stock* coins = stockOf(&game::eco::Resources::coins);
        // Whole units are used for the summary, so 0.9 food shows as 0. The test for running out
        // below uses the exact sum and does not fire at 0.9.
        const long wholeFood = std::lround(std::floor(food));
        const long wholeCoins = coins ? std::lround(std::floor(coins->getAmount())) : 0L;
        // The negative second marks a value not yet taken. Without that test the initial 0 would
        // stand as the lowest amount forever. The strict comparison keeps the earliest second
        // among equal lows.
        if (m_lowestFoodAt < 0 || wholeFood < m_lowestFood) {
            m_lowestFood = wholeFood;
            m_lowestFoodAt = m_second;
        }
        if (m_lowestCoinsAt < 0 || wholeCoins < m_lowestCoins) {
            m_lowestCoins = wholeCoins;
            m_lowestCoinsAt = m_second;
        }
        m_lastFood = wholeFood;
        if (m_pace.human && m_second % 300 == 0) {
            printStatus(food, wholeCoins);
        }
        // An empty store matters only while somebody lives in the town, so a map that starts
        // without inhabitants does not fail at once.
        if (food <= 0.0f && m_game.getMap() && m_game.getMap()->countInhabitants() > 0) {
            if (m_firstFood < 0) {
                fail("the town ran out of food before it produced any");
            } else if (m_pace.human) {
                fail("the town ran out of food");
            }
        }
    }

    // The town's food by kind, what the workshops hold, made and what left the food stocks in the
    // last five minutes (eaten, or lost at a full store), coins, inhabitants and happiness.
    void printStatus(float food, long coins)
    {
        std::string kinds;
        for (const Resource* resource : game::eco::ResourceGroups::food.getMembers()) {
            const game::eco::Stock* stock = stockOf(resource);
            if (stock && stock->getAmount() >= 1.0f) {
                kinds += (kinds.empty() ? "" : " ") + resource->getId() + " " +
                         std::to_string(std::lround(std::floor(stock->getAmount())));
            }
        }
        float waiting = 0.0f;
        for (const Building* building : m_game.getMap()->getBuildings()) {
            for (const game::map::ResourceSlot* slot : building->getResourceSlots()) {
                const game::map::ResourceSlotInfo* definition = slot->getDefinition();
                // Counts finished food still lying in the workshops. Slots flagged UseGlobalStock
                // are left out, so that the town's stock is not counted twice.
                if (definition->isOutputOnly() &&
                    game::eco::ResourceGroups::food.contains(definition->resource) &&
                    !definition->hasFlag(game::map::ResourceSlotInfo::UseGlobalStock)) {
                    waiting += slot->getStock()->getAmount();
                }
            }
        }
        const float made = m_foodMade - m_foodMadeBefore;
        // What was made but does not show in the growth has gone. With 100 before, 40 made and now
        // 90 in stock plus 20 in workshops, the growth is 10 and 30 are gone.
        const float eaten = made - (food + waiting - m_foodBefore);
        // Both bases move on only after the balance is computed; each call therefore covers the
        // time since the call before.
        m_foodMadeBefore = m_foodMade;
        m_foodBefore = food + waiting;
        const game::eco::Economy* economy = m_game.getEconomy();
        std::printf(
            "play: %5ld food %.0f (%s; %.0f in workshops; %.0f made, %.0f gone in five minutes), coins %ld, "
            "%d inhabitants, happiness %.0f %%\n",
            m_second, std::floor(food), kinds.empty() ? "none" : kinds.c_str(), waiting, made, eaten, coins,
            m_game.getMap()->countInhabitants(), economy ? economy->getHappiness() * 100.0f : 0.0f);
    }

    // The buildings the player had built keep their worker slots filled with jobless townsfolk,
    // as the context menu's workers page fills them (the builders who become a new building's
    // first workers do not stay). A townsman on his way there counts. A site placed while nobody
    // was free gets its builders once townsfolk are.
    void staffNewBuildings()
    {
        TileMap* map = m_game.getMap();
        // The building is looked up by its spot each second rather than kept as a pointer, because
        // the finished building replaces its construction site on the same tiles.
        for (const Placed& placed : m_placed) {
            const Tile* tile = map->getTile(placed.spot.x, placed.spot.y);
            Building* building = tile ? tile->building : nullptr;
            // Applies to a site without a single builder. A site that has some falls through to
            // the class check below and is skipped there, as its class is not the placed one.
            if (building && building->getWorkers().empty() &&
                dynamic_cast<const varnholt::ConstructionSite*>(building->getBuildingClass())) {
                hireBuilders(building);
                if (!building->getWorkers().empty()) {
                    std::printf("play: %5ld gave the site of %s at %d,%d %zu builders\n", m_second,
                                placed.buildingClass->getId().c_str(), placed.spot.x, placed.spot.y,
                                building->getWorkers().size());
                }
                continue;
            }
            const auto& jobs = placed.buildingClass->getJobs();
            if (!building || building->getBuildingClass() != placed.buildingClass || jobs.empty()) {
                continue;
            }
            // A set, so a unit that is listed as a worker and also has a pending assignment counts
            // once.
            std::set<const game::map::Unit*> staff(building->getWorkers().begin(),
                                                   building->getWorkers().end());
            for (const game::map::Unit* unit : map->getUnits()) {
                const game::map::AssignToTask* pending = game::map::AssignToTask::find(unit);
                if (pending && pending->getWorkplace() == building) {
                    staff.insert(unit);
                }
            }
            const int staffed = static_cast<int>(staff.size());
            int given = 0;
            // Fills up to the class's maximum: with three places, one worker present and one on
            // his way, a single unit is added. The new ones are counted by `given`, since
            // `staffed` was taken before the loop.
            for (; staffed + given < placed.buildingClass->getMaxWorkers(); ++given) {
                game::map::Unit* worker = map->findFreeWorker(jobs.front());
                if (!worker) {
                    break;
                }
                worker->assignTo(jobs.front(), building);
            }
            if (given > 0) {
                std::printf("play: %5ld gave the %s at %d,%d %d worker%s\n", m_second,
                            placed.buildingClass->getId().c_str(), placed.spot.x, placed.spot.y, given,
                            given == 1 ? "" : "s");
            }
        }
    }

    // A construction site's builders, from the free townsfolk.
    void hireBuilders(Building* site)
    {
        const BuildingClass* siteClass = site->getBuildingClass();
        for (game::map::UnitClass* job : siteClass->getJobs()) {
            // Fills the site job by job until its places are taken. The cast keeps the comparison
            // signed.
            while (static_cast<std::int32_t>(site->getWorkers().size()) < siteClass->getMaxWorkers()) {
                game::map::Unit* worker = m_game.getMap()->findFreeWorker(job);
                // A refused worker must end the loop for this job: he would still be free and
                // findFreeWorker could return him again without end.
                if (!worker || !site->tryAssignWorker(worker)) {
                    break;
                }
            }
        }
    }

    // A human player answers the decay warning: a building with a repair price below half its
    // durability is repaired when the town can pay it (one a second).
    void repairDecayed()
    {
        for (Building* building : m_game.getMap()->getBuildings()) {
            const BuildingClass* buildingClass = building->getBuildingClass();
            // Leaves out classes that do not decay or have no repair price. A durability of
            // exactly 0.5 does not yet call for a repair.
            if (buildingClass->getDecayRate() <= 0.0f || buildingClass->getBaseRepairCosts().empty() ||
                building->getDurability() >= 0.5f) {
                continue;
            }
            // Read before the repair, so that the message can name what was paid.
            const ResourceList costs = building->getMissingRepairCosts();
            // A repair that does not go through, for want of goods for example, lets the search go
            // on to the next decayed building. The first success ends it for this second.
            if (varnholt::repairBuilding(building, costs)) {
                std::printf("play: %5ld repaired the %s at %d,%d for %s\n", m_second,
                            building->getBuildingClass()->getId().c_str(), building->getTileX(),
                            building->getTileY(), describe(costs).c_str());
                return;
            }
        }
    }

    // What the construction sites on the map still wait for of a resource.
    float awaitedBySites(const Resource* resource) const
    {
        float awaited = 0.0f;
        for (const Building* building : m_game.getMap()->getBuildings()) {
            for (game::map::ResourceSlot* slot : building->getResourceSlots()) {
                if (slot->getDefinition()->hasFlag(game::map::ResourceSlotInfo::ConstructionMaterial) &&
                    slot->getDefinition()->resource == resource) {
                    // A slot with capacity 10 and 4 delivered awaits 6. The lower bound of 0 keeps
                    // an overfull slot from hiding what another one lacks.
                    awaited += std::max(0.0f, slot->getCapacity() - slot->getStock()->getAmount());
                }
            }
        }
        return awaited;
    }

    // Whether the town can pay `price` now, beside what its construction sites still wait for;
    // fails the play with the shortfall when not.
    bool canPay(const game::Quest& quest, const std::string& what, const ResourceList& price)
    {
        ResourceList missing;
        ResourceList has;
        for (const auto& entry : price) {
            const game::eco::Stock* stock = stockOf(entry.resource);
            // Goods that are already spoken for do not count: with 30 unreserved and 12 awaited by
            // sites, 18 are free, so a price of 18 passes and 20 fails. The difference may be
            // negative and is shown as 0 in the message. A resource without a stock counts as 0.
            const float free = stock ? stock->getUnreservedAmount() - awaitedBySites(entry.resource) : 0.0f;
            has.add(entry.resource, std::max(0.0f, free));
            // The small tolerance keeps float error from refusing a price that is exactly met.
            if (free + 0.001f < entry.amount) {
                missing.add(entry.resource, entry.amount);
            }
        }
        if (missing.empty()) {
            return true;
        }
        fail(quest.id + " asks for " + what + " at " + describe(price) + ", the town has " + describe(has));
        return false;
    }

    // Does what the objective asks for; true when the player took a step (placed, laid, traded,
    // started or opened something).
    bool act(const game::Quest& quest, ObjectiveTracker& tracker)
    {
        game::Objective* objective = tracker.getObjective();
        if (auto* opened = dynamic_cast<game::ObjectiveUiViewOpened*>(objective)) {
            tell(quest, "opened the view " + opened->getId(),
                 [&](game::UiEventListener* listener) { listener->onViewOpened(opened->getId()); });
            return true;
        }
        if (auto* closed = dynamic_cast<game::ObjectiveUiViewClosed*>(objective)) {
            tell(quest, "closed the view " + closed->getId(),
                 [&](game::UiEventListener* listener) { listener->onViewClosed(closed->getId()); });
            return true;
        }
        if (auto* button = dynamic_cast<game::ObjectiveUiButtonPressed*>(objective)) {
            tell(quest, "pressed " + button->getId(), [&](game::UiEventListener* listener) {
                // The listeners' answer about rejecting the press is not used, so each gets a flag
                // of its own.
                bool rejected = false;
                listener->onButtonPressed(button->getId(), rejected);
            });
            return true;
        }
        if (auto* street = dynamic_cast<game::ObjectiveStreetConstructed*>(objective)) {
            // insert reports whether the tracker is new. Without this guard the objective, open
            // until its progress catches up, would get another street each second.
            if (!m_acted.insert(&tracker).second) {
                return false;
            }
            layStreet(quest, street->getStreetType(), remainingOf(tracker));
            return true;
        }
        if (auto* built = dynamic_cast<game::ObjectiveBuildingBase*>(objective)) {
            const bool asksForSites = dynamic_cast<game::ObjectiveBuildingConstructed*>(objective) ||
                                      dynamic_cast<game::ObjectiveBuildingConstructionStarted*>(objective);
            // The order of the two tests matters: objectives that do not ask for sites never enter
            // m_acted. For the others the guard is essential, as a building takes time and a new
            // site would otherwise be placed every second until the first is done.
            if (!asksForSites || !m_acted.insert(&tracker).second) {
                return false;
            }
            // The sites are placed one at a time, and each goes through canPay anew, where
            // awaitedBySites already counts the material of those placed before. So several sites
            // are not all granted the same goods. A failure stops the loop.
            for (int i = remainingOf(tracker); i > 0 && !isOver(); --i) {
                placeSite(quest, built->getBuildingClass(), built->getSelector());
            }
            return true;
        }
        if (auto* buy = dynamic_cast<game::ObjectiveBuyResource*>(objective)) {
            // trade takes a signed amount, above zero for buying and below zero for selling. It
            // may manage just a part; the remainder is worked out again from the progress in the
            // next second.
            return trade(quest, buy->getResource(), remainingOf(tracker));
        }
        if (auto* sell = dynamic_cast<game::ObjectiveSellResource*>(objective)) {
            return trade(quest, sell->getResource(), -remainingOf(tracker));
        }
        if (auto* research = dynamic_cast<game::ObjectiveResearched*>(objective)) {
            return startResearch(quest, research->getResearchId());
        }
        // Everything else (goods produced, taxes, town level, soldiers, population) comes with
        // time.
        return false;
    }

    template <typename Call> void tell(const game::Quest& quest, const std::string& what, Call call)
    {
        // A copy: a reached objective stops listening.
        const std::vector<game::UiEventListener*> listeners = uiListeners();
        for (game::UiEventListener* listener : listeners) {
            call(listener);
        }
        std::printf("play: %5ld %s: %s\n", m_second, quest.id.c_str(), what.c_str());
    }

    static bool freeForStreet(const TileMap& map, const Tile* tile)
    {
        // The null test comes first because the rest reads the tile's fields. A tile counts only
        // if it is empty and its border allows streets as well as buildings.
        return tile && map.isInPlayArea(tile->x, tile->y, 1) && !tile->street && !tile->building &&
               tile->border.streetAllowed && tile->border.buildingAllowed && tile->isWalkableGround() &&
               tile->isBuildable();
    }

    // A straight street of `count` tiles out from one of the town's street tiles (the one nearest
    // the town's first building), paid as the street mode pays.
    void layStreet(const game::Quest& quest, const game::map::StreetType* type, int count)
    {
        TileMap* map = m_game.getMap();
        // An objective that names no street type gets the dirt street.
        if (!type) {
            type = varnholt::getStaticBuildings().dirtStreet.getStreetType();
        }
        if (count <= 0 || !map || !type) {
            return;
        }
        const Coordinate centre = townCentre();
        std::vector<const Tile*> streets(map->getStreetTiles().begin(), map->getStreetTiles().end());
        // The comparison falls back to y and then x when distances are equal, so the order is
        // fully determined and does not depend on how the map stores its street tiles. A replay
        // with the same seed needs that.
        std::sort(streets.begin(), streets.end(), [&](const Tile* a, const Tile* b) {
            const long da = distance2(centre, a->x, a->y);
            const long db = distance2(centre, b->x, b->y);
            return da != db ? da < db : (a->y != b->y ? a->y < b->y : a->x < b->x);
        });
        static const int steps[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
        for (const Tile* from : streets) {
            for (const auto& step : steps) {
                std::vector<std::pair<float, float>> line;
                // Counting starts at 1 because the starting tile already is a street. From (10, 5)
                // with step (1, 0) and count 3 the line is (11, 5), (12, 5), (13, 5).
                for (int i = 1; i <= count; ++i) {
                    const Tile* tile = map->getTile(from->x + step[0] * i, from->y + step[1] * i);
                    if (!freeForStreet(*map, tile)) {
                        break;
                    }
                    line.emplace_back(static_cast<float>(tile->x), static_cast<float>(tile->y));
                }
                // A line cut short by an unsuitable tile is dropped whole; the next direction or
                // the next street tile is tried.
                if (static_cast<int>(line.size()) < count) {
                    continue;
                }
                ResourceList price;
                price.add(&game::eco::Resources::coins, type->getGroundCost() * static_cast<float>(count));
                // The price depends on type and count, not on the place, so no other line could be
                // paid either and the method gives up.
                if (!canPay(quest, std::to_string(count) + " street tiles", price)) {
                    return;
                }
                // Paid here in full, since buildStreet lays the tiles at once and leaves no site
                // that could collect its material.
                m_game.getGlobalStock()->takeResources(price);
                map->buildStreet(line, type);
                std::printf("play: %5ld %s: laid %d street tiles from %d,%d for %s\n", m_second,
                            quest.id.c_str(), count, from->x, from->y, describe(price).c_str());
                return;
            }
        }
        fail(quest.id + " asks for " + std::to_string(count) +
             " street tiles, and no street has room for them");
    }

    // The squared distance: from (0, 0) to (3, 4) it is 25. That is enough for comparing and
    // avoids the root.
    static long distance2(const Coordinate& a, int x, int y)
    {
        const long dx = x - a.x;
        const long dy = y - a.y;
        return dx * dx + dy * dy;
    }

    // The first building of the map (the headquarters on the shipped maps), else the middle.
    Coordinate townCentre() const
    {
        const TileMap* map = m_game.getMap();
        for (const Building* building : map->getBuildings()) {
            // rfind with position 0 can match only at the start, so this tests for the prefix; the
            // first building that has it wins.
            if (building->getBuildingClass()->getId().rfind("building_hq", 0) == 0) {
                return Coordinate(building->getTileX(), building->getTileY());
            }
        }
        return Coordinate(map->getWidth() / 2, map->getHeight() / 2);
    }

    // Where a player puts a building: a harvester beside the nearest source of its goods, anything
    // else near the town's centre.
    Coordinate anchorFor(const BuildingClass& buildingClass, bool& harvester) const
    {
        const Coordinate centre = townCentre();
        std::set<const Resource*> harvested;
        for (game::map::UnitClass* job : buildingClass.getJobs()) {
            // The local name hides the output parameter inside this loop; the parameter gets its
            // value further down.
            if (const auto* harvester = dynamic_cast<const game::map::BasicHarvesterUnit*>(job)) {
                harvested.insert(harvester->getProduced().resource);
            }
        }
        const Building* nearest = nullptr;
        long best = 0;
        for (const Building* building : m_game.getMap()->getBuildings()) {
            for (const Resource* resource : harvested) {
                const game::map::ResourceSlot* slot =
                    building->findResourceSlot(resource, game::map::ResourceSlotInfo::Harvest);
                // An exhausted source is skipped, so the building is not drawn to a place with
                // nothing left to harvest.
                if (!slot || slot->getStock()->getAmount() <= 0.0f) {
                    continue;
                }
                const long d = distance2(centre, building->getTileX(), building->getTileY());
                if (!nearest || d < best) {
                    nearest = building;
                    best = d;
                }
            }
        }
        // True only when a source was found. A harvester's class without any source on the map is
        // treated like other buildings, with the town's centre as anchor and the wider or narrower
        // range that goes with it.
        harvester = nearest != nullptr;
        return nearest ? Coordinate(nearest->getTileX(), nearest->getTileY()) : centre;
    }

    // The required neighbours of the class (a building in whose influence it must stand).
    bool requirementsMet(const BuildingClass& buildingClass, int x, int y, int w, int h) const
    {
        for (const game::map::RequiredBuildingInfo& requirement : buildingClass.getRequiredInfluences()) {
            // Only entries with the flag set are binding; the others are passed over. All binding
            // ones must be met, each by at least one building.
            if (!requirement.flag) {
                continue;
            }
            bool met = false;
            for (Building* building : m_game.getMap()->getBuildings()) {
                if (requirement.buildingClass &&
                    building->getBuildingClass()->isA(requirement.buildingClass) &&
                    building->isAreaInRadius(
                        {x, y}, w, h,
                        static_cast<int>(building->getBuildingClass()->getInfluenceRange(building)))) {
                    met = true;
                    break;
                }
            }
            if (!met) {
                return false;
            }
        }
        return true;
    }

    // Places a construction site of the class as the build mode does: the nearest free spot to
    // its anchor, the builders hired from the free townsfolk; a class built at once is placed as
    // a building and paid.
    void placeSite(const game::Quest& quest, BuildingClass* buildingClass, const std::string& selector)
    {
        TileMap* map = m_game.getMap();
        if (!buildingClass) {
            fail(quest.id + " asks for " + selector + ", which names no building class");
            return;
        }
        const std::string id = buildingClass->getId();
        if (!buildingClass->isAvailable(&m_game)) {
            fail(quest.id + " asks for " + id + ", which the build menu does not offer yet");
            return;
        }
        const ResourceList price = buildingClass->getConstructionCosts(&m_game);
        if (!canPay(quest, id, price)) {
            return;
        }
        // The preview is used for testing spots and for its size. It is never placed on the map,
        // and this method deletes it once the search is over.
        Building* preview = buildingClass->createPreviewBuilding(&m_game, "");
        if (!preview) {
            fail(quest.id + " asks for " + id + ", which cannot be placed");
            return;
        }
        preview->setPosition(0.0f, 0.0f);
        preview->setMap(map);
        const int w = preview->getWidth();
        const int h = preview->getHeight();
        bool harvester = false;
        const Coordinate anchor = anchorFor(*buildingClass, harvester);
        bool found = false;
        Coordinate spot;
        // The build mode's preview judges with a feedback receiver, which some classes check
        // more strictly (a fisher hut's open water in front).
        PlacementVerdict verdict;
        const auto fits = [&](const Coordinate& at) {
            // Both tests are needed: the class judges the ground, and the required neighbours are
            // checked separately.
            return buildingClass->canPlaceAt(preview, map, at.x, at.y, &verdict) &&
                   requirementsMet(*buildingClass, at.x, at.y, w, h);
        };
        if (m_pace.human) {
            // Any valid spot near the anchor, as a player picks one.
            const int near = harvester ? m_pace.nearSource : m_pace.nearTown;
            std::vector<Coordinate> spots;
            for (int dy = -near; dy <= near; ++dy) {
                for (int dx = -near; dx <= near; ++dx) {
                    const Coordinate at(anchor.x + dx, anchor.y + dy);
                    // Keeps the spots inside a circle: with a range of 3, (2, 2) gives 8 and fits,
                    // (3, 1) gives 10 and is out.
                    if (dx * dx + dy * dy <= near * near && fits(at)) {
                        spots.push_back(at);
                    }
                }
            }
            if (!spots.empty()) {
                // The upper bound is inclusive, hence the minus one; the list is known not to be
                // empty here. The draw uses the same generator as the pauses, so its place in the
                // sequence matters for a replay.
                spot = spots[std::uniform_int_distribution<std::size_t>(0, spots.size() - 1)(m_random)];
                found = true;
            }
        }
        // The larger map side is far enough for the rings to cover the map from an anchor in any
        // corner. The search also serves the human pace when no spot near the anchor was valid.
        const int reach = std::max(map->getWidth(), map->getHeight());
        for (int r = 0; r <= reach && !found; ++r) {
            // The ring of distance r around the anchor, nearest first.
            std::vector<Coordinate> ring;
            for (int dy = -r; dy <= r; ++dy) {
                for (int dx = -r; dx <= r; ++dx) {
                    if (std::max(std::abs(dx), std::abs(dy)) == r) {
                        ring.emplace_back(anchor.x + dx, anchor.y + dy);
                    }
                }
            }
            // Within ring 1 the four tiles at squared distance 1 come before the corners at 2. The
            // order holds inside a ring only: (3, 3) with 18 is tried before (4, 0) with 16, as
            // that belongs to ring 4. Equal distances keep their row order, so the choice is
            // repeatable.
            std::stable_sort(ring.begin(), ring.end(), [&](const Coordinate& a, const Coordinate& b) {
                return distance2(anchor, a.x, a.y) < distance2(anchor, b.x, b.y);
            });
            for (const Coordinate& at : ring) {
                if (fits(at)) {
                    spot = at;
                    found = true;
                    break;
                }
            }
        }
        // Name, flags and properties are copied before the preview is deleted, so that the real
        // object equals what was tested on the spot.
        const std::string name = preview->getObjectName();
        const std::uint32_t flags = preview->getFlags();
        glimmerix::Properties properties = preview->getProperties();
        delete preview;
        if (!found) {
            fail(quest.id + " asks for " + id + ", and the map has no room for it");
            return;
        }
        bool direct = false;
        Building* object = buildingClass->createConstructionSite(&m_game, name);
        // A class that offers no construction site is built at once; `direct` then decides over
        // payment, notices and workers below.
        if (!object) {
            object = buildingClass->createBuilding(&m_game, name);
            direct = true;
        }
        if (!object) {
            fail(quest.id + " asks for " + id + ", which cannot be built");
            return;
        }
        object->setFlags(flags);
        object->setProperties(std::move(properties));
        if (!map->placeBuilding(spot.x, spot.y, object)) {
            // An object the map did not take still belongs to this method.
            delete object;
            fail(quest.id + " asks for " + id + ", which did not stand at " + std::to_string(spot.x) + "," +
                 std::to_string(spot.y));
            return;
        }
        if (direct) {
            if (buildingClass->hasFlag(BuildingClass::AlwaysInstantBuild)) {
                m_game.getGlobalStock()->takeResources(price);
            }
            // The direct way has to send the notice and grant the experience itself, as there is
            // no site whose completion would do so.
            m_game.notifyBuildingConstructed(object);
            m_game.addExperience(buildingClass->getConstructionExperience(&m_game), 0, object,
                                 buildingClass->getNameTextId());
            const auto& jobs = buildingClass->getJobs();
            if (!jobs.empty()) {
                if (game::map::Unit* worker = map->findFreeWorker(jobs.front())) {
                    object->tryAssignWorker(worker);
                }
            }
        } else {
            // The start is announced before builders are hired. If nobody is free the site stands
            // without builders, and staffNewBuildings tries again each second.
            m_game.notifyConstructionStarted(object, buildingClass);
            hireBuilders(object);
        }
        // Remembered by class and origin, the two things staffNewBuildings needs to find the
        // building again, as a site or finished.
        m_placed.push_back({buildingClass, spot});
        std::printf("play: %5ld %s: placed %s%s at %d,%d for %s, %zu builders\n", m_second, quest.id.c_str(),
                    direct ? "" : "a construction site of ", id.c_str(), spot.x, spot.y,
                    describe(price).c_str(), direct ? std::size_t(0) : object->getWorkers().size());
    }

    // Buys (amount above 0) or sells with the merchant within its volumes, as the trade page does;
    // the player waits while the merchant is away.
    bool trade(const game::Quest& quest, const Resource* resource, int amount)
    {
        game::eco::Merchant* merchant = m_game.getMerchant();
        game::eco::Trader* trader = m_game.getTrader();
        game::eco::PriceList* prices = m_game.getPriceList();
        // A missing part of the trade or an amount of 0 is no failure; the player just takes no
        // step.
        if (amount == 0 || !merchant || !trader || !prices || !resource) {
            return false;
        }
        if (merchant->getState() != game::eco::Merchant::StateAvailable) {
            return false;
        }
        // The volumes are named from the merchant's side: what the player buys comes out of the
        // merchant's sell volume. With 30 to sell and 10 already bought, 20 are left, so a wish
        // for 50 is cut to 20.
        const float volume = amount > 0 ? merchant->getSellVolume() - merchant->getBoughtVolume()
                                        : merchant->getBuyVolume() - merchant->getSoldVolume();
        const int traded = std::min(std::abs(amount), static_cast<int>(std::floor(volume)));
        if (traded <= 0) {
            return false;
        }
        ResourceList goods;
        if (amount > 0) {
            ResourceList price;
            price.add(&game::eco::Resources::coins, prices->getBuyPrice(resource, traded));
            if (!canPay(quest, "buying " + std::to_string(traded) + " " + resource->getId(), price)) {
                return false;
            }
            goods.add(resource, static_cast<float>(traded));
        } else {
            ResourceList sold;
            sold.add(resource, static_cast<float>(traded));
            // Selling goes through the same check, with the goods as the price, so material that
            // construction sites wait for is not sold from under them.
            if (!canPay(quest, "selling", sold)) {
                return false;
            }
            // The sign tells the trader the direction: positive goods come into the town, negative
            // ones leave it.
            goods.add(resource, -static_cast<float>(traded));
        }
        trader->trade(goods);
        // The merchant's used volume is booked here, apart from the trade itself. Without it the
        // next call would find the full volume again.
        if (amount > 0) {
            merchant->addBoughtVolume(static_cast<float>(traded));
        } else {
            merchant->addSoldVolume(static_cast<float>(traded));
        }
        std::printf("play: %5ld %s: %s %d %s\n", m_second, quest.id.c_str(), amount > 0 ? "bought" : "sold",
                    traded, resource->getId().c_str());
        return true;
    }

    bool startResearch(const game::Quest& quest, const std::string& id)
    {
        game::ResearchHandler* handler = m_game.getResearchHandler();
        game::Research* research = handler ? handler->findResearch(id) : nullptr;
        if (!research) {
            fail(quest.id + " asks for the research " + id + ", which the catalogue does not hold");
            return false;
        }
        // Already running or done: nothing is started and no step is counted, so the human pace
        // does not begin a pause for it.
        if (handler->getCurrent() == research || handler->isResearched(research)) {
            return false;
        }
        if (handler->getCurrent()) {
            // Another research runs; the player waits for it.
            return false;
        }
        // Being refused at this point fails the play, while another running research above merely
        // makes the player wait.
        if (!handler->startResearch(research)) {
            fail(quest.id + " asks for the research " + id + ", which cannot start at town level " +
                 std::to_string(m_game.getTownLevel()));
            return false;
        }
        std::printf("play: %5ld %s: started the research %s (%.0f s)\n", m_second, quest.id.c_str(),
                    id.c_str(), handler->getRemaining());
        return true;
    }

    // The buildings the player placed, at their origins.
    struct Placed {
        BuildingClass* buildingClass;
        Coordinate spot;
    };

    long drawPause()
    {
        // Both bounds are inclusive, and shortestPause must not exceed longestPause, as the
        // distribution requires. Each call moves the shared generator on.
        return std::uniform_int_distribution<long>(m_pace.shortestPause, m_pace.longestPause)(m_random);
    }

    game::GameInstance& m_game;
    // A copy, so the pace cannot change during a play.
    const PlayPace m_pace;
    std::mt19937 m_random;
    // The second of the last step and the pause before the next (human pace).
    long m_lastStep = 0;
    long m_pause = 0;
    long m_lastFood = 0;
    // Food made since the start of the play; it only grows. Its value at the last status is kept
    // beside it, and the difference is what the period produced.
    float m_foodMade = 0.0f;
    float m_foodMadeBefore = 0.0f;
    float m_foodBefore = 0.0f;
    long m_second = 0;
    std::vector<Placed> m_placed;
    // The trackers in this map and in the set below are not owned. They serve as keys, and
    // afterSecond renews both against the active quests before it uses them.
    std::map<const QuestTracker*, long> m_startedAt;
    std::set<const ObjectiveTracker*> m_acted;
    long m_finishedAt = -1;
    std::string m_next;
    long m_firstFood = -1;
    // Empty as long as nothing has failed; isOver and report rely on that, so a failure needs a
    // text.
    std::string m_failure;
    long m_failedAt = -1;
    long m_lowestFood = 0;
    long m_lowestFoodAt = -1;
    long m_lowestCoins = 0;
    long m_lowestCoinsAt = -1;
};

void QuestPlayer::installUiHooks()
{
    // Sets the functions for the whole game, not for one player. Listeners that register earlier
    // do not reach the list that tell walks through.
    game::setUiListenerHooks(addUiListener, removeUiListener);
}

QuestPlayer::QuestPlayer(game::GameInstance& game, const PlayPace& pace)
    : m_impl(std::make_unique<Impl>(game, pace))
{
}

// Defined here, where Impl is complete, because the unique_ptr has to destroy it.
QuestPlayer::~QuestPlayer() = default;

int QuestPlayer::play(long seconds)
{
    game::GameInstance& game = m_impl->getGame();
    // Sixty frames of this length make one game second, which is the unit in which afterSecond
    // counts.
    const float frame = 1.0f / 60.0f;
    // A human pace replays the same with its seed: the path searches run between the frames.
    const bool replaying = m_impl->getPace().human;
    // The end is checked between seconds, so a second that has begun is always played to its last
    // frame. With zero seconds nothing runs and report returns 1.
    for (long second = 1; second <= seconds && !isOver(); ++second) {
        for (int i = 0; i < 60; ++i) {
            if (replaying) {
                // Searches are held during the update and answered after it, so that their results
                // arrive at the same frame in each run. Without a human pace the path finder
                // simply gets time to work after the frame.
                holdPathSearches(game);
            }
            game.update(frame, frame);
            game.realtimeUpdate(frame);
            if (replaying) {
                answerPathSearches(game);
            } else {
                letPathFinderWork(game);
            }
        }
        afterSecond(second);
    }
    return report();
}

void QuestPlayer::afterSecond(long second)
{
    m_impl->afterSecond(second);
}

bool QuestPlayer::isOver() const
{
    return m_impl->isOver();
}

std::string QuestPlayer::getFailure() const
{
    if (!m_impl->getFailure().empty()) {
        return m_impl->getFailure();
    }
    return m_impl->isOver() ? std::string() : "the scenario has not finished";
}

int QuestPlayer::report() const
{
    return m_impl->report();
}

} // namespace vhtown

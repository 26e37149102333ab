/*
 * Drives a unit through two cooperating layers: a state with a timer, and a queue of tasks of
 * which one is current. Each update first advances the state, then the controller, then the
 * current task; a finished task is deleted and the next comes from the queue, the controller or
 * the job. The unit owns its tasks, controller and reservation, but merely points to its home,
 * workplace, job and visitor slot. When another object is released, onObjectReleased clears the
 * links to it. Most setters return early on an unchanged value and store the new one before
 * telling others, so callbacks see the new value.
 */
#include "game/world/Unit.h"

#include "framework/l10n/Localization.h"
#include "game/instance/GameInstance.h"
#include "game/world/AssignToTask.h"
#include "game/world/Building.h"
#include "game/world/BuildingClass.h"
#include "game/world/DrawableHooks.h"
#include "game/world/ResourceSlot.h"
#include "game/world/TileMap.h"
#include "game/world/TransportManager.h"
#include "game/world/UnitClass.h"
#include "game/world/UnitController.h"
#include "game/world/UnitTask.h"
#include "game/world/VisitorSlot.h"

#include <algorithm>

namespace game::map {

namespace {
constexpr int SeverityHint = 2;
}

// The ticket carries no data about a unit, so one shared instance serves them all; the unit is
// handed over separately when the ticket is posted.
UnitNoPathTicket::UnitNoPathTicket() : TicketInfo(SeverityHint, TicketTypes::Default) {}

std::shared_ptr<TicketInfo> UnitNoPathTicket::getInstance()
{
    static const std::shared_ptr<TicketInfo> instance = std::make_shared<UnitNoPathTicket>();
    return instance;
}

std::string UnitNoPathTicket::getTitle() const
{
    return qvutil::Localization::getTextRef("T_NOTIFICATION_UNIT_NOPATH");
}

UnitHomelessTicket::UnitHomelessTicket() : TicketInfo(SeverityHint, TicketTypes::Default) {}

std::shared_ptr<TicketInfo> UnitHomelessTicket::getInstance()
{
    static const std::shared_ptr<TicketInfo> instance = std::make_shared<UnitHomelessTicket>();
    return instance;
}

std::string UnitHomelessTicket::getTitle() const
{
    return qvutil::Localization::getTextRef("T_NOTIFICATION_UNIT_NOHOME");
}

Unit::Unit() : MapObject("unit", 1, 1) {}

Unit::~Unit()
{
    // The drawable leaves the unit's listeners before the list goes with this part of the unit.
    releaseDrawable();
    // The job is detached before the load is cleared, so the setCarried below tells the remaining
    // listeners but no longer the job.
    if (UnitClass* job = m_job) {
        job->removeFrom(this);
        removeListener(job);
    }
    setCarried({});
    releaseReservation();
    if (m_workplace) {
        m_workplace->removeWorker(this);
    }
    // Unlike clearTasks this does not ask canAbort, since no task may outlive its unit. The
    // controller and the visitor slot are still set while the tasks abort and are given up after
    // them.
    while (!m_taskQueue.empty()) {
        UnitTask* task = m_taskQueue.back();
        m_taskQueue.pop_back();
        task->abort();
        delete task;
    }
    if (UnitTask* task = m_currentTask) {
        task->abort();
        m_currentTask = nullptr;
        delete task;
    }
    m_pathRequest.reset();
    delete m_controller;
    m_controller = nullptr;
    setVisitorSlot(nullptr);
}

// ---- State ----

bool Unit::setState(int newState)
{
    // Setting the present state again counts as success, without asking or telling any listener.
    if (newState == m_state) {
        return true;
    }
    // The vote runs over a copy, so a listener may add or remove listeners while it is asked. One
    // refusal ends the vote with the state and the path request untouched.
    const std::vector<UnitListener*> listeners = m_listeners;
    for (UnitListener* listener : listeners) {
        if (!listener->canChangeState(this, m_state, newState)) {
            return false;
        }
    }
    const int oldState = m_state;
    // Dropped before the listeners hear of the change, so a request that one of them starts in its
    // callback is not thrown away here.
    if (oldState == StateWaitingForPath) {
        m_pathRequest.reset();
    }
    m_state = newState;
    tellListeners([&](UnitListener* listener) { listener->onStateChanged(this, newState, oldState); });
    return true;
}

void Unit::changeState(int newState, float seconds)
{
    setState(newState);
    // Written after setState and also when the state was already set, so a repeated call with the
    // same state restarts its wait.
    m_stateTimer = seconds;
    if (newState == StateNoPath) {
        if (GameInstance* game = getGame()) {
            game->getTicketCenter()->postTicket(this, UnitNoPathTicket::getInstance());
        }
    }
}

void Unit::startAction(float seconds, bool hidden)
{
    // The timer and the name are set before the state, so listeners called by setState already see
    // the values of the new action. Both states end in update through completeReservation and
    // endOfWait.
    m_stateTimer = seconds;
    m_actionName.clear();
    setState(hidden ? StateHiddenAction : StateVisibleWork);
}

void Unit::setDirection(int direction)
{
    if (direction == m_direction) {
        return;
    }
    const int old = m_direction;
    m_direction = direction;
    tellListeners([&](UnitListener* listener) { listener->onDirectionChanged(this, old, direction); });
}

// ---- Properties ----

void Unit::setVisitorSlot(VisitorSlot* slot)
{
    if (slot == m_visitorSlot) {
        return;
    }
    VisitorSlot* old = m_visitorSlot;
    // Changed before either slot is told, so a slot that calls back with the same value returns at
    // the check above instead of leaving or queuing twice.
    m_visitorSlot = slot;
    if (old) {
        old->leave(this);
    }
    if (slot) {
        // A unit whose current task works at this slot goes ahead of the units that are waiting
        // there.
        if (m_currentTask && m_currentTask->isWorkingAt(slot)) {
            slot->enqueueFront(this);
        } else {
            slot->enqueue(this);
        }
    }
}

void Unit::leaveVisitorSlot()
{
    setVisitorSlot(nullptr);
}

// Takes ownership of the new reservation. The old one is released by its manager before it is
// deleted, because the manager still needs the object. Passing the held pointer again must return
// early, or the reservation in use would be deleted.
void Unit::setReservation(TransportReservation* reservation)
{
    if (reservation == m_reservation) {
        return;
    }
    TransportReservation* old = m_reservation;
    m_reservation = reservation;
    if (old) {
        old->getManager()->release(old);
        delete old;
    }
}

void Unit::releaseReservation()
{
    if (TransportReservation* reservation = m_reservation) {
        // Cleared before the manager is called, so a nested call finds null and cannot delete the
        // reservation a second time.
        m_reservation = nullptr;
        reservation->getManager()->release(reservation);
        delete reservation;
    }
}

void Unit::setCarried(const eco::ResourceAmount& carried)
{
    if (carried.resource == m_carried.resource && carried.amount == m_carried.amount) {
        return;
    }
    const eco::ResourceAmount old = m_carried;
    m_carried = carried;
    tellListeners([&](UnitListener* listener) { listener->onCarriedChanged(this, old, carried); });
}

void Unit::setHome(Building* home)
{
    if (home == m_home) {
        return;
    }
    Building* old = m_home;
    // Sets the unit's side of the link and makes no call to either building; the controller and
    // the game are told instead, the controller first.
    m_home = home;
    if (m_controller) {
        m_controller->onHomeChanged(this, home, old);
    }
    if (GameInstance* game = getGame()) {
        game->notifyHomeChanged(this, home);
    }
}

// The unit owns its controller. The early return keeps a call with the present controller from
// deleting the object that is to stay.
void Unit::setController(UnitController* controller)
{
    if (controller == m_controller) {
        return;
    }
    delete m_controller;
    m_controller = controller;
}

void Unit::setAppearance(const std::string& appearance)
{
    if (appearance == m_appearance) {
        return;
    }
    const std::string old = m_appearance;
    m_appearance = appearance;
    tellListeners([&](UnitListener* listener) { listener->onAppearanceChanged(this, old, appearance); });
}

bool Unit::updateAppearance()
{
    if (!m_controller) {
        return false;
    }
    DrawableHooks* hooks = getDrawableHooks();
    const drawables::UnitSkin* skin = m_controller->getSkin();
    // Without hooks or a skin the key is empty, which clears an earlier appearance. The result is
    // true only if the key differs from the present one.
    const std::string key = hooks && skin ? hooks->createAppearanceKey(skin, m_attributes) : std::string();
    if (key == m_appearance) {
        return false;
    }
    setAppearance(key);
    return true;
}

bool Unit::addAttributes(const UnitAttributes& attributes)
{
    // False can mean two things: the attributes were all there already, or they were merged and
    // the resulting key stayed the same.
    if (m_attributes.contains(attributes)) {
        return false;
    }
    m_attributes.merge(attributes);
    return updateAppearance();
}

int Unit::getPathFlags() const
{
    return m_controller ? m_controller->getPathFlags() : 0;
}

void Unit::notifyNeedSatisfied(const std::string& need, float value)
{
    tellListeners([&](UnitListener* listener) { listener->onNeedSatisfied(this, need, value); });
}

// ---- Job ----

void Unit::updateIdleEntry()
{
    if (GameInstance* game = getGame()) {
        if (TransportManager* transport = game->getTransportManager()) {
            // Idle here means having no job, whatever the unit is doing. The entry is derived from
            // m_job, so this has to run after the job has changed.
            transport->setIdle(this, m_job == nullptr);
        }
    }
}

void Unit::setUnitClass(UnitClass* job)
{
    if (job == m_job) {
        return;
    }
    UnitClass* old = m_job;
    if (old) {
        old->removeFrom(this);
        removeListener(old);
    }
    // Runs between the two jobs: the old one no longer listens and the new one does not listen
    // yet, so neither takes the cleared load for its own. The reservation made under the old job
    // goes as well.
    setCarried({});
    releaseReservation();
    m_job = job;
    if (job) {
        job->applyTo(this);
        addListener(job);
    }
    // The new job is a listener by now and hears of its own start; the old one does not hear this
    // call.
    tellListeners([&](UnitListener* listener) { listener->onJobChanged(this, old, job); });
    updateIdleEntry();
}

// Makes an assignment effective at once, whereas assignTo queues a task for it. A null job means
// dismissal, and the workplace argument is then ignored.
void Unit::setJob(UnitClass* job, Building* workplace)
{
    if (m_workplace) {
        m_workplace->releaseWorkerTickets(this, job);
    }
    GameInstance* game = getGame();
    if (job) {
        // A new job at the same workplace skips this block, so the unit keeps its place among the
        // workers.
        if (workplace != m_workplace) {
            Building* old = m_workplace;
            if (old) {
                old->removeWorker(this);
            }
            if (m_controller) {
                m_controller->onWorkplaceChanged(this, workplace, old);
            }
            m_workplace = workplace;
            if (workplace) {
                workplace->addWorker(this);
            }
        }
        // Comes after the workplace was changed, so the job's applyTo and the listeners find the
        // unit at its new workplace.
        setUnitClass(job);
        if (game) {
            game->notifyUnitAssigned(this, workplace, job);
        }
    } else {
        Building* old = m_workplace;
        if (old) {
            old->removeWorker(this);
        }
        // On dismissal m_workplace is still the old one during this call and the controller's; it
        // is cleared after them.
        setUnitClass(nullptr);
        if (m_controller) {
            m_controller->onWorkplaceChanged(this, nullptr, old);
        }
        m_workplace = nullptr;
        if (game) {
            game->notifyUnitDeassigned(this, old);
        }
    }
    // Needed although setUnitClass does the same, because that returns early when the job itself
    // did not change.
    updateIdleEntry();
}

void Unit::assignTo(UnitClass* job, Building* workplace)
{
    // A request is compared with the assignment under way, if there is one, and otherwise with the
    // present job. Repeating an order therefore does not throw away the progress of the task that
    // carries it out.
    const AssignToTask* pending = AssignToTask::find(this);
    const UnitClass* pendingJob = pending ? pending->getJob() : m_job;
    const Building* pendingWorkplace = pending ? pending->getWorkplace() : m_workplace;
    if (pendingJob == job && pendingWorkplace == workplace) {
        return;
    }
    clearTasks();
    // clearTasks stops at tasks that refuse to be aborted; this then also takes assignments at the
    // end of the queue that refused.
    removeAssignTasks();
    // The task joins the new workplace's workers as it is made.
    if (workplace != m_workplace && m_workplace) {
        m_workplace->removeWorker(this);
    }
    addTask(new AssignToTask(this, job, workplace));
}

UnitClass* Unit::getPendingJob() const
{
    // A pending dismissal gives null here even while m_job is still set.
    if (const AssignToTask* pending = AssignToTask::find(this)) {
        return pending->getJob();
    }
    return m_job;
}

// ---- Tasks ----

void Unit::addTask(UnitTask* task)
{
    // From here on the unit owns the task and deletes it.
    task->setUnit(this);
    m_taskQueue.push_back(task);
}

void Unit::addTaskFront(UnitTask* task)
{
    task->setUnit(this);
    // Makes the task the next one to start; the current task is not interrupted.
    m_taskQueue.insert(m_taskQueue.begin(), task);
}

bool Unit::startNextTask()
{
    // Off the map no task is started, not even one that is already queued.
    if (m_currentTask || !getMap()) {
        return false;
    }
    UnitTask* task = nullptr;
    if (!m_taskQueue.empty()) {
        task = m_taskQueue.front();
        m_taskQueue.erase(m_taskQueue.begin());
    } else {
        if (m_controller) {
            // Asked only when the queue is empty, and before the job, so the controller's choice
            // takes precedence over work.
            task = m_controller->chooseTask(this);
        }
        if (!task && m_job) {
            task = m_job->makeTask(this);
        }
    }
    if (!task) {
        return false;
    }
    task->setUnit(this);
    m_currentTask = task;
    task->onStart();
    tellListeners([&](UnitListener* listener) { listener->onTaskStarted(this, task); });
    // The calls above may have ended or replaced the task, so it is compared with the current one
    // before it is used again.
    if (m_currentTask == task) {
        // A task that ends in its first update does not start the next one from here: a job
        // whose tasks all end at once would otherwise recurse without bound. The idle step
        // starts the next task in the next frame.
        const int answer = task->update(0.0f);
        if (answer != UnitTask::Running && m_currentTask == task) {
            m_endedAtStart = true;
            finishTask(task, answer);
            m_endedAtStart = false;
        }
    }
    return true;
}

// Works on m_currentTask. Failed aborts it without telling the listeners, Done reports it to them,
// and in both cases it is deleted and the unit leaves its visitor slot.
void Unit::finishTask(UnitTask* task, int result)
{
    if (result == UnitTask::Running || !m_currentTask) {
        return;
    }
    UnitTask* current = m_currentTask;
    if (result == UnitTask::Failed) {
        current->abort();
    } else if (result == UnitTask::Done) {
        current->onFinished();
        tellListeners([&](UnitListener* listener) { listener->onTaskFinished(this, current); });
    }
    // A callback may have put another task in place, which must stay.
    if (m_currentTask == current) {
        m_currentTask = nullptr;
    }
    delete current;
    if (!getMap()) {
        // The task took its unit off the map (a townie leaving town): the unit waits in the
        // release queue for deletion, so no slot is left and no next task is started for it.
        return;
    }
    leaveVisitorSlot();
    // Keeps the nesting shallow: finishTask starts the next task, and if that one ends in its
    // first update, the flag is set and the inner finishTask stops here.
    if (!m_endedAtStart) {
        startNextTask();
    }
}

void Unit::clearTasks()
{
    // Goes from the back and stops at the first task that refuses. With A, B and C queued and B
    // refusing, C is deleted while A, B and the current task stay.
    while (!m_taskQueue.empty()) {
        UnitTask* task = m_taskQueue.back();
        if (!task->canAbort()) {
            break;
        }
        task->abort();
        m_taskQueue.pop_back();
        delete task;
    }
    if (m_taskQueue.empty() && m_currentTask && m_currentTask->canAbort()) {
        UnitTask* task = m_currentTask;
        task->abort();
        m_currentTask = nullptr;
        delete task;
    }
    // Happens even when some tasks stayed.
    leaveVisitorSlot();
}

void Unit::removeAssignTasks()
{
    while (!m_taskQueue.empty()) {
        auto* assignment = dynamic_cast<AssignToTask*>(m_taskQueue.back());
        // Stops at the first task from the back that is not an assignment to a job. A dismissal,
        // an assignment whose job is null, also stops it and stays queued.
        if (!assignment || !assignment->getJob()) {
            break;
        }
        assignment->abort();
        m_taskQueue.pop_back();
        delete assignment;
    }
    // The current task is looked at only if nothing is left in the queue; without a current task
    // the cast gives null.
    if (m_taskQueue.empty()) {
        auto* assignment = dynamic_cast<AssignToTask*>(m_currentTask);
        if (assignment && assignment->getJob()) {
            assignment->abort();
            m_currentTask = nullptr;
            delete assignment;
        }
    }
}

// ---- Map object ----

int Unit::getUpdateCategory()
{
    return m_controller ? m_controller->getUpdateCategory() : EveryFrame;
}

drawables::IDrawable* Unit::createDrawable()
{
    return m_controller ? m_controller->createDrawable(this) : nullptr;
}

void Unit::onGameStarted()
{
    if (m_controller) {
        m_controller->onGameStarted(this);
    }
    updateAppearance();
}

void Unit::onGameResumed()
{
    if (m_controller) {
        m_controller->onGameResumed(this);
    }
    updateAppearance();
}

void Unit::onAddedToMap(TileMap* map)
{
    MapObject::onAddedToMap(map);
    if (GameInstance* game = map->getGame()) {
        // Has to come before updateIdleEntry, which reaches the transport manager through the
        // attached game.
        attachGame(game);
    }
    updateIdleEntry();
}

void Unit::onRemovedFromMap(TileMap* map)
{
    MapObject::onRemovedFromMap(map);
    if (GameInstance* game = map->getGame()) {
        if (TransportManager* transport = game->getTransportManager()) {
            // Withdrawn directly, as updateIdleEntry would enter a unit without a job again.
            transport->setIdle(this, false);
        }
    }
}

void Unit::attachGame(GameInstance* game)
{
    MapObject::attachGame(game);
    // Computed from the base speed, so attaching again does not multiply twice: a base of 2 and a
    // factor of 1.5 give 3 each time.
    m_speed = m_baseSpeed * (m_controller ? m_controller->getSpeedFactor(this) : 1.0f);
}

void Unit::onObjectReleased(MapObject* other)
{
    auto* building = dynamic_cast<Building*>(other);
    bool workedThere = false;
    if (building) {
        const std::vector<Unit*>& workers = building->getWorkers();
        // Worked out before the controller and the tasks are called, because they may change the
        // workers or the workplace. The list is searched too, since a pending assignment joins the
        // new workplace's workers while m_workplace is still the old one.
        workedThere =
            building == m_workplace || std::find(workers.begin(), workers.end(), this) != workers.end();
    }
    if (m_controller) {
        m_controller->onObjectReleased(this, other);
    }
    if (UnitTask* task = m_currentTask) {
        // Ended here without finishTask, so no next task starts in the middle of the release; the
        // idle step of a later update does that.
        const int answer = task->onObjectRemoved(other);
        if (answer == UnitTask::Failed || answer == UnitTask::Done) {
            if (answer == UnitTask::Failed) {
                task->abort();
            } else {
                task->onFinished();
            }
            if (m_currentTask == task) {
                m_currentTask = nullptr;
            }
            delete task;
        }
    }
    for (size_t i = 0; i < m_taskQueue.size();) {
        UnitTask* task = m_taskQueue[i];
        const int answer = task->onObjectRemoved(other);
        if (answer == UnitTask::Failed || answer == UnitTask::Done) {
            if (answer == UnitTask::Failed) {
                task->abort();
            } else {
                task->onFinished();
            }
            // Found again by pointer, as abort or onFinished may have changed the queue. The index
            // stays put after an erase: when B of A, B, C goes, C moves to index 1 and is asked
            // next.
            m_taskQueue.erase(std::find(m_taskQueue.begin(), m_taskQueue.end(), task));
            delete task;
        } else {
            ++i;
        }
    }
    if (TransportReservation* reservation = m_reservation) {
        const ResourceSlot* source = reservation->getSource();
        const ResourceSlot* target = reservation->getTarget();
        // Losing either end is enough to make the reservation useless, so it is given back as a
        // whole.
        if ((source && source->getBuilding() == other) || (target && target->getBuilding() == other)) {
            releaseReservation();
        }
    }
    if (m_visitorSlot && m_visitorSlot->getBuilding() == other) {
        leaveVisitorSlot();
    }
    GameInstance* game = getGame();
    if (other == m_home && m_home) {
        Building* old = m_home;
        // Cleared before the controller and the game are told, so neither finds the released
        // building as the home.
        m_home = nullptr;
        if (m_controller) {
            m_controller->onHomeChanged(this, nullptr, old);
        }
        if (game) {
            game->notifyHomeChanged(this, nullptr);
        }
    }
    if (building) {
        if (building == m_workplace) {
            if (!getPendingJob() && game) {
                game->notifyUnitDeassigned(this, building);
            }
            m_workplace = nullptr;
        }
        if (m_job && workedThere) {
            const std::vector<UnitClass*>& jobs = building->getBuildingClass()->getJobs();
            // The job goes only if the class of the lost building offers it; a unit with some
            // other job keeps that job and its tasks.
            if (std::find(jobs.begin(), jobs.end(), m_job) != jobs.end()) {
                removeListener(m_job);
                m_job = nullptr;
                clearTasks();
            }
        }
    }
}

// ---- Per-frame update ----

bool Unit::countDown(float dt)
{
    // The timed states share this one timer. With 0.1 seconds and steps of 0.016 it runs out on
    // the seventh call, at -0.012; the excess is not carried over to the next state.
    m_stateTimer -= dt;
    return m_stateTimer <= 0.0f;
}

void Unit::endOfWait()
{
    setState(StateIdle);
    // The slot is kept if the unit stands on another tile than an anchor tile of the slot.
    if (m_visitorSlot && m_visitorSlot->isAnchorTile(getTileX(), getTileY())) {
        leaveVisitorSlot();
    }
}

void Unit::completeReservation()
{
    if (TransportReservation* reservation = m_reservation) {
        reservation->getManager()->complete(reservation);
    }
}

// The state comes first, so the controller and the task see what this frame made of it. A wait
// that ends here makes the unit idle at once, but without a current task the next one starts in
// the following update.
void Unit::update(float dt)
{
    if (drawables::IDrawable* drawable = peekDrawable()) {
        if (DrawableHooks* hooks = getDrawableHooks()) {
            hooks->update(drawable, dt);
        }
    }
    switch (m_state) {
    case StateRelocated:
    case StatePause:
    case StateComplaining:
    case StateComplainingOther:
    case StateKnockedOut:
        if (countDown(dt)) {
            setState(StateIdle);
        }
        break;
    case StateRelocate:
        if (countDown(dt)) {
            relocate();
        }
        break;
    case StateIdle:
        if (!m_currentTask) {
            // A task started here is updated with 0 by startNextTask and, if it is still current,
            // once more with dt at the end of this call.
            startNextTask();
        }
        break;
    case StateJobChange:
    case StateVisibleWait:
    case StateHiddenWait:
        if (countDown(dt)) {
            endOfWait();
        }
        break;
    case StateWalking:
        walkStep(dt);
        break;
    case StateQueued:
        queueStep();
        break;
    case StateVisibleWork:
    case StateHiddenWork:
    case StateHiddenAction:
    case StateGoodsHandling:
        if (countDown(dt)) {
            // This sets the work states apart from the plain waits above. The reservation is
            // completed before the unit turns idle, so listeners of that change find the transfer
            // done.
            completeReservation();
            endOfWait();
        }
        break;
    case StateNoPath: {
        const Tile* tile = getMap() ? getMap()->getTile(getTileX(), getTileY()) : nullptr;
        // Waiting does not help a unit that stands on unwalkable ground, so it is sent to the
        // relocation state after 0.1 seconds. Off the map there is no tile and the ordinary wait
        // runs on.
        if (tile && !tile->isWalkableGround()) {
            changeState(StateRelocate, 0.1f);
        } else if (countDown(dt)) {
            setState(StateIdle);
        }
        break;
    }
    case StateWaitingForPath: {
        const std::shared_ptr<PathFinderRequest>& request = m_pathRequest.getRequest();
        // Keeps a unit from waiting for an answer that will not come. The request must not be used
        // after setState, which resets m_pathRequest on leaving this state.
        if (!request || request->state.load() == PathFinderRequest::Cancelled) {
            setState(StateIdle);
        }
        break;
    }
    default:
        break;
    }
    if (m_controller) {
        m_controller->update(this, dt);
    }
    if (UnitTask* task = m_currentTask) {
        const int answer = task->update(dt);
        // The update may itself have ended the task and put another in its place; the pointer is
        // then just compared, and the answer of the old task is not applied to the new one.
        if (answer != UnitTask::Running && m_currentTask == task) {
            finishTask(task, answer);
        }
    }
}

} // namespace game::map

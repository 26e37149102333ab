/*
 * Takes one quest from pending through in progress to successful or failed. evaluate recomputes
 * the outcome from the trackers' states, while tick runs the countdowns; both apply the rewards
 * first and then call setState, which tells the listeners. m_timerA holds the start delay while
 * pending and the objectives' hold time afterwards; m_timerB holds the fail limit. load enters the
 * saved phase like a fresh quest and then overwrites the trackers and timers. m_game is handed to
 * trackers and rewards as it stands, so it belongs in place before begin or load.
 */
#include "game/quests/QuestTracker.h"

#include "game/eco/SaveChunkReading.h"
#include "game/instance/GameInstance.h"
#include "game/quests/QuestTickets.h"
#include "game/world/RewardList.h"
#include "platform/chunks/DataChunk.h"

#include <cstdint>

namespace game {

namespace {

using Trackers = std::vector<std::unique_ptr<ObjectiveTracker>>;

void createTrackers(QuestTracker* owner, const std::vector<std::unique_ptr<Objective>>& objectives,
                    Trackers& trackers)
{
    for (const auto& objective : objectives) {
        // An objective may give no tracker. It is then left out of the list, so conditions and
        // saved counts refer to trackers, not to objectives.
        if (std::unique_ptr<ObjectiveTracker> tracker = objective->createTracker(owner)) {
            trackers.push_back(std::move(tracker));
        }
    }
}

void stopAndDelete(Trackers& trackers)
{
    // Every tracker is stopped before the first one is destroyed.
    for (auto& tracker : trackers) {
        tracker->stop();
    }
    trackers.clear();
}

void startAll(const Trackers& trackers, GameInstance* game)
{
    for (const auto& tracker : trackers) {
        tracker->start(game);
    }
}

bool anyRevocable(const std::vector<std::unique_ptr<Objective>>& objectives)
{
    for (const auto& objective : objectives) {
        if (objective->isRevocable()) {
            return true;
        }
    }
    return false;
}

// A count of trackers and their data; false when the saved count does not match.
bool loadTrackers(DataChunk& chunk, const Trackers& trackers)
{
    // If the read leaves this start value, the comparison below fails for any list of a realistic
    // size.
    std::uint16_t count = 0xFFFF;
    chunk.read16(count);
    if (count != trackers.size()) {
        return false;
    }
    // Data is matched by position, so the trackers must come in the order in which they were
    // saved, which is the order of the quest's lists.
    for (const auto& tracker : trackers) {
        tracker->load(chunk);
    }
    return true;
}

void saveTrackers(DataChunk& chunk, const Trackers& trackers)
{
    chunk.write16(static_cast<std::uint16_t>(trackers.size()));
    for (const auto& tracker : trackers) {
        tracker->save(chunk);
    }
}

} // namespace

QuestTracker::QuestTracker(Quest* quest) : m_quest(quest)
{
    createTrackers(this, quest->startConditions, m_startTrackers);
    createTrackers(this, quest->objectives, m_objectiveTrackers);
    createTrackers(this, quest->failConditions, m_failTrackers);
}

QuestTracker::~QuestTracker()
{
    stopAndDelete(m_startTrackers);
    stopAndDelete(m_objectiveTrackers);
    stopAndDelete(m_failTrackers);
}

template <typename Call> void QuestTracker::tellListeners(Call call)
{
    // Last to first by index: a listener may change the list, and the walk never reads past
    // its current end.
    for (size_t i = m_listeners.size(); i-- > 0;) {
        // If three listeners shrink to one during the first call, index 1 is skipped here and
        // index 0 is still told.
        if (i < m_listeners.size()) {
            call(m_listeners[i]);
        }
    }
}

// Counts the reached trackers and compares. With 2 of 3 reached, Or and OrNot hold, And and AndNot
// do not. For an empty list And and AndNot hold, Or and OrNot do not.
bool QuestTracker::conditionHolds(QuestConditionOperator op, const Trackers& trackers)
{
    size_t reached = 0;
    for (const auto& tracker : trackers) {
        if (tracker->getState() == ObjectiveTracker::Reached) {
            ++reached;
        }
    }
    switch (op) {
    case QuestConditionOperator::And:
        return reached == trackers.size();
    case QuestConditionOperator::Or:
        return reached > 0;
    case QuestConditionOperator::AndNot:
        return reached == 0;
    case QuestConditionOperator::OrNot:
        return reached < trackers.size();
    }
    return false;
}

// Without this test a quest that has no fail conditions would count as failing under And, since an
// empty list satisfies it. A fail timeout alone makes the condition active: with And, no trackers
// and 300 seconds, the quest has a plain time limit of 300 seconds.
bool QuestTracker::isFailConditionActive() const
{
    return !m_failTrackers.empty() || m_quest->failTimeout > 0.0f;
}

bool QuestTracker::objectivesHold() const
{
    return conditionHolds(m_quest->objectivesOperator, m_objectiveTrackers);
}

bool QuestTracker::failHolds() const
{
    return isFailConditionActive() && conditionHolds(m_quest->failOperator, m_failTrackers);
}

// An outcome can be undone when at least one objective behind it is revocable: the objectives for
// success, the fail conditions for failure.
bool QuestTracker::isRevocable(int state) const
{
    if (state == Successful) {
        return anyRevocable(m_quest->objectives);
    }
    if (state == Failed) {
        return anyRevocable(m_quest->failConditions);
    }
    return false;
}

void QuestTracker::stopOutcomeTrackers()
{
    for (const auto& tracker : m_objectiveTrackers) {
        tracker->stop();
    }
    for (const auto& tracker : m_failTrackers) {
        tracker->stop();
    }
}

void QuestTracker::begin()
{
    if (m_quest->startConditions.empty() && m_quest->startTimeout <= 0.0f) {
        start();
    } else {
        enterStartPhase();
    }
}

void QuestTracker::enterStartPhase()
{
    m_timerA = m_quest->startTimeout;
    m_timerB = m_quest->startTimeout;
    setState(Pending);
    startAll(m_startTrackers, m_game);
}

void QuestTracker::start()
{
    // The rewards run before the state changes, so listeners hear of the start after them.
    applyRewards(m_quest->onStartedRewards, m_game);
    activate();
}

void QuestTracker::activate()
{
    stopAndDelete(m_startTrackers);
    setState(InProgress);
    startAll(m_objectiveTrackers, m_game);
    startAll(m_failTrackers, m_game);
    m_timerA = m_quest->objectivesTimeout;
    m_timerB = m_quest->failTimeout;
    // Taken once the trackers run, as some may be reached from the outset. evaluate compares with
    // these flags to tell a new fulfilment from a lasting one.
    m_objectivesMet = objectivesHold();
    m_failMet = failHolds();
    tellListeners([this](QuestListener* listener) { listener->questStarted(this); });
    // Conditions met from the outset show no change to evaluate, so their countdowns are announced
    // here.
    if (m_objectivesMet) {
        objectivesTimerStarted();
    }
    if (m_failMet) {
        failTimerStarted();
    }
}

// Works out the state afresh from the trackers. It restarts countdowns but does not advance them;
// that is left to tick.
void QuestTracker::evaluate()
{
    if (m_state == Pending) {
        if (conditionHolds(m_quest->startOperator, m_startTrackers) && m_quest->startTimeout <= 0.0f) {
            start();
        } else {
            // Every change of a start condition restarts the delay; tick counts it down.
            m_timerA = m_quest->startTimeout;
            m_timerB = m_quest->startTimeout;
        }
        return;
    }
    if ((m_state == Successful || m_state == Failed) && !isRevocable(m_state)) {
        return;
    }
    // Kept because the members are overwritten below, while the timer steps at the end still need
    // the earlier values.
    const bool wasFailMet = m_failMet;
    const bool wasObjectivesMet = m_objectivesMet;
    const int previousState = m_state;
    const bool objectivesNow = objectivesHold();
    const bool failNow = failHolds();
    m_objectivesMet = objectivesNow;
    m_failMet = failNow;

    bool succeeded = objectivesNow;
    // The hold time starts over on each new fulfilment: with a limit of 30 seconds, objectives
    // held for 20, lost and met again must hold for the full 30.
    if (objectivesNow && !wasObjectivesMet) {
        m_timerA = m_quest->objectivesTimeout;
    }
    if (m_timerA > 0.0f) {
        succeeded = false;
    }
    bool failed = failNow;
    if (failNow && !wasFailMet) {
        m_timerB = m_quest->failTimeout;
    }
    if (m_timerB > 0.0f) {
        failed = false;
    }
    // Failure wins over success.
    const int newState = failed ? Failed : succeeded ? Successful : InProgress;
    // A final outcome needs no more tracking, so the trackers stop before the rewards below can
    // change the game.
    if ((newState == Successful || newState == Failed) && !isRevocable(newState)) {
        stopOutcomeTrackers();
    }
    if (newState != m_state) {
        // Falling back to in progress from a revoked outcome takes neither branch and applies no
        // rewards.
        if (succeeded && !failed) {
            applyRewards(m_quest->onSuccessRewards, m_game);
        } else if (failed) {
            applyRewards(m_quest->onFailedRewards, m_game);
        }
        setState(newState);
    }
    if (m_quest->objectivesTimeout > 0.0f) {
        // The countdown runs while the objectives hold and the quest is undecided. If they are
        // lost 12 seconds into a hold of 30, wasRunning is true and runsNow false, so it is
        // stopped.
        const bool wasRunning = wasObjectivesMet && previousState == InProgress;
        const bool runsNow = objectivesNow && !succeeded && !failed;
        if (wasRunning != runsNow) {
            runsNow ? objectivesTimerStarted() : objectivesTimerStopped();
        }
    }
    if (m_quest->failTimeout > 0.0f) {
        const bool wasRunning = wasFailMet && previousState == InProgress;
        const bool runsNow = failNow && !succeeded && !failed;
        if (wasRunning != runsNow) {
            runsNow ? failTimerStarted() : failTimerStopped();
        }
    }
}

void QuestTracker::tick(float dt)
{
    if (m_state == Pending) {
        // The delay runs down only while the start conditions hold.
        if (conditionHolds(m_quest->startOperator, m_startTrackers)) {
            m_timerA -= dt;
            if (m_timerA <= 0.0f) {
                start();
            }
        }
        return;
    }
    if (m_state != InProgress) {
        return;
    }
    int outcome = InProgress;
    if (objectivesHold()) {
        // With a limit of 20 and steps of 1 second, the twentieth step reaches 0 and the quest
        // succeeds. Without a limit, the first step is enough.
        m_timerA -= dt;
        if (m_timerA <= 0.0f) {
            outcome = Successful;
        }
    }
    // Checked second so that failure replaces a success reached in the same step.
    if (failHolds()) {
        m_timerB -= dt;
        if (m_timerB <= 0.0f) {
            outcome = Failed;
        }
    }
    if (outcome == InProgress) {
        return;
    }
    applyRewards(outcome == Successful ? m_quest->onSuccessRewards : m_quest->onFailedRewards, m_game);
    setState(outcome);
}

void QuestTracker::setState(int newState)
{
    if (newState == m_state) {
        return;
    }
    const int oldState = m_state;
    // Stored before anyone is told, so a listener that asks for the state gets the new one.
    m_state = newState;
    // Both outcomes end the countdowns, and their tickets are withdrawn before the listeners hear
    // of the new state.
    if (newState == Successful) {
        objectivesTimerStopped();
        failTimerStopped();
        m_viewed = false;
    } else if (newState == Failed) {
        objectivesTimerStopped();
        failTimerStopped();
    }
    tellListeners([&](QuestListener* listener) { listener->questStateChanged(this, oldState, newState); });
}

void QuestTracker::objectivesTimerStarted()
{
    // Limits of 10 seconds or less get no ticket and no listener call, but tick still counts them
    // down.
    if (!(m_quest->objectivesTimeout > 10.0f)) {
        return;
    }
    // The ticket depends on the quest and on a ticket centre; the listeners are told either way.
    if (m_game && m_quest->ticket && m_game->getTicketCenter()) {
        if (!m_positiveTimerTicket) {
            m_positiveTimerTicket = std::make_shared<QuestPositiveTimerTicket>(this);
        }
        m_game->getTicketCenter()->postTicket(this, m_positiveTimerTicket);
    }
    tellListeners([this](QuestListener* listener) { listener->objectivesTimerStarted(this); });
}

void QuestTracker::objectivesTimerStopped()
{
    if (!(m_quest->objectivesTimeout > 10.0f)) {
        return;
    }
    if (m_game && m_positiveTimerTicket) {
        if (TicketCenter* tickets = m_game->getTicketCenter()) {
            // Removal passes the very ticket that was posted, so the pointer is dropped only
            // afterwards. The next countdown makes a new one.
            tickets->removeTicket(this, m_positiveTimerTicket);
        }
        m_positiveTimerTicket.reset();
    }
    tellListeners([this](QuestListener* listener) { listener->objectivesTimerStopped(this); });
}

void QuestTracker::failTimerStarted()
{
    if (!(m_quest->failTimeout > 10.0f)) {
        return;
    }
    if (m_game && m_quest->ticket && m_game->getTicketCenter()) {
        if (!m_negativeTimerTicket) {
            m_negativeTimerTicket = std::make_shared<QuestNegativeTimerTicket>(this);
        }
        m_game->getTicketCenter()->postTicket(this, m_negativeTimerTicket);
    }
    tellListeners([this](QuestListener* listener) { listener->failTimerStarted(this); });
}

void QuestTracker::failTimerStopped()
{
    if (!(m_quest->failTimeout > 10.0f)) {
        return;
    }
    // Nothing is withdrawn if no ticket was made, yet the listeners are still told.
    if (m_game && m_negativeTimerTicket) {
        if (TicketCenter* tickets = m_game->getTicketCenter()) {
            tickets->removeTicket(this, m_negativeTimerTicket);
        }
        m_negativeTimerTicket.reset();
    }
    tellListeners([this](QuestListener* listener) { listener->failTimerStopped(this); });
}

void QuestTracker::setViewed()
{
    // A pending quest cannot be marked as viewed, though its new-quest ticket is withdrawn all the
    // same.
    if (m_state != Pending) {
        m_viewed = true;
    }
    if (m_game && m_game->getTicketCenter()) {
        m_game->getTicketCenter()->removeTicket(this, QuestNewTicket::getTicketInfo());
    }
}

float QuestTracker::getRemainingTime() const
{
    if (m_state == Pending) {
        return conditionHolds(m_quest->startOperator, m_startTrackers) ? m_timerA : m_quest->startTimeout;
    }
    if (m_state == InProgress) {
        // While the objectives do not hold, m_timerA may keep a leftover such as 18 of 30 seconds.
        // The full 30 is returned, since the countdown will start over.
        return objectivesHold() ? m_timerA : m_quest->objectivesTimeout;
    }
    return 0.0f;
}

float QuestTracker::getRemainingFailTime() const
{
    if (m_state != InProgress) {
        return 0.0f;
    }
    return failHolds() ? m_timerB : m_quest->failTimeout;
}

// Writes the id, the state, the trackers of the current phase and both timers. load begins at the
// state, so its caller must have read the id already.
std::shared_ptr<DataChunk> QuestTracker::save() const
{
    auto chunk = std::make_shared<DataChunk>(DataChunk::KindData, 0, ChunkTag, ChunkVersion);
    chunk->writeString(m_quest->id);
    chunk->write32(static_cast<std::int32_t>(m_state));
    if (m_state == Pending) {
        saveTrackers(*chunk, m_startTrackers);
    } else if (m_state >= InProgress && m_state <= Failed) {
        saveTrackers(*chunk, m_objectiveTrackers);
        saveTrackers(*chunk, m_failTrackers);
    } else {
        return chunk;
    }
    chunk->write32(m_timerA);
    chunk->write32(m_timerB);
    return chunk;
}

void QuestTracker::readTimers(DataChunk& chunk)
{
    // A countdown that is no number (or beyond any game) would never run out, or out at once by
    // chance: it keeps the value the phase began with.
    for (float* timer : {&m_timerA, &m_timerB}) {
        // Starts from the current value, so a read that leaves it untouched changes nothing.
        // Negative values are accepted because tick can take a timer below zero.
        float stored = *timer;
        chunk.read32(stored);
        if (eco::savedFloatIn(stored, -eco::MaxSavedSeconds, eco::MaxSavedSeconds)) {
            *timer = stored;
        }
    }
}

// Returns whether the quest ended up in the saved state. After a false the quest may still be
// running in another state.
bool QuestTracker::load(DataChunk& chunk)
{
    std::int32_t saved = -1;
    chunk.read32(saved);
    // Version 1 chunks are read without fail trackers and timers.
    const bool timersSaved = chunk.getVersion() > 1;
    if (saved == Pending) {
        // The phase is entered first, because it resets the timers and starts the trackers that
        // the saved data then overwrites.
        enterStartPhase();
        if (loadTrackers(chunk, m_startTrackers) && timersSaved) {
            readTimers(chunk);
        }
        return m_state == saved;
    }
    if (saved < InProgress || saved > Failed) {
        return false;
    }
    if (m_state == Pending) {
        // The onStarted rewards ran when the quest first started.
        activate();
    }
    if (!loadTrackers(chunk, m_objectiveTrackers)) {
        return m_state == saved;
    }
    if (timersSaved) {
        if (!loadTrackers(chunk, m_failTrackers)) {
            return m_state == saved;
        }
        readTimers(chunk);
    }
    // Without this, the next evaluate would take restored objectives for newly met ones and
    // restart their countdown.
    m_objectivesMet = objectivesHold();
    m_failMet = failHolds();
    int restored = InProgress;
    // A saved outcome is restored only if the loaded trackers and timer still bear it out;
    // otherwise the quest stays as it is.
    if (saved == Successful && m_objectivesMet && m_timerA <= 0.0f) {
        restored = Successful;
    } else if (saved == Failed && m_failMet && m_timerB <= 0.0f) {
        restored = Failed;
    } else {
        return m_state == saved;
    }
    if (!isRevocable(restored)) {
        stopOutcomeTrackers();
    }
    // Called directly, without the rewards, which were applied when the outcome was first reached.
    setState(restored);
    return m_state == saved;
}

} // namespace game

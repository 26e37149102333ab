// The live state of one active quest. The quest handler makes one per started quest; it owns an
// objective tracker per start condition, objective and fail condition, combines their states with
// the quest's operators and time limits, moves the quest through pending, in progress,
// successful and failed, applies the reward lists, tells its quest listeners, shows the two
// countdown tickets, and saves and loads itself as one chunk (tag 8).
#pragma once

#include "framework/core/ListenerSupport.h"
#include "game/instance/TicketCenter.h"
#include "game/quests/Objective.h"
#include "game/quests/Quest.h"
#include "game/quests/QuestListener.h"

#include <memory>
#include <vector>

namespace game {

class DataChunk;
class GameInstance;
class QuestNegativeTimerTicket;
class QuestPositiveTimerTicket;

class QuestTracker : public ITicketSender, public glimmerix::ListenerSupport<QuestListener> {
public:
    enum State { Pending = 0, InProgress = 1, Successful = 2, Failed = 3 };
    static constexpr std::uint16_t ChunkTag = 8;
    static constexpr std::uint8_t ChunkVersion = 2;

    explicit QuestTracker(Quest* quest);
    ~QuestTracker() override;
    QuestTracker(const QuestTracker&) = delete;
    QuestTracker& operator=(const QuestTracker&) = delete;

    // Starts at once, or waits for the start conditions and the start delay.
    void begin();
    void enterStartPhase();
    // Applies the onStarted rewards, then activates.
    void start();
    void activate();
    // Re-checks the quest after an objective tracker changed its state.
    void evaluate();
    // The one-second step; the only place where the timers run down.
    void tick(float dt);
    void setState(int newState);
    // Whether that outcome can still be lost: for successful some objective, for failed some
    // fail condition, is revocable.
    bool isRevocable(int state) const;

    void objectivesTimerStarted();
    void objectivesTimerStopped();
    void failTimerStarted();
    void failTimerStopped();

    // The player opened the quest.
    void setViewed();
    float getRemainingTime() const;
    float getRemainingFailTime() const;

    std::shared_ptr<DataChunk> save() const;
    bool load(DataChunk& chunk);

    GameInstance* getGame() const { return m_game; }
    void setGame(GameInstance* game) { m_game = game; }
    Quest* getQuest() const { return m_quest; }
    int getState() const { return m_state; }
    bool isViewed() const { return m_viewed; }
    bool isNewTicketPosted() const { return m_newTicketPosted; }
    void setNewTicketPosted(bool posted) { m_newTicketPosted = posted; }
    float getTimerA() const { return m_timerA; }
    float getTimerB() const { return m_timerB; }
    const std::vector<std::unique_ptr<ObjectiveTracker>>& getStartTrackers() const { return m_startTrackers; }
    const std::vector<std::unique_ptr<ObjectiveTracker>>& getObjectiveTrackers() const
    {
        return m_objectiveTrackers;
    }
    const std::vector<std::unique_ptr<ObjectiveTracker>>& getFailTrackers() const { return m_failTrackers; }
    const std::shared_ptr<QuestPositiveTimerTicket>& getPositiveTimerTicket() const
    {
        return m_positiveTimerTicket;
    }
    const std::shared_ptr<QuestNegativeTimerTicket>& getNegativeTimerTicket() const
    {
        return m_negativeTimerTicket;
    }

    // The fail condition counts when the quest has fail conditions or a fail time limit.
    bool isFailConditionActive() const;
    static bool conditionHolds(QuestConditionOperator op,
                               const std::vector<std::unique_ptr<ObjectiveTracker>>& trackers);

private:
    // Reads the two countdowns; a damaged one keeps its value.
    void readTimers(DataChunk& chunk);
    template <typename Call> void tellListeners(Call call);
    void stopOutcomeTrackers();
    bool objectivesHold() const;
    bool failHolds() const;

    GameInstance* m_game = nullptr;
    Quest* m_quest;
    int m_state = Pending;
    std::vector<std::unique_ptr<ObjectiveTracker>> m_startTrackers;
    std::vector<std::unique_ptr<ObjectiveTracker>> m_objectiveTrackers;
    std::vector<std::unique_ptr<ObjectiveTracker>> m_failTrackers;
    float m_timerA = 0.0f;
    float m_timerB = 0.0f;
    bool m_failMet = false;
    bool m_objectivesMet = false;
    std::shared_ptr<QuestPositiveTimerTicket> m_positiveTimerTicket;
    std::shared_ptr<QuestNegativeTimerTicket> m_negativeTimerTicket;
    bool m_viewed = false;
    bool m_newTicketPosted = false;
};

} // namespace game

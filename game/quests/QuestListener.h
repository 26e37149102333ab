// Events of running quests. The quest handler and every quest tracker keep a list of these; the
// quest pages, the map scene's game controller and the quest-done objectives listen. Tracker
// states: 0 pending, 1 in progress, 2 successful, 3 failed.
#pragma once

namespace game {

class ObjectiveTracker;
class QuestTracker;

class QuestListener {
public:
    virtual ~QuestListener() = default;
    virtual void questStarted(QuestTracker* tracker) {}
    virtual void questStateChanged(QuestTracker* tracker, int oldState, int newState) {}
    virtual void questFinished(QuestTracker* tracker) {}
    virtual void objectiveStateChanged(QuestTracker* tracker, ObjectiveTracker* objectiveTracker,
                                       int oldState, int newState)
    {
    }
    virtual void objectivesTimerStarted(QuestTracker* tracker) {}
    virtual void objectivesTimerStopped(QuestTracker* tracker) {}
    virtual void failTimerStarted(QuestTracker* tracker) {}
    virtual void failTimerStopped(QuestTracker* tracker) {}
};

} // namespace game

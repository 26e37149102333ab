// The quest runner of one game. It owns the quest database of the current map, a tracker per
// active quest and the ids of the finished quests; it decides which quests may start, starts
// the instant ones, finishes quests, posts the standard quest tickets when a tracker changes
// state, drives the trackers once per game second, and saves and loads the quest state (a
// container chunk, tag 7). The game instance creates, owns and calls it on the main thread.
#pragma once

#include "game/quests/QuestListener.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace game {

class DataChunk;
class GameInstance;
class Quest;
class QuestDatabase;
class QuestTracker;

class QuestHandler : public QuestListener {
public:
    static constexpr std::uint16_t ChunkTag = 7;
    static constexpr std::uint8_t ChunkVersion = 1;
    static constexpr std::uint16_t FinishedIdsTag = 9;
    static constexpr std::uint8_t FinishedIdsVersion = 1;

    explicit QuestHandler(GameInstance* game);
    ~QuestHandler() override;
    QuestHandler(const QuestHandler&) = delete;
    QuestHandler& operator=(const QuestHandler&) = delete;

    // Replaces the database with the document at that resource path when it exists; whether a
    // database is loaded afterwards. Active trackers refer to the old quests, so they go first.
    bool loadDatabase(const std::string& path);
    // Withdraws the tickets of the active trackers and deletes every tracker and the database.
    void clear();

    // The first active tracker whose quest has that id.
    QuestTracker* findActive(const std::string& id) const;
    // A new tracker for the quest, not begun; null when the quest lacks a required key, has
    // finished and does not repeat, or is active.
    QuestTracker* startQuest(Quest* quest);
    // Starts the quests of start mode instant, and the finished ones of repeat mode instant;
    // the number started.
    int startInstantQuests();
    void finishQuest(QuestTracker* tracker);

    // A listener added twice is held twice; removing takes the first occurrence.
    void addQuestListener(QuestListener* listener);
    void removeQuestListener(QuestListener* listener);

    // Once per game second: every active tracker's step, last to first; then the retired
    // trackers are deleted.
    void update(float dt);

    std::shared_ptr<DataChunk> save() const;
    bool load(DataChunk& chunk);

    void questStateChanged(QuestTracker* tracker, int oldState, int newState) override;

    GameInstance* getGame() const { return m_game; }
    QuestDatabase* getDatabase() const { return m_database.get(); }
    const std::vector<std::string>& getFinishedIds() const { return m_finishedIds; }
    const std::vector<std::unique_ptr<QuestTracker>>& getActiveTrackers() const { return m_activeTrackers; }
    const std::vector<QuestListener*>& getQuestListeners() const { return m_listeners; }

private:
    QuestTracker* startQuest(Quest* quest, bool requireKeys);
    bool isFinished(const std::string& id) const;
    void withdrawTickets(QuestTracker* tracker);

    GameInstance* m_game;
    std::unique_ptr<QuestDatabase> m_database;
    std::vector<std::string> m_finishedIds;
    std::vector<std::unique_ptr<QuestTracker>> m_activeTrackers;
    std::vector<std::unique_ptr<QuestTracker>> m_retiredTrackers;
    std::vector<QuestListener*> m_listeners;
};

} // namespace game

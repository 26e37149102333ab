// The quest handler of a game: it owns the quest database and the trackers of the active quests.
// The game instance creates it, ticks it once per game second, asks it to start the quests that
// became available, and clears it on tear-down. This is the part the game instance uses; the quest
// system fills in the database and the trackers.
#pragma once

namespace game {

class GameInstance;

class QuestHandler {
public:
    explicit QuestHandler(GameInstance* game) : m_game(game) {}
    virtual ~QuestHandler() = default;
    QuestHandler(const QuestHandler&) = delete;
    QuestHandler& operator=(const QuestHandler&) = delete;

    // Starts every quest whose conditions hold now; the number started.
    virtual int startAvailableQuests() { return 0; }
    // Once per game second: updates the active trackers and deletes the finished ones.
    virtual void update(float seconds) {}
    // Every tracker withdraws its tickets and is deleted; the database is freed.
    virtual void clear() {}

    GameInstance* getGame() const { return m_game; }

private:
    GameInstance* m_game;
};

} // namespace game

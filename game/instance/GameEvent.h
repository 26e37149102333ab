// The base of the random town events that run alongside the simulation (fire, plague, raids, the
// fairground). The game instance owns them, starts them, ticks them once per game second and
// lets them keep their state as key=value properties in the game's save; all events share one
// store, so each uses keys of its own.
#pragma once

namespace glimmerix {
class Properties;
}

namespace game {

class GameInstance;

class GameEvent {
public:
    explicit GameEvent(GameInstance* game) : m_game(game) {}
    virtual ~GameEvent() = default;
    GameEvent(const GameEvent&) = delete;
    GameEvent& operator=(const GameEvent&) = delete;

    virtual void onStart() {}
    virtual void update(float dt) = 0;
    virtual void saveState(glimmerix::Properties& properties) = 0;
    virtual void loadState(const glimmerix::Properties& properties) = 0;

    GameInstance* getGame() const { return m_game; }

private:
    GameInstance* m_game;
};

} // namespace game

// The running game a HUD widget follows. Setting another game calls onGameInstanceChanged with the
// previous one, so that the widget moves its listener registrations.
#pragma once

namespace game {
class GameInstance;
}

namespace game::widgets {

class IGameInstanceProperty {
public:
    virtual ~IGameInstanceProperty() = default;

    void setGameInstance(GameInstance* game)
    {
        if (game == gameInstance) {
            return;
        }
        GameInstance* previous = gameInstance;
        gameInstance = game;
        onGameInstanceChanged(previous);
    }
    GameInstance* getGameInstance() const { return gameInstance; }

protected:
    virtual void onGameInstanceChanged(GameInstance* previous) {}

private:
    GameInstance* gameInstance = nullptr;
};

} // namespace game::widgets

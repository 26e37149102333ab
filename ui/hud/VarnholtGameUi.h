// The HUD root: the game model's way into the map scene's user interface. Today it toggles the
// in-game menu and shows the level end; the HUD's pages join it with the HUD.
#pragma once

#include "ui/hud/IGameUi.h"

namespace game {
class QuestTracker;
class LevelendInfo;
} // namespace game

namespace game::scenes::mapscene {

class GameController;
class MapScene;

class VarnholtGameUi : public game::IGameUi {
public:
    explicit VarnholtGameUi(MapScene* scene) : scene(scene) {}

    game::GameInstance* getGame() override;

    // Closes the in-game menu when it is open; else clears the UI stack and opens it.
    void toggleIngameMenu();
    bool isIngameMenuOpen() const;
    // Closes the options window when it is open; else clears the UI stack and opens it (at the
    // path, for the links that name a page).
    void toggleOptionsMenu();
    void openOptionsMenu(std::deque<std::string> path) override;
    // A quest's notification for its new state; nothing is shown until the HUD's notifications
    // exist.
    void showQuestNotification(game::QuestTracker* tracker, int state, GameController* controller) {}
    // Clears the UI stack and pushes the level end.
    void showLevelEndWon(const game::LevelendInfo& info);
    void showLevelEndLost();

    MapScene* getScene() const { return scene; }

private:
    MapScene* scene;
};

} // namespace game::scenes::mapscene

// The HUD root: the game model's way into the map scene's user interface. Today it toggles the
// in-game menu (opened where it was left, or at a path), the events menu and the options window,
// and shows the level end; the HUD's pages join it with the HUD.
#pragma once

#include "ui/hud/IGameUi.h"
#include "ui/window/PageContext.h"

#include <functional>
#include <string>

namespace game {
class QuestTracker;
class LevelendInfo;
} // namespace game

namespace glimmerix::ui {
class UiState;
}

namespace game::scenes::mapscene {

class GameController;
class MapScene;

class VarnholtGameUi : public game::IGameUi {
public:
    explicit VarnholtGameUi(MapScene* scene) : scene(scene) {}

    game::GameInstance* getGame() override;

    // Closes the in-game menu when it is open; else clears the UI stack and opens it at the page
    // last left.
    void toggleIngameMenu();
    // As toggleIngameMenu, opening a new menu at the path.
    void openIngameMenu(vhui::window::PageReference path);
    bool isIngameMenuOpen() const;
    void toggleEventsMenu();
    // The options window; over the map it also leads back to the main menu.
    void toggleOptionsMenu();
    bool isWindowOpen(const std::string& id) const;
    // The options window at the path (the links that name a page); closes an open one instead.
    void openOptionsMenu(std::deque<std::string> path) override;
    // A quest's notification for its new state; nothing is shown until the HUD's notifications
    // exist.
    void showQuestNotification(game::QuestTracker* tracker, int state, GameController* controller) {}
    // Clears the UI stack and pushes the level end.
    void showLevelEndWon(const game::LevelendInfo& info);
    void showLevelEndLost();

    MapScene* getScene() const { return scene; }

private:
    // Closes the window of the id when it is on the stack; else clears the stack and pushes what
    // `make` builds.
    void toggleWindow(const std::string& id, const std::function<glimmerix::ui::UiState*()>& make);

    MapScene* scene;
};

} // namespace game::scenes::mapscene

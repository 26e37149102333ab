// Starting a game from a menu window: the loading scene of a scenario or of a save replaces the
// running scene through a 1 s fade. A game that cannot be made leaves the window where it is and
// shows "T_WARNING_FAILED_LOADING" with the reason over it.
#pragma once

#include <memory>

class LoadingSceneGame;

namespace glimmerix::ui {
class UiStack;
}

namespace vhui::window {

// False when the game could not be started (the message is then on `stack`, when given).
bool startLoadingScene(LoadingSceneGame* loading, glimmerix::ui::UiStack* stack);

} // namespace vhui::window

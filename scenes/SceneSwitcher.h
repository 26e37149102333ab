// The scenes' side of the menus' scene switcher (ui/menus/GameStart.h): the game's loading scene
// of a scenario or of a save, and the menu's loading scene after a change of language. The
// application installs it once at start-up; tests that start games from the menus install it too.
#pragma once

namespace game::scenes {

void installSceneSwitcher();

} // namespace game::scenes

// The scenes' side of the quest reward that loads the next scenario ("load-next"): the game
// loading scene of the scenario, given the properties the reward carries over from the running
// game, replaces the running scene through a one-second fade on the main thread's next pass. The
// application installs it once at start-up, with the model's other hooks.
#pragma once

namespace game::scenes {

void installNextScenarioLoader();

} // namespace game::scenes

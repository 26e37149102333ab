// Lets the UI objectives of running quests hear the UI manager's events. The presentation calls
// it once at start-up; calling it again changes nothing.
#pragma once

namespace game {

void installUiObjectiveHooks();

} // namespace game

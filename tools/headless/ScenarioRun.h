// The scenario mode of varnholt-headless: starts a shipped scenario (populated like a new game),
// a stored save folder or the newest save of a save root, runs it, and optionally saves it and
// loads the save back into a new game, printing the same summary before and after. With a save
// root the game saves like the map scene: three autosaves during the run and a manual save at its
// end, into the map's save group; the newest save is then loaded back. A run that only reads a
// player's saves (a load without a folder to save to, the newest save of a root) plays on a copy
// of them and leaves them and the profile beside them as they are (SaveRootCopy.h).
#pragma once

#include "tools/headless/QuestPlay.h"

#include <string>

namespace vhtown {

struct ScenarioRunOptions {
    // The map list's scenario id; empty when a save is loaded instead.
    std::string scenario;
    // A save folder to load instead of a scenario.
    std::string load;
    // A folder to save the game into after the run; it is then loaded back and compared.
    std::string save;
    // A save root ("savegames" below it) for the slot saves; with `newest` the run starts from
    // its newest save, and saves into a copy of the root.
    std::string slots;
    bool newest = false;
    // Follow the quests to the scenario's end (QuestPlay.h); the seconds are then the most the
    // run may take.
    bool play = false;
    // The player's pace; a human pace also seeds the game's generator with its seed.
    PlayPace pace;
    // A scenario started as after a yes to the sandbox's bandit question: the game property
    // "mode" is "bandits" from the start.
    bool bandits = false;
    long seconds = 10;
    // The game speed of a plain run (not a played one): game seconds per real second, 0 paused.
    // The seconds are game seconds; the real seconds are a speed-th of them.
    long speed = 1;
};

// 0 when the game ran (and the reloaded game's summary matched the saved one); 1 with the
// loader's reason on stderr when a load failed or the summaries differ, when a played scenario
// did not finish, or when the save root cannot be made or the saves to read are missing; 2 for an
// unknown scenario.
int runScenario(const ScenarioRunOptions& options);

} // namespace vhtown

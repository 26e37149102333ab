// The scenario mode of varnholt-headless: starts a shipped scenario (populated like a new game)
// or loads a stored save, runs it, and optionally saves it and loads the save back into a new
// game, printing the same summary before and after.
#pragma once

#include <string>

namespace vhtown {

struct ScenarioRunOptions {
    // The map list's scenario id; empty when a save is loaded instead.
    std::string scenario;
    // A save folder to load instead of a scenario.
    std::string load;
    // A folder to save the game into after the run; it is then loaded back and compared.
    std::string save;
    long seconds = 10;
};

// 0 when the game ran (and the reloaded game's summary matched the saved one); 1 with the
// loader's reason on stderr when a load failed or the summaries differ; 2 for an unknown
// scenario.
int runScenario(const ScenarioRunOptions& options);

} // namespace vhtown

// The quest mode of varnholt-headless: loads a quest database into the headless game as the
// game instance does for a map (the "questdb" property), starts the instant quests, runs a
// number of game seconds and prints every change of quest and objective state and every ticket
// posted; then saves the quest chunk, reloads it into a fresh game and compares the bytes.
// With check set it lists the objective and reward elements that no registered kind reads and
// fails when there are any.
#pragma once

#include <string>

namespace vhtown {

struct QuestRunOptions {
    std::string database;
    long seconds = 60;
    bool check = false;
};

// The process exit code.
int runQuests(const QuestRunOptions& options);

} // namespace vhtown

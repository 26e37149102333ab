// The staged town events of varnholt-headless (--events NAME): an event is set up on the started
// town, followed while the game runs, and reported at the end.
//
//   raid: a bandit camp is placed near the middle of the town and a soldiers' raid (kind 3,
//   demolish on success) is staged on it; up to four townsfolk set out through the guards' join
//   task, arrive, join, and the raid runs until the camp is demolished.
#pragma once

#include <memory>
#include <string>

namespace game {
class GameInstance;
}

namespace vhtown {

class StagedEvent {
public:
    virtual ~StagedEvent() = default;
    // Once per frame, with the game seconds played so far.
    virtual void afterFrame(int gameSeconds) = 0;
    // The summary lines; the exit code (0 when the event ran to its end).
    virtual int report() = 0;
};

// Null for an unknown name; the event's own failure (nowhere to place it) is reported by it.
std::unique_ptr<StagedEvent> stageEvent(const std::string& name, game::GameInstance& game);

} // namespace vhtown

// Applies a quest's reward list to the running game, in list order.
#pragma once

#include <memory>
#include <vector>

namespace game {

class GameInstance;
class Reward;

// Every reward applies itself to the game, first to last; a reward that cannot act handles that
// itself, so the answer is always true.
bool applyRewards(const std::vector<std::unique_ptr<Reward>>& rewards, GameInstance* game);

} // namespace game

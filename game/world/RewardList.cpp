/*
 * Hands the game to each reward in list order, passing over null entries.
 */
#include "game/world/RewardList.h"

#include "game/quests/Reward.h"

namespace game {

bool applyRewards(const std::vector<std::unique_ptr<Reward>>& rewards, GameInstance* game)
{
    for (const auto& reward : rewards) {
        if (reward) {
            reward->apply(game);
        }
    }
    return true;
}

} // namespace game

/*
 * Checks that applyRewards() goes through the whole list in order and does not stop at a reward
 * that answers false. Each RecordingReward writes its name to a log shared by the test's rewards
 * and keeps the game pointer it was given, so order and argument can be compared afterwards.
 */
#include "game/world/RewardList.h"
#include "game/quests/Reward.h"
#include "tests/support/game/TestGame.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Records its name when applied and answers what the test says.
class RecordingReward : public game::Reward {
public:
    RecordingReward(std::string name, bool acts, std::vector<std::string>* log)
        : name(std::move(name)), acts(acts), log(log)
    {
    }
    bool parse(game::QuestDB_XmlParser&, game::AttributeMap&) override { return true; }
    std::string describe() const override { return name; }
    bool apply(game::GameInstance* game) override
    {
        log->push_back(name);
        games.push_back(game);
        return acts;
    }

    std::string name;
    bool acts;
    // Not owned. The test declares its log before the list of rewards, so the log is destroyed
    // after them.
    std::vector<std::string>* log;
    std::vector<game::GameInstance*> games;
};

} // namespace

TEST(RewardListTest, EveryRewardAppliesInListOrderAndTheListAnswersTrue)
{
    gametest::TestGameInstance game;
    std::vector<std::string> log;
    std::vector<std::unique_ptr<game::Reward>> rewards;
    EXPECT_TRUE(game::applyRewards(rewards, &game)) << "an empty list";
    rewards.push_back(std::make_unique<RecordingReward>("coins", true, &log));
    rewards.push_back(std::make_unique<RecordingReward>("refused", false, &log));
    rewards.push_back(std::make_unique<RecordingReward>("key", true, &log));
    EXPECT_TRUE(game::applyRewards(rewards, &game)) << "a reward that does not act is no failure";
    EXPECT_EQ(log, (std::vector<std::string>{"coins", "refused", "key"}));
    // Comparing the whole list also shows that the reward was applied once.
    EXPECT_EQ(static_cast<RecordingReward*>(rewards[2].get())->games,
              (std::vector<game::GameInstance*>{&game}));
}

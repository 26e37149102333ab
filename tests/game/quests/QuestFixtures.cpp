#include "tests/game/quests/QuestFixtures.h"

#include "game/quests/QuestRegistry.h"

namespace questtest {

std::vector<std::string>& rewardLog()
{
    static std::vector<std::string> log;
    return log;
}

namespace {

const bool registered = [] {
    game::registerObjectiveType("test-flag", &game::Objective::create<TestObjective>);
    game::registerRewardType("test-log", &game::Reward::create<TestReward>);
    return true;
}();

} // namespace

} // namespace questtest

/*
 * Registers both test kinds during static initialisation, so quest documents can use their tags,
 * and holds the reward log shared by the tests.
 */
#include "tests/game/quests/QuestFixtures.h"

#include "game/quests/QuestTypeRegistry.h"

namespace questtest {

std::vector<std::string>& rewardLog()
{
    static std::vector<std::string> log;
    return log;
}

namespace {

const bool registered = [] {
    game::registerObjectiveType("test-flag", &game::createObjective<TestObjective>);
    game::registerRewardType("test-log", &game::createReward<TestReward>);
    return true;
}();

} // namespace

} // namespace questtest

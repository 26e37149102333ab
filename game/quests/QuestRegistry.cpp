/*
 * Wraps a creator that takes a name into one without arguments and stores it in the factory's map,
 * where lookups by name find it.
 */
#include "game/quests/QuestRegistry.h"

#include <utility>

namespace game {

void registerObjectiveType(const std::string& name, ObjectiveCreator creator)
{
    // The lambda keeps its own copy of the name.
    ObjectiveFactory::getCreators()[name] = [name, creator = std::move(creator)]() { return creator(name); };
}

void registerRewardType(const std::string& name, RewardCreator creator)
{
    RewardFactory::getCreators()[name] = [name, creator = std::move(creator)]() { return creator(name); };
}

Objective* createObjective(const std::string& name)
{
    return ObjectiveFactory::create(name);
}

Reward* createReward(const std::string& name)
{
    return RewardFactory::create(name);
}

} // namespace game

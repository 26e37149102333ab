#include "game/quests/QuestTypeRegistry.h"

namespace game {

namespace {

// A null creator leaves no entry, so that a look-up never calls through a null pointer.
template <typename T> void store(const std::string& name, T* (*creator)(const std::string&))
{
    auto& creators = TypeFactory<std::string, T>::getCreators();
    if (!creator) {
        creators.erase(name);
        return;
    }
    creators[name] = [creator, name]() { return creator(name); };
}

} // namespace

void registerObjectiveType(const std::string& name, ObjectiveCreator creator)
{
    store(name, creator);
}

void registerRewardType(const std::string& name, RewardCreator creator)
{
    store(name, creator);
}

} // namespace game

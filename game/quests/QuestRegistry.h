// The two process-wide registries of the quest database: XML element name to the creator of an
// objective or a reward. Start-up initialisers fill them before main; the quest database looks
// names up exactly. An initialiser in a static library only runs when its object file is linked,
// so the registrations of a library sit in a file that the parser's file references.
#pragma once

#include "game/quests/Objective.h"
#include "game/quests/Reward.h"

#include <functional>
#include <string>
#include <vector>

namespace game {

using ObjectiveFactory = TypeFactory<std::string, Objective>;
using RewardFactory = TypeFactory<std::string, Reward>;

// A creator makes a new object and names it after the registered name it is called with.
using ObjectiveCreator = std::function<Objective*(const std::string& name)>;
using RewardCreator = std::function<Reward*(const std::string& name)>;

// Sets the entry for the name to the creator bound to the name; an entry present is replaced.
void registerObjectiveType(const std::string& name, ObjectiveCreator creator);
void registerRewardType(const std::string& name, RewardCreator creator);

// New objects by exact name, owned by the caller; null for a name without a creator.
Objective* createObjective(const std::string& name);
Reward* createReward(const std::string& name);

} // namespace game

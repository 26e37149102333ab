// The registries of quest objective and reward types: the quest database names each objective and
// reward element by its XML type name ("coverage", "start-fire"), and the parser makes the object
// through the creator stored under that name. Registrations run during start-up, before any quest
// database is read; a later registration under a name replaces the earlier one.
//
// A class registers with the creator that makes it, which gives the object the registered name as
// its type name (the XML name, which need not be the class's own name):
//     game::registerObjectiveType("purge-fire", &game::createObjective<varnholt::ObjectiveSurviveFire>);
// createObjective and createReward need a class derived from TypeFactory<std::string, Objective>
// or TypeFactory<std::string, Reward>, which holds the type name.
#pragma once

#include "game/world/TypeFactory.h"

#include <string>

namespace game {

class Objective;
class Reward;

// Each a process-wide ordered map from XML type name to creator (getCreators), made on first use.
using ObjectiveFactory = TypeFactory<std::string, Objective>;
using RewardFactory = TypeFactory<std::string, Reward>;

// Makes a new object of a registered class, owned by the caller, with the given type name.
using ObjectiveCreator = Objective* (*)(const std::string& typeName);
using RewardCreator = Reward* (*)(const std::string& typeName);

// Stores under the name an entry that calls the creator with that name.
void registerObjectiveType(const std::string& name, ObjectiveCreator creator);
void registerRewardType(const std::string& name, RewardCreator creator);

template <typename C> Objective* createObjective(const std::string& typeName)
{
    return ObjectiveFactory::createNamed<C>(typeName);
}

template <typename C> Reward* createReward(const std::string& typeName)
{
    return RewardFactory::createNamed<C>(typeName);
}

} // namespace game

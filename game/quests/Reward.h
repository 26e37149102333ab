// Rewards are the actions a quest carries out when it starts, succeeds, fails or is claimed:
// goods, experience, keys, flags, modifiers, tooltips, the scenario's end. Each kind is made by
// its XML element name through the reward registry, reads its settings once from the element's
// attributes and never changes afterwards, so one reward object may be applied any number of
// times (a repeatable quest applies its lists again each run).
#pragma once

#include "game/quests/Attributes.h"
#include "game/world/TypeFactory.h"

#include <cstdint>
#include <string>

namespace game {

class Context;
class GameInstance;

class Reward : public TypeFactory<std::string, Reward> {
public:
    Reward() = default;
    ~Reward() override = default;
    Reward(const Reward&) = delete;
    Reward& operator=(const Reward&) = delete;

    // Reads the settings without touching the game; false when the reward cannot work.
    virtual bool parse(QuestDB_XmlParser& parser, AttributeMap& attributes) = 0;
    // One line for debug output: the type name, ": " and the settings.
    virtual std::string describe() const = 0;
    // Acts once on the running game; whether it acted (the quest runner ignores the answer).
    virtual bool apply(GameInstance* game) = 0;
    // Gives the reward into the player's context instead of the running game.
    virtual bool applyToContext(Context* context) { return false; }
    // The experience the reward is worth besides its effect.
    virtual std::uint64_t getExperience(GameInstance* game) const { return 0; }
};

} // namespace game

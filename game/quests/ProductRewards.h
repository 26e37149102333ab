// The product's quest rewards: fires started and put out, the plague started and cured, bandits
// and bandit camps sent, the bandits' spawning switched, a finished tutorial recorded in the
// player's profile and the next scenario loaded. A reward that cannot work is refused while the
// database loads; the quest keeps its other rewards.
#pragma once

#include "game/quests/Reward.h"

#include <functional>
#include <memory>
#include <string>

namespace game {
class Scenario;
namespace eco {
class Resource;
}
} // namespace game

namespace glimmerix {
class Properties;
}

namespace varnholt {

class BanditEvent;

// "start-fire": up to "amount" (1) buildings that the "target" selects and that can host an event
// catch fire; "state" "burning" makes the fire break out at once.
class RewardBurn : public game::Reward {
public:
    bool parse(game::QuestDB_XmlParser& parser, game::AttributeMap& attributes) override;
    std::string describe() const override;
    bool apply(game::GameInstance* game) override;

    std::string target;
    int amount = 1;
    bool burning = false;
};

// "extinguish-fire": the first fire of every selected building is put out with the strength
// "value" / 100 (100 when absent) and the "reason" ("quest" when empty).
class RewardExtinguishFire : public game::Reward {
public:
    bool parse(game::QuestDB_XmlParser& parser, game::AttributeMap& attributes) override;
    std::string describe() const override;
    bool apply(game::GameInstance* game) override;

    std::string target;
    std::string reason;
    float strength = 1.0f;
};

// "start-plague": the townsfolk workers of up to "amount" (1) event-capable buildings, or of those
// named "target", fall ill. The two attributes exclude each other.
class RewardGetSick : public game::Reward {
public:
    bool parse(game::QuestDB_XmlParser& parser, game::AttributeMap& attributes) override;
    std::string describe() const override;
    bool apply(game::GameInstance* game) override;

    std::string target;
    int amount = 1;
};

// "cure-plague": cures ill townsfolk in unit order, "amount" of them (every one for 0).
class RewardCureSick : public game::Reward {
public:
    bool parse(game::QuestDB_XmlParser& parser, game::AttributeMap& attributes) override;
    std::string describe() const override;
    bool apply(game::GameInstance* game) override;

    std::string reason;
    int amount = 0;
};

// "spawn-bandit-camp": "count" (1) camps of the "upgrade_level" (0).
class RewardSpawnBanditCamps : public game::Reward {
public:
    bool parse(game::QuestDB_XmlParser& parser, game::AttributeMap& attributes) override;
    std::string describe() const override;
    bool apply(game::GameInstance* game) override;

    int count = 1;
    int upgradeLevel = 0;
};

// "bandit-attack": "count" bandits from the "source" ("camp", "outside", "any"), with an
// "intention" ("lay_fire", "steal", "blow_up"), a preferred loot "resource" and "amount" and a
// "target" filter.
class RewardSpawnBandits : public game::Reward {
public:
    bool parse(game::QuestDB_XmlParser& parser, game::AttributeMap& attributes) override;
    std::string describe() const override;
    bool apply(game::GameInstance* game) override;

    int count = 1;
    int intention = 0;
    const game::eco::Resource* resource = nullptr;
    int amount = 0;
    std::string target;
    int source = 3;
};

// "enable-bandits": the bandit event's spawn mode, "false" 0, "camp" 1, "outside" 2, "any" 3.
class RewardSetSpawnBandits : public game::Reward {
public:
    bool parse(game::QuestDB_XmlParser& parser, game::AttributeMap& attributes) override;
    std::string describe() const override;
    bool apply(game::GameInstance* game) override;

    int spawnMode = 3;
};

// "tutorial-finished": sets the profile flag of the "type", "normal" or "military". Another type
// sets no flag.
class RewardTutorialFinished : public game::Reward {
public:
    static constexpr int KindNone = -1;
    static constexpr int KindNormal = 0;
    static constexpr int KindMilitary = 1;

    bool parse(game::QuestDB_XmlParser& parser, game::AttributeMap& attributes) override;
    std::string describe() const override;
    bool apply(game::GameInstance* game) override;

    int kind = KindNone;
};

// "load-next": saves the player's profile and loads the "scenario", carrying the play time, the
// fast-forward and military settings and the map's id into the next game.
class RewardLoadGame : public game::Reward {
public:
    // Makes the loading scene of the scenario, hands it the carried properties and queues the
    // change of scene; false when no scene could be made. The presentation installs it.
    using SceneFactory = std::function<bool(const std::shared_ptr<game::Scenario>& scenario,
                                            const glimmerix::Properties& carried)>;
    static void setSceneFactory(SceneFactory factory);

    bool parse(game::QuestDB_XmlParser& parser, game::AttributeMap& attributes) override;
    std::string describe() const override;
    // False when the scenario is unknown or its loading scene cannot be made.
    bool apply(game::GameInstance* game) override;

    std::string scenarioId;
};

// The game's bandit event, null when it has none.
BanditEvent* findBanditEvent(game::GameInstance* game);

} // namespace varnholt

// The rewards that damage or repair every building inside a rectangle of the map: at once
// ("set-durabilitychange"), by lightning strikes on a random number of them ("lightningstrike"),
// or by an avalanche in the winter theme ("avalanche"). The strikes and the avalanche are map
// objects of the presentation, made through factories it installs; without them (a game without
// a view) the planned changes apply at once.
#pragma once

#include "game/quests/DurabilityChange.h"
#include "game/quests/Reward.h"

#include <functional>
#include <string>
#include <vector>

namespace game::map {
class MapObject;
}

namespace varnholt {

class RewardSetDurabilityChange : public game::Reward {
public:
    bool parse(game::QuestDB_XmlParser& parser, game::AttributeMap& attributes) override;
    std::string describe() const override;
    bool apply(game::GameInstance* game) override;

    float minChange = 0.0f;
    float maxChange = 0.0f;
    float areaX = 0.0f;
    float areaY = 0.0f;
    float areaWidth = 0.0f;
    float areaHeight = 0.0f;
    bool destroyOnNoDurability = false;
    std::string destroyReason;
};

class RewardLightningStrike : public RewardSetDurabilityChange {
public:
    // A strike over the tile that applies its change when it lands, after the delay.
    using StrikeFactory = std::function<game::map::MapObject*(int tileX, int tileY, float delay,
                                                              const DurabilityChange& change)>;
    static void setStrikeFactory(StrikeFactory factory);
    // Reseeds the shuffle of the struck buildings (tests); it is seeded once from the system's
    // random device otherwise.
    static void seedShuffle(unsigned int seed);

    bool parse(game::QuestDB_XmlParser& parser, game::AttributeMap& attributes) override;
    std::string describe() const override;
    bool apply(game::GameInstance* game) override;

    bool produceFire = true;
    int targetCountMin = 3;
    int targetCountMax = 3;
};

struct AvalancheParameters {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    int size = 1;
    int startX = 0;
    int startY = 0;
    float directionX = 0.0f;
    float directionY = 0.0f;
    float minChange = 0.0f;
    float maxChange = 0.0f;
    bool destroyOnNoDurability = false;
};

class RewardAvalanche : public RewardSetDurabilityChange {
public:
    // The map view shakes while the snow comes down.
    static constexpr float ShakeSeconds = 3.5f;
    static constexpr float ShakeAmplitude = 30.0f;

    using AvalancheFactory = std::function<game::map::MapObject*(const AvalancheParameters& parameters)>;
    static void setAvalancheFactory(AvalancheFactory factory);

    bool parse(game::QuestDB_XmlParser& parser, game::AttributeMap& attributes) override;
    std::string describe() const override;
    // False outside the winter theme, where nothing happens.
    bool apply(game::GameInstance* game) override;
    // Where the avalanche starts and where it runs, from the area and the orientation.
    AvalancheParameters getParameters() const;

    int avalancheSize = 1;
    // 1 from the top left, 0 from the top right.
    int startOrientation = 0;
};

} // namespace varnholt

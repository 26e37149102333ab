// Rewards on the town's goods, its experience and its buildings: goods into the town's stock,
// experience points, demolishing, repairing or wearing buildings down, filling their resource
// slots, centring the view on a building and allowing a class's upgrade. "resource" is the one
// reward that is worth experience of its own and that can be given into the player's context.
#pragma once

#include "game/quests/Reward.h"

#include <cstdint>
#include <string>

namespace game {

namespace eco {
class Resource;
}

namespace map {
class BuildingClass;
}

class RewardResource : public Reward {
public:
    bool parse(QuestDB_XmlParser& parser, AttributeMap& attributes) override;
    std::string describe() const override;
    // Adds amount × the quest-reward factor + 0.5, truncated, beyond the free capacity, and
    // tells the reward listeners; false without a town stock of the resource.
    bool apply(GameInstance* game) override;
    // Adds the unscaled amount to the context's own stock, within its capacity.
    bool applyToContext(Context* context) override;
    std::uint64_t getExperience(GameInstance* game) const override;

    // The units apply would add in that game.
    int getUnits(GameInstance* game) const;
    const eco::Resource* getResource() const { return m_resource; }
    float getAmount() const { return m_amount; }

private:
    const eco::Resource* m_resource = nullptr;
    float m_amount = 0.0f;
};

class RewardXp : public Reward {
public:
    bool parse(QuestDB_XmlParser& parser, AttributeMap& attributes) override;
    std::string describe() const override;
    bool apply(GameInstance* game) override;
    std::int64_t getPoints() const { return m_points; }

private:
    std::int64_t m_points = 0;
    std::string m_message;
};

class RewardDestructBuilding : public Reward {
public:
    bool parse(QuestDB_XmlParser& parser, AttributeMap& attributes) override;
    std::string describe() const override;
    // Demolishes count randomly chosen buildings of the class; false when they ran out first.
    bool apply(GameInstance* game) override;

private:
    map::BuildingClass* m_class = nullptr;
    std::string m_reason;
    int m_count = 1;
};

class RewardSetDurability : public Reward {
public:
    bool parse(QuestDB_XmlParser& parser, AttributeMap& attributes) override;
    std::string describe() const override;
    bool apply(GameInstance* game) override;

private:
    map::BuildingClass* m_class = nullptr;
    float m_durability = 0.0f;
};

class RewardSetResourceSlots : public Reward {
public:
    bool parse(QuestDB_XmlParser& parser, AttributeMap& attributes) override;
    std::string describe() const override;
    bool apply(GameInstance* game) override;

private:
    map::BuildingClass* m_class = nullptr;
    const eco::Resource* m_resource = nullptr;
    float m_amount = 0.0f;
};

class RewardCenterToBuilding : public Reward {
public:
    bool parse(QuestDB_XmlParser& parser, AttributeMap& attributes) override;
    std::string describe() const override;
    // Moves the camera onto the first matching building. The data's "zoom" attribute is the camera
    // move's duration in seconds; without it the map's default move.
    bool apply(GameInstance* game) override;

private:
    std::string m_target;
    float m_duration = -1.0f;
};

class RewardAllowBuildingUpgrade : public Reward {
public:
    bool parse(QuestDB_XmlParser& parser, AttributeMap& attributes) override;
    std::string describe() const override;
    // Without a class there is no key to allow: false, nothing changed.
    bool apply(GameInstance* game) override;

private:
    map::BuildingClass* m_class = nullptr;
};

} // namespace game

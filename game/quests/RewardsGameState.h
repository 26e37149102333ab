// Rewards that change the state of the running game rather than its goods: they start a quest or
// force an active one to an outcome, unlock, allow or disallow keys, set quest flags, add or
// remove modifiers (also the merchant's prices and trade locks), set the merchant's state, the
// season, the theme and a kind of weather's intensity. They keep nothing of their own; every
// effect goes through the game instance, the merchant or the quest handler.
#pragma once

#include "game/quests/Reward.h"

#include <string>

namespace game {

class Season;
class Theme;

namespace eco {
class Resource;
class ResourceGroup;
} // namespace eco

class RewardSetQuestState : public Reward {
public:
    bool parse(QuestDB_XmlParser& parser, AttributeMap& attributes) override;
    std::string describe() const override;
    // Forces an active quest that is in progress, only when the outcome cannot be lost again;
    // the quest's onSuccess and onFailed lists are not applied. Always false.
    bool apply(GameInstance* game) override;

private:
    std::string m_questId;
    int m_state = 0;
};

class RewardStartQuest : public Reward {
public:
    bool parse(QuestDB_XmlParser& parser, AttributeMap& attributes) override;
    std::string describe() const override;
    // Whether a tracker was started and begun.
    bool apply(GameInstance* game) override;

private:
    std::string m_questId;
};

// "unlock", "allow" and "disallow" share the one required "key".
class RewardKey : public Reward {
public:
    bool parse(QuestDB_XmlParser& parser, AttributeMap& attributes) override;
    std::string describe() const override;
    const std::string& getKey() const { return m_key; }

protected:
    std::string m_key;
};

class RewardUnlockKey : public RewardKey {
public:
    bool apply(GameInstance* game) override;
};

class RewardAllowKey : public RewardKey {
public:
    bool apply(GameInstance* game) override;
};

class RewardDisallowKey : public RewardKey {
public:
    bool apply(GameInstance* game) override;
};

class RewardSetFlag : public Reward {
public:
    bool parse(QuestDB_XmlParser& parser, AttributeMap& attributes) override;
    std::string describe() const override;
    // The flag listeners hear only a change; an absent flag enters the table as false first.
    bool apply(GameInstance* game) override;

private:
    std::string m_key;
    bool m_value = false;
};

class RewardSetModifier : public Reward {
public:
    bool parse(QuestDB_XmlParser& parser, AttributeMap& attributes) override;
    std::string describe() const override;
    bool apply(GameInstance* game) override;

private:
    std::string m_name;
    std::string m_tag;
    int m_value = 0;
};

class RewardRemoveModifierByTag : public Reward {
public:
    bool parse(QuestDB_XmlParser& parser, AttributeMap& attributes) override;
    std::string describe() const override;
    bool apply(GameInstance* game) override;

private:
    std::string m_tag;
};

class RewardSetMerchantState : public Reward {
public:
    bool parse(QuestDB_XmlParser& parser, AttributeMap& attributes) override;
    std::string describe() const override;
    // A timeout above 0 replaces the remaining time and the period that the state chose.
    bool apply(GameInstance* game) override;

private:
    int m_state = 0;
    float m_timeout = 0.0f;
};

// The buy and sell price changes of one resource ("set-trade-costs") or of a resource group
// ("set-trade-costs-group"); each part adds its modifier only when it is above 0.
class RewardMerchantResourceModifier : public Reward {
public:
    bool parse(QuestDB_XmlParser& parser, AttributeMap& attributes) override;
    std::string describe() const override;
    bool apply(GameInstance* game) override;

private:
    const eco::Resource* m_resource = nullptr;
    std::string m_tag = "map";
    int m_buy = -1;
    int m_sell = -1;
};

class RewardMerchantResourceGroupModifier : public Reward {
public:
    bool parse(QuestDB_XmlParser& parser, AttributeMap& attributes) override;
    std::string describe() const override;
    bool apply(GameInstance* game) override;

private:
    const eco::ResourceGroup* m_group = nullptr;
    std::string m_tag = "map";
    int m_buy = -1;
    int m_sell = -1;
};

class RewardMerchantResourceLock : public Reward {
public:
    bool parse(QuestDB_XmlParser& parser, AttributeMap& attributes) override;
    std::string describe() const override;
    bool apply(GameInstance* game) override;

private:
    const eco::Resource* m_resource = nullptr;
    bool m_lock = false;
};

class RewardSetSeason : public Reward {
public:
    bool parse(QuestDB_XmlParser& parser, AttributeMap& attributes) override;
    std::string describe() const override;
    bool apply(GameInstance* game) override;

private:
    const Season* m_season = nullptr;
};

class RewardSwitchTheme : public Reward {
public:
    bool parse(QuestDB_XmlParser& parser, AttributeMap& attributes) override;
    std::string describe() const override;
    bool apply(GameInstance* game) override;

private:
    const Theme* m_theme = nullptr;
};

} // namespace game

namespace varnholt {

// Writes the game property "weather_<type>_intensity" that the map's weather layer reads.
class RewardWeatherSetIntensity : public game::Reward {
public:
    bool parse(game::QuestDB_XmlParser& parser, game::AttributeMap& attributes) override;
    std::string describe() const override { return {}; }
    bool apply(game::GameInstance* game) override;

private:
    std::string m_type;
    std::string m_intensity;
};

} // namespace varnholt

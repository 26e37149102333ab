// Rewards that drive the player's view and the end of the scenario: tutorial tooltips, map
// markers, winning and losing, and a note for the quest authors that does nothing. The game
// instance forwards them to the game UI when one is attached and keeps the persistent tooltip
// and the marker filter in its properties, so that they come back after a load.
#pragma once

#include "game/instance/LevelendInfo.h"
#include "game/quests/Reward.h"

#include <string>

namespace game {

class RewardDebugMessage : public Reward {
public:
    bool parse(QuestDB_XmlParser& parser, AttributeMap& attributes) override;
    std::string describe() const override;
    bool apply(GameInstance*) override { return true; }

private:
    std::string m_message;
};

class RewardShowTooltip : public Reward {
public:
    bool parse(QuestDB_XmlParser& parser, AttributeMap& attributes) override;
    std::string describe() const override;
    bool apply(GameInstance* game) override;

private:
    std::string m_target;
    std::string m_title;
    std::string m_text;
    std::string m_type;
};

class RewardCloseTooltips : public Reward {
public:
    bool parse(QuestDB_XmlParser&, AttributeMap&) override { return true; }
    std::string describe() const override { return getTypeName(); }
    bool apply(GameInstance* game) override;
};

class RewardAddMapMarker : public Reward {
public:
    bool parse(QuestDB_XmlParser& parser, AttributeMap& attributes) override;
    std::string describe() const override;
    bool apply(GameInstance* game) override;

private:
    std::string m_filter;
};

class RewardRemoveMapMarkers : public Reward {
public:
    bool parse(QuestDB_XmlParser&, AttributeMap&) override { return true; }
    std::string describe() const override { return getTypeName(); }
    bool apply(GameInstance* game) override;
};

class RewardScenarioFinished : public Reward {
public:
    bool parse(QuestDB_XmlParser& parser, AttributeMap& attributes) override;
    std::string describe() const override { return getTypeName(); }
    bool apply(GameInstance* game) override;
    const LevelendInfo& getInfo() const { return m_info; }

private:
    LevelendInfo m_info;
};

class RewardScenarioFailed : public Reward {
public:
    bool parse(QuestDB_XmlParser&, AttributeMap&) override { return true; }
    std::string describe() const override { return getTypeName(); }
    bool apply(GameInstance* game) override;
};

} // namespace game

// One quest of the quest database: texts, start and repeat rules, the objectives that start,
// complete and fail it with their operators and time limits, the rewards of each outcome, the
// conversations and an optional custom notification ticket. Quest records are read once per map
// and never change while the game runs; the quest database owns them.
#pragma once

#include "game/quests/Objective.h"
#include "game/quests/Reward.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace game {

class GameInstance;
class QuestCustomTicketInfo;

// How the reached states of a list of objectives combine.
enum class QuestConditionOperator : int {
    And = 0,    // every one reached (true for none)
    Or = 1,     // at least one reached (false for none)
    AndNot = 2, // none reached (true for none)
    OrNot = 3,  // at least one unreached (false for none)
};

// The quests declared inside one group element share it; it gives them its avatar.
struct QuestGroup {
    std::string id;
    std::string avatar;
};

// One line of a conversation; align 1 right, 0 left.
struct QuestConversationStatement {
    std::string avatar;
    std::string mood;
    int align = 0;
    std::string message;
    std::string image;
    std::string sound;
};

using QuestConversation = std::vector<QuestConversationStatement>;

class Quest {
public:
    enum StartMode { StartInstant = 0, StartRandom = 1, StartCustom = 2 };
    enum RepeatMode { RepeatNo = 0, RepeatInstant = 1, RepeatCustom = 2 };

    Quest() = default;
    virtual ~Quest();
    Quest(const Quest&) = delete;
    Quest& operator=(const Quest&) = delete;

    // 0 when the rewards element says xp="off", else the sum of the final rewards' experience.
    std::uint64_t getExperience(GameInstance* game) const;

    std::string id;
    std::string title;
    std::string summary;
    std::string description;
    std::string avatar;
    std::shared_ptr<QuestCustomTicketInfo> customTicket;
    int startMode = StartCustom;
    int repeatMode = RepeatNo;
    bool isKeyQuest = false;
    bool finishInstant = false;
    bool visible = true;
    // Post the standard quest notifications.
    bool ticket = true;
    bool giveExperience = true;
    float startTimeout = 0.0f;
    float objectivesTimeout = 0.0f;
    float failTimeout = 0.0f;
    QuestConditionOperator startOperator = QuestConditionOperator::And;
    QuestConditionOperator objectivesOperator = QuestConditionOperator::And;
    QuestConditionOperator failOperator = QuestConditionOperator::And;
    std::set<std::string> requiredKeys;
    std::shared_ptr<QuestGroup> group;
    std::vector<std::unique_ptr<Objective>> startConditions;
    std::vector<std::unique_ptr<Objective>> objectives;
    std::vector<std::unique_ptr<Objective>> failConditions;
    std::vector<std::unique_ptr<Reward>> onStartedRewards;
    std::vector<std::unique_ptr<Reward>> onSuccessRewards;
    std::vector<std::unique_ptr<Reward>> onFailedRewards;
    std::vector<std::unique_ptr<Reward>> rewards;
    std::unique_ptr<QuestConversation> onStartedConversation;
    std::unique_ptr<QuestConversation> onSuccessConversation;
    std::unique_ptr<QuestConversation> onFailedConversation;
};

// The quests of one map in document order; included documents' quests stand where their include
// element stood.
class QuestDatabase {
public:
    // The first quest with that id, or null.
    Quest* findQuest(const std::string& id) const;

    std::vector<std::unique_ptr<Quest>>& getQuests() { return m_quests; }
    const std::vector<std::unique_ptr<Quest>>& getQuests() const { return m_quests; }

private:
    std::vector<std::unique_ptr<Quest>> m_quests;
};

} // namespace game

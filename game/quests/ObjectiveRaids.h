// The raid objectives: raids that reached their goal ("raid-successful") and raids beaten off or
// cancelled ("raid-defeated", by default also duels at a battleground won by the town's side).
// Without a "target" only raids by bandits count (and a successful one not on a bandit camp);
// with one, raids on the buildings it selects, whoever raided.
#pragma once

#include "game/instance/VarnholtGameEventListener.h"
#include "game/quests/Objective.h"

#include <cstdint>
#include <string>

namespace varnholt {

class ObjectiveRaidBase : public game::Objective {
public:
    bool parse(game::QuestDB_XmlParser& parser, game::AttributeMap& attributes) override;
    float getTargetValue() const override { return static_cast<float>(m_count); }
    const std::string& getTarget() const { return m_target; }
    int getCount() const { return m_count; }

private:
    std::string m_target;
    int m_count = 0;
};

class ObjectiveRaidSuccess : public ObjectiveRaidBase {
public:
    std::unique_ptr<game::ObjectiveTracker> createTracker(game::QuestTracker* owner) override;
    void getDefaultIcon(std::string& out) const override { out.clear(); }
    void getDefaultDescription(std::string& out) const override;
};

class ObjectiveRaidDefeated : public ObjectiveRaidBase {
public:
    bool parse(game::QuestDB_XmlParser& parser, game::AttributeMap& attributes) override;
    std::unique_ptr<game::ObjectiveTracker> createTracker(game::QuestTracker* owner) override;
    void getDefaultIcon(std::string& out) const override { out = "info_icon_fend_off.png"; }
    void getDefaultDescription(std::string& out) const override;
    bool isIncludingInterceptions() const { return m_includingInterceptions; }

private:
    bool m_includingInterceptions = false;
};

// Counts raids from attach on; the count and the direction are saved (4 + 1 bytes).
class ObjectiveRaidTracker : public game::TObjectiveTracker<ObjectiveRaidBase>, public RaidListener {
public:
    ObjectiveRaidTracker(game::QuestTracker* owner, ObjectiveRaidBase* objective, bool countSucceeded,
                         bool countInterceptions)
        : TObjectiveTracker(owner, objective), m_countSucceeded(countSucceeded),
          m_countInterceptions(countInterceptions)
    {
    }

    void start(game::GameInstance* game) override;
    void unregister() override;
    float getProgress() const override;
    bool save(game::DataChunk& chunk) override;
    bool load(game::DataChunk& chunk) override;
    void onRaidSucceeded(RaidParty* party, game::map::Building* building) override;
    void onRaidDefeated(RaidParty* party, game::map::Building* building) override;

    int getRaids() const { return m_raids; }

private:
    void countRaid(const RaidParty* party, game::map::Building* building);
    bool matchesTarget(game::map::Building* building) const;
    void evaluate();

    std::int32_t m_raids = 0;
    bool m_countSucceeded;
    bool m_countInterceptions;
    std::string m_target;
};

} // namespace varnholt

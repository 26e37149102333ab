// "coverage": a share of the town's buildings lies within the influence range of its guard towers
// ("military": the buildings bandits could raid) or of its fire stations ("firefighters", and any
// other type: the buildings that can burn). With a "target" every such building must be covered.
// Recounted whenever a building is placed or removed; the state follows the town both ways.
#pragma once

#include "game/quests/Objective.h"
#include "game/world/TileMapListener.h"

#include <string>

namespace varnholt {

class ObjectiveCoverage : public game::Objective {
public:
    static constexpr int KindNone = 0;
    static constexpr int KindMilitary = 1;
    static constexpr int KindFirefighters = 2;

    bool parse(game::QuestDB_XmlParser& parser, game::AttributeMap& attributes) override;
    float getTargetValue() const override { return m_share; }
    std::unique_ptr<game::ObjectiveTracker> createTracker(game::QuestTracker* owner) override;
    void getDefaultIcon(std::string& out) const override { out = "info_icon_influence_area.png"; }
    void getDefaultDescription(std::string& out) const override;

    int getKind() const { return m_kind; }
    const std::string& getTarget() const { return m_target; }
    float getShare() const { return m_share; }

private:
    int m_kind = KindNone;
    std::string m_target;
    float m_share = 1.0f;
};

class ObjectiveCoverageTracker : public game::TObjectiveTracker<ObjectiveCoverage>,
                                 public game::map::TileMapListener {
public:
    using TObjectiveTracker::TObjectiveTracker;
    void start(game::GameInstance* game) override;
    void unregister() override;
    float getProgress() const override;
    // "covered/total" with a target; without one "0" when nothing needs cover, else the
    // covered percent capped at the required one, "45/80%".
    void formatProgress(std::string& out, float fraction) const override;
    bool load(game::DataChunk& chunk) override;
    void onObjectAdded(game::map::MapObject* object) override;
    void onObjectRemoved(game::map::MapObject* object) override;

    int getCovered() const { return m_covered; }
    int getTotal() const { return m_total; }

private:
    void recount();

    int m_covered = 0;
    int m_total = 0;
};

} // namespace varnholt

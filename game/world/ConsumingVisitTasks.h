// Visits that take goods at the visited building and satisfy needs with what they obtained: one
// kind of goods at the nearest market, or several at the nearest tavern.
#pragma once

#include "game/eco/ResourceList.h"
#include "game/world/VisitBuildingTask.h"

#include <string>
#include <vector>

namespace game::map {

class VisitBuildingAndConsumeTask : public VisitBuildingTask {
public:
    // For loading.
    VisitBuildingAndConsumeTask();
    // Visits the nearest first-level market of the unit's game.
    VisitBuildingAndConsumeTask(Unit* unit, const eco::ResourceAmount& consumed);

    // The visit's own need is not used.
    void setNeed(const std::string& name, float value) override {}
    void onArrived(Building* building, VisitorSlot* slot) override;
    void onVisitFailed(int result) override;
    void write(DataChunk& chunk, TileMapSerializingContext& context) override;
    void read(DataChunk& chunk, TileMapDeSerializingContext& context) override;
    virtual void setVisitNeed(const std::string& name, float value);
    virtual void setGoodsNeed(const std::string& name, float value);

private:
    eco::ResourceAmount m_consumed;
    std::string m_visitNeed;
    float m_visitValue = 0.0f;
    std::string m_goodsNeed;
    float m_goodsValue = 0.0f;
};

class VisitBuildingAndConsumeMultibleThingsTask : public VisitBuildingTask {
public:
    struct Thing {
        const eco::Resource* resource = nullptr;
        float amount = 0.0f;
        std::string need;
    };

    // For loading.
    VisitBuildingAndConsumeMultibleThingsTask();
    // Visits the nearest first-level tavern of the unit's game.
    VisitBuildingAndConsumeMultibleThingsTask(Unit* unit, std::vector<Thing> things);

    void onArrived(Building* building, VisitorSlot* slot) override;
    void onVisitFailed(int result) override;
    void write(DataChunk& chunk, TileMapSerializingContext& context) override;
    void read(DataChunk& chunk, TileMapDeSerializingContext& context) override;
    virtual void setExtraNeed(const std::string& name, float value);

private:
    std::vector<Thing> m_things;
    std::string m_extraNeed;
    float m_extraValue = 0.0f;
};

} // namespace game::map

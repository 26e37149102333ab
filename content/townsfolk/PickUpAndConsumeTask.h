// A woman's errand for her household: fetches goods from a source into a resource slot of her
// residence, then uses them up there and records the need they serve. A failed errand reports
// the need unsatisfied (water keeps its computed amount).
#pragma once

#include "game/world/PickUpTask.h"

#include <string>

namespace varnholt {

class PickUpAndConsumeTask : public game::map::PickUpTask {
public:
    static constexpr const char* TypeName = "pickup_consume";

    // For loading.
    PickUpAndConsumeTask();
    PickUpAndConsumeTask(game::map::Unit* unit, const game::eco::ResourceAmount& goods,
                         game::map::ResourceSlot* target, std::uint32_t flags);

    void setNeed(const std::string& name, float amount);
    const std::string& getNeedName() const { return m_needName; }
    float getNeedAmount() const { return m_needAmount; }

    // The goods were delivered: the missing-goods ticket goes, the unit rests 5 s in state 5, the
    // slot is emptied and the need recorded.
    void onFinished() override;
    // The errand failed: state 14 for 5 s and the need reported.
    void onEnd() override;
    // The pick-up record, then the need name and amount.
    void write(game::DataChunk& chunk, game::map::TileMapSerializingContext& context) override;
    void read(game::DataChunk& chunk, game::map::TileMapDeSerializingContext& context) override;

private:
    std::string m_needName;
    float m_needAmount = 0.0f;
};

} // namespace varnholt

// The travelling artist camp's drawable: the camp with its juggler and the cheering crowd along
// the far row. The juggler leaves while the camp burns and comes back with the next change after
// the fire; a camp being placed shows neither.
#pragma once

#include "content/buildings/drawables/CrowdSpectators.h"
#include "content/buildings/drawables/ServiceBuildingDrawables.h"

namespace varnholt {

class TravelingartistDrawable : public ServiceBuildingDrawable {
public:
    static constexpr int JugglerTag = 300;
    // The crowd stands along the far row (the south-west edge).
    static constexpr int CrowdSide = 2;

    explicit TravelingartistDrawable(game::map::Building* building);
    ~TravelingartistDrawable() override;

    void onBuildingChanged() override;
    void onVisitorSlotChanged(game::map::VisitorSlot* slot, int status, game::map::Unit* unit) override;

    cocos2d::Node* getCrowdLayer() const { return m_crowd.layer; }
    const CrowdState& getCrowd() const { return m_crowd; }

protected:
    void addLayers(cocos2d::Node* created) override;

private:
    CrowdState m_crowd;
};

} // namespace varnholt

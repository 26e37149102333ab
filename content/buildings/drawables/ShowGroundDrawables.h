// The drawables of the show grounds: the archery contest with its archers and cheering crowd, and
// the jousting site with its tournament. The archers and the riders leave while the ground burns
// and come back with the next change after the fire.
#pragma once

#include "content/buildings/drawables/CrowdSpectators.h"
#include "content/buildings/drawables/ServiceBuildingDrawables.h"

namespace varnholt {

class ArcherycontestDrawable : public ServiceBuildingDrawable {
public:
    static constexpr int ArchersTag = 300;
    static constexpr int TargetsTag = 301;

    explicit ArcherycontestDrawable(game::map::Building* building);
    ~ArcherycontestDrawable() override;

    void onBuildingChanged() override;
    void onVisitorSlotChanged(game::map::VisitorSlot* slot, int status, game::map::Unit* unit) override;

    cocos2d::Node* getCrowdLayer() const { return m_crowd.layer; }
    const CrowdState& getCrowd() const { return m_crowd; }

protected:
    // "_00.png": the archery contest's picture has no frame number.
    std::string baseFrameName() const override;
    void addLayers(cocos2d::Node* created) override;

private:
    CrowdState m_crowd;
};

class JoustingDrawable : public ServiceBuildingDrawable {
public:
    // The tags of the five tournament animations, "ani_jousting_01" to "ani_jousting_05".
    static constexpr int FirstTag = 300;

    explicit JoustingDrawable(game::map::Building* building);
    void onBuildingChanged() override;
};

} // namespace varnholt

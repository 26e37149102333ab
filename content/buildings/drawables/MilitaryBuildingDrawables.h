// The drawables of the barracks, the bandit camp, the guard tower and the invisible battle ground.
#pragma once

#include "content/buildings/drawables/ServiceBuildingDrawables.h"

namespace varnholt {

// Drums and flags in three animated layers, and chimney smoke.
class BarracksDrawable : public ServiceBuildingDrawable {
public:
    explicit BarracksDrawable(game::map::Building* building);
    void onBuildingChanged() override;
    // The barracks mark the ground of the guard towers they would protect: yes for a guard tower
    // of any level.
    bool matchesBuildingClass(const game::map::BuildingClass* buildingClass) override;

protected:
    void addLayers(cocos2d::Node* created) override;
};

class BanditcampDrawable : public ServiceBuildingDrawable {
public:
    explicit BanditcampDrawable(game::map::Building* building);
    void onBuildingChanged() override;

protected:
    void addLayers(cocos2d::Node* created) override;
};

// The tower with its animation, and the guards' layer shown while anyone serves there.
class GuardtowerDrawable : public ServiceBuildingDrawable {
public:
    explicit GuardtowerDrawable(game::map::Building* building);
    void onBuildingChanged() override;
    cocos2d::Sprite* getGuardsLayer() const { return m_guards; }

protected:
    void addLayers(cocos2d::Node* created) override;

private:
    cocos2d::Sprite* m_guards = nullptr;
};

// Nothing to see: only a place to select.
class BattleGroundDrawable : public game::drawables::BuildingDrawable {
public:
    explicit BattleGroundDrawable(game::map::Building* building);
    cocos2d::Node* createNode() override;
};

} // namespace varnholt

// The drawables of the warehouse and the well. The warehouse's animation runs at a pace drawn once
// per drawable, so warehouses do not move in step; the well shows the drawing of water while a
// unit works at its slot "well", in the visitor's own way where the well's script has one.
#pragma once

#include "content/buildings/drawables/ProductionBuildingDrawables.h"

namespace game::drawables {

class WarehouseDrawable : public ProductionBuildingDrawable {
public:
    static constexpr int AnimationTag = 300;

    explicit WarehouseDrawable(map::Building* building);

    void onBuildingChanged() override;
    SelectionShape* getSelectionShape() override;

    // 0.15 to 0.20 s per frame.
    float getFrameDelay() const { return m_frameDelay; }
    cocos2d::Sprite* getAnimation() const { return m_animation; }

private:
    float m_frameDelay;
    cocos2d::Sprite* m_animation = nullptr;
};

class WellDrawable : public ProductionBuildingDrawable {
public:
    explicit WellDrawable(map::Building* building);

    void onVisitorSlotChanged(map::VisitorSlot* slot, int status, map::Unit* unit) override;
    SelectionShape* getSelectionShape() override;

    cocos2d::Sprite* getDrawing() const { return m_drawing; }

private:
    cocos2d::Sprite* m_drawing = nullptr;
};

} // namespace game::drawables

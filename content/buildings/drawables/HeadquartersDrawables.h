// The drawables of the headquarters and its place. The castle shows its picture with a front part
// and four animated overlays (flags, smoke, guards); the preview while placing stands still with
// only the first overlay, frozen. The place lies flat on the ground and cannot be picked.
#pragma once

#include "content/buildings/drawables/ProductionBuildingDrawables.h"

namespace game::drawables {

class HeadquartersDrawable : public ProductionBuildingDrawable {
public:
    static constexpr int FrontZOrder = 200;
    // The overlay on the castle sprite; the others hang on the node.
    static constexpr int CastleOverlayTag = 301;
    static constexpr int FirstNodeOverlayTag = 302;
    static constexpr int LastNodeOverlayTag = 304;

    explicit HeadquartersDrawable(map::Building* building);

    // Adds the overlays that are missing; in preview freezes the castle's and drops the others.
    void onBuildingChanged() override;
    SelectionShape* getSelectionShape() override;

    cocos2d::Sprite* getFront() const { return m_front; }
    // The overlay of the tag (301 to 304), null when not shown.
    cocos2d::Sprite* getOverlay(int tag) const;

protected:
    void addLayers(cocos2d::Node* created) override;

private:
    cocos2d::Sprite* m_front = nullptr;
    cocos2d::Sprite* m_overlays[4] = {nullptr, nullptr, nullptr, nullptr};
};

class HeadquartersPlaceDrawable : public AbstractBuildingDrawable {
public:
    // Draws at ground level.
    explicit HeadquartersPlaceDrawable(map::Building* building);
    ~HeadquartersPlaceDrawable() override;

    cocos2d::Node* createNode() override;
    // Never picked on the map: the paving under the castle's walls neither takes their clicks nor
    // opens a menu of its own.
    SelectionShape* getSelectionShape() override;
    bool isPickable() const override { return false; }

    cocos2d::Sprite* getGround() const { return m_ground; }

protected:
    cocos2d::Node* getBaseSprite() override;

private:
    cocos2d::Sprite* m_ground = nullptr;
};

} // namespace game::drawables

// The residences' drawables: one picture, chimney smoke while the house is not a placement
// preview, and bubbles over the house when goods arrive or coins are paid out of a coin slot.
// The townhouse's three looks share their pictures across the levels; the country home has one
// picture for every level and animated decay overlays.
#pragma once

#include "content/buildings/drawables/AbstractBuildingDrawable.h"

#include <string>

namespace cocos2d {
class Sprite;
}

namespace varnholt {

class AbstractResidenceDrawable : public game::drawables::AbstractBuildingDrawable {
public:
    // The smoke's place as a share of the picture's size.
    AbstractResidenceDrawable(game::map::Building* building, game::drawables::SelectionShape* shape,
                              float smokeX, float smokeY);
    ~AbstractResidenceDrawable() override;

    cocos2d::Node* createNode() override;
    void onResourceSlotChanged(game::map::ResourceSlot* slot, float oldAmount, float newAmount) override;
    void onBuildingChanged() override;

    // The frame of the picture, ".0.png" included.
    virtual std::string getPictureFrame() const = 0;
    cocos2d::Sprite* getMainSprite() const { return m_main; }

protected:
    cocos2d::Node* getBaseSprite() override;

private:
    cocos2d::Sprite* m_main = nullptr;
    float m_smokeX;
    float m_smokeY;
};

class ResidenceDrawable : public AbstractResidenceDrawable {
public:
    explicit ResidenceDrawable(game::map::Building* building);

    // The building's name without its level part, "building_residence_00_x2_1" giving
    // "building_residence_00_1.0.png".
    std::string getPictureFrame() const override;
    static std::string pictureName(const std::string& buildingName, int level);
};

class Residence01Drawable : public AbstractResidenceDrawable {
public:
    explicit Residence01Drawable(game::map::Building* building);

    std::string getPictureFrame() const override;
    // Shows the pay-out slot's coins as they stand.
    void onNodeCreated(cocos2d::Node* created) override;
    // Level 0 and level 2 show the animated overlays "_decay_01" and "_decay_00".
    cocos2d::Sprite* getDecaySprite(int level) override;
};

} // namespace varnholt

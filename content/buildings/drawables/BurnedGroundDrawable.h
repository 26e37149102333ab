// Burned ground: one scorched picture scaled to the patch's size and, when the lost building is
// known, a sign on it. Drawn at ground level.
#pragma once

#include "content/buildings/drawables/VarnholtBuildingDrawable.h"

#include <memory>

namespace game::drawables {
class SelectionShape;
}

namespace varnholt {

class BurnedGroundDrawable : public VarnholtBuildingDrawable {
public:
    explicit BurnedGroundDrawable(game::map::Building* building);
    ~BurnedGroundDrawable() override;

    cocos2d::Node* createNode() override;

    cocos2d::Sprite* getGroundSprite() const { return m_ground; }
    cocos2d::Sprite* getSignSprite() const { return m_sign; }

private:
    std::unique_ptr<game::drawables::SelectionShape> m_shape;
    cocos2d::Sprite* m_ground = nullptr;
    cocos2d::Sprite* m_sign = nullptr;
};

} // namespace varnholt

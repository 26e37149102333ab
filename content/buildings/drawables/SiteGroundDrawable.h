// What the construction site's and the placeholder's drawables share: the diamond selection shape
// over the footprint, the ground patch laid under the node and laid again when the theme changes,
// and the top centre lifted above the patch.
#pragma once

#include "content/buildings/drawables/VarnholtBuildingDrawable.h"

#include <memory>

namespace game::drawables {
class SelectionShape;
}

namespace varnholt {

class SiteGroundDrawable : public VarnholtBuildingDrawable {
public:
    explicit SiteGroundDrawable(game::map::Building* site);
    ~SiteGroundDrawable() override;

    cocos2d::Node* createNode() override;
    cocos2d::Vec2 getTopCenter() override;
    void onThemeUnloading(const game::Theme* theme) override;
    void onThemeLoaded(const game::Theme* theme) override;

    // The ground patch under the footprint.
    virtual cocos2d::Node* createGroundNode() = 0;
    cocos2d::Node* getGroundNode() const { return m_ground; }

private:
    // Lays the ground patch into the parent unless it is there already.
    void addGround(cocos2d::Node* parent);

    std::unique_ptr<game::drawables::SelectionShape> m_shape;
    cocos2d::Node* m_ground = nullptr;
};

} // namespace varnholt

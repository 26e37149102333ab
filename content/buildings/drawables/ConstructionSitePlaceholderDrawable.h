// The placeholder site's drawable: a patch of marked ground over the reserved footprint, and the
// "Placement" marker above it while the player is placing a building of the reserved class.
#pragma once

#include "content/buildings/drawables/VarnholtBuildingDrawable.h"

#include <memory>

namespace game::drawables {
class SelectionShape;
}

namespace varnholt {

class ConstructionSitePlaceholderDrawable : public VarnholtBuildingDrawable {
public:
    static constexpr const char* PlacementIcon = "Placement";

    explicit ConstructionSitePlaceholderDrawable(game::map::Building* placeholder);
    ~ConstructionSitePlaceholderDrawable() override;

    cocos2d::Node* createNode() override;
    cocos2d::Vec2 getTopCenter() override;
    bool matchesBuildingClass(const game::map::BuildingClass* buildingClass) override;
    void createThemeNodes(std::vector<std::pair<cocos2d::Node*, int>>& out, const game::Theme* theme) override
    {
    }
    void onThemeUnloading(const game::Theme* theme) override;
    void onThemeLoaded(const game::Theme* theme) override;

    // The footprint's inner ground marked with a ground type made for this call only.
    virtual cocos2d::Node* createGroundNode();
    cocos2d::Node* getGroundNode() const { return m_ground; }

private:
    std::unique_ptr<game::drawables::SelectionShape> m_shape;
    cocos2d::Node* m_ground = nullptr;
};

} // namespace varnholt

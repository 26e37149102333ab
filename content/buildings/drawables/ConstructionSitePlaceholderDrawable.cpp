#include "content/buildings/drawables/ConstructionSitePlaceholderDrawable.h"

#include "content/buildings/ConstructionSite.h"
#include "content/buildings/drawables/ConstructionSiteDrawable.h"
#include "engine/2d/Sprite.h"
#include "game/drawables/DrawableFrames.h"
#include "game/drawables/SelectionShape.h"
#include "game/world/Building.h"
#include "game/world/GroundType.h"

#include <algorithm>

namespace varnholt {

using cocos2d::Vec2;

ConstructionSitePlaceholderDrawable::ConstructionSitePlaceholderDrawable(game::map::Building* placeholder)
    : VarnholtBuildingDrawable(placeholder)
{
    const int w = placeholder->getWidth();
    const int h = placeholder->getHeight();
    const float width = 16.0f * static_cast<float>(std::max(w, h));
    m_shape = std::make_unique<game::drawables::DiamondShape>(-width / 2.0f, 16.0f, width,
                                                              8.0f * static_cast<float>(w + h));
    selectionShape = m_shape.get();
}

ConstructionSitePlaceholderDrawable::~ConstructionSitePlaceholderDrawable()
{
    if (m_ground) {
        m_ground->release();
    }
    selectionShape = nullptr;
}

cocos2d::Node* ConstructionSitePlaceholderDrawable::createNode()
{
    cocos2d::Node* created = cocos2d::Node::create();
    onBuildingChanged();
    if (!m_ground) {
        m_ground = createGroundNode();
        if (m_ground) {
            m_ground->retain();
            created->addChild(m_ground);
        }
    }
    return created;
}

cocos2d::Vec2 ConstructionSitePlaceholderDrawable::getTopCenter()
{
    return VarnholtBuildingDrawable::getTopCenter() + Vec2(0.0f, 16.0f);
}

cocos2d::Node* ConstructionSitePlaceholderDrawable::createGroundNode()
{
    if (!building) {
        return nullptr;
    }
    const game::map::GroundType marked('p', "placement_node", game::map::GroundType::Unregistered, 1.0f,
                                       1.0f);
    return ConstructionSiteDrawable::layGroundPatch(this, &marked, {});
}

bool ConstructionSitePlaceholderDrawable::matchesBuildingClass(const game::map::BuildingClass* buildingClass)
{
    const game::map::BuildingClass* target = building ? ConstructionSite::getTargetClass(building) : nullptr;
    if (buildingClass && buildingClass == target) {
        if (!hasIcon(PlacementIcon)) {
            if (cocos2d::Sprite* marker = game::drawables::createSpriteOfFrame("map_marker.png")) {
                marker->setAnchorPoint(Vec2(0.5f, 0.5f));
                showIcon(PlacementIcon, -10, marker, IconBob);
            }
        }
        return true;
    }
    if (!buildingClass && hasIcon(PlacementIcon)) {
        removeIcon(PlacementIcon);
    }
    return false;
}

void ConstructionSitePlaceholderDrawable::onThemeUnloading(const game::Theme* theme)
{
    clearThemeNodes();
    if (m_ground) {
        m_ground->removeFromParent();
        m_ground->release();
        m_ground = nullptr;
    }
}

void ConstructionSitePlaceholderDrawable::onThemeLoaded(const game::Theme* theme)
{
    refresh();
    applyTheme(theme);
    if (!m_ground && node) {
        m_ground = createGroundNode();
        if (m_ground) {
            m_ground->retain();
            node->addChild(m_ground);
        }
    }
    refreshVisitorSlots();
}

} // namespace varnholt

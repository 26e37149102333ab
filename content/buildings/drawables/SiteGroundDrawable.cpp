/*
 * Gives building sites a selection diamond sized from their footprint and a ground patch that
 * follows the theme. Subclasses supply the patch through createGroundNode, and addGround lays it
 * from createNode or after a theme load. m_ground marks a laid patch, so onThemeUnloading must
 * clear it before onThemeLoaded can lay a new one.
 */
#include "content/buildings/drawables/SiteGroundDrawable.h"

#include "game/drawables/SelectionShape.h"
#include "game/world/Building.h"

#include <algorithm>

namespace varnholt {

SiteGroundDrawable::SiteGroundDrawable(game::map::Building* site) : VarnholtBuildingDrawable(site)
{
    const int w = site->getWidth();
    const int h = site->getHeight();
    // The longer side sets the width: a 4 by 3 site gets width 64, starting at -32, and height 56.
    const float width = 16.0f * static_cast<float>(std::max(w, h));
    m_shape = std::make_unique<game::drawables::DiamondShape>(-width / 2.0f, 16.0f, width,
                                                              8.0f * static_cast<float>(w + h));
    selectionShape = m_shape.get();
}

SiteGroundDrawable::~SiteGroundDrawable()
{
    if (m_ground) {
        m_ground->release();
    }
    // The base class must not keep a pointer to m_shape, which dies right after this body.
    selectionShape = nullptr;
}

cocos2d::Node* SiteGroundDrawable::createNode()
{
    cocos2d::Node* created = cocos2d::Node::create();
    onBuildingChanged();
    addGround(created);
    return created;
}

cocos2d::Vec2 SiteGroundDrawable::getTopCenter()
{
    return VarnholtBuildingDrawable::getTopCenter() + cocos2d::Vec2(0.0f, 16.0f);
}

void SiteGroundDrawable::onThemeUnloading(const game::Theme* theme)
{
    clearThemeNodes();
    if (m_ground) {
        m_ground->removeFromParent();
        m_ground->release();
        m_ground = nullptr;
    }
}

void SiteGroundDrawable::onThemeLoaded(const game::Theme* theme)
{
    refresh();
    applyTheme(theme);
    if (node) {
        addGround(node);
    }
    refreshVisitorSlots();
}

void SiteGroundDrawable::addGround(cocos2d::Node* parent)
{
    if (m_ground) {
        return;
    }
    m_ground = createGroundNode();
    if (m_ground) {
        m_ground->retain();
        parent->addChild(m_ground);
    }
}

} // namespace varnholt

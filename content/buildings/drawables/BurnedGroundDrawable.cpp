/*
 * Draws the burned ground left on a building's tiles, with a sign on top if the properties record
 * a previous building. The constructor prepares the selection shape from the footprint, and
 * createNode later builds the sprites under one parent node. The drawable holds its own reference
 * to each sprite until it is destroyed.
 */
#include "content/buildings/drawables/BurnedGroundDrawable.h"

#include "engine/2d/Sprite.h"
#include "game/drawables/DrawableFrames.h"
#include "game/drawables/SelectionShape.h"
#include "game/world/Building.h"

#include <algorithm>

namespace varnholt {

using cocos2d::Vec2;

BurnedGroundDrawable::BurnedGroundDrawable(game::map::Building* building) : VarnholtBuildingDrawable(building)
{
    const int w = building->getWidth();
    const int h = building->getHeight();
    // A 3 x 3 footprint gives x -48, y 16, width 96 and height 48. The average of the sides is an
    // integer division, so 2 x 3 counts as 2.
    m_shape = std::make_unique<game::drawables::DiamondShape>(-16.0f * static_cast<float>(w), 16.0f,
                                                              32.0f * static_cast<float>(w),
                                                              16.0f * static_cast<float>((w + h) / 2));
    selectionShape = m_shape.get();
}

BurnedGroundDrawable::~BurnedGroundDrawable()
{
    if (m_ground) {
        m_ground->release();
    }
    if (m_sign) {
        m_sign->release();
    }
    // m_shape is destroyed before the base class's destructor runs, so the base must not keep a
    // pointer to it.
    selectionShape = nullptr;
}

cocos2d::Node* BurnedGroundDrawable::createNode()
{
    cocos2d::Node* created = cocos2d::Node::create();
    const int n = building ? std::max(building->getWidth(), building->getHeight()) : 1;
    m_ground = game::drawables::createSpriteOfFrame("burned_ground_3x3.png");
    if (m_ground) {
        // Keeps the sprite alive for this object even if the parent node lets it go; the
        // destructor releases it.
        m_ground->retain();
        m_ground->setPosition(Vec2(0.0f, 16.0f));
        m_ground->setAnchorPoint(Vec2(0.5f, 0.0f));
        // The image is made for three tiles: a size of 2 scales it to two thirds.
        m_ground->setScale(static_cast<float>(n) / 3.0f);
        game::drawables::prepareNode(nullptr, m_ground, this);
        created->addChild(m_ground);
    }
    if (building && building->getProperties().contains("previous_building.class")) {
        m_sign = game::drawables::createSpriteOfFrame("building_sign_00.png");
        if (m_sign) {
            m_sign->retain();
            // The general height is 4 per tile, so size 4 gives 16; sizes 2 and 3 use the fixed
            // values below instead of 8 and 12.
            float y = 32.0f * static_cast<float>(n) * 0.125f;
            if (n == 2) {
                y = -1.0f;
            } else if (n == 3) {
                y = 8.0f;
            }
            m_sign->setAnchorPoint(Vec2(0.5f, 0.0f));
            m_sign->setPosition(Vec2(0.0f, y));
            game::drawables::prepareNode(nullptr, m_sign, this);
            created->addChild(m_sign);
        }
    }
    setFlat(true);
    updateDrawOrder();
    return created;
}

} // namespace varnholt

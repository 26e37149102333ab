/*
 * Draws decorations as a single picture standing on the building's node. The plain kind takes the
 * picture named after the building, while the forest kind picks one at random from a given list
 * and swaps it when the theme changes. Both keep it in m_sprite with one retain, which the base
 * destructor gives back, so code that drops the sprite earlier must also clear the pointer.
 */
#include "content/buildings/drawables/DecoDrawables.h"

#include "content/buildings/BuildingHelpers.h"
#include "engine/2d/Sprite.h"
#include "game/drawables/DrawableFrames.h"
#include "game/drawables/SelectionShape.h"
#include "game/world/Building.h"

namespace varnholt {

using cocos2d::Vec2;

DefaultDecoDrawable::DefaultDecoDrawable(game::map::Building* building) : VarnholtBuildingDrawable(building)
{
}

DefaultDecoDrawable::~DefaultDecoDrawable()
{
    if (m_sprite) {
        m_sprite->stopAllActions();
        m_sprite->removeFromParent();
        m_sprite->release();
    }
}

cocos2d::Node* DefaultDecoDrawable::createNode()
{
    cocos2d::Node* created = cocos2d::Node::create();
    if (building) {
        // The object name is the frame name without its ending. With no building or no such frame,
        // the node is returned empty.
        m_sprite = game::drawables::createSpriteOfFrame(building->getObjectName() + ".png");
    }
    if (m_sprite) {
        m_sprite->retain();
        m_sprite->setAnchorPoint(Vec2(0.5f, 0.0f));
        created->addChild(m_sprite);
    }
    // Called last, so that a handler finds the sprite already attached.
    onBuildingChanged();
    return created;
}

DecoDixiDrawable::DecoDixiDrawable(game::map::Building* building) : DefaultDecoDrawable(building)
{
    // One static shape serves all instances; selectionShape only points to it.
    static game::drawables::RectangleShape shape(-10.0f, 15.0f, 20.0f, 40.0f);
    selectionShape = &shape;
}

DecoForestDrawable::DecoForestDrawable(game::map::Building* building, std::vector<std::string> frames)
    : DefaultDecoDrawable(building), m_frames(std::move(frames))
{
    static game::drawables::RectangleShape smallShape(-14.0f, 15.0f, 28.0f, 22.0f);
    static game::drawables::RectangleShape bigShape(-14.0f, 15.0f, 28.0f, 22.0f);
    selectionShape = building && building->getWidth() > 1 ? &bigShape : &smallShape;
}

const std::vector<std::string>& DecoForestDrawable::smallForestFrames()
{
    static const std::vector<std::string> frames = {"forest_1x1_01.0.png", "forest_1x1_11.0.png",
                                                    "forest_1x1_21.0.png", "forest_1x1_31.0.png"};
    return frames;
}

const std::vector<std::string>& DecoForestDrawable::bigForestFrames()
{
    static const std::vector<std::string> frames = {"forest_2x2_02.0.png", "forest_2x2_12.0.png",
                                                    "forest_2x2_22.0.png"};
    return frames;
}

void DecoForestDrawable::addForestSprite(cocos2d::Node* parent)
{
    if (m_frames.empty() || !parent) {
        return;
    }
    // Each call draws anew, so a forest may show a different picture after a theme change.
    m_frameName = m_frames[randomIndex(m_frames.size())];
    m_sprite = game::drawables::createSpriteOfFrame(m_frameName);
    if (!m_sprite) {
        return;
    }
    m_sprite->retain();
    m_sprite->setAnchorPoint(Vec2(0.5f, 0.0f));
    game::drawables::prepareNode(nullptr, m_sprite, this);
    parent->addChild(m_sprite);
}

cocos2d::Node* DecoForestDrawable::createNode()
{
    cocos2d::Node* created = cocos2d::Node::create();
    addForestSprite(created);
    return created;
}

void DecoForestDrawable::onThemeUnloading(const game::Theme* theme)
{
    clearThemeNodes();
    if (m_sprite) {
        m_sprite->removeFromParent();
        m_sprite->release();
        // The null tells the destructor that the retain has already been given back.
        m_sprite = nullptr;
    }
}

void DecoForestDrawable::onThemeLoaded(const game::Theme* theme)
{
    VarnholtBuildingDrawable::onThemeLoaded(theme);
    // The sprite goes onto the existing node; while there is none, addForestSprite does nothing
    // and createNode adds it later.
    addForestSprite(node);
}

} // namespace varnholt

/*
 * Builds a container node with one sprite for the given frame name, anchored at its bottom centre;
 * if the frame yields no sprite, the container stays empty.
 */
#include "game/drawables/SpriteDrawable.h"

#include "engine/2d/Sprite.h"
#include "game/drawables/DrawableFrames.h"

namespace game::drawables {

SpriteDrawable::SpriteDrawable(map::MapObject* owner, std::string frameName)
    : IDrawable(owner), frameName(std::move(frameName))
{
}

cocos2d::Node* SpriteDrawable::createNode()
{
    container = cocos2d::Node::create();
    if (cocos2d::Sprite* sprite = createSpriteOfFrame(frameName)) {
        sprite->setAnchorPoint(cocos2d::Vec2(0.5f, 0.0f));
        container->addChild(sprite);
    }
    return container;
}

} // namespace game::drawables

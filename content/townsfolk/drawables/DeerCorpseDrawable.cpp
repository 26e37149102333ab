/*
 * Draws a corpse by turning the animal's name and the building's orientation into an animation
 * name, then playing that animation once on a sprite. The name also serves as the check: an empty
 * one means there is no animal to draw, and createNode returns a bare node.
 */
#include "content/townsfolk/drawables/DeerCorpseDrawable.h"

#include "content/buildings/AnimalCorpse.h"
#include "engine/2d/Sprite.h"
#include "game/drawables/DrawableFrames.h"
#include "game/drawables/SelectionShape.h"
#include "game/world/Building.h"

namespace {

game::drawables::SelectionShape* corpseShape()
{
    // One static shape serves all the corpse drawables, so none of them may delete or alter it for
    // itself.
    static game::drawables::RectangleShape shape(-12.5f, 20.0f, 25.0f, 20.0f);
    return &shape;
}

} // namespace

DeerCorpseDrawable::DeerCorpseDrawable(game::map::Building* building) : BuildingDrawable(building)
{
    selectionShape = corpseShape();
}

int DeerCorpseDrawable::frameNumberFor(int orientation, bool& flipped)
{
    // Orientation 6 gives frame 2 mirrored, while 4 stays 4 unmirrored. Values outside 5 to 7 pass
    // through unchanged.
    flipped = orientation >= 5 && orientation <= 7;
    return flipped ? 8 - orientation : orientation;
}

std::string DeerCorpseDrawable::getAnimationName() const
{
    const auto* corpse =
        building ? dynamic_cast<const varnholt::AnimalCorpse*>(building->getBuildingClass()) : nullptr;
    if (!corpse) {
        return std::string();
    }
    bool flipped = false;
    return corpse->getAnimalName() + "_die_" +
           std::to_string(frameNumberFor(building->getOrientation(), flipped));
}

cocos2d::Node* DeerCorpseDrawable::createNode()
{
    cocos2d::Node* created = cocos2d::Node::create();
    // Cleared first so that an early return does not leave a pointer to the sprite of an earlier
    // node.
    m_sprite = nullptr;
    const std::string name = getAnimationName();
    if (name.empty()) {
        return created;
    }
    bool flipped = false;
    // The building can be used without a check here, because a null one would have given an empty
    // name above.
    frameNumberFor(building->getOrientation(), flipped);
    m_sprite = game::drawables::createSprite(name);
    if (!m_sprite) {
        return created;
    }
    game::drawables::prepareNode(game::drawables::createFrameAnimation(name, false, 0.05f), m_sprite, this);
    m_sprite->setAnchorPoint(cocos2d::Vec2(0.5f, 0.0f));
    m_sprite->setFlippedX(flipped);
    created->addChild(m_sprite);
    return created;
}

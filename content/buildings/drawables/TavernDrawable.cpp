/*
 * Layers five looping sprites over the tavern's base picture and adds smoke from the chimney.
 * onBuildingChanged goes through addOnce for each tag, so repeated calls add only what is absent.
 * In the preview state it then stops the base animation, takes the extra sprites off again and
 * returns before the smoke.
 */
#include "content/buildings/drawables/TavernDrawable.h"

#include "engine/2d/Sprite.h"
#include "game/drawables/DrawableFrames.h"
#include "game/drawables/SelectionShape.h"
#include "game/world/Building.h"

#include <string>

namespace varnholt {

using cocos2d::Node;
using cocos2d::Sprite;
using cocos2d::Vec2;
using game::drawables::PolygonShape;

namespace {

constexpr float FrameDelay = 0.1f;

// Adds once, under the tag, the sprite made by `make` running the named animation forever,
// anchored at its lower-left corner.
template <typename Make>
void addOnce(Node* parent, game::drawables::IDrawable* drawable, int tag, Make make,
             const std::string& animation)
{
    // make is called only past this check, so a call for an existing overlay creates no sprite.
    if (parent->getChildByTag(tag)) {
        return;
    }
    Sprite* sprite = make();
    if (!sprite) {
        return;
    }
    sprite->setAnchorPoint(Vec2(0.0f, 0.0f));
    game::drawables::prepareNode(game::drawables::createFrameAnimation(animation, true, FrameDelay), sprite,
                                 drawable);
    parent->addChild(sprite, 200, tag);
}

} // namespace

TavernDrawable::TavernDrawable(game::map::Building* building)
    : ServiceBuildingDrawable(building, [] {
          static PolygonShape shape({{0, 18},
                                     {-24, 28},
                                     {-47, 41},
                                     {-47, 66},
                                     {-30, 84},
                                     {-12, 100},
                                     {6, 106},
                                     {26, 94},
                                     {40, 80},
                                     {47, 64},
                                     {47, 41},
                                     {24, 28}});
          return &shape;
      }())
{
}

void TavernDrawable::onBuildingChanged()
{
    if (!m_base || !building) {
        return;
    }
    addOnce(
        m_base, this, BaseAnimationTag,
        [] { return game::drawables::createSpriteOfFrame("ani_tavern_00.0.png"); }, "ani_tavern_00");
    // The guests' scene is a script of random pauses where one is loaded, else its frames.
    addOnce(
        m_base, this, ScriptTag, [] { return game::drawables::createSprite("building_tavern_01"); },
        "building_tavern_01");
    // Tag 303 becomes "ani_tavern_03". The single zero in the name holds only while the difference
    // stays below 10.
    for (int tag = FirstExtraTag; tag <= LastExtraTag; ++tag) {
        const std::string name = "ani_tavern_0" + std::to_string(tag - 300);
        // name can be captured by reference because addOnce calls the lambda before it returns.
        addOnce(
            m_base, this, tag, [&name] { return game::drawables::createSpriteOfFrame(name + ".0.png"); },
            name);
    }
    if (building->getState() == game::map::Building::StatePreview) {
        // Stopping the actions of m_base does not stop those of its children, so the animated
        // child is stopped by itself.
        if (Node* base = m_base->getChildByTag(BaseAnimationTag)) {
            base->stopAllActions();
        }
        m_base->stopAllActions();
        if (Node* main = mainNode()) {
            main->stopAllActions();
        }
        // Sprites added moments ago in this same call go again here, and their free tags let
        // addOnce restore them when the preview is over.
        for (int tag = FirstExtraTag; tag <= LastExtraTag; ++tag) {
            m_base->removeChildByTag(tag, true);
        }
        return;
    }
    smokeAt(0.61f, 0.9f, 0.8f);
}

} // namespace varnholt

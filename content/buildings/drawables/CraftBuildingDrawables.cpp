/*
 * Adds moving parts to two workshop buildings: smoke and an armorer for one, a looping work
 * animation for the other. The armory's figure follows its visitor slot, coming when the slot
 * starts working and going at any other status. The goldsmith's animation does not depend on
 * visitors and is set up by onBuildingChanged. The armorer is held by a retained pointer that
 * removeArmorer must give back, while the goldsmith's animation is found again by its tag.
 */
#include "content/buildings/drawables/CraftBuildingDrawables.h"

#include "engine/2d/Sprite.h"
#include "game/drawables/DrawableFrames.h"
#include "game/drawables/SelectionShape.h"
#include "game/world/Building.h"
#include "game/world/VisitorSlot.h"

namespace varnholt {

using cocos2d::Node;
using cocos2d::Sprite;
using cocos2d::Vec2;
using game::drawables::PolygonShape;

ArmoryDrawable::ArmoryDrawable(game::map::Building* building) : ServiceBuildingDrawable(building, nullptr, 10)
{
}

ArmoryDrawable::~ArmoryDrawable()
{
    removeArmorer();
}

game::drawables::SelectionShape* ArmoryDrawable::getSelectionShape()
{
    // The outline is built on the first call and shared by all armories, so the caller gets a
    // pointer it must not delete.
    static PolygonShape shape({{7.5, 21.5},  {-12.5, 22.5}, {-20, 26},     {-23, 24},    {-26.5, 28.5},
                               {-30.5, 32},  {-29.5, 56.5}, {-31.5, 57.5}, {-25, 64},    {-25, 69.5},
                               {-20, 78},    {-14.5, 72},   {-10.5, 72},   {5.5, 82.5},  {10, 76},
                               {12.5, 73.5}, {13, 69.5},    {19.5, 61},    {19.5, 55.5}, {13.5, 49},
                               {30, 40},     {30.5, 32.5},  {29, 28},      {22.5, 28}});
    return &shape;
}

void ArmoryDrawable::onBuildingChanged()
{
    if (!isPreview()) {
        smokeAt(0.64f, 0.83f, 1.0f);
    }
}

void ArmoryDrawable::removeArmorer()
{
    if (!m_armorer) {
        return;
    }
    // The sprite leaves its parent before the retain is given back. Clearing the pointer
    // afterwards makes a second call harmless and lets the next working status create a new
    // armorer.
    m_armorer->removeFromParentAndCleanup(true);
    m_armorer->release();
    m_armorer = nullptr;
}

void ArmoryDrawable::onVisitorSlotChanged(game::map::VisitorSlot* slot, int status, game::map::Unit* unit)
{
    Node* root = mainNode();
    if (!root || !slot || slot->getDefinition()->name != "armorerslot") {
        return;
    }
    if (status != game::map::VisitorSlot::StatusWorking) {
        removeArmorer();
        return;
    }
    // A repeated working status keeps the figure already there, so its animation does not start
    // over.
    if (m_armorer) {
        return;
    }
    m_armorer = game::drawables::createSpriteOfFrame("ani_armory_00.0.png");
    if (!m_armorer) {
        return;
    }
    // Our own reference keeps m_armorer valid even if the main node drops its children first.
    m_armorer->retain();
    m_armorer->setAnchorPoint(Vec2(0.5f, 0.0f));
    game::drawables::prepareNode(game::drawables::createFrameAnimation("ani_armory_00", true, 0.05f),
                                 m_armorer, this);
    root->addChild(m_armorer, 200);
}

GoldsmithDrawable::GoldsmithDrawable(game::map::Building* building)
    : ServiceBuildingDrawable(building, [] {
          // The lambda is called on the spot to hand the base class a pointer to one static
          // outline, shared by all goldsmiths.
          static PolygonShape shape({{10, 26.5},
                                     {-30, 36.5},
                                     {-32.5, 41},
                                     {-33.5, 53.5},
                                     {-26, 60.5},
                                     {-19.5, 73},
                                     {-14, 75.5},
                                     {-6.5, 88},
                                     {-5, 95},
                                     {-2.5, 88.5},
                                     {17.5, 81},
                                     {20.5, 87},
                                     {22.5, 80},
                                     {34, 58.5},
                                     {31, 56},
                                     {31, 40.5},
                                     {19, 29.5},
                                     {10, 26.5}});
          return &shape;
      }())
{
}

void GoldsmithDrawable::onBuildingChanged()
{
    Node* root = mainNode();
    if (!root) {
        return;
    }
    // This method can run many times on the same node; looking up the tag keeps a second animation
    // from being stacked on the first.
    Node* work = root->getChildByTag(WorkTag);
    if (!work) {
        work = addAnimation(root, "ani_goldsmith_00", 0.05f, 200);
        if (work) {
            work->setTag(WorkTag);
        }
    }
    if (work && isPreview()) {
        // The goldsmith being placed stands still.
        work->stopAllActions();
    }
}

} // namespace varnholt

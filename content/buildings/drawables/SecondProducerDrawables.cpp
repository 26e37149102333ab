/*
 * Draws four producers in two ways. Three of them hand a constant look to WorkshopDrawable and add
 * little more than an outline and, for two, a refresh that keeps the placement preview still. The
 * windmill builds its own node from a base and separate sails. State and worker changes all lead
 * to its onBuildingChanged, which compares whether the sails should turn with whether they do, and
 * starts or stops them. The animation pointer is the record of that: it is set exactly while the
 * sails are meant to be running.
 */
#include "content/buildings/drawables/SecondProducerDrawables.h"

#include "content/townsfolk/FireAction.h"
#include "engine/2d/Sprite.h"
#include "engine/actions/Action.h"
#include "game/drawables/DrawableFrames.h"
#include "game/drawables/SelectionShape.h"
#include "game/world/Building.h"
#include "game/world/BuildingClass.h"

namespace game::drawables {

using cocos2d::Sprite;
using cocos2d::Vec2;

namespace {

// The looks are constants outside the classes, so they already exist when a constructor passes one
// to its base class, before its own members are set up.
const WorkshopDrawable::Look VineyardLook = {
    "_00.0.png", nullptr, 0, 0.56f, 0.98f, 0.8f, false, {{"stove", "ani_vineyard_00"}}, 301, true};
const WorkshopDrawable::Look WeaverLook = {
    "_00.0.png", nullptr, 0, 0.0f, 0.0f, 0.0f, false, {{"weaver1", "ani_weaver_00"}}, 301, true};
const WorkshopDrawable::Look WinefarmLook = {"_00.0.png", nullptr, 0, 0.0f, 0.0f, 0.0f, false, {}, 0, false};

// Stops the actions running on the base itself; in cocos2d this leaves those of its children
// alone. A missing building counts as a preview. Nothing here starts the actions again.
void stillWhilePlaced(map::Building* building, cocos2d::Node* base)
{
    if (base && (!building || building->getState() == map::Building::StatePreview)) {
        base->stopAllActions();
    }
}

} // namespace

VineyardDrawable::VineyardDrawable(map::Building* building) : WorkshopDrawable(building, VineyardLook)
{
    // One outline for every vineyard, made by the first constructor call; later drawables only
    // point to it.
    static PolygonShape shape({{2, 26},   {-20, 33}, {-42, 40}, {-62, 48},  {-64, 56}, {-58, 64}, {-46, 70},
                               {-38, 80}, {-28, 86}, {-18, 92}, {-10, 100}, {-4, 108}, {2, 112},  {8, 108},
                               {14, 100}, {22, 94},  {30, 90},  {38, 84},   {46, 78},  {54, 72},  {60, 66},
                               {64, 58},  {62, 50},  {54, 44},  {42, 38},   {30, 33},  {18, 29},  {8, 27}});
    selectionShape = &shape;
}

WeaverDrawable::WeaverDrawable(map::Building* building) : WorkshopDrawable(building, WeaverLook)
{
    static PolygonShape shape({{2, 18},
                               {-24, 28},
                               {-46, 40},
                               {-46, 60},
                               {-34, 70},
                               {-20, 78},
                               {-8, 90},
                               {2, 94},
                               {12, 88},
                               {24, 80},
                               {36, 72},
                               {46, 62},
                               {46, 42},
                               {30, 30},
                               {14, 22}});
    selectionShape = &shape;
}

void WeaverDrawable::onBuildingChanged()
{
    // This replaces the inherited refresh and does not call it, so a building change does nothing
    // more here than still the preview.
    stillWhilePlaced(building, getBase());
}

// ---- Windmill ----

WindmillDrawable::WindmillDrawable(map::Building* building) : AbstractBuildingDrawable(building) {}

WindmillDrawable::~WindmillDrawable()
{
    // Each pointer is null unless its object was made and retained, so a mill whose node was never
    // created releases nothing.
    if (m_sailAnimation) {
        m_sailAnimation->release();
    }
    if (m_sails) {
        m_sails->release();
    }
    if (m_base) {
        m_base->release();
    }
}

cocos2d::Node* WindmillDrawable::createNode()
{
    cocos2d::Node* created = cocos2d::Node::create();
    if (!building) {
        return created;
    }
    // The base and the sails are made once and reused by later calls. A sprite can have only one
    // parent in cocos2d, so the node from an earlier call must be gone, or have given them up,
    // before this runs again.
    if (!m_base) {
        m_base = createSpriteOfFrame(building->getBuildingClass()->getBaseId() + "_00.0.png");
        if (m_base) {
            m_base->retain();
            m_base->setAnchorPoint(Vec2(0.5f, 0.0f));
            // No animation is passed here or for the sails below; the turning one is made in
            // onBuildingChanged.
            prepareNode(nullptr, m_base, this);
        }
    }
    if (!m_sails) {
        m_sails = createSpriteOfFrame("ani_windmill_00.0.png");
        if (m_sails) {
            m_sails->retain();
            m_sails->setAnchorPoint(Vec2(0.5f, 0.0f));
            prepareNode(nullptr, m_sails, this);
        }
    }
    if (m_base) {
        created->addChild(m_base, 10);
    }
    if (m_sails) {
        // The tag and the order 200 belong to this container, so looking up SailsTag on the node
        // finds the container and not the sprite. With 200 against the base's 10, the sails are
        // drawn in front.
        cocos2d::Node* container = cocos2d::Node::create();
        container->addChild(m_sails);
        created->addChild(container, 200, SailsTag);
    }
    onBuildingChanged();
    return created;
}

void WindmillDrawable::onBuildingChanged()
{
    if (!building || !m_sails) {
        return;
    }
    // All three must hold: at least one worker, no active fire and not a preview. The fire is
    // looked at only when this method runs, so a fire that starts or ends shows at the next
    // refresh.
    const bool turning = !building->getWorkers().empty() && !varnholt::FireAction::findActive(building) &&
                         building->getState() != map::Building::StatePreview;
    // Acts only on a change. With the animation already set, a second worker arriving starts
    // nothing, so two animations never run on the sails together. If the animation cannot be made,
    // the pointer stays null and the next refresh tries again.
    if (turning && !m_sailAnimation) {
        m_sailAnimation = createFrameAnimation("ani_windmill_00", true, 0.16f);
        if (m_sailAnimation) {
            m_sailAnimation->retain();
            prepareNode(m_sailAnimation, m_sails, this);
        }
    } else if (!turning && m_sailAnimation) {
        // The action is stopped while the drawable still holds its reference, then released.
        // Clearing the pointer is what lets a later worker start the sails again and makes
        // areSailsTurning answer false.
        m_sails->stopAction(m_sailAnimation);
        m_sailAnimation->release();
        m_sailAnimation = nullptr;
    }
}

void WindmillDrawable::onWorkerAdded()
{
    AbstractBuildingDrawable::onWorkerAdded();
    // The refresh reads the building's worker list, so the list must already hold the new worker,
    // or the first one would not start the sails.
    onBuildingChanged();
}

void WindmillDrawable::onWorkerRemoved()
{
    AbstractBuildingDrawable::onWorkerRemoved();
    // The sails stop only when the list is empty; going from two workers to one changes nothing.
    onBuildingChanged();
}

SelectionShape* WindmillDrawable::getSelectionShape()
{
    // Made when first asked for and then shared by every windmill. The outline narrows to 22 on
    // either side at height 70 and widens to 52 at height 110.
    static PolygonShape shape({{2, 20},   {-18, 28},  {-36, 36},  {-40, 46},  {-38, 56}, {-30, 62}, {-22, 70},
                               {-40, 90}, {-52, 110}, {-44, 118}, {-26, 104}, {-12, 96}, {-8, 116}, {-4, 140},
                               {4, 140},  {8, 116},   {12, 96},   {26, 104},  {44, 118}, {52, 110}, {40, 90},
                               {22, 70},  {30, 62},   {38, 56},   {40, 46},   {36, 36},  {18, 28},  {8, 22}});
    return &shape;
}

cocos2d::Node* WindmillDrawable::getBaseSprite()
{
    return m_base;
}

// ---- Wine farm ----

WinefarmDrawable::WinefarmDrawable(map::Building* building) : WorkshopDrawable(building, WinefarmLook) {}

void WinefarmDrawable::onBuildingChanged()
{
    stillWhilePlaced(building, getBase());
}

SelectionShape* WinefarmDrawable::getSelectionShape()
{
    // Answered through the override, so unlike the vineyard and the weaver the constructor sets no
    // outline.
    static PolygonShape shape({{32, 34},
                               {10, 28},
                               {-22, 32},
                               {-60, 44},
                               {-64, 56},
                               {-40, 68},
                               {-36, 84},
                               {-8, 94},
                               {8, 118},
                               {28, 104},
                               {30, 78},
                               {62, 62},
                               {64, 50},
                               {48, 40}});
    return &shape;
}

} // namespace game::drawables

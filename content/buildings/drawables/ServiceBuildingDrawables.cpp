/*
 * Draws service buildings from one base sprite plus whatever a subclass lays over it. The common
 * class makes the node in a fixed order: base, further layers, then onBuildingChanged. State
 * changes and workers coming or going lead to that same virtual method, so a subclass puts its
 * changing look there. The carpenter and the collector use it for smoke that depends on workers,
 * and the collector also for its overlay. The fire station adds no look of its own and instead
 * reacts to its visitor slot by changing the unit's state.
 */
#include "content/buildings/drawables/ServiceBuildingDrawables.h"

#include "engine/2d/Sprite.h"
#include "game/drawables/DrawableFrames.h"
#include "game/drawables/SelectionShape.h"
#include "game/world/Building.h"
#include "game/world/BuildingClass.h"
#include "game/world/Unit.h"
#include "game/world/VisitorSlot.h"

namespace varnholt {

using cocos2d::Node;
using cocos2d::Sprite;
using cocos2d::Vec2;
using game::drawables::PolygonShape;

namespace {

std::string baseIdOf(const game::map::Building* building)
{
    return building ? building->getBuildingClass()->getBaseId() : std::string();
}

// Anchoring at the bottom centre makes layers of different sizes stand on the same point of the
// node. Returns null when the frame is missing, which callers check before adding it.
Sprite* createLayer(const std::string& frame)
{
    Sprite* sprite = game::drawables::createSpriteOfFrame(frame);
    if (sprite) {
        sprite->setAnchorPoint(Vec2(0.5f, 0.0f));
    }
    return sprite;
}

} // namespace

ServiceBuildingDrawable::ServiceBuildingDrawable(game::map::Building* building,
                                                 game::drawables::SelectionShape* shape, int baseZOrder)
    : AbstractBuildingDrawable(building), m_baseZOrder(baseZOrder)
{
    selectionShape = shape;
}

ServiceBuildingDrawable::~ServiceBuildingDrawable()
{
    if (m_base) {
        m_base->release();
    }
}

Node* ServiceBuildingDrawable::createNode()
{
    Node* created = Node::create();
    // Each call makes a new base. The old reference is given back first, and whatever hung on the
    // old base, such as the collector's overlay, stays with that sprite.
    if (m_base) {
        m_base->release();
    }
    m_base = createLayer(baseFrameName());
    if (m_base) {
        // The extra reference keeps m_base usable for the refreshes, whatever becomes of the node.
        m_base->retain();
        created->addChild(m_base, m_baseZOrder);
    }
    addLayers(created);
    // Runs last because the subclasses' refresh places smoke and overlay on the base, which has to
    // exist by then.
    onBuildingChanged();
    return created;
}

std::string ServiceBuildingDrawable::baseFrameName() const
{
    return baseIdOf(building) + "_00.0.png";
}

Node* ServiceBuildingDrawable::mainNode() const
{
    // During createNode the base already hangs on the new node, so its parent is the right answer
    // at that point. Without a base, or with one that has no parent, the node member is answered,
    // which may be null.
    return m_base && m_base->getParent() ? m_base->getParent() : node;
}

void ServiceBuildingDrawable::onStateChanged(int newState, int oldState)
{
    AbstractBuildingDrawable::onStateChanged(newState, oldState);
    // Needed for the step from preview to a placed building: the refreshes below return early in a
    // preview, so the look is filled in once the state changes.
    onBuildingChanged();
}

void ServiceBuildingDrawable::onWorkerAdded()
{
    AbstractBuildingDrawable::onWorkerAdded();
    onBuildingChanged();
}

void ServiceBuildingDrawable::onWorkerRemoved()
{
    AbstractBuildingDrawable::onWorkerRemoved();
    onBuildingChanged();
}

bool ServiceBuildingDrawable::isPreview() const
{
    // Without a building the drawable counts as a preview, so the refreshes that ask this first go
    // no further.
    return !building || building->getState() == game::map::Building::StatePreview;
}

bool ServiceBuildingDrawable::hasWorkers() const
{
    return building && !building->getWorkers().empty();
}

void ServiceBuildingDrawable::smokeWhileWorking(float x, float y, float scale)
{
    // Stops the smoke when the last worker has left; each refresh decides anew from the worker
    // list.
    if (!hasWorkers()) {
        stopSmoke();
        return;
    }
    smokeAt(x, y, scale);
}

void ServiceBuildingDrawable::smokeAt(float x, float y, float scale)
{
    // Without a base there is neither a size to measure from nor a node to hang the smoke on.
    if (!m_base) {
        stopSmoke();
        return;
    }
    // The shares are taken of the base's own size, so the smoke keeps its place on the picture if
    // the size changes. The carpenter's 0.39 and 0.835 on a base of 200 by 160 give the point (78,
    // 133.6).
    const cocos2d::Size size = m_base->getContentSize();
    startSmoke(m_base, size.width * x, size.height * y, scale);
}

Sprite* ServiceBuildingDrawable::addAnimation(Node* parent, const std::string& name, float delay, int zOrder)
{
    // The same name serves the sprite and its looping frames. The result is not retained here: the
    // parent owns it, and the pointer is good only as long as the parent keeps the sprite. Null
    // means that the sprite could not be made or there was no parent.
    Sprite* sprite = game::drawables::createSprite(name);
    if (!sprite || !parent) {
        return nullptr;
    }
    sprite->setAnchorPoint(Vec2(0.5f, 0.0f));
    game::drawables::prepareNode(game::drawables::createFrameAnimation(name, true, delay), sprite, this);
    parent->addChild(sprite, zOrder);
    return sprite;
}

CarpenterDrawable::CarpenterDrawable(game::map::Building* building)
    : ServiceBuildingDrawable(building, [] {
          static PolygonShape shape({{0, 22},       {-12, 21.5}, {-25, 28},     {-41.5, 36}, {-40.5, 51},
                                     {-33, 57},     {-21, 61},   {-22.5, 68.5}, {-27, 72.5}, {-14, 93},
                                     {-15.5, 94.5}, {-13, 97},   {1, 88},       {21, 85.5},  {31.5, 70.5},
                                     {27, 70.5},    {26, 58.5},  {25, 54},      {42, 45.5},  {36, 35.5},
                                     {10.5, 36.5},  {4.5, 35}});
          return &shape;
      }())
{
}

void CarpenterDrawable::onBuildingChanged()
{
    // Leaves before any smoke is touched, so a preview neither starts nor stops it.
    if (isPreview()) {
        return;
    }
    smokeWhileWorking(0.39f, 0.835f, 0.75f);
}

CollectorDrawable::CollectorDrawable(game::map::Building* building)
    : ServiceBuildingDrawable(building, [] {
          static PolygonShape shape({{5.5, 21.5},
                                     {-13.5, 23},
                                     {-43.5, 41.5},
                                     {-43, 54},
                                     {-21.5, 63},
                                     {-22, 90.5},
                                     {-3, 99.5},
                                     {14.5, 89.5},
                                     {15, 86.5},
                                     {32, 76.5},
                                     {40, 60.5},
                                     {37, 60},
                                     {20.5, 36.5}});
          return &shape;
      }())
{
}

void CollectorDrawable::addLayers(Node* created)
{
    // Added after the base at the same order 0, so it is drawn over it. Only the node keeps this
    // sprite.
    if (Sprite* second = createLayer(baseIdOf(building) + "_01.0.png")) {
        created->addChild(second);
    }
}

void CollectorDrawable::onBuildingChanged()
{
    if (isPreview()) {
        return;
    }
    // The tag shows whether this base already carries the overlay; without the test every refresh
    // would add another. A new base from createNode has none, so it gets its own. Workers play no
    // part here, only the smoke below depends on them.
    if (m_base && !m_base->getChildByTag(OverlayTag)) {
        if (Sprite* overlay = game::drawables::createSpriteOfFrame("ani_collector_00.0.png")) {
            // A child's coordinates start at its parent's lower left corner, so this anchor,
            // unlike the layers' bottom centre, measures the overlay from that corner.
            overlay->setAnchorPoint(Vec2(0.0f, 0.0f));
            game::drawables::prepareNode(
                game::drawables::createFrameAnimation("ani_collector_00", true, 0.13f), overlay, this);
            m_base->addChild(overlay, 200, OverlayTag);
        }
    }
    smokeWhileWorking(0.68f, 0.58f, 0.4f);
}

FirestationDrawable::FirestationDrawable(game::map::Building* building)
    : ServiceBuildingDrawable(building, [] {
          static PolygonShape shape({{-2.5, 20.5},
                                     {-27.5, 34},
                                     {-13, 43.5},
                                     {-13, 51},
                                     {-16.5, 65},
                                     {-18.5, 67},
                                     {-6, 83},
                                     {2, 77.5},
                                     {10, 76},
                                     {17.5, 67},
                                     {17.5, 55.5},
                                     {12, 51},
                                     {12.5, 44},
                                     {23, 34},
                                     {12.5, 26.5}});
          return &shape;
      }())
{
}

void FirestationDrawable::onVisitorSlotChanged(game::map::VisitorSlot* slot, int status,
                                               game::map::Unit* unit)
{
    // The pointers are tested before they are used. Only a unit in state 10 is moved on to 11, so
    // a repeated report for the same unit changes nothing, and units in other states or at other
    // slots are left as they are.
    if (slot && unit && status == game::map::VisitorSlot::StatusWorking &&
        slot->getDefinition()->name == "water" && unit->getState() == 10) {
        unit->setState(11);
    }
}

} // namespace varnholt

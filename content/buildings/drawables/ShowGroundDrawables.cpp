/*
 * Keeps looping overlay sprites and an archery crowd in step with the state of two show ground
 * buildings. Both onBuildingChanged methods can run repeatedly: addOverlay uses the child tag to
 * see whether a sprite is already there, so no separate flag is kept. A fire removes chosen tags,
 * which lets a later call build those sprites afresh. The crowd takes another path: addLayers
 * makes its layer, and slot changes then reach it through m_crowd.
 */
#include "content/buildings/drawables/ShowGroundDrawables.h"

#include "content/townsfolk/FireAction.h"
#include "engine/2d/Sprite.h"
#include "game/drawables/DrawableFrames.h"
#include "game/drawables/SelectionShape.h"
#include "game/world/Building.h"
#include "game/world/BuildingClass.h"

namespace varnholt {

using cocos2d::Node;
using cocos2d::Sprite;
using cocos2d::Vec2;
using game::drawables::PolygonShape;

namespace {

// Adds once, under the tag, a sprite of the frame running the animation forever.
void addOverlay(Node* root, game::drawables::IDrawable* drawable, int tag, const std::string& frame,
                const std::string& animation, float delay)
{
    // The tag is the only record that the overlay exists, so without this check each building
    // change would stack another looping sprite on the last.
    if (root->getChildByTag(tag)) {
        return;
    }
    Sprite* sprite = game::drawables::createSpriteOfFrame(frame);
    if (!sprite) {
        return;
    }
    sprite->setAnchorPoint(Vec2(0.5f, 0.0f));
    game::drawables::prepareNode(game::drawables::createFrameAnimation(animation, true, delay), sprite,
                                 drawable);
    root->addChild(sprite, 200, tag);
}

bool isBurning(game::map::Building* building)
{
    // A missing building counts as not burning, which also keeps the null pointer from findActive.
    return building && FireAction::findActive(building) != nullptr;
}

} // namespace

ArcherycontestDrawable::ArcherycontestDrawable(game::map::Building* building)
    : ServiceBuildingDrawable(
          building,
          [] {
              // Built on the first construction and shared by all archery drawables from then on;
              // being static, it stays valid after the lambda has returned its address.
              static PolygonShape shape({{-4.75, 30},
                                         {-18.25, 32},
                                         {-45.25, 45},
                                         {-48.25, 52},
                                         {-44.25, 62},
                                         {-39.75, 63},
                                         {-8.75, 78.5},
                                         {0.75, 72.5},
                                         {0.75, 95},
                                         {-4.25, 103.5},
                                         {-4.25, 121.5},
                                         {7.75, 115.5},
                                         {7.75, 98},
                                         {3.25, 95},
                                         {3.25, 74.5},
                                         {21.25, 67.5},
                                         {39.75, 57},
                                         {32.75, 49}});
              return &shape;
          }(),
          1)
{
    m_crowd.drawable = this;
}

ArcherycontestDrawable::~ArcherycontestDrawable()
{
    // Gives back the reference that addLayers took with retain.
    if (m_crowd.layer) {
        m_crowd.layer->release();
    }
}

std::string ArcherycontestDrawable::baseFrameName() const
{
    return building ? building->getBuildingClass()->getBaseId() + "_00.png" : std::string();
}

void ArcherycontestDrawable::addLayers(Node* created)
{
    // A second call replaces the layer: the old reference is released first, or it would leak when
    // the pointer is overwritten below.
    if (m_crowd.layer) {
        m_crowd.layer->release();
    }
    m_crowd.spectators.clear();
    m_crowd.layer = Node::create();
    // Node::create returns an autoreleased node, and this extra reference keeps m_crowd.layer
    // valid even after the parent has let go of it.
    m_crowd.layer->retain();
    created->addChild(m_crowd.layer, 50);
}

void ArcherycontestDrawable::onBuildingChanged()
{
    Node* root = mainNode();
    if (isPreview() || !root) {
        return;
    }
    // Both overlays go, targets included. Dropping them by tag is enough to have addOverlay make
    // them again once isBurning turns false.
    if (isBurning(building)) {
        root->removeChildByTag(ArchersTag, true);
        root->removeChildByTag(TargetsTag, true);
        return;
    }
    addOverlay(root, this, ArchersTag, "ani_archery_contest_01.0.png", "ani_archery_00", 0.15f);
    addOverlay(root, this, TargetsTag, "ani_archery_contest_02.0.png", "ani_archery_01", 0.16f);
}

void ArcherycontestDrawable::onVisitorSlotChanged(game::map::VisitorSlot* slot, int status,
                                                  game::map::Unit* unit)
{
    updateCrowdSpectator(m_crowd, slot, status, 1);
}

JoustingDrawable::JoustingDrawable(game::map::Building* building)
    : ServiceBuildingDrawable(
          building,
          [] {
              static PolygonShape shape({{65.75, 58.5},
                                         {-4.75, 17},
                                         {-36.75, 35.5},
                                         {-81.75, 56.5},
                                         {-41.25, 76.5},
                                         {-16.25, 88.5},
                                         {-16.25, 109},
                                         {0.75, 118.5},
                                         {15.75, 109.5},
                                         {22.75, 115.5},
                                         {24.75, 115.5},
                                         {40.25, 101},
                                         {43.75, 108},
                                         {46.25, 101.5},
                                         {47.75, 92.5},
                                         {64.75, 84.5}});
              return &shape;
          }(),
          1)
{
}

void JoustingDrawable::onBuildingChanged()
{
    Node* root = mainNode();
    if (isPreview() || !root) {
        return;
    }
    struct Overlay {
        const char* name;
        float delay;
        // The riders leave a burning site; the stands stay.
        bool leavesInFire;
    };
    // Position in the table fixes the tag, so the order matters: index 2, "ani_jousting_03", lives
    // under tag 302. A new row also needs the loop bound below raised.
    static const Overlay overlays[] = {{"ani_jousting_01", 0.15f, true},
                                       {"ani_jousting_02", 0.05f, true},
                                       {"ani_jousting_03", 0.2f, false},
                                       {"ani_jousting_04", 0.2f, false},
                                       {"ani_jousting_05", 0.2f, false}};
    const bool burning = isBurning(building);
    for (int i = 0; i < 5; ++i) {
        const Overlay& overlay = overlays[i];
        // In a fire this takes away tags 300 and 301, while 302 to 304 fall through to addOverlay,
        // which leaves them alone if present.
        if (burning && overlay.leavesInFire) {
            root->removeChildByTag(FirstTag + i, true);
            continue;
        }
        addOverlay(root, this, FirstTag + i, std::string(overlay.name) + ".0.png", overlay.name,
                   overlay.delay);
    }
}

} // namespace varnholt

/*
 * Puts two extras on the camp's node: a layer for spectators and a looping juggler sprite. The
 * layer is made whenever layers are added and is held by a reference of its own, while the juggler
 * belongs to the node alone and is found again by its tag. Building changes decide whether the
 * juggler stands, and visitor slot changes are passed on to the shared crowd helper with this
 * camp's side.
 */
#include "content/buildings/drawables/TravelingartistDrawable.h"

#include "content/townsfolk/FireAction.h"
#include "engine/2d/Sprite.h"
#include "game/drawables/DrawableFrames.h"
#include "game/drawables/SelectionShape.h"
#include "game/world/Building.h"

namespace varnholt {

using cocos2d::Node;
using cocos2d::Sprite;
using cocos2d::Vec2;
using game::drawables::PolygonShape;

TravelingartistDrawable::TravelingartistDrawable(game::map::Building* building)
    : ServiceBuildingDrawable(building, [] {
          // Built on the first construction and shared by all camps, so it outlives each drawable.
          static PolygonShape shape({{2, 12},
                                     {-30, 26},
                                     {-63, 44},
                                     {-60, 70},
                                     {-40, 84},
                                     {-22, 98},
                                     {-4, 104},
                                     {14, 98},
                                     {36, 90},
                                     {56, 74},
                                     {63, 58},
                                     {62, 42},
                                     {34, 28}});
          return &shape;
      }())
{
    m_crowd.drawable = this;
}

TravelingartistDrawable::~TravelingartistDrawable()
{
    if (m_crowd.layer) {
        m_crowd.layer->release();
    }
}

void TravelingartistDrawable::addLayers(Node* created)
{
    // A new node gets a new layer, so the reference to the old one is given back first, or it
    // would leak.
    if (m_crowd.layer) {
        m_crowd.layer->release();
    }
    m_crowd.spectators.clear();
    m_crowd.layer = Node::create();
    // Balanced by the release in the destructor or in the next addLayers.
    m_crowd.layer->retain();
    created->addChild(m_crowd.layer, 200);
}

void TravelingartistDrawable::onBuildingChanged()
{
    Node* root = mainNode();
    if (isPreview() || !root) {
        return;
    }
    if (FireAction::findActive(building)) {
        root->removeChildByTag(JugglerTag, true);
        return;
    }
    // This runs on every change of the building; without the tag check jugglers would pile up.
    if (root->getChildByTag(JugglerTag)) {
        return;
    }
    Sprite* juggler = game::drawables::createSpriteOfFrame("ani_jugglercamp_00.0.png");
    if (!juggler) {
        return;
    }
    juggler->setAnchorPoint(Vec2(0.5f, 0.0f));
    game::drawables::prepareNode(game::drawables::createFrameAnimation("ani_juggler_00", true, 0.05f),
                                 juggler, this);
    root->addChild(juggler, 200, JugglerTag);
}

void TravelingartistDrawable::onVisitorSlotChanged(game::map::VisitorSlot* slot, int status,
                                                   game::map::Unit* unit)
{
    updateCrowdSpectator(m_crowd, slot, status, CrowdSide);
}

} // namespace varnholt

/*
 * Ties a tooltip to a map object through two plain pointers, the target and the map the controller
 * listens to. Setting a target registers the controller with that object's map; the map's removal,
 * release and demolition callbacks then all lead to one routine that closes the tooltip and drops
 * the target. The layout side asks for the anchor state and rectangle, which are worked out afresh
 * from the target on each call.
 */
#include "ui/hud/TooltipControllerMapObjectWidget.h"

#include "engine/math/AffineTransform.h"
#include "game/drawables/BuildingDrawable.h"
#include "game/drawables/DrawnPixels.h"
#include "game/drawables/IDrawable.h"
#include "game/world/Building.h"
#include "game/world/MapObject.h"
#include "game/world/TileMap.h"
#include "ui/framework/RefPtr.h"
#include "ui/framework/TooltipWidget.h"

namespace game::widgets {

TooltipControllerMapObjectWidget::~TooltipControllerMapObjectWidget()
{
    if (joinedMap) {
        joinedMap->removeListener(this);
    }
}

void TooltipControllerMapObjectWidget::resetAndFlag()
{
    reset();
    if (getParentWidget()) {
        getParentWidget()->invalidateLayout();
    }
}

void TooltipControllerMapObjectWidget::setTarget(game::map::MapObject* object)
{
    if (object == target) {
        return;
    }
    target = object;
    game::map::TileMap* map = target ? target->getMap() : nullptr;
    // A null target, or one without a map, leaves the current registration in place; it moves only
    // when a target on a different map arrives.
    if (map && map != joinedMap) {
        if (joinedMap) {
            joinedMap->removeListener(this);
        }
        joinedMap = map;
        if (!joinedMap->hasListener(this)) {
            joinedMap->addListener(this);
        }
    }
    resetAndFlag();
}

int TooltipControllerMapObjectWidget::getAnchorState()
{
    return target ? AnchorVisible : AnchorGone;
}

cocos2d::Rect TooltipControllerMapObjectWidget::getAnchorRect()
{
    if (!target) {
        return cocos2d::Rect::ZERO;
    }
    game::drawables::IDrawable* drawable = target->peekDrawable();
    if (!drawable) {
        drawable = target->getDrawable();
        if (!drawable) {
            return cocos2d::Rect::ZERO;
        }
        // Only a drawable fetched here is positioned; one that already existed keeps its place.
        drawable->setMapPosition(target->getX(), target->getY());
    }
    cocos2d::Node* node = drawable->getNode();
    if (!node) {
        return cocos2d::Rect::ZERO;
    }
    // What the player sees of the object: a marker stands on the drawn roof, not on the top of
    // a selection shape that may reach far above it.
    cocos2d::Rect bounds = dynamic_cast<game::drawables::BuildingDrawable*>(drawable)
                               ? game::drawables::nodeDrawnBounds(node)
                               : cocos2d::Rect::ZERO;
    if (bounds.equals(cocos2d::Rect::ZERO)) {
        bounds = drawable->getBounds();
    }
    // Checked before the transform, which would turn an empty box under a node at (300, 200) into
    // a zero-sized one at that point, no longer equal to ZERO.
    if (bounds.equals(cocos2d::Rect::ZERO)) {
        return bounds;
    }
    return RectApplyTransform(bounds, node->getNodeToWorldTransform());
}

void TooltipControllerMapObjectWidget::onTargetLost()
{
    glimmerix::ui::TooltipWidget* view = getHost();
    if (view && view->getContainer()) {
        // Keeps the tooltip alive until hideTooltip returns, even if the container drops its own
        // reference.
        glimmerix::ui::RefPtr<glimmerix::ui::TooltipWidget> hold(view);
        view->getContainer()->hideTooltip(view);
    }
}

void TooltipControllerMapObjectWidget::objectGone(game::map::MapObject* object)
{
    if (!object || object != target) {
        return;
    }
    onTargetLost();
    // Checked again because closing the tooltip may already have cleared the target.
    if (target) {
        target = nullptr;
        resetAndFlag();
    }
}

void TooltipControllerMapObjectWidget::onObjectRemoved(game::map::MapObject* object)
{
    objectGone(object);
}

void TooltipControllerMapObjectWidget::onObjectReleased(game::map::MapObject* object)
{
    objectGone(object);
}

void TooltipControllerMapObjectWidget::onMapDestroyed(game::map::TileMap* map)
{
    // A tooltip fading out may outlive its scene's map.
    if (map == joinedMap) {
        // With this null, the destructor won't call removeListener on a destroyed map.
        joinedMap = nullptr;
        target = nullptr;
    }
}

void TooltipControllerMapObjectWidget::onBuildingDemolished(game::map::Building* building, const std::string&)
{
    objectGone(building);
}

} // namespace game::widgets

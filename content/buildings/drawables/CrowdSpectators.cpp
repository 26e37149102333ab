/*
 * Places and removes the figures of people watching a show. Each call of updateCrowdSpectator
 * handles one slot: it settles the status, then either removes the slot's figure or builds one
 * with makeSpectator and puts it on the crowd layer. CrowdState::spectators remembers which slots
 * have a figure, so repeated calls add nothing. The caller must set the layer first, since without
 * it no figure is made.
 */
#include "content/buildings/drawables/CrowdSpectators.h"

#include "engine/2d/Sprite.h"
#include "game/drawables/DrawableFrames.h"
#include "game/drawables/IDrawable.h"
#include "game/drawables/UnitSkin.h"
#include "game/instance/Theme.h"
#include "game/instance/ThemeTileFrames.h"
#include "game/world/Building.h"
#include "game/world/BuildingClass.h"
#include "game/world/Unit.h"
#include "game/world/UnitController.h"
#include "game/world/VisitorSlot.h"

namespace varnholt {

namespace {

// A node of one sprite per layer of the unit's look in the pose.
cocos2d::Node* makeSpectator(game::map::Unit* unit, const std::string& pose,
                             game::drawables::IDrawable* drawable)
{
    cocos2d::Node* spectator = cocos2d::Node::create();
    game::map::UnitController* controller = unit ? unit->getController() : nullptr;
    const game::drawables::UnitSkin* skin = controller ? controller->getSkin() : nullptr;
    // Without a skin the node stays empty, but the slot still counts as having its spectator.
    if (!skin) {
        return spectator;
    }
    const game::map::UnitAppearance look = skin->createAppearance(unit->getAttributes());
    for (const game::map::UnitAppearanceEntry& entry : look.getEntries()) {
        cocos2d::Sprite* sprite = game::drawables::createSpriteOfFrame(entry.frameName(pose, 0));
        if (!sprite) {
            continue;
        }
        // The same anchor for every layer makes the sprites line up at the feet; a layer whose
        // frame is missing is left out.
        sprite->setAnchorPoint(cocos2d::Vec2(0.5f, 0.0f));
        spectator->addChild(sprite);
        game::drawables::prepareNode(nullptr, sprite, drawable);
    }
    return spectator;
}

} // namespace

void updateCrowdSpectator(CrowdState& crowd, game::map::VisitorSlot* slot, int status, int side)
{
    if (!slot || !slot->getDefinition() || slot->getDefinition()->name != "CheeringCrowd") {
        return;
    }
    game::map::Unit* visitor = slot->getVisitor();
    // A visitor in this state counts as watching, whatever status was passed in.
    if (visitor && visitor->getState() == 5) {
        status = game::map::VisitorSlot::StatusWorking;
    }
    auto known = crowd.spectators.find(slot);
    if (status != game::map::VisitorSlot::StatusIdle && status != game::map::VisitorSlot::StatusWorking) {
        if (known != crowd.spectators.end()) {
            // The node is detached before the erase, which ends the iterator.
            known->second->removeFromParent();
            crowd.spectators.erase(known);
        }
        return;
    }
    // Going from idle to working or back keeps the figure where it stands.
    if (known != crowd.spectators.end() || !crowd.layer) {
        return;
    }
    // Two poses, each mirrored for one of its sides further down, give the four sides different
    // looks.
    cocos2d::Node* spectator = makeSpectator(visitor, side <= 1 ? "stand_3" : "stand_1", crowd.drawable);
    const auto& anchors = slot->getDefinition()->anchors;
    const float dx = side == 0 || side == 3 ? -0.5f : 0.0f;
    const float dy = side == 1 ? -0.5f : side == 2 ? 0.5f : 0.0f;
    const float x = (anchors.empty() ? 0.0f : static_cast<float>(anchors.front().first)) + dx;
    const float y = (anchors.empty() ? 0.0f : static_cast<float>(anchors.front().second)) + dy;
    float tileWidth = static_cast<float>(getTileMetrics().tileWidth);
    float tileHeight = static_cast<float>(getTileMetrics().tileHeight);
    float heightStep = static_cast<float>(getTileMetrics().heightStep);
    // The theme's own sizes replace the general tile metrics when the drawable has a theme.
    if (const game::Theme* theme = crowd.drawable ? crowd.drawable->getTheme() : nullptr) {
        tileWidth = theme->tileWidth;
        tileHeight = theme->tileHeight;
        heightStep = theme->heightStep;
    }
    const game::map::Building* building = slot->getBuilding();
    const float footprint =
        building ? static_cast<float>(building->getWidth() + building->getHeight()) : 0.0f;
    // For a 4x4 building, anchor (2, 4) and side 1, x is 2 and y is 3.5. With 64x32 tiles that
    // gives -1.5 * 16 = -24 across and (8 - 5.5 + 0.5) * 8 = 24 up, less half a height step.
    spectator->setPosition(cocos2d::Vec2(
        (x - y) * tileWidth * 0.25f, (footprint - x - y + 0.5f) * tileHeight * 0.25f - 0.5f * heightStep));
    if (side == 0 || side == 2) {
        spectator->setScaleX(-1.0f);
    }
    crowd.layer->addChild(spectator);
    // The layer owns the node; the map's pointer is good only as long as the layer keeps its
    // child.
    crowd.spectators[slot] = spectator;
}

} // namespace varnholt

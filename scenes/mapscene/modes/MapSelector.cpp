/*
 * Draws the map cursor and works out what it points at. Each move runs refreshTarget, which either
 * finds the building under the cursor and updates outline, tooltip and action hint, or in modes 8
 * and 9 sends the erase brush to the attached erase mode. A mode change goes through setMode,
 * which undoes the old mode, sets up the new one and then refreshes the visibility; the cursor is
 * faded in for gamepad input and out for other input. A cursor left alone for a while begins to
 * pulse until its target is refreshed.
 */
#include "scenes/mapscene/modes/MapSelector.h"

#include "content/buildings/BurnedGround.h"
#include "content/buildings/ConstructionSitePlaceholder.h"
#include "engine/2d/DrawNode.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/actions/ActionInterval.h"
#include "engine/core/Director.h"
#include "framework/controller/VHControllerManager.h"
#include "game/drawables/IDrawable.h"
#include "game/drawables/NodeUtils.h"
#include "game/world/Building.h"
#include "game/world/BuildingClass.h"
#include "scenes/mapscene/MapObjectWrapper.h"
#include "scenes/mapscene/TileMapLayer.h"
#include "scenes/mapscene/modes/EraseMode.h"
#include "scenes/mapscene/modes/MapSelectorResourceTooltip.h"
#include "ui/framework/WidgetNode.h"
#include "ui/toolkit/ControlModeWidgets.h"
#include "ui/toolkit/MakeWidget.h"
#include "ui/toolkit/TextStyles.h"

#include <cmath>

namespace game::scenes::mapscene {

// Horizontal brush radii. Zero stands for a brush without extent, which takes just what lies under
// the cursor.
const int MapSelector::EraseRadii[MapSelector::EraseSizeCount] = {0, 30, 60, 120};

namespace {

constexpr int kScaleNodeZ = 10;
constexpr const char* kActionHintImage = "controller_button_command_action.png";

// The node is returned with a reference of its own, which the destructor gives back, so each
// result has to be kept in a member that is released there. Opacity and colour cascade so that
// fading a parent also fades its children.
cocos2d::Node* plainNode()
{
    cocos2d::Node* node = cocos2d::Node::create();
    node->retain();
    node->setCascadeOpacityEnabled(true);
    node->setCascadeColorEnabled(true);
    return node;
}

// Falls back to an empty sprite if the frame is missing, so callers can go on without a null
// check.
cocos2d::Sprite* frameSprite(const char* frameName, const char* name)
{
    cocos2d::SpriteFrame* frame = cocos2d::SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
    cocos2d::Sprite* sprite =
        frame ? cocos2d::Sprite::createWithSpriteFrame(frame) : cocos2d::Sprite::create();
    sprite->setName(name);
    return sprite;
}

cocos2d::Color3B firstTextColour()
{
    const vhui::TextStyles* styles = vhui::TextStyles::getInstance();
    return styles ? styles->getColor(0) : cocos2d::Color3B(0, 0, 0);
}

bool isControllerMode()
{
    return vhui::VHControllerManager::getInstance()->getControlMode() ==
           vhui::VHControllerManager::ModeController;
}

// A construction site placeholder always qualifies, burned ground just when it still records the
// class of the building that stood there. The building must not be null.
bool offersRebuild(game::map::Building* building)
{
    game::map::BuildingClass* buildingClass = building->getBuildingClass();
    if (dynamic_cast<varnholt::ConstructionSitePlaceholder*>(buildingClass)) {
        return true;
    }
    return dynamic_cast<varnholt::BurnedGround*>(buildingClass) &&
           building->getProperties().contains("previous_building.class");
}

} // namespace

MapSelector* MapSelector::create(TileMapLayer* layer)
{
    auto* selector = new MapSelector();
    if (!selector->init(layer)) {
        delete selector;
        return nullptr;
    }
    selector->autorelease();
    return selector;
}

// Releases the references taken by plainNode and init. The tooltip may be null, as init goes on
// without one.
MapSelector::~MapSelector()
{
    if (pulseAction) {
        pulseAction->release();
    }
    for (cocos2d::Node* node : {selectorRoot, scaleNode, normalContainer, normalSprites, eraseSprites,
                                static_cast<cocos2d::Node*>(eraseEllipse), actionHint, tooltipHolder,
                                static_cast<cocos2d::Node*>(tooltip)}) {
        if (node) {
            node->release();
        }
    }
}

bool MapSelector::init(TileMapLayer* layer)
{
    if (!cocos2d::Node::init() || !layer) {
        return false;
    }
    tileMapLayer = layer;
    // The nesting decides what affects what. selectorRoot carries the fade, scaleNode the zoom
    // correction and normalContainer the pulse, so the three effects do not overwrite each other.
    // The tooltip hangs outside selectorRoot and does not fade with the cursor.
    selectorRoot = plainNode();
    selectorRoot->setAnchorPoint(cocos2d::Vec2::ZERO);
    addChild(selectorRoot);
    scaleNode = plainNode();
    selectorRoot->addChild(scaleNode, kScaleNodeZ);
    normalContainer = plainNode();
    normalContainer->setName("selectorContainer");
    scaleNode->addChild(normalContainer);

    normalSprites = plainNode();
    normalContainer->addChild(normalSprites);
    cocos2d::Sprite* selector = frameSprite("map_selector.png", "sprSelector");
    selector->setScale(0.6f);
    selector->setColor(cocos2d::Color3B::WHITE);
    normalSprites->addChild(selector);
    cocos2d::Sprite* outline = frameSprite("map_selector_outline.png", "sprSelectorOutline");
    outline->setScale(0.6f);
    outline->setColor(firstTextColour());
    normalSprites->addChild(outline);

    eraseSprites = plainNode();
    normalContainer->addChild(eraseSprites);
    eraseSprite = frameSprite("map_delete_selector.png", "sprSelectorEraseMode");
    eraseSprite->setScaleX(0.7f);
    eraseSprite->setScaleY(0.42f);
    eraseSprite->setColor(modeColour());
    eraseSprites->addChild(eraseSprite);
    cocos2d::Sprite* eraseOutline =
        frameSprite("map_delete_selector_outline.png", "sprSelectorEraseModeOutline");
    eraseOutline->setScaleX(0.7f);
    eraseOutline->setScaleY(0.42f);
    eraseOutline->setColor(firstTextColour());
    eraseSprites->addChild(eraseOutline);

    eraseEllipse = cocos2d::DrawNode::create();
    eraseEllipse->retain();
    eraseEllipse->setLineWidth(2.0f);
    // Attached to selectorRoot and not to scaleNode, so the zoom correction does not apply to the
    // brush's outline.
    selectorRoot->addChild(eraseEllipse);

    actionHint = plainNode();
    actionHint->setVisible(false);
    // The action button's glyph in the style of the gamepad in use.
    auto* glyph = vhui::makeWidget<vhui::ControllerDependendImageWidget>();
    glyph->setImage(kActionHintImage);
    glimmerix::ui::WidgetNode* hint = glimmerix::ui::WidgetNode::create();
    hint->setName("actionHintImage");
    hint->setWidget(glyph);
    hint->setAnchorPoint(cocos2d::Vec2(0.0f, 0.5f));
    hint->setPosition(cocos2d::Vec2(30.0f, 0.0f));
    actionHint->addChild(hint);
    scaleNode->addChild(actionHint);

    tooltipHolder = plainNode();
    addChild(tooltipHolder);
    tooltip = MapSelectorResourceTooltip::create(layer);
    if (tooltip) {
        tooltip->retain();
        tooltip->setAnchorPoint(cocos2d::Vec2(0.0f, 0.5f));
        tooltip->setPosition(cocos2d::Vec2(80.0f, -32.0f));
        tooltipHolder->addChild(tooltip);
    }
    // Runs after the children have been attached, since it can only reach nodes that are already
    // in the tree.
    util::enableCascadeRecursively(selectorRoot);
    util::enableCascadeRecursively(tooltipHolder);

    eraseSprites->setVisible(false);
    eraseEllipse->setVisible(false);
    if (!layer->getFollowedObject() && layer->getOutlinedObject()) {
        layer->setOutlinedObject(nullptr);
    }
    idleTime = 0.0f;
    pulseAction = nullptr;
    idleCounting = true;
    updateScale();
    mode = 0;
    // Must come before refreshTarget, which does nothing while the cursor counts as not shown.
    refreshVisibility();
    refreshTarget();
    scheduleUpdate();
    return true;
}

// The input device may have changed while the node was off the stage.
void MapSelector::onEnter()
{
    cocos2d::Node::onEnter();
    refreshVisibility();
}

// The outline stays as long as the layer follows an object.
void MapSelector::dropOutline()
{
    if (!tileMapLayer->getFollowedObject() && tileMapLayer->getOutlinedObject()) {
        tileMapLayer->setOutlinedObject(nullptr);
    }
}

// Two separate things are settled here: the mode decides whether the node is visible at all (not
// in modes 1 and 2), and the input device decides towards which opacity it fades.
void MapSelector::refreshVisibility()
{
    const bool wasActive = gamepadActive;
    gamepadActive = isControllerMode();
    shown = mode != 1 && mode != 2;
    setVisible(shown);
    // A fade runs only towards a new opacity: a mode change that keeps the cursor as it is (as
    // the gamepad's cursor passing over buildings does) leaves a running fade alone and makes none.
    const int target = gamepadActive ? 255 : 0;
    const bool fading = selectorRoot->getNumberOfRunningActions() > 0;
    if (target != fadeTarget || (!fading && selectorRoot->getOpacity() != target)) {
        fadeTarget = target;
        selectorRoot->stopAllActions();
        if (gamepadActive) {
            selectorRoot->runAction(cocos2d::FadeIn::create(FadeDuration));
        } else {
            selectorRoot->runAction(cocos2d::FadeOut::create(FadeDuration));
        }
    }
    if (!gamepadActive) {
        dropOutline();
    }
    // On the change to the gamepad the cursor starts in the middle of the view. The new state is
    // stored before this point, so when refreshTarget comes back here through setMode, wasActive
    // is already true and the calls do not go round in a circle.
    if (gamepadActive && !wasActive) {
        centreOnView();
        refreshTarget();
    }
}

void MapSelector::setMode(int value)
{
    if (value == mode) {
        return;
    }
    // leaveMode runs while the old mode is still set, enterMode after the new one is, because
    // setEraseSize and modeColour read the member to choose visibility and colour.
    leaveMode(mode);
    mode = value;
    enterMode(value);
    refreshVisibility();
}

void MapSelector::enterMode(int value)
{
    switch (value) {
    case 1:
        dropOutline();
        break;
    case 3:
        if (tooltip) {
            tooltip->setEnabled(true);
        }
        break;
    case 6:
        scaleNode->setVisible(false);
        break;
    // Back to the idle erase cursor: the stroke is forgotten, so the next press may choose its
    // direction and kind afresh. Without an attached erase mode nothing happens here and the
    // normal cursor stays.
    case 7:
        if (eraseMode) {
            eraseMode->strokeDirection = EraseMode::StrokeUndecided;
            eraseMode->strokeKind = EraseMode::KindUndecided;
            tileMapLayer->setOutlinedObject(nullptr);
            setEraseSize(eraseSizeIndex, cocos2d::Color3B::WHITE);
            refreshVisibility();
        }
        break;
    case 8:
    case 9:
        if (eraseMode) {
            // The direction comes from the button, not from the first tile touched, and has to be
            // set before the brush is sent.
            eraseMode->strokeDirection =
                value == 8 ? EraseMode::StrokeSelecting : EraseMode::StrokeUnselecting;
            setEraseSize(eraseSizeIndex, modeColour());
            eraseMode->strokeKind = EraseMode::KindGamepadBrush;
            // Sent on entering, so what lies under the cursor is treated at the press without the
            // cursor having to move.
            sendEraseBrush(worldPosition());
        }
        break;
    default:
        break;
    }
}

void MapSelector::leaveMode(int value)
{
    switch (value) {
    case 1:
        centreOnView();
        refreshTarget();
        break;
    case 3:
        if (tooltip) {
            tooltip->setEnabled(false);
        }
        break;
    case 6:
        scaleNode->setVisible(true);
        break;
    // Always goes back to the normal sprites. On a change between 7, 8 and 9, setEraseSize in
    // enterMode shows the erase sprites again.
    case 7:
    case 8:
    case 9:
        eraseSprites->setVisible(false);
        eraseEllipse->setVisible(false);
        normalSprites->setVisible(true);
        break;
    default:
        break;
    }
}

// Red while marking, green while unmarking, white otherwise.
cocos2d::Color3B MapSelector::modeColour() const
{
    if (mode == 8) {
        return cocos2d::Color3B(255, 0, 0);
    }
    if (mode == 9) {
        return cocos2d::Color3B(0, 255, 0);
    }
    return cocos2d::Color3B::WHITE;
}

// Wraps at both ends: one step past the last size gives index 0, and one step below 0 gives the
// last. Index and radius are always set together.
void MapSelector::selectEraseSize(int index)
{
    if (index < 0) {
        index = EraseSizeCount - 1;
    } else if (index >= EraseSizeCount) {
        index = 0;
    }
    eraseSizeIndex = index;
    eraseRadius = EraseRadii[index];
}

void MapSelector::setEraseSize(int index, const cocos2d::Color3B& colour)
{
    selectEraseSize(index);
    eraseSprite->setColor(colour);
    // A DrawNode collects what is drawn into it, so the old ellipse has to be cleared first. With
    // radius 0 it stays empty.
    eraseEllipse->clear();
    if (eraseRadius > 0) {
        const auto r = static_cast<float>(eraseRadius);
        const cocos2d::Color4F fill(colour.r / 255.0f, colour.g / 255.0f, colour.b / 255.0f, 0.3f);
        const cocos2d::Color4F line(colour.r / 255.0f, colour.g / 255.0f, colour.b / 255.0f, 0.7f);
        // The vertical scale of 0.6 matches the one in sendEraseBrush; if one changes, the other
        // must too, or the drawing no longer shows the brush's shape.
        eraseEllipse->drawSolidCircle(cocos2d::Vec2::ZERO, r, 1.0f, 100, 1.0f, 0.6f, fill);
        eraseEllipse->drawCircle(cocos2d::Vec2::ZERO, r, 1.0f, 100, false, 1.0f, 0.6f, line);
    }
    const bool erasing = mode == 7 || mode == 8 || mode == 9;
    eraseSprites->setVisible(erasing);
    eraseEllipse->setVisible(erasing);
    normalSprites->setVisible(!erasing);
}

void MapSelector::changeEraseSize(int step)
{
    // The index may be out of range by one step here; selectEraseSize wraps it.
    setEraseSize(eraseSizeIndex + step, modeColour());
}

void MapSelector::sendEraseBrush(const cocos2d::Vec2& point)
{
    if (eraseMode) {
        // A radius of 60 gives a brush of 60 by 36. Radius 0 gives 0 by 0, which MapEraseMode
        // treats as a single point.
        eraseMode->receiveBrush(point, static_cast<float>(eraseRadius),
                                0.6f * static_cast<float>(eraseRadius));
    }
}

cocos2d::Vec2 MapSelector::worldPosition() const
{
    return tileMapLayer->layerToView(getPosition());
}

// Every move has to pass through here, or outline, tooltip and brush would stay behind at the old
// place.
void MapSelector::setPosition(float x, float y)
{
    cocos2d::Node::setPosition(x, y);
    refreshTarget();
}

void MapSelector::refreshTarget()
{
    // Any refresh ends the pulse and the idle count. Counting starts again just in modes 0, 3, 4
    // and 5, so the cursor does not pulse while erasing.
    stopPulse();
    if (!shown || !tileMapLayer) {
        return;
    }
    if (mode == 0 || mode == 3 || mode == 4 || mode == 5) {
        idleCounting = true;
        game::map::Building* building = tileMapLayer->objectAt(worldPosition(), 0);
        // The tooltip is given a new target just when the building changes. Over empty ground both
        // map and target become null.
        if (tooltip && building != tooltip->getTarget()) {
            tooltip->attachToMap(building ? building->getMap() : nullptr);
            tooltip->setTarget(building);
        }
        const game::map::BuildingClass* buildingClass = building ? building->getBuildingClass() : nullptr;
        // A newly reached selectable building gets the outline and mode 4. Leaving mode 3 also
        // switches the tooltip off, and it comes back when the cursor reaches something that is
        // not selectable and mode 3 is set again.
        if (buildingClass && (buildingClass->getFlags() & SelectableClassFlag) != 0) {
            if (building != tileMapLayer->getOutlinedObject()) {
                // The mode first: its visibility refresh drops the outline while the input is not
                // the gamepad, which would take away the one just given at a pointer's first move.
                setMode(4);
                tileMapLayer->setOutlinedObject(building);
            } else if (mode == 5) {
                setMode(3);
            }
            actionHint->setVisible(scaleNode->isVisible());
        } else {
            tileMapLayer->setOutlinedObject(nullptr);
            setMode(3);
            actionHint->setVisible(false);
        }
        // A site that can be rebuilt shows the hint even if its class is not selectable.
        if (building && offersRebuild(building)) {
            actionHint->setVisible(true);
        }
    } else if (mode == 8 || mode == 9) {
        sendEraseBrush(worldPosition());
    }
}

void MapSelector::update(float dt)
{
    if (!idleCounting) {
        return;
    }
    idleTime += dt;
    if (idleTime >= IdleDelay) {
        idleTime = 0.0f;
        // Counting stops once the pulse has begun, until refreshTarget starts it again.
        idleCounting = false;
        startPulse();
    }
}

void MapSelector::startPulse()
{
    if (pulseAction) {
        return;
    }
    // One round lasts 4 * 0.5 + 1.5 = 3.5 seconds: two dips to opacity 50 and back, then a pause.
    // The extra reference keeps the pointer valid for stopPulse, and a non-null pointer means that
    // the pulse is running.
    pulseAction = cocos2d::RepeatForever::create(
        cocos2d::Sequence::create(cocos2d::FadeTo::create(0.5f, 50), cocos2d::FadeTo::create(0.5f, 255),
                                  cocos2d::FadeTo::create(0.5f, 50), cocos2d::FadeTo::create(0.5f, 255),
                                  cocos2d::DelayTime::create(1.5f), nullptr));
    pulseAction->retain();
    normalContainer->runAction(pulseAction);
}

void MapSelector::stopPulse()
{
    idleCounting = false;
    idleTime = 0.0f;
    if (!pulseAction) {
        return;
    }
    // The action may be stopped in the middle of a dip, so the opacity is put back to full by
    // hand. It is released last, after the node has let go of it.
    normalContainer->stopAction(pulseAction);
    normalContainer->setScale(1.0f);
    normalContainer->setOpacity(255);
    pulseAction->release();
    pulseAction = nullptr;
}

// Works against the layer's zoom so that the cursor and the tooltip keep their size on screen: at
// zoom 2 the cursor is scaled by baseScale / 2. A zoom that is zero, negative or not a number is
// skipped, which leaves the last good scale and avoids a division by zero.
void MapSelector::updateScale()
{
    const float z = tileMapLayer->getScaleX();
    if (z <= 0.0f || std::isnan(z)) {
        return;
    }
    scaleNode->setScale(baseScale / z);
    tooltipHolder->setScale(1.0f / z);
    if (mode == 3 || mode == 4 || mode == 5) {
        refreshVisibility();
    }
}

// Takes the middle of the window, (640, 360) for 1280 by 720, and converts it to layer
// coordinates, the ones in which the cursor's position is kept.
void MapSelector::centreOnView()
{
    const cocos2d::Size size = cocos2d::Director::getInstance()->getWinSize();
    setPosition(tileMapLayer->viewToLayer(cocos2d::Vec2(size.width / 2.0f, size.height / 2.0f)));
}

} // namespace game::scenes::mapscene

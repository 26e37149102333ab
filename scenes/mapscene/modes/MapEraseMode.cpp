/*
 * Keeps one bit per map tile for "to be removed" and turns pointer strokes, gamepad brushes and
 * answered questions into changes of those bits. Pointer presses and the selector's brush both end
 * in applyBrush, which sorts what lies under the point into buildings, ambient objects and streets
 * and lets toggleTile flip or refuse each bit according to the shared stroke state. The highlight
 * filters read the same bits, so a change to an object's mark is followed by invalidateMasks,
 * while street tiles get a sign of their own. The map itself stays as it is until eraseSelected
 * walks the bits under the map's lock.
 */
#include "scenes/mapscene/modes/MapEraseMode.h"

#include "audio/AudioController.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInterval.h"
#include "framework/resources/ResourceManager.h"
#include "game/drawables/DrawableFrames.h"
#include "game/drawables/IDrawable.h"
#include "game/eco/GlobalStock.h"
#include "game/eco/Stock.h"
#include "game/instance/GameInstance.h"
#include "game/world/Building.h"
#include "game/world/BuildingClass.h"
#include "game/world/GroundType.h"
#include "game/world/TileMap.h"
#include "scenes/mapscene/MapScene.h"
#include "scenes/mapscene/TileMapLayer.h"
#include "scenes/mapscene/modes/MapSelector.h"
#include "scenes/mapscene/render/MapObjectsLayer.h"
#include "scenes/mapscene/render/MapTextureLayer.h"
#include "ui/framework/PointerEvent.h"
#include "ui/framework/RootLayer.h"
#include "ui/framework/UiManager.h"
#include "ui/framework/UiStack.h"
#include "ui/toolkit/dialogs/QuestionPopupWidget.h"

#include <new>
#include <set>

namespace game::scenes::mapscene {

namespace {

// Seconds, shared by the mode's own fade, the highlight groups and the tint reset, so that they
// all finish together when the mode goes.
constexpr float kFade = 0.2f;
constexpr const char* kMarkText = "T_ACTIONS_ERASEMODE_MARK";
constexpr const char* kUnmarkText = "T_ACTIONS_ERASEMODE_UNMARK";
constexpr const char* kSizeText = "T_ACTIONS_ERASEMODE_CHANGE_SIZE";
constexpr const char* kEraseText = "T_ACTIONS_ERASEMODE_ERASE";
constexpr const char* kAbortText = "T_ACTIONS_ABORT";
constexpr const char* kDemolishCause = "user_destroyed";

// Tests corners 0 and 2 alone; a corner without a vertex or ground counts as dry.
bool hasWaterCorner(const game::map::Tile* tile)
{
    for (int corner : {0, 2}) {
        const game::map::TileVertex* vertex = tile->corners[static_cast<std::size_t>(corner)];
        if (vertex && vertex->ground && vertex->ground->getKey() == 'w') {
            return true;
        }
    }
    return false;
}

} // namespace

// The listener registered here is taken off again in the destructor, so button events can arrive
// for as long as the object lives, even while it is not in front. The button handlers therefore
// check the focus themselves.
MapEraseMode::MapEraseMode()
{
    vhui::VHControllerManager::getInstance()->addListener(this);
    setStateFlags(glimmerix::ui::UiState::PersistentFlag);
    setId(WidgetId);
}

MapEraseMode::~MapEraseMode()
{
    vhui::VHControllerManager::getInstance()->removeListener(this);
    // Another mode may have become the active one in the meantime, so the scene's pointer is
    // cleared just when it still names this object.
    if (mapScene && mapScene->getActiveEraseMode() == this) {
        mapScene->setActiveEraseMode(nullptr);
    }
    // Gives back the references taken with retain in onShown. The entries are still null if the
    // mode was never shown or had no objects layer.
    for (MapTextureLayer*& overlay : overlays) {
        if (overlay) {
            overlay->release();
        }
        overlay = nullptr;
    }
}

MapEraseMode* MapEraseMode::create(MapScene* scene)
{
    return create(scene, scene ? scene->getTileMapLayer() : nullptr);
}

// initMode has to succeed before init, because it guarantees the layer and tile map that later
// methods use without a check. The scene may be null, which is why mapScene is tested wherever it
// is used. On failure the object is deleted directly, as autorelease has not been called yet.
MapEraseMode* MapEraseMode::create(MapScene* scene, TileMapLayer* layer)
{
    auto* mode = new (std::nothrow) MapEraseMode();
    if (!mode) {
        return nullptr;
    }
    if (!mode->initMode(scene, layer) || !mode->init()) {
        delete mode;
        return nullptr;
    }
    mode->autorelease();
    return mode;
}

bool MapEraseMode::initMode(MapScene* scene, TileMapLayer* layer)
{
    if (!layer || !layer->getTileMap()) {
        return false;
    }
    mapScene = scene;
    tileMapLayer = layer;
    return true;
}

void MapEraseMode::build()
{
    setHorizontalAlignment(glimmerix::ui::AlignFill);
    setVerticalAlignment(glimmerix::ui::AlignFill);
    // Starts transparent because the opening transition is a fade in.
    setOpacity(0);
    if (mapScene) {
        // The other modes are closed before this one registers itself, so that the closing cannot
        // act on the new registration.
        mapScene->closeMapModes();
        mapScene->setActiveEraseMode(this);
    }
    mapWidth = tileMapLayer->getTileMap()->getWidth();
    mapHeight = tileMapLayer->getTileMap()->getHeight();
    // Row by row: tile (5, 3) on a map 100 wide has index 5 + 3 * 100 = 305, and 305 % 100 and 305
    // / 100 give the 5 and the 3 back. The size is fixed here, so width and height must not change
    // while the mode is in use.
    tileSelection.assign(static_cast<std::size_t>(mapWidth) * static_cast<std::size_t>(mapHeight), false);
    // The select and deselect actions get a text but no handler: they need both the press and the
    // release of the button, which onControllerButtonDown and onControllerButtonUp deal with.
    selectAction = glimmerix::ui::Action("ingame.erasemode.select");
    selectAction.setText(kMarkText);
    deselectAction = glimmerix::ui::Action("ingame.erasemode.deselect");
    deselectAction.setText(kUnmarkText);
    increaseAction = glimmerix::ui::Action("ingame.erasemode.increase");
    increaseAction.setText(kSizeText);
    increaseAction.setHandler([this] {
        if (MapSelector* selector = tileMapLayer->getMapSelector()) {
            selector->changeEraseSize(1);
        }
    });
    decreaseAction = glimmerix::ui::Action("ingame.erasemode.decrease");
    decreaseAction.setText(kSizeText);
    decreaseAction.setHandler([this] {
        if (MapSelector* selector = tileMapLayer->getMapSelector()) {
            selector->changeEraseSize(-1);
        }
    });
    eraseAction = glimmerix::ui::Action("command.action");
    eraseAction.setText(kEraseText);
    eraseAction.setHandler([this] {
        // close may drop the last outside reference to the mode, and with it the action that holds
        // this very lambda. The local reference keeps both alive until the handler returns.
        glimmerix::ui::RefPtr<MapEraseMode> hold(this);
        // Erasing comes before close, since onHide works on whatever marks are left; after an
        // erase there are none.
        eraseSelected();
        close();
    });
    abortAction = glimmerix::ui::Action("command.back");
    abortAction.setText(kAbortText);
    abortAction.setHandler([this] {
        glimmerix::ui::RefPtr<MapEraseMode> hold(this);
        close();
    });
    for (const glimmerix::ui::Action* action :
         {&selectAction, &deselectAction, &increaseAction, &decreaseAction, &eraseAction, &abortAction}) {
        addAction(*action);
    }
}

// Kind 0 fades in, kind 1 fades out, and any other kind has no transition.
cocos2d::FiniteTimeAction* MapEraseMode::createTransitionAction(int kind)
{
    if (kind == 0) {
        return cocos2d::EaseSineOut::create(cocos2d::FadeIn::create(kFade));
    }
    if (kind == 1) {
        return cocos2d::EaseSineOut::create(cocos2d::FadeOut::create(kFade));
    }
    return nullptr;
}

void MapEraseMode::onShow()
{
    HudViewUiState::onShow();
    // The cursor's brush reaches the mode while it is up.
    if (MapSelector* selector = tileMapLayer->getMapSelector()) {
        selector->setEraseMode(this);
    }
}

void MapEraseMode::onShown()
{
    HudViewUiState::onShown();
    MapObjectsLayer* objects = tileMapLayer->getObjectsLayer();
    // A filled first overlay means that the groups were already added, so a second call does not
    // add them twice. Without an objects layer nothing is created, and a later call can still do
    // it.
    if (!objects || overlays[0]) {
        return;
    }
    cocos2d::GLProgramState* state = util::ResourceManager::getInstance()->getGLProgramState(Shader, 0);
    // Index 0 is the layer over what could be marked, white at 48 of 255 or about a fifth, and
    // index 1 the layer over what is marked, red at about half.
    const cocos2d::Color3B colours[2] = {cocos2d::Color3B(255, 255, 255), cocos2d::Color3B(255, 0, 0)};
    const std::uint8_t opacities[2] = {48, 128};
    for (int i = 0; i < 2; ++i) {
        overlays[i] = MapTextureLayer::create();
        // The member array holds its own reference until the destructor releases it.
        overlays[i]->retain();
        overlays[i]->setColor(colours[i]);
        overlays[i]->setOpacity(opacities[i]);
        if (state) {
            overlays[i]->setGLProgramState(state);
        }
    }
    // The filters keep the mode while the groups exist.
    glimmerix::ui::RefPtr<MapEraseMode> self(this);
    // The two filters exclude each other, as isErasable refuses anything that isSelected accepts,
    // so an object lies under one pattern at most.
    objects->addHighlight(overlays[0], ErasableGroup,
                          [self](game::map::MapObject* object) { return self->isErasable(object); });
    objects->addHighlight(overlays[1], SelectedGroup,
                          [self](game::map::MapObject* object) { return self->isSelected(object); });
}

// Puts the selector back to its idle erase mode. If a popup comes up while the select button is
// held, the release may find another widget focused and be ignored, and without this step the
// cursor would go on marking as it moves.
void MapEraseMode::onCovered()
{
    if (MapSelector* selector = tileMapLayer->getMapSelector()) {
        if (selector->getMode() != SelectorMode) {
            selector->setMode(SelectorMode);
        }
    }
}

// The selector's mode may have been changed while something else was on top, so it is set again.
void MapEraseMode::onUncovered()
{
    onCovered();
}

void MapEraseMode::onHide()
{
    HudViewUiState::onHide();
    if (mapScene && mapScene->getActiveEraseMode() == this) {
        mapScene->setActiveEraseMode(nullptr);
    }
    if (MapObjectsLayer* objects = tileMapLayer->getObjectsLayer()) {
        objects->fadeOutHighlight(ErasableGroup, kFade);
        objects->fadeOutHighlight(SelectedGroup, kFade);
    }
    // Needs the marks, which this method leaves in place, to find the objects whose tint has to go
    // back.
    restoreTints();
    if (MapSelector* selector = tileMapLayer->getMapSelector()) {
        // MapEraseMode has several bases, so the pointer is converted to the EraseMode part before
        // the comparison. A selector that already serves another mode is left alone.
        if (selector->getEraseMode() == static_cast<EraseMode*>(this)) {
            selector->setEraseMode(nullptr);
        }
    }
}

// Fades marked ambient objects back to plain white and removes all street signs. Objects without a
// drawable or a node are passed over, as they have nothing to tint.
void MapEraseMode::restoreTints()
{
    game::map::TileMap* map = tileMapLayer->getTileMap();
    for (std::size_t i = 0; i < tileSelection.size(); ++i) {
        if (!tileSelection[i]) {
            continue;
        }
        const game::map::Tile* tile =
            map->getTile(static_cast<int>(i) % mapWidth, static_cast<int>(i) / mapWidth);
        game::map::Building* object = tile ? tile->building : nullptr;
        if (object && isAmbient(object)) {
            if (game::drawables::IDrawable* drawable = object->peekDrawable()) {
                if (cocos2d::Node* node = drawable->peekNode()) {
                    game::drawables::tintRecursively(node, drawable, 255, 255, 255, kFade);
                }
            }
        }
    }
    tileMapLayer->clearTileSigns();
}

// Rounds to the nearest tile for positions from zero up: 11.4 becomes 11 and 11.6 becomes 12. This
// one tile carries the mark for the whole building, so marking, testing and the question must all
// use this same rounding.
TileCoord MapEraseMode::anchorTile(const game::map::MapObject* object)
{
    return {static_cast<int>(object->getX() + 0.5f), static_cast<int>(object->getY() + 0.5f)};
}

bool MapEraseMode::isTileSelected(int x, int y) const
{
    if (x < 0 || y < 0 || x >= mapWidth || y >= mapHeight) {
        return false;
    }
    return tileSelection[static_cast<std::size_t>(x + y * mapWidth)];
}

std::size_t MapEraseMode::countSelected() const
{
    std::size_t count = 0;
    for (bool bit : tileSelection) {
        count += bit ? 1 : 0;
    }
    return count;
}

// Sets the bit and nothing else: no sign, no mask refresh and no change to the stroke state. Tiles
// outside the map are ignored.
void MapEraseMode::markTile(int x, int y)
{
    if (x >= 0 && y >= 0 && x < mapWidth && y < mapHeight) {
        tileSelection[static_cast<std::size_t>(x + y * mapWidth)] = true;
    }
}

bool MapEraseMode::isAmbient(const game::map::Building* building)
{
    return building && building->getBuildingClass()->hasFlag(AmbientFlag);
}

// The mark belongs to the anchor tile, not to the object. Objects that are not buildings, and
// null, are never selected.
bool MapEraseMode::isSelected(const game::map::MapObject* object) const
{
    const auto* building = dynamic_cast<const game::map::Building*>(object);
    if (!building) {
        return false;
    }
    const TileCoord t = anchorTile(building);
    return isTileSelected(t.x, t.y);
}

// Decides what the pale pattern covers: unmarked buildings that are either ambient or allow their
// own demolition. An ambient object needs no permission from the building's own isErasable.
bool MapEraseMode::isErasable(const game::map::MapObject* object) const
{
    const auto* building = dynamic_cast<const game::map::Building*>(object);
    return building && !isSelected(building) && (isAmbient(building) || building->isErasable());
}

// Changes one mark in the direction of the stroke and answers whether it changed. The first tile
// of an undecided stroke sets the direction: an unmarked one makes it a selecting stroke, a marked
// one an unselecting stroke. Later tiles that already have the wanted state return false, so
// dragging back and forth over a tile does not make it flicker.
bool MapEraseMode::toggleTile(int x, int y)
{
    if (x < 0 || y < 0 || x >= mapWidth || y >= mapHeight) {
        return false;
    }
    // For a vector of bool, auto gives a proxy, so the assignments below write into tileSelection.
    // Declared as bool, it would be a copy and the marks would be lost.
    auto bit = tileSelection[static_cast<std::size_t>(x + y * mapWidth)];
    switch (strokeDirection) {
    case StrokeUndecided:
        strokeDirection = bit ? StrokeUnselecting : StrokeSelecting;
        bit = !bit;
        return true;
    case StrokeSelecting:
        if (bit) {
            return false;
        }
        bit = true;
        return true;
    default:
        if (!bit) {
            return false;
        }
        bit = false;
        return true;
    }
}

void MapEraseMode::toggleStreetTile(int x, int y)
{
    // The sign is touched just when the bit has changed, which keeps signs and bits in step.
    if (!toggleTile(x, y)) {
        return;
    }
    if (strokeDirection == StrokeUnselecting) {
        tileMapLayer->removeTileSign(x, y);
        return;
    }
    cocos2d::SpriteFrame* frame = cocos2d::SpriteFrameCache::getInstance()->getSpriteFrameByName(SignFrame);
    // An empty sprite stands in when the frame is not loaded, so the tile still gets a sign node.
    cocos2d::Sprite* sign = frame ? cocos2d::Sprite::createWithSpriteFrame(frame) : cocos2d::Sprite::create();
    sign->setScale(0.5f);
    tileMapLayer->setTileSign(x, y, sign);
}

// A street tile belongs to a bridge if it, or a street tile directly beside it, has a water
// corner. That takes in the dry tile at each end: if (6, 3) is a street with water, the street at
// (5, 3) counts as well.
bool MapEraseMode::isBridgeTile(int x, int y) const
{
    const game::map::TileMap* map = tileMapLayer->getTileMap();
    const game::map::Tile* tile = map->getTile(x, y);
    if (!tile || !tile->street) {
        return false;
    }
    static const int around[5][2] = {{0, 0}, {1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (const auto& d : around) {
        const game::map::Tile* other = map->getTile(x + d[0], y + d[1]);
        if (other && other->street && hasWaterCorner(other)) {
            return true;
        }
    }
    return false;
}

void MapEraseMode::toggleStreetRun(int x, int y)
{
    if (strokeKind == KindUndecided) {
        strokeKind = KindStreets;
    }
    // The touched tile goes first, so that its old state decides the direction for the rest of the
    // run.
    toggleStreetTile(x, y);
    if (!isBridgeTile(x, y)) {
        return;
    }
    // Walks outward in each of the four directions until a tile is no longer part of a bridge; a
    // null tile ends the walk too. If the brush covers several tiles of one bridge, the run is
    // walked again, but toggleTile refuses tiles that are already done.
    static const int directions[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (const auto& d : directions) {
        int cx = x + d[0];
        int cy = y + d[1];
        while (isBridgeTile(cx, cy)) {
            toggleStreetTile(cx, cy);
            cx += d[0];
            cy += d[1];
        }
    }
}

// The highlight filters give new answers once a bit has changed, so the objects layer has to work
// out its masks anew.
void MapEraseMode::invalidateMasks()
{
    if (MapObjectsLayer* objects = tileMapLayer->getObjectsLayer()) {
        objects->invalidateMasks();
    }
}

void MapEraseMode::toggleAmbientObject(game::map::Building* object)
{
    if (strokeKind == KindUndecided) {
        strokeKind = KindAmbient;
    }
    const TileCoord t = anchorTile(object);
    if (toggleTile(t.x, t.y)) {
        invalidateMasks();
    }
}

// Goes through toggleTile like every stroke, so a stroke that is selecting leaves the building
// marked.
void MapEraseMode::unselectBuilding(game::map::Building* building)
{
    if (strokeKind == KindUndecided) {
        strokeKind = KindUnselectBuildings;
    }
    const TileCoord t = anchorTile(building);
    if (toggleTile(t.x, t.y)) {
        invalidateMasks();
    }
}

// The stroke state is reset before the brush is applied, since this first application is what
// settles direction and kind.
void MapEraseMode::beginStroke(const cocos2d::Vec2& viewPoint)
{
    strokeDirection = StrokeUndecided;
    strokeKind = KindUndecided;
    applyBrush(viewPoint, 0.0f, 0.0f);
}

// Entry for the gamepad's cursor. MapSelector has set direction and kind by then, so the brush
// does not choose a direction from the first tile it meets.
void MapEraseMode::receiveBrush(const cocos2d::Vec2& point, float rx, float ry)
{
    applyBrush(point, rx, ry);
}

void MapEraseMode::applyBrush(const cocos2d::Vec2& viewPoint, float rx, float ry)
{
    game::map::TileMap* map = tileMapLayer->getTileMap();
    // A set, so that a building is handled once per application however much of it the brush
    // covers.
    std::set<game::map::Building*> objects;
    const bool single = rx == 0.0f && ry == 0.0f;
    if (single) {
        game::map::Building* hit = tileMapLayer->objectAt(viewPoint, 0);
        // When nothing is hit at the point itself, the building registered on the tile beneath is
        // taken.
        if (!hit) {
            const TileCoord t = tileMapLayer->positionToTile(tileMapLayer->viewToLayer(viewPoint), true);
            const game::map::Tile* tile = map->getTile(t.x, t.y);
            hit = tile ? tile->building : nullptr;
        }
        if (hit) {
            objects.insert(hit);
        }
    } else {
        objects = tileMapLayer->objectsInBrush(viewPoint, rx, ry);
    }
    // The three passes run from buildings to ambient objects to streets, and each may settle the
    // kind, which closes the passes after it. Pressing a marked building thus unmarks it and
    // leaves a street under the point alone. A kind that is none of the three named here passes
    // all the tests, so such a brush handles everything it covers.
    if (strokeKind != KindStreets && strokeKind != KindAmbient) {
        for (game::map::Building* building : objects) {
            // No pass marks a building that would have to be demolished; that goes through
            // askDelete. If one lies under the press and nothing else changes, the kind stays
            // undecided, which tells onClick to ask.
            if (!isAmbient(building) && building->isErasable() && isSelected(building)) {
                unselectBuilding(building);
            }
        }
    }
    if (strokeKind != KindStreets && strokeKind != KindUnselectBuildings) {
        for (game::map::Building* building : objects) {
            if (isAmbient(building)) {
                toggleAmbientObject(building);
            }
        }
    }
    if (strokeKind != KindAmbient && strokeKind != KindUnselectBuildings) {
        for (game::map::Tile* tile : tileMapLayer->streetTilesInBrush(viewPoint, rx, ry)) {
            toggleStreetRun(tile->x, tile->y);
        }
    }
}

glimmerix::ui::PointerEventHandler::Result MapEraseMode::onTouchDown(glimmerix::ui::PointerEvent& event)
{
    beginStroke(event.location);
    // Only the topmost state claims the press; otherwise it passes on, the brush applied.
    glimmerix::ui::UiStack* stack = getStack();
    pressClaimed = stack && !stack->getStates().empty() && stack->getStates().back().get() == this;
    return pressClaimed ? Taken : NotTaken;
}

glimmerix::ui::PointerEventHandler::Result MapEraseMode::onDragBegin(glimmerix::ui::PointerEvent& event)
{
    // The drag of a press that was not claimed is passed on, so whoever took the press can have
    // it.
    if (!pressClaimed) {
        return NotTaken;
    }
    applyBrush(event.location, 0.0f, 0.0f);
    return Taken;
}

void MapEraseMode::onDrag(glimmerix::ui::PointerEvent& event, const cocos2d::Vec2&)
{
    applyBrush(event.location, 0.0f, 0.0f);
}

glimmerix::ui::PointerEventHandler::Result MapEraseMode::onClick(glimmerix::ui::PointerEvent& event)
{
    if (!pressClaimed) {
        return NotTaken;
    }
    // The press already did what the click would (a street or ruin marked, a building unmarked).
    if (strokeKind != KindUndecided) {
        return Taken;
    }
    game::map::Building* building = tileMapLayer->objectAt(event.location, 0);
    if (!building) {
        return NotTaken;
    }
    if (isSelected(building)) {
        unselectBuilding(building);
    } else {
        askDelete(building);
    }
    return Taken;
}

// Looks through the commands bound to the button instead of comparing button numbers, so changed
// bindings keep working. Without a scene, root layer or binding the answer is no.
bool MapEraseMode::buttonBoundTo(int button, const std::string& action) const
{
    glimmerix::ui::RootLayer* root = mapScene ? mapScene->getRootLayer() : nullptr;
    if (!root) {
        return false;
    }
    const glimmerix::ui::KeyBinding binding = root->getKeyBinding(button);
    if (!binding) {
        return false;
    }
    for (const auto& entry : binding.getCommands()) {
        if (entry.command == action) {
            return true;
        }
    }
    return false;
}

// Holding the select button puts the selector into mode 8, which marks, and the deselect button
// into mode 9, which unmarks. Entering either applies the brush at once, and moving the cursor
// repeats it until the button is released.
void MapEraseMode::onControllerButtonDown(int button)
{
    if (glimmerix::ui::UiManager::getInstance()->getFocusedWidget() != this) {
        return;
    }
    MapSelector* selector = tileMapLayer->getMapSelector();
    if (!selector) {
        return;
    }
    if (buttonBoundTo(button, "ingame.erasemode.select")) {
        selector->setMode(8);
        // Remembered for comparison at the release and never dereferenced, so it does no harm if
        // the building disappears while the button is held.
        buttonDownObject = tileMapLayer->objectAt(tileMapLayer->layerToView(selector->getPosition()), 0);
    } else if (buttonBoundTo(button, "ingame.erasemode.deselect")) {
        selector->setMode(9);
    }
}

void MapEraseMode::onControllerButtonUp(int button)
{
    if (glimmerix::ui::UiManager::getInstance()->getFocusedWidget() != this) {
        return;
    }
    MapSelector* selector = tileMapLayer->getMapSelector();
    if (!selector) {
        return;
    }
    if (buttonBoundTo(button, "ingame.erasemode.select")) {
        selector->setMode(SelectorMode);
        game::map::Building* under =
            tileMapLayer->objectAt(tileMapLayer->layerToView(selector->getPosition()), 0);
        // A release over the same building as the press counts as a click. An ambient object was
        // already marked by the brush, so isSelected keeps the question away; a cursor that has
        // moved on to another building asks nothing either.
        if (under && under == buttonDownObject && !isSelected(under)) {
            askDelete(under);
        }
    } else if (buttonBoundTo(button, "ingame.erasemode.deselect")) {
        selector->setMode(SelectorMode);
    }
}

bool MapEraseMode::storageNeeded(const game::map::Building* building) const
{
    game::GameInstance* game = tileMapLayer->getTileMap()->getGame();
    // Without a game the capacity is taken as zero and the method returns, so game is not null
    // further down.
    const float provided = game ? building->getBuildingClass()->getStockyardCapacity(game) : 0.0f;
    if (provided <= 0.0f) {
        return false;
    }
    game::eco::GlobalStock* stock = game->getGlobalStock();
    const std::shared_ptr<game::eco::Stockyard> yard = stock ? stock->getStockyard() : nullptr;
    if (!yard) {
        return false;
    }
    const float room = yard->getCapacity() - yard->getStoredAmount();
    // With a capacity of 500 and 450 stored there is room for 50, so a building that provides 200
    // is needed. With 300 stored the room is exactly 200 and the building may go.
    return provided > room;
}

// Prefers the stack the mode is on and falls back to the scene's. It can be null, in which case
// askDelete still returns its popup but does not push it.
glimmerix::ui::UiStack* MapEraseMode::popupStack() const
{
    if (getStack()) {
        return getStack();
    }
    return mapScene ? mapScene->getUiStack() : nullptr;
}

vhui::QuestionPopupWidget* MapEraseMode::askDelete(game::map::Building* building)
{
    if (!building || !building->isErasable()) {
        return nullptr;
    }
    glimmerix::ui::UiStack* stack = popupStack();
    // Checked before the question: the message has no handlers, so a building whose storage is in
    // use cannot be marked this way.
    if (storageNeeded(building)) {
        auto* message = vhui::QuestionPopupWidget::create(StorageFullText, nullptr, nullptr);
        if (message && stack) {
            stack->push(message);
        }
        return message;
    }
    // The popup may outlive the building: it keeps the anchor tile, not the building.
    const TileCoord t = anchorTile(building);
    // The reference in the handler keeps the mode alive for as long as the popup can still be
    // answered.
    glimmerix::ui::RefPtr<MapEraseMode> self(this);
    auto* question = vhui::QuestionPopupWidget::create(
        DeleteQuestion,
        [self, t]() {
            // The tile is looked up at the time of the answer. If no building stands there any
            // more, nothing is marked.
            const game::map::Tile* tile = self->tileMapLayer->getTileMap()->getTile(t.x, t.y);
            if (tile && tile->building) {
                self->selectAfterQuestion(tile->building);
            }
        },
        nullptr);
    if (!question) {
        return nullptr;
    }
    // Orange behind a question that removes a building.
    if (glimmerix::ui::Widget* overlay = question->getOverlayFrame()) {
        overlay->setColor(cocos2d::Color3B(255, 101, 0));
    }
    if (stack) {
        stack->push(question);
    }
    return question;
}

void MapEraseMode::selectAfterQuestion(game::map::Building* building)
{
    // The answer marks the building, whichever way the last stroke went.
    const TileCoord t = anchorTile(building);
    if (t.x >= 0 && t.y >= 0 && t.x < mapWidth && t.y < mapHeight) {
        // Sets the bit instead of flipping it, so a second answer for the same building changes
        // nothing.
        tileSelection[static_cast<std::size_t>(t.x + t.y * mapWidth)] = true;
        invalidateMasks();
    }
}

bool MapEraseMode::eraseSelected()
{
    game::map::TileMap* map = tileMapLayer->getTileMap();
    bool done = false;
    {
        // Held for the whole block, so the marked removals and the clean-up of loose streets
        // happen under one lock. It is released before the sound is played.
        auto guard = map->lock();
        for (std::size_t i = 0; i < tileSelection.size(); ++i) {
            if (!tileSelection[i]) {
                continue;
            }
            const int x = static_cast<int>(i % static_cast<std::size_t>(mapWidth));
            const int y = static_cast<int>(i / static_cast<std::size_t>(mapWidth));
            game::map::Tile* tile = map->getTile(x, y);
            if (!tile) {
                continue;
            }
            // Only what goes counts: the map keeps a street outside the play area.
            if (tile->street) {
                map->removeStreet(x, y);
                done = done || !tile->street;
            }
            game::map::Building* building = tile->building;
            if (!building) {
                continue;
            }
            // Ambient objects are taken off the map directly and handed to releaseLater, while
            // other buildings go through their own demolition with the cause given above. Marked
            // buildings that no longer allow demolition stay.
            if (isAmbient(building)) {
                map->removeObject(building);
                map->releaseLater(building);
                done = true;
            } else if (building->isErasable()) {
                building->demolish(kDemolishCause);
                done = true;
            }
        }
        // A copy, because removeStreet may change the map's own set during the loop. Every street
        // tile of the map is looked at, so pieces that were already isolated before this erase go
        // as well. They have no connections, so removing one cannot isolate another and a single
        // pass is enough.
        const std::set<game::map::Tile*> streets = map->getStreetTiles();
        for (game::map::Tile* tile : streets) {
            if (tile->streetConnections == 0) {
                map->removeStreet(tile->x, tile->y);
                done = done || !tile->street;
            }
        }
    }
    // Cleared after the removal, so a second call finds no marks and restoreTints does not go
    // looking for objects that are gone.
    std::fill(tileSelection.begin(), tileSelection.end(), false);
    if (done && audio::AudioController::hasInstance()) {
        audio::AudioController::getInstance().playSound(EraseSound);
    }
    return done;
}

} // namespace game::scenes::mapscene

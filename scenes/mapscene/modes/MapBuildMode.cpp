/*
 * Places new buildings, fields and streets on the map, either one class or a member chosen from a
 * group strip. startPlacement() prices the class, picks a kind of marker and binds its callbacks;
 * input then only moves or confirms the marker, and the marker reports back through
 * onMarkerPlaced(), onMarkerCancelled() and onMarkerRefused(). Costs live in one list per marker
 * kind, and getCurrentCosts() selects the one that affordability, payment and the refusal text
 * work with. A class with multi-placement keeps its marker after each success, the others close
 * the mode. initMode() must succeed before init(), since later code relies on the layer, the map
 * and the classes being there.
 */
#include "scenes/mapscene/modes/MapBuildMode.h"

#include "audio/AudioController.h"
#include "content/buildings/ConstructionSite.h"
#include "content/buildings/ConstructionSitePlaceholder.h"
#include "content/buildings/Street.h"
#include "engine/2d/LayerColor.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInterval.h"
#include "engine/core/Director.h"
#include "framework/l10n/Localization.h"
#include "game/drawables/IDrawable.h"
#include "game/eco/GlobalStock.h"
#include "game/eco/Resource.h"
#include "game/instance/GameInstance.h"
#include "game/world/Building.h"
#include "game/world/BuildingClass.h"
#include "game/world/TileMap.h"
#include "game/world/TypesList.h"
#include "platform/util/Random.h"
#include "scenes/mapscene/MapScene.h"
#include "scenes/mapscene/TileMapLayer.h"
#include "scenes/mapscene/modes/MapSelector.h"
#include "scenes/mapscene/modes/PlacementMarkerBuilding.h"
#include "scenes/mapscene/modes/PlacementMarkerField.h"
#include "scenes/mapscene/modes/PlacementMarkerStreet.h"
#include "scenes/mapscene/render/MapObjectsLayer.h"
#include "ui/framework/FrameWidget.h"
#include "ui/framework/ImageWidget.h"
#include "ui/framework/LinearLayoutWidget.h"
#include "ui/framework/PointerEvent.h"
#include "ui/framework/PropertyKeys.h"
#include "ui/framework/StackLayoutWidget.h"
#include "ui/framework/TextWidget.h"
#include "ui/framework/UiStack.h"
#include "ui/framework/WidgetBuilder.h"
#include "ui/hud/Overlay.h"
#include "ui/hud/selection/GroupSelectionWidget.h"
#include "ui/hud/topbar/TopResourceCostsBarWidget.h"
#include "ui/toolkit/BackgroundWidgets.h"
#include "ui/toolkit/TextStyles.h"

#include <new>
#include <set>

namespace dk = glimmerix::ui::declarative;
using glimmerix::ui::RefPtr;

namespace game::scenes::mapscene {

namespace {

constexpr int kStarTextStyle = 18;
constexpr const char* kBuildText = "T_MENU_ACTIONS_BUILD";
constexpr const char* kCancelText = "T_MENU_ACTIONS_CANCEL";
// onEnter() schedules and onExit() unschedules the refusal check under this key, so both must use
// the same one.
constexpr const char* kRefusalKey = "refusal";

// Null when the layer, its map, the game or the type list is missing, as well as for an unknown
// id.
game::map::BuildingClass* findClass(TileMapLayer* layer, const std::string& id)
{
    game::GameInstance* game = layer && layer->getTileMap() ? layer->getTileMap()->getGame() : nullptr;
    game::TypesList* types = game ? game->getTypes() : nullptr;
    return types ? types->findBuildingClass(id) : nullptr;
}

// Exact ids, not base ids. These classes get their own snap mode in startBuildingMarker(). The
// class must not be null.
bool isMineOrLodge(const game::map::BuildingClass* buildingClass)
{
    const std::string& id = buildingClass->getId();
    return id == "building_mine" || id == "building_fishinglodge" || id == "building_fisherhut";
}

} // namespace

MapBuildMode::MapBuildMode()
{
    setId(WidgetId);
    setStateFlags(glimmerix::ui::UiState::PersistentFlag);
    // Needed to hear of changes of input mode; the destructor removes the listener again.
    vhui::VHControllerManager::getInstance()->addListener(this);
}

MapBuildMode::~MapBuildMode()
{
    vhui::VHControllerManager::getInstance()->removeListener(this);
    // Another build mode may have taken the slot since, so it is cleared only while it still names
    // this one.
    if (mapScene && mapScene->getActiveBuildMode() == this) {
        mapScene->setActiveBuildMode(nullptr);
    }
    // Clears the marker's callbacks too, which hold a plain pointer to this mode.
    dropMarker();
}

MapBuildMode* MapBuildMode::create(MapScene* scene, const game::BuildMenuEntry& entry, int kind)
{
    return create(scene, scene ? scene->getTileMapLayer() : nullptr, entry, kind);
}

// initMode() runs first and init() only if it succeeds, so a mode with an unknown class never gets
// as far as building its widgets. Either failure deletes the mode and gives null; success gives an
// autoreleased one.
MapBuildMode* MapBuildMode::create(MapScene* scene, TileMapLayer* layer, const game::BuildMenuEntry& entry,
                                   int kind)
{
    auto* mode = new (std::nothrow) MapBuildMode();
    if (!mode) {
        return nullptr;
    }
    if (!mode->initMode(scene, layer, entry, kind) || !mode->init()) {
        delete mode;
        return nullptr;
    }
    mode->autorelease();
    return mode;
}

// Checks everything before storing anything. setupBuilding(), setupGroup() and startPlacement()
// use the classes found here without a further null check, so a new kind of entry needs its check
// added here.
bool MapBuildMode::initMode(MapScene* scene, TileMapLayer* layer, const game::BuildMenuEntry& value, int kind)
{
    if (!layer || !layer->getTileMap() || (kind != SingleBuilding && kind != Group)) {
        return false;
    }
    // Every class the entry names must exist; a group needs members.
    if (kind == SingleBuilding) {
        if (!findClass(layer, value.id)) {
            return false;
        }
    } else {
        if (value.items.empty()) {
            return false;
        }
        for (const std::string& item : value.items) {
            if (!findClass(layer, item)) {
                return false;
            }
        }
    }
    mapScene = scene;
    tileMapLayer = layer;
    entry = value;
    entryKind = kind;
    return true;
}

// May come before or after the marker exists: a present marker gets the request at once, a later
// one receives it in bindMarker().
void MapBuildMode::setBuildRequest(vhui::window::BuildRequest value)
{
    request = std::move(value);
    if (marker) {
        marker->setBuildRequest(request);
    }
}

void MapBuildMode::build()
{
    setHorizontalAlignment(glimmerix::ui::AlignFill);
    setVerticalAlignment(glimmerix::ui::AlignFill);
    setMargins(20.0f, 20.0f, 53.0f, 60.0f);
    buildAction = glimmerix::ui::Action("command.action");
    buildAction.setText(kBuildText);
    buildAction.setHandler([this] { confirmPlacement(); });
    addAction(buildAction);
    cancelAction = glimmerix::ui::Action("command.back");
    cancelAction.setText(kCancelText);
    cancelAction.setHandler([this] { cancelPlacement(); });
    addAction(cancelAction);
    // The current input mode is read once here; after that onControlModeChanged() keeps it up to
    // date.
    controlMode = vhui::VHControllerManager::getInstance()->getControlMode();
    if (mapScene) {
        mapScene->closeMapModes();
        mapScene->setActiveBuildMode(this);
    }
    makeRefusalPanel();
    if (entryKind == SingleBuilding) {
        setupBuilding();
    } else {
        setupGroup();
    }
}

// Built once and collapsed at first. refreshRefusal() later only swaps its text and its
// visibility.
void MapBuildMode::makeRefusalPanel()
{
    refusalText = dk::WidgetBuilder<glimmerix::ui::TextWidget>().widgetPtr();
    auto* background = glimmerix::ui::Widget::create<vhui::UiBarBackgroundWidget>();
    background->setContent(refusalText.get());
    dk::WidgetBuilder<glimmerix::ui::LinearLayoutWidget> panel(
        dk::horizontalAlignment = glimmerix::ui::AlignCentre,
        dk::verticalAlignment = glimmerix::ui::AlignTop);
    panel.widgetPtr()->addChild(background);
    refusalPanel = panel.widgetPtr();
    refusalPanel->setVisibility(glimmerix::ui::Collapsed);
    attachChild(refusalPanel.get(), this);
}

// Looks at coins alone, so that the refusal can name them and not some other missing resource. A
// cost of 50 with 30 in stock gives true; a free placement, or a game without a stock, gives
// false.
bool MapBuildMode::coinsMissing() const
{
    const float coins = getCurrentCosts().getAmount(&game::eco::Resources::coins);
    if (!(coins > 0.0f)) {
        return false;
    }
    game::GameInstance* game = tileMapLayer->getTileMap()->getGame();
    const game::eco::GlobalStock* stock = game ? game->getGlobalStock() : nullptr;
    return stock && !stock->hasResource(game::eco::ResourceAmount{&game::eco::Resources::coins, coins});
}

// Runs on each scheduled tick as well as after moves, so it first works out the text id and
// touches the widgets only when that differs from the one shown. An empty id means the spot is
// fine and hides the panel.
void MapBuildMode::refreshRefusal()
{
    std::string id;
    int style = RefusalTextStyle;
    if (marker && !marker->isMarkerPlaceable()) {
        // A marker the stock disabled is refused everywhere: that comes first.
        if (!marker->isEnabled() && coinsMissing()) {
            id = NoCoinsText;
            style = NoCoinsTextStyle;
        } else {
            // The rule that refused the spot; a marker that names none, the class's placement text.
            id = marker->getRefusalTextId();
            if (id.empty() && buildingClass) {
                id = buildingClass->getPlacementTextId();
            }
        }
    }
    if (id == refusalTextId || !refusalPanel) {
        return;
    }
    refusalTextId = id;
    if (id.empty()) {
        refusalPanel->setVisibility(glimmerix::ui::Collapsed);
        return;
    }
    if (const vhui::TextStyles* styles = vhui::TextStyles::getInstance()) {
        refusalText->setFontStyle(styles->getStyle(style));
    }
    refusalText->setText(qvutil::Localization::getTextRef(id));
    refusalPanel->setVisibility(glimmerix::ui::Visible);
}

// Only classes priced per placement get the bar, and it is made at most once. In a group the first
// member decides, because buildingClass is that member when setupGroup() calls this.
void MapBuildMode::makeCostsBar()
{
    if (costsBar || !buildingClass || !buildingClass->hasFlag(PerPlacementCosts)) {
        return;
    }
    costsBar = dk::WidgetBuilder<vhui::TopResourceCostsBarWidget>().widgetPtr();
    if (mapScene && mapScene->getOverlay()) {
        costsBar->setTopBar(mapScene->getOverlay()->getTopBar());
    }
    attachChild(costsBar.get(), this);
}

void MapBuildMode::setupBuilding()
{
    buildingClass = findClass(tileMapLayer, entry.id);
    // Before startPlacement(), which writes the costs into the bar if there is one.
    makeCostsBar();
    startPlacement(buildingClass);
}

// One star for each begun eight points: 1 gives (1 + 7) / 8 = 1, 8 gives 15 / 8 = 1, and 9 gives
// 16 / 8 = 2. Zero and negative values give no star.
int MapBuildMode::decorationStars(int decoration)
{
    return decoration <= 0 ? 0 : (decoration + 7) / 8;
}

// Appends a random number to the ids that come in several looks, so a draw of 1 turns "forest_1x1"
// into "forest_1x1_1". With forests set the residence is left as it is; ids without variants are
// returned unchanged.
std::string MapBuildMode::drawVariant(const std::string& classId, bool forests)
{
    if (!forests && classId == "building_residence_00") {
        return classId + "_" + std::to_string(qvutil::randomInt(3));
    }
    if (classId == "forest_1x1") {
        return classId + "_" + std::to_string(qvutil::randomInt(4));
    }
    if (classId == "forest_2x2") {
        return classId + "_" + std::to_string(qvutil::randomInt(3));
    }
    return classId;
}

// Builds the strip but no marker: that comes with the first selection, in onGroupEntrySelected().
// Until then buildingClass is the first member, which the costs bar needs.
void MapBuildMode::setupGroup()
{
    buildingClass = findClass(tileMapLayer, entry.items.front());
    groupSelection = dk::WidgetBuilder<vhui::GroupSelectionWidget>().widgetPtr();
    groupSelection->setSelectionChangedHandler([this](int index) { onGroupEntrySelected(index); });
    groupSelection->setActionHandler([this] { confirmPlacement(); });
    groupSelection->setCloseHandler([this] { cancelPlacement(); });
    const vhui::TextStyles* styles = vhui::TextStyles::getInstance();
    for (std::size_t i = 0; i < entry.items.size(); ++i) {
        game::map::BuildingClass* item = findClass(tileMapLayer, entry.items[i]);
        dk::WidgetBuilder<glimmerix::ui::LinearLayoutWidget> row(dk::horizontalAlignment =
                                                                     glimmerix::ui::AlignCentre);
        dk::WidgetBuilder<glimmerix::ui::ImageWidget> image(
            dk::image = "group_selection_" + item->getId() + ".png",
            dk::horizontalAlignment = glimmerix::ui::AlignCentre);
        row.widgetPtr()->addChild(image.widgetPtr());
        const int stars = decorationStars(item->getDecoration());
        if (stars > 0) {
            dk::WidgetBuilder<glimmerix::ui::TextWidget> text(dk::text = std::to_string(stars));
            if (styles) {
                text.widgetPtr()->setFontStyle(styles->getStyle(kStarTextStyle));
            }
            dk::WidgetBuilder<glimmerix::ui::ImageWidget> star(dk::image =
                                                                   std::string("decoration_star.png"));
            row.widgetPtr()->addChild(text.widgetPtr());
            row.widgetPtr()->addChild(star.widgetPtr());
        }
        // The key is the index into entry.items, the same index the selection handler gets.
        groupSelection->addItem(row.widgetPtr(), std::to_string(i));
    }
    // The strip at the bottom, as the browsing views have theirs, made once it is filled.
    dk::WidgetBuilder<glimmerix::ui::StackLayoutWidget> panel(
        dk::horizontalAlignment = glimmerix::ui::AlignCentre,
        dk::margins = glimmerix::ui::Borders{0, 0, 0, 20});
    panel.widgetPtr()->addChild(groupSelection.get());
    dk::WidgetBuilder<glimmerix::ui::LinearLayoutWidget> column(
        dk::horizontalAlignment = glimmerix::ui::AlignCentre,
        dk::verticalAlignment = glimmerix::ui::AlignBottom);
    column.widgetPtr()->addChild(panel.widgetPtr());
    dk::WidgetBuilder<glimmerix::ui::FrameWidget> frame(dk::horizontalAlignment = glimmerix::ui::AlignCentre,
                                                        dk::verticalAlignment = glimmerix::ui::AlignBottom,
                                                        dk::content = column.widgetPtr());
    groupPanel = frame.widgetPtr();
    attachChild(groupPanel.get(), this);
    makeCostsBar();
}

// Prices the class, then replaces or reuses the marker. It does not position it: placeAtStart() or
// onGroupEntrySelected() does that afterwards.
void MapBuildMode::startPlacement(game::map::BuildingClass* value)
{
    buildingClass = value;
    game::GameInstance* game = tileMapLayer->getTileMap()->getGame();
    // Without a game the class's base costs stand in for the costs in that game.
    buildingCosts = game ? value->getConstructionCosts(game) : value->getBaseConstructionCosts();
    if (costsBar) {
        for (const auto& amount : buildingCosts) {
            costsBar->setCost(amount.resource, amount.amount);
        }
    }
    variant = drawVariant(value->getId(), false);
    // The field flag is looked at before the street type, so a class with both would get a field
    // marker.
    if (value->hasFlag(game::map::BuildingClass::UseFieldPlacement)) {
        markerKind = MarkerField;
        startFieldMarker();
    } else if (dynamic_cast<varnholt::Street*>(value)) {
        markerKind = MarkerStreet;
        startStreetMarker();
    } else {
        markerKind = MarkerBuilding;
        startBuildingMarker(variant);
    }
}

// Takes over a new marker, or null when none could be made. The callbacks capture this mode
// without a reference, which is why dropMarker() has to clear them before letting go.
void MapBuildMode::bindMarker(PlacementMarker* value)
{
    marker = value;
    if (!value) {
        return;
    }
    value->onPlaced = [this](PlacementMarker* m) { onMarkerPlaced(m); };
    value->onCancelled = [this](PlacementMarker* m) { onMarkerCancelled(m); };
    value->onRefused = [this](PlacementMarker* m) { onMarkerRefused(m); };
    value->onTileChangedCallback = [this](PlacementMarker* m) { onMarkerTileChanged(m); };
    value->setBuildRequest(request);
}

void MapBuildMode::dropMarker()
{
    if (!marker) {
        return;
    }
    // Someone else may still hold the marker, as confirmPlacement() does during its call. With the
    // callbacks cleared, a marker that lives on no longer reaches this mode.
    marker->onPlaced = nullptr;
    marker->onCancelled = nullptr;
    marker->onRefused = nullptr;
    marker->onTileChangedCallback = nullptr;
    marker->removeFromParent();
    marker = nullptr;
}

// Adds the marker only while it has no parent, since a node can be in the scene only once. That
// lets callers use it after any move.
void MapBuildMode::addMarkerToMap()
{
    if (marker && !marker->getParent() && tileMapLayer->getObjectsLayer()) {
        tileMapLayer->getObjectsLayer()->addChild(marker.get(), 0);
    }
}

// Makes the marker, then marks the objects on the map that matter for this class and shows the
// reach of buildings like it. Without a marker nothing of this is shown.
void MapBuildMode::startBuildingMarker(const std::string& variantName)
{
    dropMarker();
    bindMarker(PlacementMarkerBuilding::create(tileMapLayer, buildingClass, variantName));
    if (!marker) {
        return;
    }
    if (isMineOrLodge(buildingClass)) {
        marker->setSnapMode(1);
    }
    // The objects that concern the class (ore veins for mines, a placeholder waiting for it).
    game::map::TileMap* map = tileMapLayer->getTileMap();
    std::set<game::map::MapObject*> related;
    for (game::map::MapObject* object : map->getObjects()) {
        game::drawables::IDrawable* drawable = object->getDrawable();
        // The call also tells each drawable which class is being placed; onHide() goes through the
        // objects again with null to undo that.
        if (drawable && drawable->matchesBuildingClass(buildingClass)) {
            related.insert(object);
        }
    }
    if (!related.empty() && tileMapLayer->getObjectsLayer()) {
        highlightName = HighlightPrefix + buildingClass->getId();
        // A white overlay that starts invisible and then pulses: 1.5 seconds up to alpha 128,
        // about half, and 1.5 seconds down to 32, about an eighth. One full pulse takes 3 seconds.
        auto* overlay = cocos2d::LayerColor::create(cocos2d::Color4B(255, 255, 255, 0));
        overlay->runAction(cocos2d::RepeatForever::create(cocos2d::Sequence::create(
            cocos2d::EaseSineInOut::create(cocos2d::FadeTo::create(1.5f, 128)),
            cocos2d::EaseSineInOut::create(cocos2d::FadeTo::create(1.5f, 32)), nullptr)));
        tileMapLayer->getObjectsLayer()->addHighlight(overlay, highlightName,
                                                      MapObjectsLayer::makeObjectFilter(related));
    }
    game::GameInstance* game = map->getGame();
    // A class without influence has no reach to compare, so the coverage of other buildings is
    // shown only for a range other than 0.
    if (game && buildingClass->getInfluenceRange(game) != 0) {
        std::vector<game::map::Building*> matching;
        for (game::map::Building* building : map->getBuildings()) {
            if (TileMapLayer::countsForCoverage(building, buildingClass)) {
                matching.push_back(building);
            }
        }
        tileMapLayer->showCoverage(matching, nullptr);
    }
    addMarkerToMap();
}

void MapBuildMode::startStreetMarker()
{
    auto* street = dynamic_cast<varnholt::Street*>(buildingClass);
    const game::map::StreetType* type = street ? street->getStreetType() : nullptr;
    // Changing from one street type to another keeps the marker and only gives it the new type, so
    // it stays where it is on the map.
    if (auto* existing = dynamic_cast<PlacementMarkerStreet*>(marker.get())) {
        existing->setStreetType(type);
        return;
    }
    dropMarker();
    bindMarker(PlacementMarkerStreet::create(tileMapLayer, type));
}

void MapBuildMode::startFieldMarker()
{
    // The first resource slot of the class names the crop; a class without slots gives a null
    // crop.
    const game::eco::Resource* crop = nullptr;
    if (!buildingClass->getResourceSlots().empty()) {
        crop = buildingClass->getResourceSlots().front().resource;
    }
    dropMarker();
    bindMarker(PlacementMarkerField::create(tileMapLayer, buildingClass, crop));
}

cocos2d::Vec2 MapBuildMode::screenCentreInLayer() const
{
    const cocos2d::Rect& viewport = tileMapLayer->getViewport();
    return tileMapLayer->viewToLayer(cocos2d::Vec2(viewport.getMidX(), viewport.getMidY()));
}

// The one way the mode moves its marker. The spot is judged after the move, since the refusal text
// read at the end depends on it; the marker joins the map only once it stands in the right place.
void MapBuildMode::moveMarkerTo(const cocos2d::Vec2& layerPoint, bool snap)
{
    if (!marker) {
        return;
    }
    marker->moveTo(layerPoint.x, layerPoint.y, snap);
    marker->recomputePlaceable();
    addMarkerToMap();
    refreshRefusal();
}

void MapBuildMode::onGroupEntrySelected(int index)
{
    if (index < 0 || index >= static_cast<int>(entry.items.size())) {
        return;
    }
    game::map::BuildingClass* chosen = findClass(tileMapLayer, entry.items[static_cast<std::size_t>(index)]);
    if (!chosen) {
        return;
    }
    // Noted before startPlacement(), which may replace the marker.
    const bool hadMarker = marker != nullptr;
    startPlacement(chosen);
    if (!marker) {
        return;
    }
    // A street marker already on the map was reused and keeps its position. A street marker that
    // has just replaced a building's has no parent yet and goes on to be placed below.
    if (markerKind == MarkerStreet && hadMarker && marker->getParent()) {
        return;
    }
    MapSelector* selector = tileMapLayer->getMapSelector();
    if (selector && selector->isShown()) {
        moveMarkerTo(selector->getPosition(), true);
    } else {
        moveMarkerTo(screenCentreInLayer(), true);
    }
}

// Puts the first marker at the map cursor if that is shown, otherwise at the centre of the screen.
// Street markers are only added to the map, without being moved. The placeholder and the requested
// position below override the start point.
void MapBuildMode::placeAtStart()
{
    if (!marker || (markerKind != MarkerBuilding && markerKind != MarkerField)) {
        addMarkerToMap();
        return;
    }
    MapSelector* selector = tileMapLayer->getMapSelector();
    if (selector && selector->isShown()) {
        moveMarkerTo(selector->getPosition(), false);
    } else {
        moveMarkerTo(screenCentreInLayer(), true);
    }
    game::map::TileMap* map = tileMapLayer->getTileMap();
    game::GameInstance* game = map->getGame();
    // A placeholder waiting for the class takes the marker and the camera.
    for (game::map::Building* building : map->getBuildings()) {
        if (!dynamic_cast<const varnholt::ConstructionSitePlaceholder*>(building->getBuildingClass())) {
            continue;
        }
        const game::map::BuildingClass* target = varnholt::ConstructionSite::getTargetClass(building);
        if (!target || !buildingClass->isA(target)) {
            continue;
        }
        // Adding 0.5 before cutting off rounds the position to the nearest tile, so 11.9999 counts
        // as 12. Half the size then leads to the middle: x 12 with width 3 gives 12 + 1 = 13.
        const int cx = static_cast<int>(building->getX() + 0.5f) + building->getWidth() / 2;
        const int cy = static_cast<int>(building->getY() + 0.5f) + building->getHeight() / 2;
        tileMapLayer->moveCameraToObject(building, 0.0f);
        moveMarkerTo(tileMapLayer->getTilePosition(cx, cy), true);
        // Moving may have left the marker enabled or not; here the availability of the class
        // decides. Without a game it counts as available.
        marker->setEnabled(game ? buildingClass->isAvailable(game) : true);
        break;
    }
    // Comes after the search, so a position named in the request wins over a waiting placeholder.
    if (request.position) {
        moveMarkerTo(tileMapLayer->getTilePosition(request.position->x, request.position->y), true);
        marker->setEnabled(game ? buildingClass->isAvailable(game) : true);
    }
}

void MapBuildMode::onShown()
{
    HudViewUiState::onShown();
    if (groupSelection) {
        groupSelection->updateFocus();
        // The strip reports its first entry when it takes the focus; without the focus (the
        // pointer's input mode) the first member is chosen here.
        if (!marker) {
            groupSelection->setSelectedIndex(0);
        }
    }
    // An outline left by an earlier view is removed, unless the layer still follows an object that
    // it belongs to.
    if (!tileMapLayer->getFollowedObject()) {
        tileMapLayer->setOutlinedObject(nullptr);
    }
    // Last, because for a group the marker exists only after the selection above.
    placeAtStart();
}

void MapBuildMode::confirmPlacement()
{
    if (!marker) {
        return;
    }
    // Confirming can close the mode and drop its reference to the marker while the marker's own
    // method is still running.
    RefPtr<PlacementMarker> hold(marker);
    // The stock may have changed since the marker last moved: what is placed now is priced and
    // checked now. Fields and always-instant buildings the marker refuses; a street is checked
    // when it is laid, and flickers when it cannot be paid.
    if (markerKind == MarkerStreet) {
        streetCosts = marker->computeCosts(buildingCosts);
    } else {
        refreshAffordability();
    }
    marker->confirm();
}

// Does not close the mode itself; that is left to onMarkerCancelled().
void MapBuildMode::cancelPlacement()
{
    if (marker) {
        RefPtr<PlacementMarker> hold(marker);
        marker->cancel();
    }
}

// Returns a reference to one of the mode's lists, not a copy: it changes when
// refreshAffordability() computes new costs. Without a marker kind the building costs are
// returned.
const game::eco::ResourceList& MapBuildMode::getCurrentCosts() const
{
    switch (markerKind) {
    case MarkerStreet:
        return streetCosts;
    case MarkerField:
        return fieldCosts;
    default:
        return buildingCosts;
    }
}

// False without a marker kind or a stock, so a street cannot be laid in a game that has no stock
// to pay from.
bool MapBuildMode::canAffordPlacement() const
{
    if (markerKind == MarkerNone) {
        return false;
    }
    game::GameInstance* game = tileMapLayer->getTileMap()->getGame();
    game::eco::GlobalStock* stock = game ? game->getGlobalStock() : nullptr;
    return stock && stock->hasResources(getCurrentCosts());
}

// Ignores a marker that is no longer the current one. The affordability comes first, because the
// refusal text depends on whether the marker is enabled.
void MapBuildMode::onMarkerTileChanged(PlacementMarker* changed)
{
    if (changed == marker.get()) {
        refreshAffordability();
        refreshRefusal();
    }
}

void MapBuildMode::refreshAffordability()
{
    if (!marker) {
        return;
    }
    switch (markerKind) {
    case MarkerBuilding:
        // An ordinary building is not paid for here, as payPlacement() shows, so the stock must
        // not disable its marker. Only buildings that appear at once are checked.
        if (buildingClass->hasFlag(game::map::BuildingClass::AlwaysInstantBuild)) {
            marker->setEnabled(canAffordPlacement());
        }
        break;
    case MarkerStreet:
    case MarkerField: {
        // The reference picks the member list that getCurrentCosts() returns for this kind; it has
        // to be filled before canAffordPlacement() reads it.
        game::eco::ResourceList& costs = markerKind == MarkerStreet ? streetCosts : fieldCosts;
        costs = marker->computeCosts(buildingCosts);
        marker->setEnabled(canAffordPlacement());
        if (costsBar) {
            // The coins always, so that a free stretch shows 0 and not the last stretch's price.
            costsBar->setCost(&game::eco::Resources::coins, costs.getAmount(&game::eco::Resources::coins));
            for (const auto& amount : costs) {
                costsBar->setCost(amount.resource, amount.amount);
            }
        }
        break;
    }
    default:
        break;
    }
}

// All or nothing: if one resource falls short, nothing is taken.
void MapBuildMode::payPlacement()
{
    game::GameInstance* game = tileMapLayer->getTileMap()->getGame();
    game::eco::GlobalStock* stock = game ? game->getGlobalStock() : nullptr;
    if (!stock) {
        return;
    }
    // The same rule as in refreshAffordability(): a building that is not instant costs nothing at
    // the moment of placing. Change both together.
    if (markerKind == MarkerBuilding &&
        !buildingClass->hasFlag(game::map::BuildingClass::AlwaysInstantBuild)) {
        return;
    }
    const game::eco::ResourceList& costs = getCurrentCosts();
    if (stock->hasResources(costs)) {
        stock->takeResources(costs);
    }
}

void MapBuildMode::playSound(const std::string& name, bool atMarker)
{
    // Noted even when there is no audio controller, so the last sound asked for can still be read.
    lastSound = name;
    if (!audio::AudioController::hasInstance()) {
        return;
    }
    if (atMarker && marker) {
        audio::AudioController::getInstance().playEventSoundAtTile(name, marker->getTile().x,
                                                                   marker->getTile().y);
    } else {
        audio::AudioController::getInstance().playSound(name);
    }
}

// Runs after the marker has accepted the spot. The order matters: build or play the sound, bring
// the map cursor along, pay, and only then close or prepare the next placement, because closing
// gives up the state the payment needs.
void MapBuildMode::onMarkerPlaced(PlacementMarker* placed)
{
    if (placed != marker.get()) {
        return;
    }
    RefPtr<MapBuildMode> hold(this);
    switch (markerKind) {
    case MarkerBuilding:
        playSound(PlaceSound, true);
        break;
    case MarkerField:
        playSound(FieldSound, true);
        break;
    case MarkerStreet: {
        auto* street = static_cast<PlacementMarkerStreet*>(placed);
        // A street is refused here, before anything is built or paid. The marker flickers and
        // stays, so the player can pick a shorter stretch.
        if (!canAffordPlacement()) {
            marker->flicker();
            return;
        }
        // A copy of the path, so that it stays the same while the map is being changed.
        const game::map::Path path = street->getPath();
        tileMapLayer->getTileMap()->buildStreet(path.getPoints(), street->getStreetType());
        playSound(StreetSound, true);
        break;
    }
    default:
        return;
    }
    if (MapSelector* selector = tileMapLayer->getMapSelector()) {
        selector->setPosition(marker->getPosition());
        selector->refreshTarget();
    }
    payPlacement();
    // Without multi-placement one success ends the mode. Otherwise the marker stays and is made
    // ready again below.
    if (!buildingClass->hasFlag(game::map::BuildingClass::UseMultiPlacement)) {
        closeMode();
        return;
    }
    marker->refresh();
    if (markerKind == MarkerBuilding) {
        // Forests look different each time; a residence keeps the look drawn at the start.
        if (buildingClass->getId().rfind("forest_", 0) == 0) {
            variant = drawVariant(buildingClass->getId(), true);
        }
        marker->setup(buildingClass, variant);
    }
    // The map has just changed under the marker, so its spot has to be judged anew.
    marker->recomputePlaceable();
}

void MapBuildMode::onMarkerCancelled(PlacementMarker*)
{
    if (markerKind != MarkerNone) {
        closeMode();
    }
}

void MapBuildMode::onMarkerRefused(PlacementMarker*)
{
    playSound(RefusedSound, false);
    refreshRefusal();
}

void MapBuildMode::closeMode()
{
    // Closing can release the last outside reference; this one keeps the object until the call has
    // returned.
    RefPtr<MapBuildMode> hold(this);
    close();
}

void MapBuildMode::onControlModeChanged(int mode)
{
    controlMode = mode;
}

glimmerix::ui::PointerEventHandler::Result MapBuildMode::onPointerEnter(glimmerix::ui::PointerEvent&)
{
    return Taken;
}

// Only the desktop pointer leads the marker by hovering. It moves without snapping, and the map
// cursor is set to where the marker ended up, so both agree.
void MapBuildMode::onPointerHover(glimmerix::ui::PointerEvent& event)
{
    if (controlMode != vhui::VHControllerManager::ModeDesktop || !marker) {
        return;
    }
    moveMarkerTo(tileMapLayer->viewToLayer(event.location), false);
    if (MapSelector* selector = tileMapLayer->getMapSelector()) {
        selector->setPosition(marker->getPosition());
    }
    tileMapLayer->setPointer(event.location, true);
}

// With touch, dragging moves the marker and not the map. In the other input modes, or without a
// marker, the base class handles the drag.
glimmerix::ui::PointerEventHandler::Result MapBuildMode::onDragBegin(glimmerix::ui::PointerEvent& event)
{
    if (controlMode == vhui::VHControllerManager::ModeTouch && marker) {
        return marker->onDragBegin(event);
    }
    return HudViewUiState::onDragBegin(event);
}

void MapBuildMode::onDrag(glimmerix::ui::PointerEvent& event, const cocos2d::Vec2& delta)
{
    if (controlMode == vhui::VHControllerManager::ModeTouch && marker) {
        marker->onDrag(event, delta);
    }
}

void MapBuildMode::onDragEnd(glimmerix::ui::PointerEvent& event)
{
    if (controlMode == vhui::VHControllerManager::ModeTouch && marker) {
        marker->onDragEnd(event);
    }
}

// Touch needs two taps, one to move the marker and one on the marker itself to confirm. On the
// desktop a single click moves it there and confirms. In other input modes the click is taken
// without effect while there is a marker.
glimmerix::ui::PointerEventHandler::Result MapBuildMode::onClick(glimmerix::ui::PointerEvent& event)
{
    // confirmPlacement() may close the mode, and this method still has to return afterwards.
    RefPtr<MapBuildMode> hold(this);
    // A group's marker comes with its first member when the mode shows, on the frame after the one
    // that chose it; a busy machine may hand over a click before that frame, which places there.
    if (!marker && groupSelection) {
        groupSelection->setSelectedIndex(0);
    }
    if (!marker) {
        return HudViewUiState::onClick(event);
    }
    const cocos2d::Vec2 layerPoint = tileMapLayer->viewToLayer(event.location);
    if (controlMode == vhui::VHControllerManager::ModeTouch) {
        // Tested before any move, otherwise each tap would land on the marker and confirm at once.
        if (marker->hitTest(event.location)) {
            confirmPlacement();
        } else {
            moveMarkerTo(layerPoint, true);
        }
        return Taken;
    }
    if (controlMode == vhui::VHControllerManager::ModeDesktop) {
        moveMarkerTo(layerPoint, true);
        confirmPlacement();
        return Taken;
    }
    return Taken;
}

void MapBuildMode::onEnter()
{
    HudViewUiState::onEnter();
    // The marker also moves without the mode: the scrolling camera carries it, the gamepad's cursor
    // leads it, its delayed snap lands.
    schedule([this](float) { refreshRefusal(); }, kRefusalKey);
}

void MapBuildMode::onExit()
{
    unschedule(kRefusalKey);
    HudViewUiState::onExit();
}

// Only hidden, not closed: marker, costs and selection stay as they are until the view is
// uncovered.
void MapBuildMode::onCovered()
{
    setVisible(false);
}

void MapBuildMode::onUncovered()
{
    setVisible(true);
}

void MapBuildMode::onHide()
{
    HudViewUiState::onHide();
    // Takes back what startBuildingMarker() told the drawables about the class being placed. The
    // marker and the coverage stay until onHidden().
    for (game::map::MapObject* object : tileMapLayer->getTileMap()->getObjects()) {
        if (game::drawables::IDrawable* drawable = object->peekDrawable()) {
            drawable->matchesBuildingClass(nullptr);
        }
    }
    if (mapScene && mapScene->getActiveBuildMode() == this) {
        mapScene->setActiveBuildMode(nullptr);
    }
}

// The marker, the coverage and the highlight go when the view has disappeared. Clearing the name
// prevents the same highlight from being faded out twice.
void MapBuildMode::onHidden()
{
    HudViewUiState::onHidden();
    dropMarker();
    tileMapLayer->clearCoverage();
    if (!highlightName.empty() && tileMapLayer->getObjectsLayer()) {
        tileMapLayer->getObjectsLayer()->fadeOutHighlight(highlightName, HighlightFade);
        highlightName.clear();
    }
}

// The bar and the panel are measured because onLayout() reads their measured sizes, but they do
// not count towards the result. That is the size of the group strip, or zero without one.
cocos2d::Size MapBuildMode::computeSize(float maxWidth, float maxHeight)
{
    if (costsBar) {
        costsBar->measure(maxWidth, maxHeight);
    }
    if (refusalPanel) {
        refusalPanel->measure(maxWidth, maxHeight);
    }
    return groupPanel ? groupPanel->measure(maxWidth, maxHeight) : cocos2d::Size::ZERO;
}

void MapBuildMode::onLayout(const cocos2d::Rect& rect)
{
    if (groupPanel) {
        groupPanel->layout(rect);
    }
    float below = 0.0f;
    if (costsBar) {
        costsBar->layout(rect);
        // Until its container has been laid out the bar takes up no room, and the refusal text
        // sits right at the top edge.
        if (costsBar->isContainerLaidOut()) {
            below = costsBar->getMeasuredSize().height;
        }
    }
    if (refusalPanel) {
        // Centred at the top, under the costs when they show.
        const cocos2d::Size size = refusalPanel->getMeasuredSize();
        // The y axis points up, so the panel's lower edge is the top minus both heights. In a 1000
        // wide area with its top at 700, a bar of 60 and a panel of 200 by 40 give x 400 and y
        // 600.
        refusalPanel->layout(cocos2d::Rect(rect.getMidX() - size.width / 2.0f,
                                           rect.getMaxY() - below - size.height, size.width, size.height));
    }
}

} // namespace game::scenes::mapscene

/*
 * Offers one strip entry per coverage class and shows the chosen class's reach in two ways: as
 * coverage on the ground through the tile map layer, and as a highlight over the map objects.
 * initMode looks up the classes and creates the CoverageSet; onEntrySelected then refills that set
 * and hands a shared pointer to it to the highlight's filter. The filter may therefore outlive the
 * view, so the set listens to the map by itself. Its onErased callback points back at the view and
 * has to be cleared before the view goes.
 */
#include "scenes/mapscene/modes/BuildingCoverageViewMode.h"

#include "engine/2d/LayerColor.h"
#include "engine/gl/GLProgramState.h"
#include "framework/resources/ResourceManager.h"
#include "game/instance/GameInstance.h"
#include "game/world/Building.h"
#include "game/world/BuildingClass.h"
#include "game/world/BuildingsPerClassCache.h"
#include "game/world/TileMap.h"
#include "game/world/TypesList.h"
#include "scenes/mapscene/TileMapLayer.h"
#include "scenes/mapscene/render/MapObjectsLayer.h"
#include "ui/framework/FrameWidget.h"
#include "ui/framework/ImageWidget.h"
#include "ui/framework/LinearLayoutWidget.h"
#include "ui/framework/PropertyKeys.h"
#include "ui/framework/TextWidget.h"
#include "ui/framework/WidgetBuilder.h"
#include "ui/hud/selection/GroupSelectionWidget.h"
#include "ui/toolkit/TextStyles.h"

#include <new>

namespace dk = glimmerix::ui::declarative;

namespace game::scenes::mapscene {

// The order matters: it fixes the strip index of each class, the preference in defaultClass and
// its fallback, and the icon picked in coverageIcon. A new id needs an icon there and a larger
// array size here and in the header.
const char* const BuildingCoverageViewMode::ClassIds[3] = {"building_watchtower", "building_barracks",
                                                           "building_firewatch"};

namespace {

constexpr int kEmptyTextStyle = 2;
constexpr const char* kPlainSiteId = "construction_site";

} // namespace

// Registers its own address with the map, independently of the view's registration, which is why
// the set cannot be copied.
BuildingCoverageViewMode::CoverageSet::CoverageSet(game::map::TileMap* tileMap) : map(tileMap)
{
    if (map) {
        map->addListener(this);
    }
}

BuildingCoverageViewMode::CoverageSet::~CoverageSet()
{
    if (map) {
        map->removeListener(this);
    }
}

void BuildingCoverageViewMode::CoverageSet::onObjectRemoved(game::map::MapObject* object)
{
    // The cast pointer serves only as a lookup key. For an object that is not in the set erase
    // returns 0, and onErased is not called.
    if (buildings.erase(static_cast<game::map::Building*>(object)) != 0 && onErased) {
        onErased();
    }
}

BuildingCoverageViewMode::~BuildingCoverageViewMode()
{
    if (coverage) {
        // The highlight's filter can keep the set alive after the view, and onErased captures the
        // view by plain pointer. It is null here if initMode failed before creating the set.
        coverage->onErased = nullptr;
    }
}

BuildingCoverageViewMode* BuildingCoverageViewMode::create(MapScene* scene, TileMapLayer* layer,
                                                           const game::map::BuildingClass* buildingClass,
                                                           game::map::Building* building)
{
    auto* mode = new (std::nothrow) BuildingCoverageViewMode();
    if (!mode) {
        return nullptr;
    }
    // initMode comes first because fillSelection, called from build, reads coverageClasses. If
    // either step fails, the object is deleted directly, as it has not yet been handed to the
    // autorelease pool.
    if (!mode->initMode(scene, layer, buildingClass, building) || !mode->init()) {
        delete mode;
        return nullptr;
    }
    // The caller gets an autoreleased pointer and must retain it, or pass it to something that
    // does, to keep it.
    mode->autorelease();
    return mode;
}

bool BuildingCoverageViewMode::initMode(MapScene* scene, TileMapLayer* layer,
                                        const game::map::BuildingClass* buildingClass,
                                        game::map::Building* building)
{
    // onEntrySelected uses the tile map and the coverage set without checking them, so a view
    // without a map is refused here.
    if (!layer || !layer->getTileMap()) {
        return false;
    }
    setMap(scene, layer);
    game::GameInstance* game = layer->getTileMap()->getGame();
    game::TypesList* types = game ? game->getTypes() : nullptr;
    for (const char* id : ClassIds) {
        // An unknown id is stored as null rather than skipped, so that the indices stay in step
        // with ClassIds and the strip.
        coverageClasses.push_back(types ? types->findBuildingClass(id) : nullptr);
    }
    // The first entry is preselected when no class is given or the given one is not among the
    // coverage classes.
    selectedIndex = 0;
    for (std::size_t i = 0; i < coverageClasses.size(); ++i) {
        if (buildingClass && coverageClasses[i] == buildingClass) {
            selectedIndex = static_cast<int>(i);
        }
    }
    setId(WidgetId);
    givenBuilding = building;
    coverage = std::make_shared<CoverageSet>(layer->getTileMap());
    // While the view is up, the highlight is evaluated again without a building that left.
    coverage->onErased = [this] {
        if (tileMapLayer && tileMapLayer->getObjectsLayer()) {
            tileMapLayer->getObjectsLayer()->invalidateMasks();
        }
    };
    return true;
}

const game::map::BuildingClass* BuildingCoverageViewMode::defaultClass(game::map::TileMap* map)
{
    game::GameInstance* game = map ? map->getGame() : nullptr;
    game::TypesList* types = game ? game->getTypes() : nullptr;
    if (!types) {
        return nullptr;
    }
    for (const char* id : ClassIds) {
        game::map::BuildingClass* buildingClass = types->findBuildingClass(id);
        if (!buildingClass) {
            continue;
        }
        const std::set<game::map::Building*>& buildings =
            map->getBuildingsPerClass().getBuildings(buildingClass);
        if (!buildings.empty()) {
            // Returns the class the building itself reports, not the looked-up one. The set is not
            // empty here, so begin() may be dereferenced.
            return (*buildings.begin())->getBuildingClass();
        }
    }
    // May still be null if the types list does not know the first id.
    return types->findBuildingClass(ClassIds[0]);
}

std::string BuildingCoverageViewMode::coverageIcon(const game::map::BuildingClass* buildingClass)
{
    if (!buildingClass) {
        return {};
    }
    const std::string& id = buildingClass->getId();
    if (id == ClassIds[0]) {
        return "research_icon_guardtower_coverage.png";
    }
    if (id == ClassIds[1]) {
        return "research_icon_barracks_coverage.png";
    }
    if (id == ClassIds[2]) {
        return "research_icon_firetower_coverage.png";
    }
    return {};
}

cocos2d::LayerColor* BuildingCoverageViewMode::makeObjectHighlight(const cocos2d::Color4B& colour)
{
    cocos2d::LayerColor* overlay = cocos2d::LayerColor::create(colour);
    if (!overlay) {
        return nullptr;
    }
    // Blended over the frame in plain alpha, an opaque colour would paint the objects over.
    overlay->setBlendFunc(cocos2d::BlendFunc{GL_DST_COLOR, GL_ONE});
    if (cocos2d::GLProgramState* state =
            util::ResourceManager::getInstance()->getGLProgramState(HighlightShader, 0)) {
        overlay->setGLProgramState(state);
    }
    return overlay;
}

void BuildingCoverageViewMode::build()
{
    // The base build creates headerRow, which the text is added to below. It also calls
    // fillSelection, at which point emptyText is still null.
    BaseMapViewMode::build();
    dk::WidgetBuilder<glimmerix::ui::TextWidget> text(
        dk::text = std::string(EmptyText), dk::visibility = static_cast<int>(glimmerix::ui::Hidden),
        dk::horizontalAlignment = glimmerix::ui::AlignCentre);
    emptyText = text.widgetPtr();
    if (const vhui::TextStyles* styles = vhui::TextStyles::getInstance()) {
        emptyText->setFontStyle(styles->getStyle(kEmptyTextStyle));
    }
    headerRow->addChild(emptyText.get());
}

void BuildingCoverageViewMode::fillSelection()
{
    for (const game::map::BuildingClass* buildingClass : coverageClasses) {
        dk::WidgetBuilder<glimmerix::ui::ImageWidget> image(
            dk::image = coverageIcon(buildingClass), dk::horizontalAlignment = glimmerix::ui::AlignCentre,
            dk::verticalAlignment = glimmerix::ui::AlignCentre);
        dk::WidgetBuilder<glimmerix::ui::FrameWidget> frame(
            dk::innerBorder = glimmerix::ui::Borders{10, 10, 5, 5}, dk::content = image.widgetPtr());
        // A null class still gets an item, with an empty image name and id, because
        // onEntrySelected uses the item's index directly in coverageClasses.
        groupSelection->addItem(frame.widgetPtr(), buildingClass ? buildingClass->getId() : std::string());
    }
}

void BuildingCoverageViewMode::selectInitialEntry()
{
    if (groupSelection) {
        groupSelection->setSelectedIndex(selectedIndex);
    }
}

const std::set<game::map::Building*>& BuildingCoverageViewMode::getCoverageSet() const
{
    // Gives the returned reference something to refer to when there is no coverage set.
    static const std::set<game::map::Building*> none;
    return coverage ? coverage->buildings : none;
}

void BuildingCoverageViewMode::onEntrySelected(int index)
{
    if (index < 0 || index >= static_cast<int>(coverageClasses.size()) || !tileMapLayer) {
        return;
    }
    game::map::TileMap* map = tileMapLayer->getTileMap();
    game::GameInstance* game = map->getGame();
    selectedClass = coverageClasses[static_cast<std::size_t>(index)];
    if (!selectedClass) {
        return;
    }
    coverage->range = static_cast<int>(selectedClass->getInfluenceRange(game));
    // Copies the cached set, so that the sites inserted below and later erasures do not touch the
    // map's own cache.
    coverage->buildings = map->getBuildingsPerClass().getBuildings(selectedClass);
    for (game::map::Building* building : map->getBuildings()) {
        const game::map::BuildingClass* own = building->getBuildingClass();
        // A construction site carries the site class, not that of the building it will become, so
        // the per-class cache does not list it under the selected class. Its target class decides
        // instead.
        if (own && own->getId() == kPlainSiteId && TileMapLayer::getSiteTarget(building) == selectedClass) {
            coverage->buildings.insert(building);
        }
    }
    if (emptyText) {
        emptyText->setVisibility(coverage->buildings.empty() ? glimmerix::ui::Visible
                                                             : glimmerix::ui::Hidden);
    }
    tileMapLayer->clearCoverage();
    // Only a given building whose own class is the selected one is emphasised. Switching to
    // another entry drops the emphasis, and switching back restores it.
    game::map::Building* highlighted =
        givenBuilding && givenBuilding->getBuildingClass() == selectedClass ? givenBuilding : nullptr;
    const game::map::BuildingClass* wanted = selectedClass;
    const std::vector<game::map::Building*> shown =
        map->findBuildings([wanted](game::map::Building* building) {
            return TileMapLayer::countsForCoverage(building, wanted);
        });
    tileMapLayer->showCoverage(shown, highlighted);

    MapObjectsLayer* objects = tileMapLayer->getObjectsLayer();
    if (!objects) {
        return;
    }
    // The fade goes by name and the new highlight takes the same name, so the old one has to be
    // faded before the new one is added.
    objects->fadeOutHighlight(HighlightName, HighlightFade);
    cocos2d::LayerColor* overlay = makeObjectHighlight(TileMapLayer::getCoverageColour(game, false));
    // The filter captures the shared set instead of the view, and isCovered is static, so it can
    // still run while the highlight fades after the view has gone.
    std::shared_ptr<const CoverageSet> shared = coverage;
    objects->addHighlight(overlay, HighlightName,
                          [shared](game::map::MapObject* object) { return isCovered(*shared, object); });
}

bool BuildingCoverageViewMode::isCovered(const CoverageSet& set, const game::map::MapObject* object)
{
    if (!object) {
        return false;
    }
    // Rounds the position to the nearest tile: 4.4 becomes 4 and 4.5 becomes 5.
    const game::map::Coordinate tile(static_cast<int>(object->getX() + 0.5f),
                                     static_cast<int>(object->getY() + 0.5f));
    for (const game::map::Building* building : set.buildings) {
        if (building->isAreaInRadius(tile, object->getWidth(), object->getHeight(), set.range)) {
            return true;
        }
    }
    return false;
}

void BuildingCoverageViewMode::fadeOutHighlight()
{
    if (tileMapLayer && tileMapLayer->getObjectsLayer()) {
        tileMapLayer->getObjectsLayer()->fadeOutHighlight(HighlightName, HighlightFade);
    }
}

void BuildingCoverageViewMode::onHidden()
{
    // Only starts the fade; the filter keeps its own reference to the set. The callback is cleared
    // next, so a building removed during the fade no longer reaches the view.
    fadeOutHighlight();
    if (coverage) {
        coverage->onErased = nullptr;
    }
    if (tileMapLayer) {
        tileMapLayer->clearCoverage();
    }
    BaseMapViewMode::onHidden();
}

glimmerix::ui::Command::Result BuildingCoverageViewMode::handleCommand(const std::string& command,
                                                                       glimmerix::ui::Event& event)
{
    if (command == CoverageCommand) {
        close();
        return glimmerix::ui::Command::HandledNoRepeat;
    }
    return glimmerix::ui::Command::NotHandled;
}

void BuildingCoverageViewMode::onObjectRemoved(game::map::MapObject* object)
{
    // onEntrySelected dereferences givenBuilding, so the pointer must be dropped once the building
    // leaves the map. This arrives through the registration made in the base class's onPushed.
    if (object == givenBuilding) {
        givenBuilding = nullptr;
    }
    // The coverage set drops the building itself (it follows the map also while the highlight
    // fades out after the view has gone).
}

} // namespace game::scenes::mapscene

/*
 * Shows the people of one building as a strip of portraits and keeps camera, outline and arrow on
 * the chosen one. fillSelection() gathers the units, onEntrySelected() subscribes to one of them,
 * and from then on its state changes run through canChangeState() into updateTarget(), which
 * decides between the unit and the building around it. pointAt() is where that decision reaches
 * the arrow and the map. Units and buildings are plain pointers, so stopFollowing() has to run
 * before they go; hiding, release and destruction all lead there.
 */
#include "scenes/mapscene/modes/FollowMode.h"

#include "game/world/Building.h"
#include "game/world/BuildingClass.h"
#include "game/world/Tile.h"
#include "game/world/TileMap.h"
#include "game/world/UnitController.h"
#include "scenes/mapscene/TileMapLayer.h"
#include "scenes/mapscene/modes/BuildingQuestions.h"
#include "ui/framework/FrameWidget.h"
#include "ui/framework/ImageWidget.h"
#include "ui/framework/PropertyKeys.h"
#include "ui/framework/StackLayoutWidget.h"
#include "ui/framework/WidgetBuilder.h"
#include "ui/hud/TooltipControllerMapObjectWidget.h"
#include "ui/hud/notifications/UiNames.h"
#include "ui/hud/selection/GroupSelectionWidget.h"
#include "ui/toolkit/MakeWidget.h"
#include "ui/toolkit/MapMarkerWidget.h"
#include "ui/toolkit/UnitPortraitWidget.h"

#include <algorithm>
#include <new>

namespace dk = glimmerix::ui::declarative;

namespace game::scenes::mapscene {

// Matched against both the id and the base id of the class, so a variant with its own id still
// counts as a residence.
const char* const FollowMode::ResidenceClasses[2] = {"building_residence_00", "building_residence_01"};

// The building is stored before init(), so that it is there by the time fillSelection() asks for
// it. The result is autoreleased; on a failed init() the mode is deleted and null returned.
FollowMode* FollowMode::create(MapScene* scene, TileMapLayer* layer, game::map::Building* building)
{
    if (!layer || !building) {
        return nullptr;
    }
    auto* mode = new (std::nothrow) FollowMode();
    if (!mode) {
        return nullptr;
    }
    mode->setMap(scene, layer);
    mode->followedBuilding = building;
    if (!mode->init()) {
        delete mode;
        return nullptr;
    }
    mode->setId(WidgetId);
    mode->autorelease();
    return mode;
}

FollowMode::~FollowMode()
{
    stopFollowing();
}

void FollowMode::build()
{
    BaseMapViewMode::build();
    // Holds the arrow's tooltip. Without it pointAt() still moves the camera and the outline, but
    // no arrow is shown.
    tooltipContainer = vhui::makeWidget<glimmerix::ui::TooltipContainerWidget>();
    if (tooltipContainer) {
        extraContent->addChild(tooltipContainer.get());
    }
}

// The order of units fixes the order of the strip: the entry with key "2" is units[2], which is
// how onEntrySelected() finds its person.
void FollowMode::fillSelection()
{
    units.clear();
    if (!followedBuilding) {
        return;
    }
    const game::map::BuildingClass* type = followedBuilding->getBuildingClass();
    const bool residence =
        type && std::any_of(std::begin(ResidenceClasses), std::end(ResidenceClasses), [type](const char* id) {
            return type->getId() == id || type->getBaseId() == id;
        });
    game::map::TileMap* map = followedBuilding->getMap();
    // Residents are found by comparing each unit's home with the building, since they are not its
    // workers. A residence without a map falls back to the worker list.
    if (residence && map) {
        for (game::map::Unit* unit : map->getUnits()) {
            if (unit->getHome() == followedBuilding) {
                units.push_back(unit);
            }
        }
    } else {
        units = followedBuilding->getWorkers();
    }
    for (std::size_t i = 0; i < units.size(); ++i) {
        game::map::Unit* unit = units[i];
        dk::WidgetBuilder<glimmerix::ui::ImageWidget> slot(
            dk::image = std::string(SlotImage), dk::horizontalAlignment = glimmerix::ui::AlignCentre,
            dk::verticalAlignment = glimmerix::ui::AlignCentre);
        glimmerix::ui::RefPtr<vhui::UnitPortraitWidget> portrait =
            vhui::makeWidget<vhui::UnitPortraitWidget>();
        dk::WidgetBuilder<glimmerix::ui::StackLayoutWidget> inner;
        inner.widgetPtr()->addChild(slot.widgetPtr());
        if (portrait) {
            portrait->setHorizontalAlignment(glimmerix::ui::AlignCentre);
            portrait->setVerticalAlignment(glimmerix::ui::AlignCentre);
            portrait->setUnit(unit);
            inner.widgetPtr()->addChild(portrait.get());
        }
        dk::WidgetBuilder<glimmerix::ui::FrameWidget> frame(
            dk::innerBorder = glimmerix::ui::Borders{10, 10, 5, 5}, dk::content = inner.widgetPtr());
        dk::WidgetBuilder<glimmerix::ui::StackLayoutWidget> entry;
        entry.widgetPtr()->addChild(frame.widgetPtr());
        game::map::UnitController* controller = unit ? unit->getController() : nullptr;
        // Only a unit whose controller can work gets the small job icon in the corner; the others,
        // and units without a controller, show the bare portrait.
        if (controller && controller->canWork()) {
            const std::string icon = vhui::getUnitClassSmallIconName(unit->getJob());
            dk::WidgetBuilder<glimmerix::ui::ImageWidget> job(dk::image = icon);
            dk::WidgetBuilder<glimmerix::ui::FrameWidget> jobFrame(
                dk::innerBorder = glimmerix::ui::Borders{0, 4, 0, 5}, dk::content = job.widgetPtr(),
                dk::horizontalAlignment = glimmerix::ui::AlignRight,
                dk::verticalAlignment = glimmerix::ui::AlignBottom);
            entry.widgetPtr()->addChild(jobFrame.widgetPtr());
        }
        groupSelection->addItem(entry.widgetPtr(), std::to_string(i));
    }
}

void FollowMode::onEntrySelected(int index)
{
    // The old unit is released before the index is checked, so at most one unit has this listener,
    // and an invalid index leaves nobody followed.
    if (followedUnit) {
        followedUnit->removeListener(this);
        followedUnit = nullptr;
    }
    if (index < 0 || index >= static_cast<int>(units.size())) {
        return;
    }
    followedUnit = units[static_cast<std::size_t>(index)];
    if (!followedUnit) {
        return;
    }
    followedUnit->addListener(this);
    // The same state twice means no transition: updateTarget() then picks the target from where
    // the unit is now, so someone chosen while already indoors is shown by his building.
    updateTarget(followedUnit->getState(), followedUnit->getState());
}

// The building on the tile under the object, or null when the object has no map or there is no
// tile or building there. The object itself must not be null.
game::map::Building* FollowMode::buildingAt(const game::map::MapObject* object) const
{
    game::map::TileMap* map = object->getMap();
    const game::map::Tile* tile =
        map ? map->getTile(questions::tileX(object), questions::tileY(object)) : nullptr;
    return tile ? tile->building : nullptr;
}

// For a unit on a building's tile, 5 to 5 points at the building, 0 to 5 moves from unit to
// building, and 5 to 0 moves back to the unit. A change from 5 to 9 stays inside and leaves the
// target alone.
void FollowMode::updateTarget(int oldState, int newState)
{
    if (!followedUnit) {
        return;
    }
    game::map::Building* here = buildingAt(followedUnit);
    // The unit has left the tiles of the building it was on. This catches the case where both
    // states count as inside, for which the branches below would not move the target.
    if (!here && buildingUnderUnit) {
        pointAt(followedUnit);
    }
    buildingUnderUnit = here;
    if (oldState == newState) {
        pointAt(here && isInsideState(newState) ? static_cast<game::map::MapObject*>(here)
                                                : static_cast<game::map::MapObject*>(followedUnit));
    } else if (isInsideState(oldState) && !isInsideState(newState)) {
        pointAt(followedUnit);
    } else if (!isInsideState(oldState) && isInsideState(newState) && buildingUnderUnit) {
        // Without a building under the unit there is nothing to point at instead, so the target
        // stays on the unit.
        pointAt(buildingUnderUnit);
    }
}

// The first call builds the arrow with its tooltip; later calls only give the existing anchor a
// new target. The map follows in either case.
void FollowMode::pointAt(game::map::MapObject* object)
{
    if (arrowAnchor) {
        arrowAnchor->setTarget(object);
    } else {
        arrowAnchor = vhui::makeWidget<game::widgets::TooltipControllerMapObjectWidget>();
        auto* tooltip = vhui::makeWidget<glimmerix::ui::TooltipWidget>();
        if (arrowAnchor && tooltip) {
            arrowAnchor->setTarget(object);
            // The sides are a bit mask, so shifting 1 by the side's number allows that one side.
            arrowAnchor->setAllowedSides(1u << game::widgets::TooltipControllerMapObjectWidget::MarkerSide);
            dk::WidgetBuilder<glimmerix::ui::ImageWidget> arrow(dk::image = std::string(ArrowImage));
            dk::WidgetBuilder<glimmerix::ui::FrameWidget> frame(
                dk::margins = glimmerix::ui::Borders{0, 0, 0, 5}, dk::content = arrow.widgetPtr());
            tooltip->setContent(vhui::MapMarkerCostumWidget::create(frame.widgetPtr()));
            tooltip->setController(arrowAnchor.get());
            if (tooltipContainer) {
                tooltipContainer->showTooltip(tooltip);
            }
        }
    }
    questions::showOnMap(tileMapLayer, object, false);
}

game::map::MapObject* FollowMode::getArrowTarget() const
{
    return arrowAnchor ? arrowAnchor->getTarget() : nullptr;
}

void FollowMode::onShown()
{
    if (groupSelection) {
        groupSelection->updateFocus();
    }
    selectInitialEntry();
    if (groupSelection) {
        groupSelection->updateFocus();
    }
}

// Uses the states passed in for the decision, not the unit's own getState(), because the change is
// still being asked about. Other units are ignored, and the answer is yes for all.
bool FollowMode::canChangeState(game::map::Unit* unit, int oldState, int newState)
{
    if (unit == followedUnit) {
        updateTarget(oldState, newState);
    }
    return true;
}

void FollowMode::onObjectReleased(game::map::MapObject* object)
{
    if (!object) {
        return;
    }
    if (object == followedBuilding ||
        std::any_of(units.begin(), units.end(), [object](game::map::Unit* unit) {
            // The cast brings the unit to the same base type as the released object, so that the
            // two addresses can be compared.
            return static_cast<game::map::MapObject*>(unit) == object;
        })) {
        // The released object is still valid here: let go of it before the view closes.
        stopFollowing();
        close();
    }
}

// Can be called again at any time: the unit is unsubscribed only while one is set, and the rest is
// simply cleared. Dropping the anchor makes the next pointAt() build a fresh arrow.
void FollowMode::stopFollowing()
{
    if (followedUnit) {
        followedUnit->removeListener(this);
        followedUnit = nullptr;
    }
    if (tileMapLayer) {
        tileMapLayer->setFollowedObject(nullptr);
    }
    if (tooltipContainer) {
        tooltipContainer->hideAllTooltips();
    }
    arrowAnchor = nullptr;
    buildingUnderUnit = nullptr;
}

void FollowMode::onHide()
{
    // Closing stops following at once: the unit may leave the map before the view has faded.
    stopFollowing();
    // With the list and the building gone, a release that arrives during the fade matches nothing
    // and does not close the view a second time.
    units.clear();
    followedBuilding = nullptr;
    BaseMapViewMode::onHide();
}

void FollowMode::onHidden()
{
    stopFollowing();
    BaseMapViewMode::onHidden();
}

} // namespace game::scenes::mapscene

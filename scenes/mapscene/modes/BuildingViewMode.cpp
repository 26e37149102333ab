/*
 * Steps through a list of buildings and keeps the map, the header strip and the offered actions on
 * the one chosen. create() fills the list and listens to its buildings, fillSelection() makes a
 * holder for each, and onEntrySelected() moves the selection, shows it on the map and refreshes
 * the actions. The mode owns neither the buildings nor their lifetime: it holds plain pointers, so
 * a removal, demolition or release closes it, and leaveBuildings() then drops those pointers.
 * Methods that still need the selected building after close() must copy it first.
 */
#include "scenes/mapscene/modes/BuildingViewMode.h"

#include "game/world/BuildingClass.h"
#include "game/world/TileMap.h"
#include "scenes/mapscene/MapScene.h"
#include "scenes/mapscene/TileMapLayer.h"
#include "scenes/mapscene/modes/BuildingCoverageViewMode.h"
#include "scenes/mapscene/modes/BuildingQuestions.h"
#include "ui/buildmenu/BuildMenu.h"
#include "ui/buildmenu/BuildingContextInfoWidget.h"
#include "ui/buildmenu/BuildingQuestions.h"
#include "ui/framework/StackLayoutWidget.h"
#include "ui/framework/UiStack.h"
#include "ui/hud/VarnholtGameUi.h"
#include "ui/hud/selection/GroupSelectionWidget.h"
#include "ui/toolkit/MakeWidget.h"
#include "ui/toolkit/dialogs/MessageBoxWidget.h"
#include "ui/toolkit/dialogs/QuestionPopupWidget.h"
#include "ui/window/WindowBaseWidget.h"

#include <algorithm>
#include <new>

namespace game::scenes::mapscene {

BuildingViewMode::BuildingViewMode()
{
    glimmerix::ui::UiManager::getInstance()->addListener(this);
    // Not independent: closing the view closes its drop-down and questions above it.
    setStateFlags(0);
}

// The listener registration ends here, in step with the constructor. leaveBuildings() covers a
// mode that is destroyed without having been hidden, such as one whose init() failed in create();
// after a normal hide it finds an empty list.
BuildingViewMode::~BuildingViewMode()
{
    glimmerix::ui::UiManager::getInstance()->removeListener(this);
    leaveBuildings();
}

// Null entries of the list are dropped, so the rest of the class can use its stored buildings
// without checking them. The returned mode is autoreleased: a caller that wants to keep it must
// retain it or push it on a stack.
BuildingViewMode* BuildingViewMode::create(MapScene* scene, TileMapLayer* layer,
                                           const std::vector<game::map::Building*>& list)
{
    if (!layer) {
        return nullptr;
    }
    auto* mode = new (std::nothrow) BuildingViewMode();
    if (!mode) {
        return nullptr;
    }
    mode->setMap(scene, layer);
    for (game::map::Building* building : list) {
        if (building) {
            mode->buildings.push_back(building);
            building->addListener(mode);
        }
    }
    if (!mode->init()) {
        // The buildings already have this mode as a listener; the destructor takes it off them
        // again.
        delete mode;
        return nullptr;
    }
    mode->setId(WidgetId);
    mode->autorelease();
    return mode;
}

// The result is empty when the building is null or has no map or class. The building itself is
// part of the result if the map lists it.
std::vector<game::map::Building*> BuildingViewMode::buildingsOfKind(game::map::Building* building)
{
    std::vector<game::map::Building*> out;
    game::map::TileMap* map = building ? building->getMap() : nullptr;
    const game::map::BuildingClass* type = building ? building->getBuildingClass() : nullptr;
    if (!map || !type) {
        return out;
    }
    const std::string base = type->getBaseId();
    for (game::map::Building* other : map->getBuildings()) {
        const game::map::BuildingClass* otherType = other->getBuildingClass();
        // The same class matches at once; a different class matches when its base id is equal, so
        // variants of one kind end up in one list.
        if (otherType && (otherType == type || otherType->getBaseId() == base)) {
            out.push_back(other);
        }
    }
    return out;
}

// Can run more than once: onHide() calls it and so does the destructor, and the second run finds
// no buildings to unsubscribe from. The headers stay in items, stopped, until the mode itself
// goes.
void BuildingViewMode::leaveBuildings()
{
    for (game::map::Building* building : buildings) {
        building->removeListener(this);
    }
    // The live headers read their buildings every frame: they stop before the buildings may go.
    for (const auto& item : items) {
        if (item) {
            item->endLiveUpdate();
        }
    }
    buildings.clear();
    selectedBuilding = nullptr;
    selectedItem = nullptr;
}

void BuildingViewMode::build()
{
    BaseMapViewMode::build();
    contextMenuAction = glimmerix::ui::Action(glimmerix::ui::Command::Action);
    contextMenuAction.setText(ContextMenuText);
    contextMenuAction.setHandler([this] { openContextMenu(); });
    dropdownAction = glimmerix::ui::Action(DropdownCommand);
    dropdownAction.setText(DropdownText);
    dropdownAction.setHandler([this] { openActionDropdown(); });
    // Only the drop-down is offered for the whole life of the view. The context menu action is
    // prepared above but added by onEntrySelected(), since it depends on the class of the chosen
    // building.
    addAction(dropdownAction);
    groupSelection->setBrowseMode();
}

void BuildingViewMode::fillSelection()
{
    // One holder per building; a building's header is made when its entry is first shown (only
    // the first at once), so that a long list opens quickly and only the headers seen update.
    items.assign(buildings.size(), nullptr);
    holders.clear();
    for (std::size_t i = 0; i < buildings.size(); ++i) {
        glimmerix::ui::RefPtr<glimmerix::ui::StackLayoutWidget> holder(
            vhui::makeWidget<glimmerix::ui::StackLayoutWidget>());
        if (!holder) {
            continue;
        }
        holder->setHorizontalAlignment(glimmerix::ui::AlignFill);
        holders.push_back(holder);
        // The key is the building's position in the list, so entry, holder, header and building
        // share one index.
        groupSelection->addItem(holder.get(), std::to_string(i));
    }
    itemAt(0);
}

// Returns null for an index outside the list, which also covers an empty list. Otherwise the
// header is made once, put into its holder and handed out again on later calls; items keeps the
// reference, callers get a plain pointer.
vhui::BuildingContextInfoWidget* BuildingViewMode::itemAt(std::size_t index)
{
    if (index >= items.size() || index >= holders.size()) {
        return nullptr;
    }
    if (!items[index]) {
        items[index] = vhui::BuildingContextInfoWidget::create(mapScene, buildings[index], true);
        if (items[index]) {
            holders[index]->addChild(items[index].get());
        }
    }
    return items[index].get();
}

void BuildingViewMode::onEntrySelected(int index)
{
    if (index < 0 || index >= static_cast<int>(buildings.size()) || index >= static_cast<int>(items.size())) {
        return;
    }
    // The building is taken first and the header second; if no header could be made, the map and
    // the actions stay as they were.
    selectedBuilding = buildings[static_cast<std::size_t>(index)];
    selectedItem = itemAt(static_cast<std::size_t>(index));
    if (!selectedBuilding || !selectedItem) {
        return;
    }
    questions::showOnMap(tileMapLayer, selectedBuilding, true);
    // Removed before it may be added again, so that stepping between two buildings that both have
    // a context menu does not leave the action in twice.
    removeAction(contextMenuAction);
    const game::map::BuildingClass* type = selectedBuilding->getBuildingClass();
    if (type && type->hasFlag(game::map::BuildingClass::UserContextMenu)) {
        addAction(contextMenuAction);
    }
    setEntries();
}

// Expects a selected building and header; onEntrySelected() has checked both. The set is emptied
// first, so an action the previous state allowed does not linger when the building no longer
// qualifies.
void BuildingViewMode::setEntries()
{
    vhui::BuildingActionSet& actions = selectedItem->getActions();
    actions = vhui::BuildingActionSet();
    game::map::Building* building = selectedBuilding;
    const game::map::BuildingClass* type = building->getBuildingClass();
    if (questions::canBeRepaired(building)) {
        actions.repair = [this] { askRepair(); };
        actions.repairEnabled = true;
    }
    if (questions::canBeDemolished(building)) {
        actions.demolish = [this] { askDemolish(); };
        actions.demolishEnabled = true;
    }
    if (type && type->getInfluenceRange(building) != 0) {
        actions.coverage = [this] { showCoverage(); };
        actions.coverageEnabled = true;
    }
    // A class without worker places gets no entry at all. With places but nobody employed, the
    // entry gets an empty handler and is disabled: a maximum of 3 and no workers shows it greyed,
    // one worker makes it usable.
    if (type && type->getMaxWorkers() >= 1) {
        if (!building->getWorkers().empty()) {
            actions.workers = [this] { followWorkers(); };
            actions.workersEnabled = true;
        } else {
            actions.workers = [] {};
            actions.workersEnabled = false;
        }
    }
}

void BuildingViewMode::openContextMenu()
{
    glimmerix::ui::UiStack* stack = mapScene ? mapScene->getUiStack() : nullptr;
    if (!stack || !selectedBuilding) {
        return;
    }
    if (vhui::window::WindowBaseWidget* window =
            vhui::window::createContextMenu(selectedBuilding, mapScene)) {
        stack->push(window);
    }
}

void BuildingViewMode::openActionDropdown()
{
    if (selectedBuilding && selectedItem) {
        selectedItem->openActionDropdown();
    }
}

void BuildingViewMode::askRepair()
{
    glimmerix::ui::UiStack* stack = mapScene ? mapScene->getUiStack() : nullptr;
    if (!stack || !selectedBuilding) {
        return;
    }
    // Both sides are the missing durability, so this holds when the building's durability lies
    // above FullDurability. Then there is nothing to repair, and a message takes the place of the
    // question.
    if (1.0f - selectedBuilding->getDurability() < 1.0f - questions::FullDurability) {
        if (vhui::MessageBoxWidget* box = vhui::MessageBoxWidget::create()) {
            box->setText(questions::NoRepairsText);
            stack->push(box);
        }
        return;
    }
    // The callback holds a reference, so the mode outlives the open question even if the view is
    // closed in the meantime.
    glimmerix::ui::RefPtr<BuildingViewMode> self(this);
    questions::askRepair(mapScene, selectedBuilding, [self] { self->close(); });
}

// Repairs without asking. The view closes even when nothing was selected.
void BuildingViewMode::repairSelected()
{
    if (mapScene && selectedBuilding) {
        questions::repairNow(selectedBuilding);
    }
    close();
}

void BuildingViewMode::askDemolish()
{
    glimmerix::ui::UiStack* stack = mapScene ? mapScene->getUiStack() : nullptr;
    if (!stack || !selectedBuilding) {
        return;
    }
    // The context menu's question, here bound to the building: yes demolishes the selected
    // building, then the mode closes.
    glimmerix::ui::RefPtr<BuildingViewMode> self(this);
    // The building is read from the mode when asked for, not captured: once the view has let go of
    // its buildings, the function returns null instead of a stale pointer.
    vhui::buildingquestions::askDemolish(
        stack, mapScene->getGameInstance(), selectedBuilding, true, [self] { return self->selectedBuilding; },
        [self] { self->close(); });
}

void BuildingViewMode::demolishSelected()
{
    // Demolishing can call back into onDemolished(), which closes the mode, and close() follows
    // here as well. The reference keeps the object alive through both.
    glimmerix::ui::RefPtr<BuildingViewMode> hold(this);
    if (game::map::Building* building = selectedBuilding) {
        building->demolish(questions::DemolishCause);
    }
    close();
}

// Replaces this view by the coverage view of the building. Building, layer, scene and stack are
// copied before close(), because closing runs leaveBuildings() and clears the selection.
void BuildingViewMode::showCoverage()
{
    game::map::Building* building = selectedBuilding;
    glimmerix::ui::UiStack* stack = mapScene ? mapScene->getUiStack() : nullptr;
    if (!building || !stack || !tileMapLayer) {
        return;
    }
    glimmerix::ui::RefPtr<BuildingViewMode> hold(this);
    glimmerix::ui::RefPtr<glimmerix::ui::UiStack> keep(stack);
    TileMapLayer* layer = tileMapLayer;
    MapScene* scene = mapScene;
    close();
    BuildingCoverageViewMode* view =
        BuildingCoverageViewMode::create(scene, layer, building->getBuildingClass(), building);
    // The stack is emptied even if no coverage view could be made; the player is then back on the
    // plain map.
    stack->removeAll();
    if (view) {
        stack->push(view);
    }
}

void BuildingViewMode::followWorkers()
{
    game::map::Building* building = selectedBuilding;
    MapScene* scene = mapScene;
    glimmerix::ui::RefPtr<BuildingViewMode> hold(this);
    // Closing clears selectedBuilding, so the local copy is what goes to the follow view.
    close();
    if (VarnholtGameUi* ui = scene ? scene->getGameUi() : nullptr) {
        ui->pushFollowMode(building);
    }
}

void BuildingViewMode::onCovered()
{
    if (selectionPanel) {
        selectionPanel->setVisibility(glimmerix::ui::Hidden);
    }
}

void BuildingViewMode::onUncovered()
{
    BaseMapViewMode::onUncovered();
    if (selectionPanel) {
        selectionPanel->setVisibility(glimmerix::ui::Visible);
    }
    // The list is empty once the mode has let go of its buildings. Coming back into view then has
    // nothing to show.
    if (buildings.empty()) {
        close();
    }
}

// Listens to closing views in general, so the id picks out the action drop-down. The focus returns
// to the strip, where the player can go on stepping.
void BuildingViewMode::onViewClosed(const std::string& id, glimmerix::ui::UiView*)
{
    if (id == DropdownViewId && groupSelection) {
        groupSelection->updateFocus();
    }
}

void BuildingViewMode::onRemovedFromMap()
{
    close();
}

void BuildingViewMode::onDemolished()
{
    close();
}

// Compares addresses only and does not read the object, so it works for objects of kinds this view
// does not list.
void BuildingViewMode::onObjectReleased(game::map::MapObject* object)
{
    if (std::find(buildings.begin(), buildings.end(), object) != buildings.end()) {
        close();
    }
}

void BuildingViewMode::onHide()
{
    // Closing lets go of the buildings at once: they may leave the map before the view has faded.
    leaveBuildings();
    if (tileMapLayer) {
        tileMapLayer->setFollowedObject(nullptr);
    }
    BaseMapViewMode::onHide();
}

void BuildingViewMode::onHidden()
{
    // Cleared in onHide() already; a second null changes nothing, and the camera is certain to be
    // free when the view is gone.
    if (tileMapLayer) {
        tileMapLayer->setFollowedObject(nullptr);
    }
    BaseMapViewMode::onHidden();
}

} // namespace game::scenes::mapscene

/*
 * Ties a context-menu page to one building and the shared header, and carries out the actions
 * offered there. setup() stores both and starts listening; build() lays out the page and installs
 * the callbacks, so it needs setup() first. A callback made by bind() reaches the page through a
 * weak handle, and the operation it runs checks the building again, because either may be gone by
 * then. Operations that close the window first copy what they still need into locals.
 */
#include "ui/buildmenu/BuildingContextMenuBasePage.h"

#include "content/buildings/ResidenceBase.h"
#include "game/world/BuildingClass.h"
#include "game/world/TileMap.h"
#include "ui/buildmenu/BuildingContextInfoWidget.h"
#include "ui/buildmenu/BuildingQuestions.h"
#include "ui/framework/UiStack.h"
#include "ui/toolkit/MakeWidget.h"
#include "ui/window/IHudRoot.h"
#include "ui/window/MapSceneView.h"
#include "ui/window/WindowBaseWidget.h"

namespace vhui {

using namespace glimmerix::ui;

// The shared cell holds the page's address without counting as a reference to it, so callbacks
// that watch the cell do not keep the page alive.
BuildingContextMenuBasePage::BuildingContextMenuBasePage()
    : self(std::make_shared<BuildingContextMenuBasePage*>(this))
{
}

// The cell is cleared first, so that a callback run during the rest of the teardown finds no page.
// The listener must go as well, or the building would notify a destroyed page.
BuildingContextMenuBasePage::~BuildingContextMenuBasePage()
{
    *self = nullptr;
    forgetBuilding();
    bottomFrame = nullptr;
    contentList = nullptr;
    scrollLayer = nullptr;
    header = nullptr;
    dropdownAction = Action();
}

// The building may be null. An earlier building is not unsubscribed here, so call this once per
// page.
void BuildingContextMenuBasePage::setup(const window::Tab& tab, const window::PageContext& context,
                                        game::map::Building* value, BuildingContextInfoWidget* newHeader)
{
    setPageContext(tab, context);
    if (value) {
        value->addListener(this);
    }
    building = value;
    header = newHeader;
}

// Removal, demolition and the destructor all come through here; clearing the pointer makes a later
// call do nothing, so the listener is removed just once.
void BuildingContextMenuBasePage::forgetBuilding()
{
    if (building) {
        building->removeListener(this);
        building = nullptr;
    }
}

void BuildingContextMenuBasePage::build()
{
    PageContentWidget::build();
    contentList = makeWidget<LinearLayoutWidget>();
    bottomFrame = makeWidget<FrameWidget>();
    bottomFrame->setHorizontalAlignment(AlignFill);
    scrollLayer = makeWidget<UiScrollLayerWidget>();
    scrollLayer->setHorizontalAlignment(AlignFill);
    scrollLayer->setContent(contentList.get());
    auto* border = makeWidget<BorderLayoutWidget>();
    border->setHorizontalAlignment(AlignFill);
    border->setVerticalAlignment(AlignFill);
    border->setCenter(scrollLayer.get());
    border->setBottom(bottomFrame.get());
    getContentBody()->setContent(border);
    scrollLayer->setFocusable(true);
    scrollLayer->setFocusContainer(true);

    // An install whose condition fails leaves the header's entry as it was.
    installRepairAction();
    installDemolishAction();
    installCoverageAction();
    installWorkersAction();
    installBuildingsAction();

    dropdownAction = Action(DropdownActionId);
    dropdownAction.setText(DropdownActionText);
    // The handler holds the header and not the page, so it neither depends on the page nor keeps
    // it alive.
    RefPtr<BuildingContextInfoWidget> shared = header;
    dropdownAction.setHandler([shared]() {
        if (shared) {
            shared->openActionDropdown();
        }
    });
    addAction(dropdownAction);
}

std::function<void()> BuildingContextMenuBasePage::bind(PageOperation operation)
{
    std::weak_ptr<BuildingContextMenuBasePage*> page = self;
    return [page, operation]() {
        std::shared_ptr<BuildingContextMenuBasePage*> alive = page.lock();
        // The lock fails once the cell itself is gone; a cell holding null means that the page's
        // destructor has started.
        if (!alive || !*alive) {
            return;
        }
        // The operation may close the window that owns the page: the page stays until it returns.
        RefPtr<BuildingContextMenuBasePage> hold(*alive);
        ((*hold).*operation)();
    };
}

void BuildingContextMenuBasePage::installRepairAction()
{
    if (!header || !building) {
        return;
    }
    if (!buildingquestions::canBeRepaired(building)) {
        return;
    }
    header->setRepairAction(bind(&BuildingContextMenuBasePage::askRepair), true);
}

void BuildingContextMenuBasePage::installDemolishAction()
{
    if (header && buildingquestions::canBeDemolished(building)) {
        header->setDemolishAction(bind(&BuildingContextMenuBasePage::askDemolish), true);
    }
}

void BuildingContextMenuBasePage::installCoverageAction()
{
    if (header && building && building->getBuildingClass() &&
        building->getBuildingClass()->getInfluenceRange(building) != 0) {
        header->setCoverageAction(bind(&BuildingContextMenuBasePage::showCoverage), true);
    }
}

// Offers the entry for classes with worker places and for residences even when their maximum is 0.
// With no workers present, a do-nothing callback is stored as disabled; simply returning would
// leave the enabled one from when there were workers.
void BuildingContextMenuBasePage::installWorkersAction()
{
    if (!header || !building || !building->getBuildingClass()) {
        return;
    }
    const game::map::BuildingClass* buildingClass = building->getBuildingClass();
    if (buildingClass->getMaxWorkers() <= 0 && !dynamic_cast<const varnholt::ResidenceBase*>(buildingClass)) {
        return;
    }
    if (building->getWorkers().empty()) {
        header->setWorkersAction([]() {}, false);
    } else {
        header->setWorkersAction(bind(&BuildingContextMenuBasePage::showWorkers), true);
    }
}

void BuildingContextMenuBasePage::installBuildingsAction()
{
    if (header) {
        header->setBuildingsAction(bind(&BuildingContextMenuBasePage::showBuildingsOfKind), true);
    }
}

void BuildingContextMenuBasePage::onRemovedFromMap()
{
    forgetBuilding();
}

void BuildingContextMenuBasePage::onDemolished()
{
    forgetBuilding();
}

void BuildingContextMenuBasePage::onWorkerAdded()
{
    installWorkersAction();
}

void BuildingContextMenuBasePage::onWorkerRemoved()
{
    installWorkersAction();
}

void BuildingContextMenuBasePage::closeWindow()
{
    if (window::WindowBaseWidget* window = getPageContext().window) {
        window->close();
    }
}

void BuildingContextMenuBasePage::askRepair()
{
    window::WindowBaseWidget* window = getPageContext().window;
    if (!building || !window || !window->getStack()) {
        return;
    }
    // The answer may come after the building or the page has gone, so the question gets a lookup
    // instead of relying on the pointer: it yields null once the page is destroyed or has
    // forgotten its building.
    std::weak_ptr<BuildingContextMenuBasePage*> page = self;
    auto current = [page]() -> game::map::Building* {
        std::shared_ptr<BuildingContextMenuBasePage*> alive = page.lock();
        return alive && *alive ? (*alive)->building : nullptr;
    };
    // Keeps the window alive for as long as the callback exists, whatever happens to the page.
    RefPtr<window::WindowBaseWidget> heldWindow(window);
    buildingquestions::askRepair(window->getStack(), getPageContext().gameInstance, building,
                                 buildingquestions::ContextMenuRepairThreshold, current,
                                 [heldWindow]() { heldWindow->close(); });
}

// Follows the pattern of askRepair(): the question gets the lookup for the current building and a
// callback that holds the window.
void BuildingContextMenuBasePage::askDemolish()
{
    window::WindowBaseWidget* window = getPageContext().window;
    if (!building || !window || !window->getStack()) {
        return;
    }
    std::weak_ptr<BuildingContextMenuBasePage*> page = self;
    auto current = [page]() -> game::map::Building* {
        std::shared_ptr<BuildingContextMenuBasePage*> alive = page.lock();
        return alive && *alive ? (*alive)->building : nullptr;
    };
    RefPtr<window::WindowBaseWidget> heldWindow(window);
    buildingquestions::askDemolish(window->getStack(), getPageContext().gameInstance, building, false,
                                   current, [heldWindow]() { heldWindow->close(); });
}

void BuildingContextMenuBasePage::showWorkers()
{
    // Closing the window may end this page: what the action needs goes into locals first.
    game::map::Building* target = building;
    window::IHudRoot* ui = window::hudRootOf(getPageContext());
    RefPtr<window::WindowBaseWidget> window(getPageContext().window);
    if (!target) {
        return;
    }
    // Unlike the next two operations, this one also works without a window. Follow mode is pushed
    // only after the close.
    if (window) {
        window->close();
    }
    if (ui) {
        ui->pushFollowMode(target);
    }
}

void BuildingContextMenuBasePage::showCoverage()
{
    game::map::Building* target = building;
    game::scenes::mapscene::MapSceneView* scene = getPageContext().scene;
    RefPtr<window::WindowBaseWidget> window(getPageContext().window);
    // Held because the stack is still used after the window that supplied it has been closed.
    RefPtr<UiStack> stack(window ? window->getStack() : nullptr);
    if (!target || !scene || !stack) {
        return;
    }
    window->close();
    glimmerix::ui::UiState* mode = scene->createCoverageView(target->getBuildingClass(), target);
    if (!mode) {
        return;
    }
    // Closing may have put a queued state on the stack; clearing it leaves the coverage view alone
    // there. If no view was made, the window is closed all the same.
    stack->removeAll();
    stack->push(mode);
}

void BuildingContextMenuBasePage::showBuildingsOfKind()
{
    game::map::Building* target = building;
    game::scenes::mapscene::MapSceneView* scene = getPageContext().scene;
    window::IHudRoot* ui = window::hudRootOf(getPageContext());
    RefPtr<window::WindowBaseWidget> window(getPageContext().window);
    RefPtr<UiStack> stack(window ? window->getStack() : nullptr);
    if (!target || !scene || !stack) {
        return;
    }
    // Gathered before the window closes, since target is a plain pointer that nothing here keeps
    // valid. Without a HUD root the window still closes, but no view follows.
    const std::vector<game::map::Building*> list = scene->buildingsOfKind(target);
    window->close();
    // The view mode over them, alone on the stack.
    if (ui) {
        ui->pushBuildingView(list);
    }
}

} // namespace vhui

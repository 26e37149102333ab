// The common base of the context-menu pages bound to a building (information, workers, upgrade,
// instant build, military, bandit camp). It keeps the building and the shared header, listens to
// the building, lays the page out as a scrolling column of sections over a frame for the page's
// own controls, installs the building's actions into the header (offered by the header's action
// drop-down) and gives the page the action "contextmenu.actions.dropdown" that opens it.
//
// The page forgets its building when the building leaves the map or is demolished; its actions
// then do nothing. A worker arriving or leaving installs the workers action again, so the next
// drop-down shows it as it is.
#pragma once

#include "game/world/Building.h"
#include "ui/framework/Action.h"
#include "ui/framework/BorderLayoutWidget.h"
#include "ui/framework/FrameWidget.h"
#include "ui/framework/LinearLayoutWidget.h"
#include "ui/framework/RefPtr.h"
#include "ui/toolkit/UiScrollLayerWidget.h"
#include "ui/window/PageContentWidget.h"

#include <memory>
#include <vector>

namespace vhui {

class BuildingContextInfoWidget;

class BuildingContextMenuBasePage : public window::PageContentWidget, public game::map::BuildingListener {
public:
    static constexpr const char* DropdownActionId = "contextmenu.actions.dropdown";
    static constexpr const char* DropdownActionText = "T_CONTEXTMENU_DROPDOWN";

    // Before init: the tab and context, then the building (listened to once) and the header.
    void setup(const window::Tab& tab, const window::PageContext& context, game::map::Building* building,
               BuildingContextInfoWidget* header);

    void build() override;

    // game::map::BuildingListener
    void onRemovedFromMap() override;
    void onDemolished() override;
    void onWorkerAdded() override;
    void onWorkerRemoved() override;

    // The five actions; each does nothing without a building.
    void askRepair();
    void askDemolish();
    void showCoverage();
    void showWorkers();
    void showBuildingsOfKind();

    game::map::Building* getBuilding() const { return building; }
    BuildingContextInfoWidget* getHeader() const { return header.get(); }
    glimmerix::ui::LinearLayoutWidget* getContentList() const { return contentList.get(); }
    glimmerix::ui::FrameWidget* getBottomFrame() const { return bottomFrame.get(); }
    UiScrollLayerWidget* getScrollLayer() const { return scrollLayer.get(); }
    const glimmerix::ui::Action& getDropdownAction() const { return dropdownAction; }

protected:
    friend class glimmerix::ui::Widget;
    BuildingContextMenuBasePage();
    ~BuildingContextMenuBasePage() override;

    void installRepairAction();
    void installDemolishAction();
    void installCoverageAction();
    void installWorkersAction();
    void installBuildingsAction();

private:
    using PageOperation = void (BuildingContextMenuBasePage::*)();
    // The action as the header keeps it: it reaches this page only while the page lives.
    std::function<void()> bind(PageOperation operation);
    void forgetBuilding();
    // Removes the window from its stack (pushing the first queued state when it emptied).
    void closeWindow();

    game::map::Building* building = nullptr;
    glimmerix::ui::Action dropdownAction;
    glimmerix::ui::RefPtr<BuildingContextInfoWidget> header;
    glimmerix::ui::RefPtr<UiScrollLayerWidget> scrollLayer;
    glimmerix::ui::RefPtr<glimmerix::ui::LinearLayoutWidget> contentList;
    glimmerix::ui::RefPtr<glimmerix::ui::FrameWidget> bottomFrame;
    // Reset by the destructor: actions kept elsewhere find no page then.
    std::shared_ptr<BuildingContextMenuBasePage*> self;
};

} // namespace vhui

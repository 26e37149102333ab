// The context menu's worker and upgrade pages. For now each shows its tab's title as a message;
// being building-bound pages they install the building's actions in the header like every other
// page of the menu.
#pragma once

#include "ui/buildmenu/BuildingContextMenuBasePage.h"

namespace vhui {

class BuildingTitledPage : public BuildingContextMenuBasePage {
public:
    static constexpr int MessageTextStyle = 9;
    void build() override;

protected:
    friend class glimmerix::ui::Widget;
    BuildingTitledPage() = default;
};

class WorkerSlotsPage : public BuildingTitledPage {
protected:
    friend class glimmerix::ui::Widget;
    WorkerSlotsPage() = default;
};

class BuildingUpgradePage : public BuildingTitledPage {
protected:
    friend class glimmerix::ui::Widget;
    BuildingUpgradePage() = default;
};

} // namespace vhui

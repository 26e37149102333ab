// The context menu's management pages (instant build, military, bandit camp).
// For now each shows its tab's title as a message; being building-bound pages they install the
// building's actions in the header like every other page of the menu.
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

class InstantBuildPage : public BuildingTitledPage {
protected:
    friend class glimmerix::ui::Widget;
    InstantBuildPage() = default;
};

class BuildingMilitaryPage : public BuildingTitledPage {
protected:
    friend class glimmerix::ui::Widget;
    BuildingMilitaryPage() = default;
};

class BuildingBanditCampPage : public BuildingTitledPage {
protected:
    friend class glimmerix::ui::Widget;
    BuildingBanditCampPage() = default;
};

} // namespace vhui

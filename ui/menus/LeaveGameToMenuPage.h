// The page of the options window's "leave_game" tab: what leaving does, centred. Activating the
// tab asks whether to leave (see askLeaveGame); the page itself offers nothing to choose.
#pragma once

#include "ui/window/PageContentWidget.h"

namespace vhui {

class LeaveGameToMenuPage : public window::PageContentWidget {
public:
    static constexpr const char* DescriptionText = "T_STATISTICS_MENU_SUBCATEGORY_OPTIONS_EXIT_DESC";
    static constexpr int TextStyle = 9;

    void build() override;

protected:
    friend class glimmerix::ui::Widget;
    LeaveGameToMenuPage() = default;
};

} // namespace vhui

// The options window's way back to the main menu while a game runs: "save and exit" asks first and
// then saves into the autosave slots and leaves (a failed save asks whether to leave anyway);
// "exit without saving" leaves at once.
#pragma once

#include "ui/window/PageContentWidget.h"

namespace vhui {

class LeaveGameToMenuPage : public window::PageContentWidget {
public:
    static constexpr const char* TabId = "leave_game";
    static constexpr const char* TabTitle = "T_STATISTICS_MENU_SUBCATEGORY_OPTIONS_EXIT";
    static constexpr const char* Question = "T_GAME_QUESTION_LEAVE";
    static constexpr const char* SaveAndExitId = "save_and_exit";
    static constexpr const char* ExitId = "exit";

    void build() override;

    // Asks whether to leave; yes saves and leaves.
    void askSaveAndExit();
    void exitWithoutSaving();

protected:
    friend class glimmerix::ui::Widget;
    LeaveGameToMenuPage() = default;
};

} // namespace vhui

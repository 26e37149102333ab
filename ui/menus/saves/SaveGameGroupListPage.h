// The main menu's load page: one tab per save group, the group with the newest save first (a
// group whose last save is damaged last), each showing the group's saves. A tab's button deletes
// the whole group after asking ("menu.savegame.delete"); when no group is left the window closes
// and the main menu drops its save entries. Without groups the page shows
// "T_STATISTICS_MENU_SAVEGAMES_NO_SAVES".
#pragma once

#include "ui/window/PageContentTabbedWidget.h"

#include <memory>
#include <string>
#include <vector>

namespace varnholt {
class SaveGameGroup;
}

namespace vhui {

class QuestionPopupWidget;
class SaveGamesOwner;

class SaveGameGroupListPage : public window::PageContentTabbedWidget {
public:
    static constexpr const char* DeleteGroupText = "T_STATISTICS_MENU_SAVEGAMES_DELETE_SAVEGAME_FOLDER";
    static constexpr const char* DeleteGroupQuestion =
        "T_STATISTICS_MENU_SAVEGAMES_DELETE_SAVEGAME_FOLDER_QUESTION";
    static constexpr const char* NoSavesText = "T_STATISTICS_MENU_SAVEGAMES_NO_SAVES";
    static constexpr const char* EmptyTabId = "no_quest";

    using window::PageView::setPageContext;
    void setPageContext(const window::Tab& tab, const window::PageContext& context, SaveGamesOwner* owner);

    void build() override;
    void onPageHidden() override;

    // The groups in the order of the tabs: newest last save first, damaged last saves last,
    // equal times in listing order. Their last saves' headers are read.
    static std::vector<std::shared_ptr<varnholt::SaveGameGroup>> sortedGroups();

    QuestionPopupWidget* askDeleteGroup(const std::shared_ptr<varnholt::SaveGameGroup>& group);
    // Deletes the group's folder and its tab; closes the window (on the next frame, so that a
    // question answering now finishes first) when no tab is left. False, with
    // "T_SAVEGAMES_DELETE_FAILED" shown and the tab kept, when the folder stays.
    bool deleteGroup(const std::string& id, const std::shared_ptr<varnholt::SaveGameGroup>& group);

    bool wasFolderDeleted() const { return folderDeleted; }
    SaveGamesOwner* getOwner() const { return owner; }

protected:
    friend class glimmerix::ui::Widget;
    SaveGameGroupListPage() = default;

private:
    SaveGamesOwner* owner = nullptr;
    bool folderDeleted = false;
};

} // namespace vhui

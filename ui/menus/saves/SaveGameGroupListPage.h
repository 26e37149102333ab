// The main menu's load page: one tab per save group, each showing the group's saves. A tab shows
// its town by the newest of its saves whose header reads, so that one damaged save marks only its
// own row; a group none of whose saves reads shows as damaged. The town with the newest good save
// comes first, damaged groups last. A tab's button deletes
// the whole group after asking ("menu.savegame.delete"); when no group is left the window closes
// and the main menu drops its save entries. Without groups the page shows
// "T_STATISTICS_MENU_SAVEGAMES_NO_SAVES".
#pragma once

#include "ui/window/PageContentTabbedWidget.h"

#include <memory>
#include <string>
#include <vector>

namespace game {
class SaveGame;
}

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

    // A group with the save its tab shows it by.
    struct ListedGroup {
        std::shared_ptr<varnholt::SaveGameGroup> group;
        std::shared_ptr<game::SaveGame> save;
    };
    // The groups in the order of the tabs: newest good save first, damaged groups last, equal
    // times in listing order.
    static std::vector<ListedGroup> sortedGroups();
    // The group's newest save whose header reads (its slots' headers are read); without one its
    // last save, whose header did not read either.
    static std::shared_ptr<game::SaveGame> townSave(varnholt::SaveGameGroup& group);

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

// The saves of one save group, newest first, each with a load and a delete action. Loading asks
// first only over a running game, whose progress since its last save it would drop; it replaces
// the scene by the game's loading scene after a fade (a save that does not open keeps the page
// and says which and why). Deleting asks, removes the save and its row, and when the group has no
// save left the owning list page deletes the group's folder and tab. A save whose header does not
// read shows as damaged: choosing it shows why and loads nothing.
//
// The page refreshes itself, the next time it is shown, after any save was completed
// ("varnholt_game_saved"). The in-game variant shows the group of the running map.
#pragma once

#include "ui/menus/saves/SaveGameBasePage.h"

#include <memory>
#include <string>

namespace cocos2d {
class EventListenerCustom;
}

namespace game {
class SaveGame;
}

namespace glimmerix::ui {
class UiStack;
}

namespace varnholt {
class SaveGameGroup;
}

namespace vhui {

class QuestionPopupWidget;
class SaveGameEntryWidget;
class SaveGameGroupListPage;

class SaveGameGroupLoadPage : public SaveGameBasePage {
public:
    static constexpr const char* LoadActionText = "T_STATISTICS_MENU_SUBCATEGORY_LOAD";
    static constexpr const char* DeleteActionText = "T_ACTIONS_DELETE";
    static constexpr const char* LoadQuestion = "T_GAME_QUESTION_LOAD";
    static constexpr const char* DeleteQuestion = "T_SAVEGAMES_DELETE_SAVEGAME";
    static constexpr const char* DeleteFailedText = "T_SAVEGAMES_DELETE_FAILED";
    static constexpr const char* NoSavesText = "T_STATISTICS_MENU_SAVEGAMES_NO_SAVES";
    static constexpr const char* NoSavesId = "no_saves_text";
    static constexpr int GameSavedListenerPriority = 1;

    // Stores the context, the owning list page (or null) and the group (or null: no saves).
    void setup(const window::Tab& tab, const window::PageContext& context, SaveGameGroupListPage* owner,
               std::shared_ptr<varnholt::SaveGameGroup> group);

    void build() override;
    void onPageShown() override;

    void refreshList();
    // Over a running game: the question (returned); otherwise the save loads at once (null).
    QuestionPopupWidget* askLoad(const std::shared_ptr<game::SaveGame>& save);
    QuestionPopupWidget* askDelete(SaveGameEntryWidget* entry, const std::shared_ptr<game::SaveGame>& save);
    // Loads the save through the game's loading scene; false (with the message shown) when it
    // cannot be loaded, and while a game this page started is on its way in.
    bool loadSave(const std::shared_ptr<game::SaveGame>& save);
    // False, with "T_SAVEGAMES_DELETE_FAILED" shown and the row kept, when the files stay.
    bool deleteSave(SaveGameEntryWidget* entry, const std::shared_ptr<game::SaveGame>& save);

    const std::shared_ptr<varnholt::SaveGameGroup>& getGroup() const { return group; }
    bool isRefreshNeeded() const { return refreshNeeded; }

protected:
    friend class glimmerix::ui::Widget;
    SaveGameGroupLoadPage() = default;
    ~SaveGameGroupLoadPage() override;

    // The UI stack of the page's window, or the nearest state's.
    glimmerix::ui::UiStack* questionStack();

private:
    SaveGameGroupListPage* owner = nullptr;
    std::shared_ptr<varnholt::SaveGameGroup> group;
    cocos2d::EventListenerCustom* savedListener = nullptr;
    bool refreshNeeded = false;
    bool gameStarting = false;
};

// The load page of the options window over a running map: the running map's group, without an
// owner (its folder stays when its last save is deleted).
class SaveGameGroupLoadPageFromIngame : public SaveGameGroupLoadPage {
public:
    void setup(const window::Tab& tab, const window::PageContext& context);

protected:
    friend class glimmerix::ui::Widget;
    SaveGameGroupLoadPageFromIngame() = default;
};

} // namespace vhui

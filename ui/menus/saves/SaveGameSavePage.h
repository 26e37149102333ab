// The options window's save page: the four manual slots of the running map's save group, the
// saves newest first, then the free slots by index. Choosing a row asks (overwrite, or a new
// save) and on yes saves the game into that slot on a later frame; the row then shows the new
// save, or, when saving failed, stays as it was while "T_WARNING_FAILED_SAVING" shows.
#pragma once

#include "ui/menus/saves/SaveGameBasePage.h"

namespace varnholt {
class SaveGameHost;
}

namespace vhui {

class QuestionPopupWidget;
class SaveGameEntryWidget;

class SaveGameSavePage : public SaveGameBasePage {
public:
    static constexpr const char* SaveActionText = "T_GAME_MANUAL_SAVE";
    static constexpr const char* OverwriteQuestion = "T_SAVEGAMES_OVERWRITE_SAVEGAME_QUESTION";
    static constexpr const char* NewSaveQuestion = "T_GAME_QUESTION_NEW_SAVE";
    static constexpr int ManualSlotCount = 4;

    void build() override;

    void refreshList();
    SaveGameEntryWidget* addSaveEntry(const varnholt::SaveGameSlot& slot);
    QuestionPopupWidget* askOverwrite(SaveGameEntryWidget* entry, int index);
    QuestionPopupWidget* askNewSave(SaveGameEntryWidget* entry, int index);
    // Queues the save into the manual slot through the save utility.
    void saveIntoSlot(SaveGameEntryWidget* entry, int index);

    // What saves: the page context's map scene unless set (tests give their own).
    void setSaveHost(varnholt::SaveGameHost* host) { saveHost = host; }
    varnholt::SaveGameHost* getSaveHost() const;

protected:
    friend class glimmerix::ui::Widget;
    SaveGameSavePage() = default;

private:
    QuestionPopupWidget* ask(const char* question, SaveGameEntryWidget* entry, int index);

    varnholt::SaveGameHost* saveHost = nullptr;
};

} // namespace vhui

// The common page of the save and load pages: the save space warning above a scrolling list of
// save slot rows ("savegame_list_view") in a selector. The pages choose the slots and what the
// rows' actions do.
#pragma once

#include "game/instance/SaveGameSlot.h"
#include "ui/framework/LinearLayoutWidget.h"
#include "ui/window/PageContentWidget.h"

#include <vector>

namespace vhui {

class SaveGameEntryWidget;
class SaveGameSpaceWarningWidget;

class SaveGameBasePage : public window::PageContentWidget {
public:
    static constexpr const char* ListId = "savegame_list_view";

    void build() override;

    // Removes every row, last first.
    void clearList();
    // A new row showing the slot, appended to the list (which keeps it).
    SaveGameEntryWidget* addEntry(const varnholt::SaveGameSlot& slot);
    // Takes the row out of the list.
    void removeEntry(SaveGameEntryWidget* entry);
    std::vector<SaveGameEntryWidget*> getEntries() const;

    glimmerix::ui::LinearLayoutWidget* getList() const { return list.get(); }
    SaveGameSpaceWarningWidget* getSpaceWarning() const { return spaceWarning; }

protected:
    friend class glimmerix::ui::Widget;
    SaveGameBasePage() = default;
    ~SaveGameBasePage() override;

private:
    glimmerix::ui::RefPtr<glimmerix::ui::LinearLayoutWidget> list;
    SaveGameSpaceWarningWidget* spaceWarning = nullptr;
};

} // namespace vhui

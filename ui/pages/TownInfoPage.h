// The statistics page about the town: its name, which the player edits (at most 20 characters;
// an empty entry or a cancel keeps the old name), and a table of facts read when the page is
// built: the map's kind, size and difficulty (for a known scenario), families, sick townsfolk,
// buildings, decorations, burning buildings and the played time.
#pragma once

#include "ui/framework/Action.h"
#include "ui/framework/RefPtr.h"
#include "ui/framework/TableLayoutWidget.h"
#include "ui/framework/TextEditWidget.h"
#include "ui/window/PageContentWidget.h"

#include <string>

namespace game {
class GameInstance;
}

namespace vhui {

class TownInfoPage : public window::PageContentWidget {
public:
    static constexpr int MaxNameCharacters = 20;
    static constexpr const char* RenameIcon = "info_icon_rename_town.png";
    static constexpr const char* RenameText = "T_STATISTICS_MENU_TOWNINFO_RENAME_TOWN";

    void build() override;
    glimmerix::ui::Command::Result onBackCommand(const std::string& command) override;
    Result onClick(glimmerix::ui::PointerEvent& event) override;
    Result onSecondaryClick(glimmerix::ui::PointerEvent& event) override;

    void addInfoRow(glimmerix::ui::TableLayoutWidget* table, const std::string& label,
                    const std::string& value);

    // The rename action: starts editing, or finishes an edit in progress.
    void toggleRename();

    // "hh:mm:ss" of game seconds; hours may have more than two digits.
    static std::string playTimeText(int seconds);
    // The map-type text of a scenario mode; empty for an unknown one.
    static std::string mapTypeText(const std::string& mode);

    struct Facts {
        int families = 0;
        int sick = 0;
        int buildings = 0;
        int decorations = 0;
        int burning = 0;
    };
    static Facts countFacts(const game::GameInstance& game);

    glimmerix::ui::TextEditWidget* getNameField() const { return nameField.get(); }
    glimmerix::ui::TableLayoutWidget* getTable() const { return table.get(); }

protected:
    friend class glimmerix::ui::Widget;
    TownInfoPage() = default;

private:
    glimmerix::ui::RefPtr<glimmerix::ui::TextEditWidget> nameField;
    glimmerix::ui::RefPtr<glimmerix::ui::Widget> nameRow;
    glimmerix::ui::RefPtr<glimmerix::ui::TableLayoutWidget> table;
    glimmerix::ui::Action renameAction;
};

} // namespace vhui

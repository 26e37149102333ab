// The event list's filter: a check box per ticket severity (info, positive, hint, warning, fatal)
// deciding which tickets the HUD's notification area shows. The choice is stored in the running
// game's properties ("tickets.show.*", "1"/"0", missing = shown), so it travels with the saved
// game, and applied to the HUD at once; the event list itself is not filtered.
#pragma once

#include "ui/framework/RefPtr.h"
#include "ui/framework/TableLayoutWidget.h"
#include "ui/toolkit/dialogs/MessageBoxWidget.h"

#include <string>

namespace game::scenes::mapscene {
class MapSceneView;
}

namespace vhui {

class CheckBoxWidget;

class TicketFilterPopupWidget : public MessageBoxBaseWidget {
public:
    static std::string ticketSeverityTextKey(int severity);
    static std::string ticketSeveritySettingKey(int severity);

    static TicketFilterPopupWidget* create(game::scenes::mapscene::MapSceneView* scene);

    void build() override;
    void addSeverityRow(int severity);
    void onSeverityToggled(int severity, bool shown);

    CheckBoxWidget* getCheckBox(int severity) const;
    glimmerix::ui::TableLayoutWidget* getTable() const { return table.get(); }

protected:
    friend class glimmerix::ui::Widget;
    TicketFilterPopupWidget() = default;

private:
    game::scenes::mapscene::MapSceneView* scene = nullptr;
    glimmerix::ui::RefPtr<glimmerix::ui::TableLayoutWidget> table;
};

} // namespace vhui

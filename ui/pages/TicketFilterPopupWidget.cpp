/*
 * Builds a message box with five check boxes, one per ticket severity from 0 to 4, and writes each
 * change straight into the running game's properties. The popup has to come from create, which
 * hands it the scene before initialising it, because the rows reach the game through that scene. A
 * toggle travels from the check box callback to the stored property and then, if a HUD is there,
 * to its notification area; there is no confirm step in between.
 */
#include "ui/pages/TicketFilterPopupWidget.h"

#include "game/instance/GameInstance.h"
#include "ui/framework/ButtonWidget.h"
#include "ui/framework/FrameWidget.h"
#include "ui/framework/LinearLayoutWidget.h"
#include "ui/framework/TextWidget.h"
#include "ui/hud/notifications/MainNotificationDisplayAreaWidget.h"
#include "ui/toolkit/MakeWidget.h"
#include "ui/toolkit/TextStyles.h"
#include "ui/toolkit/controls/CheckBoxWidget.h"
#include "ui/window/IHudRoot.h"
#include "ui/window/MapSceneView.h"

#include <new>

namespace vhui {

using namespace glimmerix::ui;

std::string TicketFilterPopupWidget::ticketSeverityTextKey(int severity)
{
    // The position in the array is the severity, so 3 gives the warnings caption. Another severity
    // needs an entry here, a higher bound below and one more pass of the loop in build.
    static const char* const keys[] = {"T_EVENTS_FILTERS_SHOW_INFO", "T_EVENTS_FILTERS_SHOW_POSITIVE",
                                       "T_EVENTS_FILTERS_SHOW_HINTS", "T_EVENTS_FILTERS_SHOW_WARNINGS",
                                       "T_EVENTS_FILTERS_SHOW_FATALS"};
    return severity >= 0 && severity < 5 ? keys[severity] : "";
}

std::string TicketFilterPopupWidget::ticketSeveritySettingKey(int severity)
{
    // The notification area reads the same keys.
    return MainNotificationDisplayAreaWidget::filterProperty(severity);
}

TicketFilterPopupWidget* TicketFilterPopupWidget::create(game::scenes::mapscene::MapSceneView* scene)
{
    class Made : public TicketFilterPopupWidget {};
    Made* popup = new (std::nothrow) Made();
    if (!popup) {
        return nullptr;
    }
    // Set before init, because a row built while the scene is null gets neither its stored state
    // nor a change callback.
    popup->scene = scene;
    if (!popup->init()) {
        delete popup;
        return nullptr;
    }
    // The autorelease pool now holds the popup, so the caller must push or retain it before the
    // pool drains.
    popup->autorelease();
    return popup;
}

void TicketFilterPopupWidget::build()
{
    MessageBoxBaseWidget::build();
    getContentFrame()->setInnerBorder(40.0f, 40.0f, 20.0f, 20.0f);
    table = makeWidget<TableLayoutWidget>();
    table->addColumn(TableLayoutWidget::Column("check", 0, AlignCentre, AlignCentre));
    table->addColumn(TableLayoutWidget::Column("text", 1, AlignLeft, AlignCentre));
    table->setHorizontalAlignment(AlignFill);
    table->setVerticalAlignment(AlignFill);
    table->setHGap(6.0f);
    table->setVGap(6.0f);
    // Ascending order matters: getCheckBox uses the severity as the row index.
    for (int severity = 0; severity < 5; ++severity) {
        addSeverityRow(severity);
    }
    getCostsColumn()->addChild(table.get());
}

void TicketFilterPopupWidget::addSeverityRow(int severity)
{
    auto* box = CheckBoxWidget::create();
    auto* label = makeWidget<TextWidget>();
    label->setFontStyle(TextStyles::getInstance()->getTicketTextStyle(severity));
    label->setText(ticketSeverityTextKey(severity));
    label->setVerticalAlignment(AlignCentre);
    auto* clickable = makeWidget<ClickableWidget>();
    clickable->setFocusable(true);
    clickable->setHorizontalAlignment(AlignFill);
    clickable->setVerticalAlignment(AlignFill);
    clickable->setContent(label);
    // The action keeps its own reference, so the box outlives any click on the label.
    RefPtr<CheckBoxWidget> held(box);
    clickable->setOnAction([held]() { held->setChecked(!held->isChecked()); });
    TableLayoutWidget::Row row;
    row.cells["check"] = box;
    row.cells["text"] = clickable;
    table->addRow(row);

    game::GameInstance* game = scene ? scene->getGameInstance() : nullptr;
    if (!game) {
        return;
    }
    // The stored state goes in before the callback is attached, so loading it cannot write the
    // property back.
    box->setChecked(game->getProperties().get<bool>(ticketSeveritySettingKey(severity), true));
    box->setChangeCallback(
        [this, severity](CheckBoxWidget*, bool shown) { onSeverityToggled(severity, shown); });
}

void TicketFilterPopupWidget::onSeverityToggled(int severity, bool shown)
{
    game::GameInstance* game = scene ? scene->getGameInstance() : nullptr;
    if (!game) {
        return;
    }
    // Stored even when no HUD is found; only the immediate update below depends on one.
    game->getProperties().set<bool>(ticketSeveritySettingKey(severity), shown);
    window::IHudRoot* root = window::hudRootOf(game);
    if (MainNotificationDisplayAreaWidget* area = root ? root->getNotificationArea() : nullptr) {
        area->setFilter(severity, shown);
    }
}

CheckBoxWidget* TicketFilterPopupWidget::getCheckBox(int severity) const
{
    // The table is null until build has run, and the row count bounds the severity.
    if (!table || severity < 0 || severity >= static_cast<int>(table->getRows().size())) {
        return nullptr;
    }
    const auto& cells = table->getRows()[static_cast<std::size_t>(severity)].cells;
    auto found = cells.find("check");
    return found == cells.end() ? nullptr : dynamic_cast<CheckBoxWidget*>(found->second.get());
}

} // namespace vhui

#include "ui/toolkit/dialogs/QuestionPopupWidget.h"

namespace vhui {

void QuestionPopupWidget::build()
{
    MessageBoxBaseWidget::build();
    getContentFrame()->setInnerBorder(60.0f, 60.0f, 40.0f, 40.0f);
    noButton = addTextButton(DeclineId, "T_UI_NO", [this] { onDecline(); });
    yesButton = addTextButton(AcceptId, "T_UI_YES", [this] { onAccept(); });
    addButton(yesButton);
    addButton(noButton);
    noButton->focusAncestors();
    noButton->focus(glimmerix::ui::FocusNone);
}

void QuestionPopupWidget::onDecline()
{
    glimmerix::ui::RefPtr<glimmerix::ui::Widget> hold(this);
    if (declineHandler) {
        const std::function<void()> handler = declineHandler;
        handler();
    }
    close();
}

void QuestionPopupWidget::onAccept()
{
    glimmerix::ui::RefPtr<glimmerix::ui::Widget> hold(this);
    if (acceptHandler) {
        const std::function<void()> handler = acceptHandler;
        handler();
    }
    close();
}

QuestionPopupBuildingDependendWidget::~QuestionPopupBuildingDependendWidget()
{
    leaveBuilding();
}

void QuestionPopupBuildingDependendWidget::setBuilding(game::map::Building* value)
{
    if (value == building) {
        return;
    }
    leaveBuilding();
    building = value;
    if (building) {
        building->addListener(this);
    }
}

void QuestionPopupBuildingDependendWidget::leaveBuilding()
{
    if (building) {
        building->removeListener(this);
        building = nullptr;
    }
}

void QuestionPopupBuildingDependendWidget::onRemovedFromMap()
{
    // The building may be deleted soon after: the popup lets go of it at once.
    leaveBuilding();
    close();
}

void QuestionPopupBuildingDependendWidget::onDemolished()
{
    leaveBuilding();
    close();
}

} // namespace vhui

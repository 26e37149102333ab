/*
 * Adds yes and no answers to the message box and a variant that closes itself when its building
 * goes away. A button press, or answerYes() and answerNo(), leads to onAccept() or onDecline(),
 * which runs the caller's handler and then closes the popup. Without a yes handler only the no
 * button stays visible.
 */
#include "ui/toolkit/dialogs/QuestionPopupWidget.h"

#include "ui/framework/TextWidget.h"
#include "ui/toolkit/ButtonWidgets.h"

namespace vhui {

void QuestionPopupWidget::build()
{
    MessageBoxBaseWidget::build();
    getContentFrame()->setInnerBorder(60.0f, 60.0f, 40.0f, 40.0f);
    noButton = addTextButton(DeclineId, NoText, [this] { onDecline(); });
    yesButton = addTextButton(AcceptId, YesText, [this] { onAccept(); });
    addButton(yesButton);
    addButton(noButton);
    // The button has ancestors to focus only once addButton() has placed it, so this comes last.
    noButton->focusAncestors();
    noButton->focus(glimmerix::ui::FocusNone);
}

QuestionPopupWidget* QuestionPopupWidget::create(const std::string& textKey, std::function<void()> onYes,
                                                 std::function<void()> onNo, const std::string& detail)
{
    QuestionPopupWidget* popup = create();
    if (!popup) {
        return nullptr;
    }
    popup->textKey = textKey;
    popup->detail = detail;
    // Key T_X with detail "Level 3" gives "{T_X}" and "Level 3" on two lines.
    popup->setText(detail.empty() ? textKey : "{" + textKey + "}\n" + detail);
    // Has to be read before onYes is moved from in the next line.
    popup->question = static_cast<bool>(onYes);
    popup->setOnAccept(std::move(onYes));
    popup->setOnDecline(std::move(onNo));
    if (!popup->question) {
        // A message: its one button answers no.
        for (const auto& entry : popup->getButtons()) {
            if (entry.first == popup->yesButton) {
                // computeSize() checks the frame's visibility, so the collapsed frame no longer
                // affects the common button size.
                entry.second->setVisibility(glimmerix::ui::Collapsed);
                entry.second->setVisible(false);
            }
        }
        if (auto* button = dynamic_cast<UiButtonWidget*>(popup->noButton)) {
            button->setText(ConfirmText);
        }
    }
    return popup;
}

void QuestionPopupWidget::answerYes()
{
    // Goes through the button because onAccept() alone would not record AcceptId as the pressed
    // id.
    yesButton->processCommand(glimmerix::ui::Command::Action, glimmerix::ui::Event::shared());
}

void QuestionPopupWidget::answerNo()
{
    noButton->processCommand(glimmerix::ui::Command::Action, glimmerix::ui::Event::shared());
}

void QuestionPopupWidget::onDecline()
{
    // The handler runs while the popup is still open and may release it, yet close() needs it
    // afterwards.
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

// Clearing the pointer makes repeated calls harmless, such as the destructor's after a removal.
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
    // Closes without calling onAccept() or onDecline(), so this counts as no answer.
    leaveBuilding();
    close();
}

} // namespace vhui

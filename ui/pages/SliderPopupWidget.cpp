#include "ui/pages/SliderPopupWidget.h"

#include "ui/framework/UiManager.h"
#include "ui/toolkit/ButtonWidgets.h"
#include "ui/toolkit/controls/SliderWidget.h"

namespace vhui {

using namespace glimmerix::ui;

SliderPopupWidget::~SliderPopupWidget() = default;

Widget* SliderPopupWidget::findEntryFocus(int direction)
{
    if (slider && slider->canTakeFocus(direction)) {
        return slider.get();
    }
    return MessageBoxBaseWidget::findEntryFocus(direction);
}

Command::Result SliderPopupWidget::onActionCommand(const std::string& command)
{
    if (slider && UiManager::getInstance()->getFocusedWidget() == slider.get()) {
        acceptButton->focusAncestors();
        acceptButton->focus(0);
        return Command::Handled;
    }
    return MessageBoxBaseWidget::onActionCommand(command);
}

void SliderPopupWidget::setAcceptEnabled(bool enabled)
{
    if (acceptButton->isEnabled() != enabled) {
        acceptButton->setEnabled(enabled);
    }
}

} // namespace vhui

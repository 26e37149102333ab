// A popup of the trade and stock pages built round one slider and an accept button: the slider
// takes the focus first, so that the cursor keys move it at once, and the action command on the
// slider moves the focus on to the accept button.
#pragma once

#include "ui/framework/RefPtr.h"
#include "ui/toolkit/dialogs/MessageBoxWidget.h"

#include <string>

namespace vhui {

class SliderWidget;
class UiButtonWidget;

class SliderPopupWidget : public MessageBoxBaseWidget {
public:
    glimmerix::ui::Widget* findEntryFocus(int direction) override;
    glimmerix::ui::Command::Result onActionCommand(const std::string& command) override;

    SliderWidget* getSlider() const { return slider.get(); }
    UiButtonWidget* getAcceptButton() const { return acceptButton.get(); }

protected:
    SliderPopupWidget() = default;
    ~SliderPopupWidget() override;

    // Enables or disables the accept button, leaving it alone when it already is.
    void setAcceptEnabled(bool enabled);

    glimmerix::ui::RefPtr<SliderWidget> slider;
    glimmerix::ui::RefPtr<UiButtonWidget> acceptButton;
};

} // namespace vhui

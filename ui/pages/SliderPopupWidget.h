// A popup of the trade and stock pages built round one slider and an accept button: the slider
// takes the focus first, so that the cursor keys move it at once, and the action command on the
// slider moves the focus on to the accept button.
#pragma once

#include "ui/framework/FrameWidget.h"
#include "ui/framework/RefPtr.h"
#include "ui/framework/TextWidget.h"
#include "ui/toolkit/dialogs/MessageBoxWidget.h"

#include <string>

namespace game::eco {
class Resource;
}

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

    // Makes the slider, `sliderWidth` wide, and at its right the text of the amount (a quiet "0" in
    // a frame 100 wide), and returns the frame that holds both across the width.
    glimmerix::ui::FrameWidget* makeSliderArea(float sliderWidth,
                                               glimmerix::ui::RefPtr<glimmerix::ui::TextWidget>& amountText);
    // The row of the resource's badge (its icon over the stock text, on a tooltip background, the
    // column aligned vertically as given) and the slider area.
    glimmerix::ui::Widget* makeSliderRow(const game::eco::Resource* resource,
                                         glimmerix::ui::TextWidget* stockText,
                                         glimmerix::ui::Widget* sliderArea, int columnAlignment);
    // Enables or disables the accept button, leaving it alone when it already is.
    void setAcceptEnabled(bool enabled);

    glimmerix::ui::RefPtr<SliderWidget> slider;
    glimmerix::ui::RefPtr<UiButtonWidget> acceptButton;
};

} // namespace vhui

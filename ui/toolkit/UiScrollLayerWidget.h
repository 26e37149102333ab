// The scroll area of the game's lists and pages: the framework's scroll layer with its default
// scroll bar (light track and knob, arrows), always shown, placed for the scroll direction: a
// vertical layer insets the bar 8 from its top and bottom ends with a gap of 10, a horizontal one
// 8 from its left and right ends with no gap. Setting the orientation re-applies margins and gap
// every time, and tells the scroll layer only when the orientation changed.
#pragma once

#include "ui/framework/ScrollLayerWidget.h"

namespace vhui {

class UiScrollLayerWidget : public glimmerix::ui::ScrollLayerWidget {
public:
    void build() override;
    void setOrientation(int orientation);

    glimmerix::ui::DefaultScrollBarWidget* getDefaultScrollBar() const { return bar; }

protected:
    UiScrollLayerWidget() = default;
    ~UiScrollLayerWidget() override;

    void onPropertyChanged(glimmerix::ui::IOrientationProperty*, const int* value) override;
    using ScrollLayerWidget::onPropertyChanged;

private:
    void placeBar(int orientation);

    glimmerix::ui::DefaultScrollBarWidget* bar = nullptr;
};

} // namespace vhui

/*
 * Gives a scroll layer a permanently shown bar and keeps its margins and gap in line with the
 * scroll direction. Both ways of changing the orientation, the setter and the property callback,
 * go through placeBar().
 */
#include "ui/toolkit/UiScrollLayerWidget.h"

namespace vhui {

UiScrollLayerWidget::~UiScrollLayerWidget()
{
    // Balances the retain in build(); the bar is null if build() never ran or could not make one.
    if (bar) {
        bar->release();
    }
}

void UiScrollLayerWidget::build()
{
    ScrollLayerWidget::build();
    bar = glimmerix::ui::DefaultScrollBarWidget::make();
    if (!bar) {
        return;
    }
    bar->retain();
    bar->setCascadeOpacityEnabled(true);
    bar->setCascadeColorEnabled(true);
    bar->createArrows();
    bar->setVisibilityMode(glimmerix::ui::ScrollBarWidget::AlwaysShown);
    bar->setGap(10.0f);
    setScrollBar(bar);
    // Applies the current orientation again, because a placeBar() call made before the bar existed
    // did nothing.
    setOrientation(getOrientation());
}

void UiScrollLayerWidget::placeBar(int orientation)
{
    if (!bar) {
        return;
    }
    // Other orientation values leave the margins and gap as they were.
    if (orientation == Vertical) {
        bar->setMargins(0.0f, 0.0f, 8.0f, 8.0f);
        bar->setGap(10.0f);
    } else if (orientation == Horizontal) {
        bar->setMargins(8.0f, 8.0f, 0.0f, 0.0f);
        bar->setGap(0.0f);
    }
}

void UiScrollLayerWidget::setOrientation(int orientation)
{
    // Done ahead of the base call, which reports changes alone; setting the same orientation again
    // still restores the bar's margins.
    placeBar(orientation);
    IOrientationProperty::setOrientation(orientation);
}

void UiScrollLayerWidget::onPropertyChanged(glimmerix::ui::IOrientationProperty* property, const int* value)
{
    // The builder sets the orientation through the interface: the bar follows here as well.
    placeBar(*value);
    ScrollLayerWidget::onPropertyChanged(property, value);
}

} // namespace vhui

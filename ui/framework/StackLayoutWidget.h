// Children on top of each other, later ones drawn above; by default each covers the whole area.
// The focus enters at the topmost child that can take it.
#pragma once

#include "ui/framework/Layout.h"
#include "ui/framework/Properties.h"

namespace glimmerix::ui {

class StackLayoutWidget : public Layout,
                          public IChildHorizontalAlignmentProperty,
                          public IChildVerticalAlignmentProperty {
public:
    cocos2d::Size computeSize(float maxWidth, float maxHeight) override;
    void onLayout(const cocos2d::Rect& rect) override;
    Widget* findEntryFocus(int direction) override;

protected:
    StackLayoutWidget();

    void onPropertyChanged(IChildHorizontalAlignmentProperty*, const int*) override { invalidateLayout(); }
    void onPropertyChanged(IChildVerticalAlignmentProperty*, const int*) override { invalidateLayout(); }
};

} // namespace glimmerix::ui

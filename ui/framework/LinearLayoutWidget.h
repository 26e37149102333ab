// Rows and columns. LinearLayoutWidget places its visible children one after another with a gap,
// each in its measured size; what is left over stays empty after the last child. The focus moves
// forward and backward along the axis, optionally wrapping around. LinearGridLayoutWidget shares
// the free space among its children by integer weight, in whole units.
#pragma once

#include "ui/framework/Layout.h"
#include "ui/framework/Properties.h"

#include <map>

namespace glimmerix::ui {

class LinearLayoutWidget : public Layout,
                           public IOrientationProperty,
                           public IGapProperty,
                           public IChildHorizontalAlignmentProperty,
                           public IChildVerticalAlignmentProperty {
public:
    static constexpr int Vertical = 0;
    static constexpr int Horizontal = 1;

    cocos2d::Size computeSize(float maxWidth, float maxHeight) override;
    void onLayout(const cocos2d::Rect& rect) override;
    Widget* findFocusNeighbour(Widget* from, int direction) override;
    Widget* findEntryFocus(int direction) override;

    void setFocusWrap(bool wrap) { focusWrap = wrap; }
    bool getFocusWrap() const { return focusWrap; }
    Widget* findFirstFocusableChild();
    Widget* findLastFocusableChild();

protected:
    LinearLayoutWidget() = default;

    void flagLayout() { invalidateLayout(); }
    void onPropertyChanged(IOrientationProperty*, const int*) override { flagLayout(); }
    void onPropertyChanged(IGapProperty*, const float*) override { flagLayout(); }
    void onPropertyChanged(IChildHorizontalAlignmentProperty*, const int*) override { flagLayout(); }
    void onPropertyChanged(IChildVerticalAlignmentProperty*, const int*) override { flagLayout(); }

private:
    bool focusWrap = false;
};

class LinearGridLayoutWidget : public LinearLayoutWidget {
public:
    void build() override;
    void onLayout(const cocos2d::Rect& rect) override;

    // A child without a weight weighs 1; 0 or less weighs 0 (keeps its measured size).
    void setWeight(Widget* child, int weight);
    int getWeight(Widget* child) const;

protected:
    LinearGridLayoutWidget() = default;

    void onChildRemoved(Widget* child) override;

private:
    std::map<Widget*, int> weights;
};

} // namespace glimmerix::ui

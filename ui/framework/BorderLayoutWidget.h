// A centre and four border regions. The sides are measured with the full space, the centre with
// what the sides leave; top and bottom span the middle band, left and right the band between top
// and bottom. The focus moves between the regions by a fixed table of candidates.
#pragma once

#include "ui/framework/Widget.h"

namespace glimmerix::ui {

class BorderLayoutWidget : public Widget {
public:
    void setCenter(Widget* child) { setRegion(center, child); }
    void setLeft(Widget* child) { setRegion(left, child); }
    void setRight(Widget* child) { setRegion(right, child); }
    void setTop(Widget* child) { setRegion(top, child); }
    void setBottom(Widget* child) { setRegion(bottom, child); }
    Widget* getCenter() const { return center.get(); }
    Widget* getLeft() const { return left.get(); }
    Widget* getRight() const { return right.get(); }
    Widget* getTop() const { return top.get(); }
    Widget* getBottom() const { return bottom.get(); }

    cocos2d::Size computeSize(float maxWidth, float maxHeight) override;
    void onLayout(const cocos2d::Rect& rect) override;
    Widget* findFocusNeighbour(Widget* from, int direction) override;
    Widget* findEntryFocus(int direction) override;

protected:
    BorderLayoutWidget() = default;

private:
    void setRegion(RefPtr<Widget>& region, Widget* child);

    RefPtr<Widget> center;
    RefPtr<Widget> left;
    RefPtr<Widget> right;
    RefPtr<Widget> top;
    RefPtr<Widget> bottom;
};

} // namespace glimmerix::ui

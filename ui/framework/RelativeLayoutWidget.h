// Children pinned to fractions of the area: a point of the child (its anchor) is placed on a
// point of the area, optionally stretched to at least the area's width or height.
#pragma once

#include "ui/framework/Widget.h"

#include <vector>

namespace glimmerix::ui {

class RelativeLayoutWidget : public Widget {
public:
    struct Entry {
        RefPtr<Widget> child;
        float anchorX = 0.0f;
        float anchorY = 0.0f;
        float positionX = 0.0f;
        float positionY = 0.0f;
        bool fillVertical = false;
        bool fillHorizontal = false;
    };

    // The alignments give the anchor (the same fraction as the position) and the fill flags.
    void addChild(Widget* child, int horizontalAlignment, int verticalAlignment);
    using cocos2d::Node::addChild;

    cocos2d::Size computeSize(float maxWidth, float maxHeight) override;
    void onLayout(const cocos2d::Rect& rect) override;

    const std::vector<Entry>& getEntries() const { return entries; }

protected:
    RelativeLayoutWidget() = default;

private:
    std::vector<Entry> entries;
};

} // namespace glimmerix::ui

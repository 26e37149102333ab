// Dividers: a nine-slice image stretched along the divider (1 horizontal: full width at the
// image's height, centred vertically; 0 vertical: full height at its width, centred horizontally;
// other values: the image's own size at the origin). The divider fills its row.
#pragma once

#include "ui/framework/Widget.h"

#include <string>

namespace cocos2d {
class Scale9Sprite;
}

namespace vhui {

class DividerWidget : public glimmerix::ui::Widget {
public:
    static constexpr int Vertical = 0;
    static constexpr int Horizontal = 1;

    void build() override;
    cocos2d::Size computeSize(float maxWidth, float maxHeight) override;
    void onLayout(const cocos2d::Rect& rect) override;

    int getOrientation() const { return orientation; }
    void setOrientation(int value);
    // Null when the image is missing.
    cocos2d::Scale9Sprite* getSprite() const { return sprite; }

protected:
    DividerWidget(std::string image, uint8_t opacity, int orientation = Horizontal);
    ~DividerWidget() override;

private:
    std::string image;
    uint8_t opacity;
    int orientation;
    cocos2d::Scale9Sprite* sprite = nullptr;
    cocos2d::Size imageSize;
};

class DividerHorizontalLargeWidget : public DividerWidget {
protected:
    friend class glimmerix::ui::Widget;
    DividerHorizontalLargeWidget() : DividerWidget("devider_big.png", 255) {}
};

class DividerHorizontalSmallWidget : public DividerWidget {
protected:
    friend class glimmerix::ui::Widget;
    DividerHorizontalSmallWidget() : DividerWidget("devider_normal.png", 255) {}
};

class DividerHorizontalSoftWidget : public DividerWidget {
protected:
    friend class glimmerix::ui::Widget;
    DividerHorizontalSoftWidget() : DividerWidget("divider_faded.png", 128) {}
};

namespace window {
class TabSeparatorWidget : public DividerHorizontalSoftWidget {};
} // namespace window

} // namespace vhui

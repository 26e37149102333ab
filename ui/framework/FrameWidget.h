// Frames around one content widget. FrameWidget limits the space offered to its content and
// reports at least a minimum size; a fixed size is size and minimum size set alike.
// BorderFrameWidget also stretches a nine-slice image behind the content, reaching beyond the
// widget's edges by its outsets, and pads the content inside the image.
#pragma once

#include "ui/framework/ContentWidget.h"

#include <string>

namespace cocos2d {
class Scale9Sprite;
}

namespace glimmerix::ui {

class FrameWidget : public ContentWidget, public ISizeProperty, public IMinSizeProperty {
public:
    cocos2d::Size computeSize(float maxWidth, float maxHeight) override;

protected:
    FrameWidget() = default;

    void onPropertyChanged(ISizeProperty*, const cocos2d::Size*) override { flagLayout(); }
    void onPropertyChanged(IMinSizeProperty*, const cocos2d::Size*) override { flagLayout(); }
    using ContentWidget::onPropertyChanged;
};

class BorderFrameWidget : public FrameWidget {
public:
    struct Style {
        // A sprite frame name, or an image file of the resource tree when no frame has that name.
        std::string image;
        Borders imageOutset;
        Borders contentPadding;
    };

    static BorderFrameWidget* create(const Style& style) { return Widget::create<BorderFrameWidget>(style); }

    void onLayout(const cocos2d::Rect& rect) override;
    cocos2d::Size measureContent(float maxWidth, float maxHeight) override;
    void placeContent(const cocos2d::Rect& rect) override;

    // Null when the image could not be loaded; the frame then draws nothing of its own.
    cocos2d::Scale9Sprite* getFrameImage() const { return frameImage; }
    const Borders& getImageOutset() const { return imageOutset; }
    const Borders& getContentPadding() const { return contentPadding; }

protected:
    friend class Widget;
    explicit BorderFrameWidget(const Style& style);
    ~BorderFrameWidget() override;

private:
    cocos2d::Scale9Sprite* frameImage = nullptr;
    Borders imageOutset;
    Borders contentPadding;
};

} // namespace glimmerix::ui

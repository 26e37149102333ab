// Small backgrounds behind one content: the short label background ("short_lable_bg.png", kept at
// its height, centred vertically and stretched to the width) and the bar background
// ("hud_resource_bar.png", a nine-slice image over the whole rectangle). Both pad the content by
// (4, 4, 1, 1) and never measure smaller than their image.
#pragma once

#include "ui/framework/ContentWidget.h"

#include <string>

namespace cocos2d {
class Sprite;
}

namespace vhui {

class BackgroundWidgetBase : public glimmerix::ui::ContentWidget {
public:
    void build() override;
    cocos2d::Size computeSize(float maxWidth, float maxHeight) override;
    void onLayout(const cocos2d::Rect& rect) override;

    // Null when the image is missing.
    cocos2d::Sprite* getImage() const { return image; }

protected:
    BackgroundWidgetBase(std::string imageName, bool stretchAll);
    ~BackgroundWidgetBase() override;

private:
    std::string imageName;
    bool stretchAll;
    cocos2d::Sprite* image = nullptr;
    cocos2d::Size imageSize;
};

class ShortLabelBackgroundWidget : public BackgroundWidgetBase {
protected:
    friend class glimmerix::ui::Widget;
    ShortLabelBackgroundWidget() : BackgroundWidgetBase("short_lable_bg.png", false) {}
};

class UiBarBackgroundWidget : public BackgroundWidgetBase {
protected:
    friend class glimmerix::ui::Widget;
    UiBarBackgroundWidget() : BackgroundWidgetBase("hud_resource_bar.png", true) {}
};

} // namespace vhui

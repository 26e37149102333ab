// The ornaments at the four corners of windows and popups, drawn above one content. The right
// ornaments mirror the left ones horizontally and the upper ones the lower ones vertically (the
// popup's upper image already points down and is only mirrored horizontally on the right).
// Inner decorations sit one unit outside the content's rectangle (the popup's three), the outer
// decorations exactly on its corners.
#pragma once

#include "ui/framework/ContentWidget.h"

#include <array>
#include <string>

namespace cocos2d {
class Sprite;
}

namespace vhui::window {

class DecorationsWidgetBase : public glimmerix::ui::ContentWidget {
public:
    enum Corner : int { LowerLeft = 0, LowerRight = 1, UpperLeft = 2, UpperRight = 3 };

    void onLayout(const cocos2d::Rect& rect) override;
    // Null when the image is missing.
    cocos2d::Sprite* getOrnament(int corner) const { return ornaments[size_t(corner)]; }

protected:
    DecorationsWidgetBase() = default;
    ~DecorationsWidgetBase() override;

    // Four sprites above the content, anchored at their corner and mirrored as described above.
    void createOrnaments(const std::string& lower, const std::string& upper, bool flipUpper);
    // How far outside the content the corners lie.
    virtual float cornerOutset() const { return 0.0f; }

private:
    std::array<cocos2d::Sprite*, 4> ornaments{};
};

class InnerDecorationsWidget : public DecorationsWidgetBase {
public:
    void build() override;

protected:
    InnerDecorationsWidget() = default;
    virtual void createInnerOrnaments() = 0;
    float cornerOutset() const override { return 1.0f; }
};

class WindowInnerDecorationsWidget : public InnerDecorationsWidget {
protected:
    void createInnerOrnaments() override;
};

class PopupInnerDecorationsWidget : public InnerDecorationsWidget {
protected:
    void createInnerOrnaments() override;
    float cornerOutset() const override { return 3.0f; }
};

class WindowOuterDecorationsWidget : public DecorationsWidgetBase {
public:
    void build() override;
};

} // namespace vhui::window

// The game's plain tooltip: a small framed box with an optional title, a text, an optional dismiss
// hint for the current input and an arrow that points at what the tooltip explains, left out while
// the box stands apart from it. The arrow keeps one and a half of its own sizes away from the
// box's corners. The box leaves room for the arrow on every side. Callers may add rows of their
// own below the text (getTextBlock). It fades in and out over a quarter of a second.
#pragma once

#include "ui/framework/LinearLayoutWidget.h"
#include "ui/framework/Properties.h"
#include "ui/framework/RefPtr.h"
#include "ui/framework/TextWidget.h"
#include "ui/framework/TooltipWidget.h"

namespace cocos2d {
class Sprite;
}

namespace vhui {

class SimpleTooltipWidget : public glimmerix::ui::TooltipContentWidget,
                            public glimmerix::ui::ITitleProperty,
                            public glimmerix::ui::ITextProperty {
public:
    static constexpr const char* ArrowImage = "tooltip_arrow.png";
    static constexpr const char* DismissText = "T_MENU_ACTIONS_DISMISS";
    static constexpr float FadeSeconds = 0.25f;
    // The controller's arrow mode of a placement past what stands between it and its anchor.
    static constexpr int ArrowApart = 5;

    // Where the arrow goes for a side (0 none, 1 right edge, 2 left edge, 3 lower edge, 4 upper
    // edge), an anchor point and the tooltip's rectangle; relative to the rectangle's origin.
    struct ArrowPlacement {
        bool visible = false;
        float rotation = 0.0f;
        cocos2d::Vec2 position;
    };
    static ArrowPlacement computeArrow(int side, const cocos2d::Vec2& anchor, const cocos2d::Rect& rect,
                                       float margin);

    void build() override;
    cocos2d::Size computeSize(float maxWidth, float maxHeight) override;
    void onLayout(const cocos2d::Rect& rect) override;
    void onTooltipPlaced(int arrowMode, int side, const cocos2d::Vec2& arrowPoint,
                         const cocos2d::Rect& rect) override;
    void prepareTarget(cocos2d::Node* target) override;
    cocos2d::FiniteTimeAction* createTransitionAction(int kind) override;

    // Shows the dismiss hint rows (the mouse one or the gamepad one, by input).
    void showDismissHints();
    void placeArrow(int side, const cocos2d::Vec2& anchor, const cocos2d::Rect& rect);

    void setArrowEnabled(bool value) { arrowEnabled = value; }
    bool isArrowEnabled() const { return arrowEnabled; }
    float getArrowMargin() const { return arrowMargin; }
    cocos2d::Sprite* getArrow() const { return arrow; }
    // The vertical block of title, text and added rows.
    glimmerix::ui::LinearLayoutWidget* getTextBlock() const { return textBlock.get(); }
    glimmerix::ui::TextWidget* getTitleLabel() const { return titleLabel.get(); }
    glimmerix::ui::TextWidget* getTextLabel() const { return textLabel.get(); }
    glimmerix::ui::Widget* getMouseHints() const { return mouseHints.get(); }
    glimmerix::ui::Widget* getGamepadHints() const { return gamepadHints.get(); }

protected:
    friend class glimmerix::ui::Widget;
    SimpleTooltipWidget() = default;
    ~SimpleTooltipWidget() override;

    void onPropertyChanged(glimmerix::ui::ITitleProperty*, const std::string* value) override;
    void onPropertyChanged(glimmerix::ui::ITextProperty*, const std::string* value) override;

private:
    cocos2d::Sprite* arrow = nullptr;
    float arrowMargin = 0.0f;
    bool arrowEnabled = false;
    glimmerix::ui::RefPtr<glimmerix::ui::Widget> contentRoot;
    glimmerix::ui::RefPtr<glimmerix::ui::Widget> gamepadHints;
    glimmerix::ui::RefPtr<glimmerix::ui::Widget> mouseHints;
    glimmerix::ui::RefPtr<glimmerix::ui::LinearLayoutWidget> textBlock;
    glimmerix::ui::RefPtr<glimmerix::ui::TextWidget> titleLabel;
    glimmerix::ui::RefPtr<glimmerix::ui::TextWidget> textLabel;
};

} // namespace vhui

// A small image beside a text, for resource amounts, value displays and buttons. The icon is a
// sprite frame shown at the left of the text (or at its right); the text is a TextWidget that
// takes this widget's font style and overflow. Without an icon the text is centred, with one it
// sits at the end of the space beside the icon.
#pragma once

#include "ui/framework/Properties.h"
#include "ui/framework/TextWidget.h"

namespace cocos2d {
class Sprite;
}

namespace glimmerix::ui {

class IconWithTextWidgetBase : public Widget,
                               public IIconProperty,
                               public IFontStyleProperty,
                               public ITextOverflowProperty {
public:
    void build() override;
    cocos2d::Size computeSize(float maxWidth, float maxHeight) override;
    void onLayout(const cocos2d::Rect& rect) override;

    // The text widget, made when missing.
    TextWidget* getTextWidget();
    // Puts the text before the icon.
    void setTextFirst();
    bool isIconFirst() const { return iconFirst; }
    // The width kept for the icon; 0 uses the sprite's own width.
    void setIconWidth(float width);
    // When not 0: the width offered to the text, and its minimum width.
    void setTextWidth(float width);
    cocos2d::Sprite* getIconSprite() const { return iconSprite; }

protected:
    IconWithTextWidgetBase() = default;
    ~IconWithTextWidgetBase() override;

    void onPropertyChanged(IIconProperty*, const std::string* value) override;
    void onPropertyChanged(IFontStyleProperty*, const cocos2d::FontStyle* value) override;
    void onPropertyChanged(ITextOverflowProperty*, const int* value) override;

private:
    bool iconFirst = true;
    float iconWidth = 0.0f;
    float textWidth = 0.0f;
    cocos2d::Sprite* iconSprite = nullptr;
    RefPtr<TextWidget> textWidget;
};

// The text first, the icon after it.
class TextWithIconWidgetBase : public IconWithTextWidgetBase {
protected:
    TextWithIconWidgetBase();
};

class IconWithTextWidget : public IconWithTextWidgetBase, public ITextProperty {
protected:
    IconWithTextWidget() = default;

    void onPropertyChanged(ITextProperty*, const std::string* value) override;
    using IconWithTextWidgetBase::onPropertyChanged;
};

} // namespace glimmerix::ui

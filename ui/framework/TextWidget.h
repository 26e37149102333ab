// The widgets that show text. TextWidget shows one text, usually one line; TextAreaWidget wraps
// it, aligns its lines and can reveal it glyph by glyph. The label is made at the first measure
// and only when the font style names a font file; until then text and style are only stored.
// Every shown text passes through the UI manager's placeholder formatter first.
#pragma once

#include "ui/framework/Properties.h"
#include "ui/framework/Widget.h"

namespace cocos2d {
class Action;
class BitmapLabel;
} // namespace cocos2d

namespace glimmerix::ui {

class TextWidget : public Widget,
                   public ITextProperty,
                   public IFontStyleProperty,
                   public ITextOverflowProperty,
                   public IMaxLinesProperty {
public:
    // The label's horizontal alignment codes: the bottom row of its grid of cells.
    static constexpr int LabelLeft = 6;
    static constexpr int LabelCentre = 7;
    static constexpr int LabelRight = 8;

    cocos2d::Size computeSize(float maxWidth, float maxHeight) override;
    void onLayout(const cocos2d::Rect& rect) override;

    // Run once when the label has been made.
    virtual void configureLabel(cocos2d::BitmapLabel* label);

    // Null before the first measure, without a font file, or when the font cannot be loaded.
    cocos2d::BitmapLabel* getLabel() const { return label; }

protected:
    TextWidget() = default;
    ~TextWidget() override;

    void flagLayout() { invalidateLayout(); }
    void onPropertyChanged(ITextProperty*, const std::string* value) override;
    void onPropertyChanged(IFontStyleProperty*, const cocos2d::FontStyle* value) override;
    void onPropertyChanged(ITextOverflowProperty*, const int*) override { flagLayout(); }
    void onPropertyChanged(IMaxLinesProperty*, const int*) override { flagLayout(); }

private:
    void createLabel(int overflowMode, float widthLimit, float heightLimit);

    cocos2d::BitmapLabel* label = nullptr;
};

class TextAreaWidget : public TextWidget, public ITextAlignmentProperty, public IVisibleGlyphsProperty {
public:
    void build() override;
    void configureLabel(cocos2d::BitmapLabel* label) override;

    // Reveals the text at `glyphsPerSecond`; a reveal already running is stopped first. Without a
    // label nothing happens; a speed of 0 or less shows the whole text at once.
    void playTypewriter(float glyphsPerSecond);
    // Stops the reveal and shows every glyph.
    void stopTypewriter();
    cocos2d::Action* getTypewriter() const { return typewriter; }

    // The label's alignment code for the text alignment and the widget's own alignment.
    int labelAlignment() const;

protected:
    TextAreaWidget() = default;
    ~TextAreaWidget() override;

    void onPropertyChanged(ITextAlignmentProperty*, const int*) override;
    void onPropertyChanged(IVisibleGlyphsProperty*, const int* value) override;
    using TextWidget::onPropertyChanged;

private:
    void releaseTypewriter();

    cocos2d::Action* typewriter = nullptr;
};

} // namespace glimmerix::ui

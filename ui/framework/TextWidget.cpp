/*
 * Shows formatted text through a bitmap label that is made late, in the first measure that finds a
 * font path. computeSize turns the overflow setting and the line count into a width limit, a
 * height limit and a mode for the label; onLayout then shifts the label inside the given rectangle
 * by its alignment. The text and style hooks update an existing label and flag the layout, while
 * without a label the stored values are picked up when it is made. The text area adds several
 * lines, alignment and a timed reveal, an action that drives the visible-glyph property.
 */
#include "ui/framework/TextWidget.h"

#include "engine-ext/text/BitmapLabel.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "framework/animation/ChangeValueAction.h"
#include "framework/format/TextFormatter.h"
#include "ui/framework/UiManager.h"

#include <cmath>

namespace glimmerix::ui {

namespace {

std::string formatted(const std::string& text)
{
    TextFormatter* formatter = UiManager::getInstance()->getFormatter();
    return formatter ? formatter->format(text) : text;
}

int labelCodeFor(int alignment)
{
    switch (alignment) {
    case AlignCentre:
        return TextWidget::LabelCentre;
    case AlignRight:
        return TextWidget::LabelRight;
    default:
        return TextWidget::LabelLeft;
    }
}

} // namespace

TextWidget::~TextWidget()
{
    if (label) {
        label->release();
    }
}

void TextWidget::createLabel(int overflowMode, float widthLimit, float heightLimit)
{
    if (getFontStyle().font.getPath().empty()) {
        return;
    }
    // Made with the limits and the mode of the measure that makes it, so that its glyphs are laid
    // out once rather than once for the defaults and again for the limits.
    cocos2d::BitmapLabel* made = cocos2d::BitmapLabel::create(getFontStyle(), formatted(getText()), LabelLeft,
                                                              overflowMode, 1, widthLimit, heightLimit);
    // A font that cannot be loaded leaves the widget without a label: it measures (0, 0).
    if (!made) {
        return;
    }
    label = made;
    label->retain();
    configureLabel(label);
    addChild(label);
}

void TextWidget::configureLabel(cocos2d::BitmapLabel* made)
{
    made->setCascadeColorEnabled(true);
    made->setCascadeOpacityEnabled(true);
    made->setAnchorPoint(cocos2d::Vec2(0.0f, 0.0f));
    made->setPosition(cocos2d::Vec2(0.0f, 0.0f));
}

cocos2d::Size TextWidget::computeSize(float maxWidth, float maxHeight)
{
    if (!label && getFontStyle().font.getPath().empty()) {
        return cocos2d::Size::ZERO;
    }
    const int overflow = getTextOverflow();
    const bool singleLine = getMaxLines() == 1;
    bool known = true;
    float widthLimit = 0.0f;
    float heightLimit = 0.0f;
    int mode = 0;
    // A single line gets a height limit of 0, and so do several lines with overflow 0. Overflow 2
    // in a space of 200 by 50 gives limits 200 and 50 with mode 4 for several lines, and 200 and 0
    // with mode 1 for one.
    switch (overflow) {
    case 0:
        widthLimit = singleLine ? 0.0f : maxWidth;
        mode = singleLine ? 0 : 3;
        break;
    case 1:
        widthLimit = maxWidth;
        heightLimit = singleLine ? 0.0f : maxHeight;
        mode = singleLine ? 0 : 3;
        break;
    case 2:
        widthLimit = maxWidth;
        heightLimit = singleLine ? 0.0f : maxHeight;
        mode = singleLine ? 1 : 4;
        break;
    default:
        // Any other overflow value leaves an existing label's limits and mode as they were; a new
        // label gets mode 1 with both limits 0.
        known = false;
        break;
    }
    if (!label) {
        createLabel(known ? mode : 1, widthLimit, heightLimit);
        if (!label) {
            return cocos2d::Size::ZERO;
        }
    }
    // The label lays its glyphs out again only when a limit or the mode really changed: the
    // same text in the same box gives the same layout.
    if (known) {
        label->setMaxWidth(widthLimit);
        label->setMaxHeight(heightLimit);
        label->setOverflow(mode);
    }
    cocos2d::Size size = label->getContentSize();
    if (UiManager::getInstance()->hasFlag(UiManager::SnapFlag)) {
        size.width = std::ceil(size.width);
        size.height = std::ceil(size.height);
    }
    return size;
}

void TextWidget::onLayout(const cocos2d::Rect& rect)
{
    if (!label) {
        return;
    }
    // A maximum width of 0 counts as not set, so the content's width is used. In a rectangle 200
    // wide, a block of 120 lands at x 40 when centred and at 80 when right-aligned.
    const float blockWidth =
        label->getMaxWidth() != 0.0f ? label->getMaxWidth() : label->getContentSize().width;
    switch (label->getAlignment()) {
    case LabelLeft:
        label->setPosition(cocos2d::Vec2(0.0f, 0.0f));
        break;
    case LabelCentre:
        label->setPosition(cocos2d::Vec2((rect.size.width - blockWidth) / 2.0f, 0.0f));
        break;
    case LabelRight:
        label->setPosition(cocos2d::Vec2(rect.size.width - blockWidth, 0.0f));
        break;
    default:
        break;
    }
}

void TextWidget::onPropertyChanged(ITextProperty*, const std::string* value)
{
    if (label) {
        label->setString(formatted(*value));
    }
    flagLayout();
}

void TextWidget::onPropertyChanged(IFontStyleProperty*, const cocos2d::FontStyle* value)
{
    if (label) {
        label->setFontStyle(*value);
    }
    flagLayout();
}

// --- Text area ---

TextAreaWidget::~TextAreaWidget()
{
    releaseTypewriter();
}

void TextAreaWidget::build()
{
    TextWidget::build();
    // A count other than 1 takes the multi-line branches of computeSize.
    setMaxLines(-1);
}

int TextAreaWidget::labelAlignment() const
{
    const int alignment = getTextAlignment();
    // Alignment 0 defers to the widget's own horizontal alignment; a value that is neither 0,
    // centre nor right gives left.
    if (alignment == 0) {
        return labelCodeFor(getHorizontalAlignment());
    }
    if (alignment == AlignCentre || alignment == AlignRight) {
        return labelCodeFor(alignment);
    }
    return LabelLeft;
}

void TextAreaWidget::configureLabel(cocos2d::BitmapLabel* made)
{
    TextWidget::configureLabel(made);
    made->updateContent();
    // The glyph count caps the setting: 12 glyphs with 20 wanted gives 12, while -1 passes through
    // as -1.
    made->setVisibleGlyphCount(std::min(made->getGlyphCount(), getVisibleGlyphs()));
    made->setAlignment(labelAlignment());
}

void TextAreaWidget::onPropertyChanged(ITextAlignmentProperty*, const int*)
{
    if (cocos2d::BitmapLabel* l = getLabel()) {
        l->setAlignment(labelAlignment());
    }
    flagLayout();
}

void TextAreaWidget::onPropertyChanged(IVisibleGlyphsProperty*, const int* value)
{
    if (cocos2d::BitmapLabel* l = getLabel()) {
        l->updateContent();
        l->setVisibleGlyphCount(std::min(l->getGlyphCount(), *value));
    }
}

void TextAreaWidget::releaseTypewriter()
{
    if (typewriter) {
        cocos2d::Action* old = typewriter;
        // Cleared before the release, so the field does not point to an action that the release
        // may destroy.
        typewriter = nullptr;
        old->release();
    }
}

void TextAreaWidget::playTypewriter(float glyphsPerSecond)
{
    cocos2d::BitmapLabel* l = getLabel();
    if (!l) {
        return;
    }
    // Two reveals would fight over the visible glyphs until the older one ended.
    if (typewriter) {
        stopAction(typewriter);
        releaseTypewriter();
    }
    l->updateContent();
    const int n = l->getGlyphCount();
    // The negated comparison catches NaN as well as 0 and negative speeds; infinity fails the
    // second test.
    if (!(glyphsPerSecond > 0.0f) || !std::isfinite(glyphsPerSecond)) {
        setVisibleGlyphs(-1);
        return;
    }
    // 60 glyphs at 30 per second run for 2 seconds, and after half a second the value is 15. The
    // cast drops the fraction, so a glyph appears when its number is reached in full.
    auto* reveal = ChangeValueAction<float>::create(float(n) / glyphsPerSecond, 0.0f, float(n),
                                                    [this](float value) { setVisibleGlyphs(int(value)); });
    auto* done = cocos2d::CallFunc::create([this]() { releaseTypewriter(); });
    if (!reveal || !done) {
        return;
    }
    // done comes last and gives back the reference taken below, so a finished reveal leaves
    // typewriter null.
    cocos2d::Sequence* sequence = cocos2d::Sequence::createWithTwoActions(reveal, done);
    if (!sequence) {
        return;
    }
    sequence->retain();
    typewriter = sequence;
    runAction(sequence);
}

void TextAreaWidget::stopTypewriter()
{
    if (typewriter) {
        stopAction(typewriter);
        releaseTypewriter();
    }
    setVisibleGlyphs(-1);
}

} // namespace glimmerix::ui

/*
 * Draws a badge from three numbers: the start, end and current value of a run. The current value
 * is moved by update each frame or set from outside; either way redrawPie turns the elapsed share
 * into triangles, refreshText rewrites the time and updateFinished swaps the text for the finished
 * image. Layout relies on computeSize having run first, since onLayout places the text by the size
 * stored there.
 */
#include "ui/hud/timers/TimerWidget.h"

#include "engine-ext/sprites/Scale9Sprite.h"
#include "engine/2d/ClippingNode.h"
#include "engine/2d/DrawNode.h"
#include "engine/2d/Sprite.h"
#include "ui/framework/ImageWidget.h"
#include "ui/framework/StackLayoutWidget.h"
#include "ui/framework/TextWidget.h"
#include "ui/framework/WidgetBuilder.h"
#include "ui/framework/WidgetNode.h"
#include "ui/toolkit/TextStyles.h"
#include "ui/toolkit/ToolkitImages.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace vhui {

namespace dk = glimmerix::ui::declarative;
using glimmerix::ui::RefPtr;

namespace {

// Falls back to an empty sprite when the image gives none, so that build can use the result
// without a null check.
cocos2d::Scale9Sprite* makeNinePatch(const std::string& name)
{
    cocos2d::Scale9Sprite* sprite = createNinePatch(name);
    return sprite ? sprite : cocos2d::Scale9Sprite::create();
}

// Pads with leading zeros but never cuts: at width 2, 7 becomes 07 and 123 stays 123.
std::string padded(long long value, int width)
{
    std::string digits = std::to_string(value);
    if (int(digits.size()) < width) {
        digits.insert(0, std::size_t(width) - digits.size(), '0');
    }
    return digits;
}

cocos2d::Color4F toColor4F(const cocos2d::Color4B& c)
{
    return cocos2d::Color4F(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f);
}

} // namespace

TimerWidget::~TimerWidget() = default;

float TimerWidget::elapsedFraction(float start, float end, float current)
{
    // A run without length counts as fully elapsed, which also avoids a division by zero. A run
    // from 100 to 0 standing at 75 gives 25 / 100 = 0.25.
    if (end == start) {
        return 1.0f;
    }
    return std::clamp(std::fabs(current - start) / std::fabs(end - start), 0.0f, 1.0f);
}

std::vector<TimerWidget::PieTriangle> TimerWidget::pieTriangles(float f, float h)
{
    struct Segment {
        float t0;
        float t1;
        cocos2d::Vec2 a;
        cocos2d::Vec2 b;
    };
    const Segment segments[] = {
        {0.0f, 0.125f, {0.0f, h}, {h, h}},   {0.125f, 0.375f, {h, h}, {h, -h}},
        {0.375f, 0.625f, {h, -h}, {-h, -h}}, {0.625f, 0.875f, {-h, -h}, {-h, h}},
        {0.875f, 1.0f, {-h, h}, {0.0f, h}},
    };
    // 6.285 and 1.41 as the badge has always drawn them: the sweep overshoots a full turn and the
    // square a little, so that a full run leaves no sliver.
    const float angle = f * 6.285f;
    const cocos2d::Vec2 sweep(std::sin(angle) * 1.41f * h, std::cos(angle) * 1.41f * h);
    std::vector<PieTriangle> result;
    // At f = 0.25 the first segment is elapsed, the second is split and the other three remain,
    // which makes six triangles. At 0 or 1 nothing is split and there are five.
    for (const Segment& s : segments) {
        if (f <= s.t0) {
            result.push_back({s.a, s.b, false});
        } else if (f >= s.t1 || s.t0 == s.t1) {
            result.push_back({s.a, s.b, true});
        } else {
            // Brings the sweep point to the distance h from the centre: for h = 40 the sweep is
            // 56.4 long and is scaled by 40 / 56.4. The lower bound of 1 avoids a division by zero
            // while h is 0, as it is before the first layout.
            const cocos2d::Vec2 p = sweep * (h / std::max(sweep.length(), 1.0f));
            result.push_back({s.a, p, true});
            result.push_back({p, s.b, false});
        }
    }
    return result;
}

std::string TimerWidget::formatTime(float seconds, int format)
{
    // Rounds up, so 0.2 s still reads as one second and zero appears only when the time is up.
    const long long n = static_cast<long long>(std::ceil(seconds));
    const long long ss = n % 60;
    const long long mm = (n / 60) % 60;
    const long long hh = n / 3600;
    const long long totalMinutes = mm + 60 * hh;
    if (format == FormatClock) {
        return padded(hh, 2) + ":" + padded(mm, 2) + ":" + padded(ss, 2);
    }
    // Tested from the largest unit down, with the smaller units cut off rather than rounded: 36000
    // s gives 10h, 35999 s gives 599m, 659 s gives 10m and 599 s gives 9:59.
    if (format == FormatCompact) {
        if (hh > 9) {
            return std::to_string(hh) + "h";
        }
        if (totalMinutes > 9) {
            return std::to_string(totalMinutes) + "m";
        }
        if (mm > 0) {
            return std::to_string(mm) + ":" + padded(ss, 2);
        }
        return std::to_string(ss) + "s";
    }
    return {};
}

void TimerWidget::build()
{
    background = makeNinePatch(BackgroundImage);
    background->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
    addChild(background.get());

    stencil = makeNinePatch(BackgroundImage);
    stencil->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
    clipper = cocos2d::ClippingNode::create(stencil.get());
    // Lets the pie through only where the stencil's alpha is above 0.1, so it follows the outline
    // of the face image and not its rectangle.
    clipper->setAlphaThreshold(0.1f);
    clipper->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
    addChild(clipper.get(), 1);

    pie = cocos2d::DrawNode::create(1.0f);
    pie->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
    clipper->addChild(pie.get());

    finishedImage = dk::WidgetBuilder<glimmerix::ui::ImageWidget>().get();
    finishedImage->setImage(FinishedImage);
    finishedImage->setHorizontalAlignment(glimmerix::ui::AlignCentre);

    text = dk::WidgetBuilder<glimmerix::ui::TextWidget>().get();
    text->setFontStyle(TextStyles::getInstance()->getStyle(17));
    text->setHorizontalAlignment(glimmerix::ui::AlignCentre);

    RefPtr<glimmerix::ui::StackLayoutWidget> stack =
        dk::WidgetBuilder<glimmerix::ui::StackLayoutWidget>().get();
    stack->setHorizontalAlignment(glimmerix::ui::AlignFill);
    stack->addChild(text.get());
    stack->addChild(finishedImage.get());

    textHost = glimmerix::ui::WidgetNode::create();
    textHost->setParentWidget(this);
    textHost->setWidget(stack.get());
    textHost->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
    addChild(textHost.get(), 2);

    // The setters redraw the pie and write the text, so they come after the nodes are made. With
    // all three values equal the badge counts as finished until a run is set.
    setStartValue(0.0f);
    setEndValue(0.0f);
    setCurrentValue(0.0f);
    countMode = CountDown;
    // No format has this value, so setTimeFormat cannot return early and the text is written anew.
    timeFormat = -1;
    setTimeFormat(FormatCompact);
    scheduleUpdate();
}

cocos2d::Size TimerWidget::computeSize(float maxWidth, float maxHeight)
{
    if (text) {
        textSize = text->measure(maxWidth, maxHeight);
    }
    // The badge is square: a text 28 wide and an icon of 32 by 30 give 32 by 32. The text height
    // is left out, as the text lies over the lower part of the face.
    float side = textSize.width;
    if (iconSprite) {
        const cocos2d::Size icon = iconSprite->getContentSize();
        side = std::max({side, icon.width, icon.height});
    }
    return cocos2d::Size(side, side);
}

void TimerWidget::onLayout(const cocos2d::Rect& rect)
{
    const float s = std::min(rect.size.width, rect.size.height);
    const cocos2d::Vec2 centre(s / 2.0f, s / 2.0f);
    if (background) {
        background->setContentSize(cocos2d::Size(s, s));
        background->setPosition(centre);
    }
    // The full side serves as the half side of the pie: for 40 the pie's square is 80 wide, so it
    // reaches past the face all round and the stencil gives it its shape.
    extent = s;
    if (stencil) {
        // Half the inset stays free on each side: a face of 40 gets a stencil of 34, which leaves
        // a rim of 3 without pie.
        stencil->setContentSize(cocos2d::Size(s - StencilInset, s - StencilInset));
    }
    if (clipper) {
        clipper->setPosition(centre);
    }
    if (iconSprite) {
        iconSprite->setPosition(centre);
    }
    if (textHost) {
        // The anchor is the centre, so half the text height puts the lower edge of the text at the
        // bottom of the badge.
        textHost->setPosition(cocos2d::Vec2(s / 2.0f, textSize.height / 2.0f));
        textHost->measureAndLayout(s, textSize.height);
    }
    redrawPie();
}

void TimerWidget::onPropertyChanged(glimmerix::ui::IIconProperty*, const std::string* value)
{
    if (!iconSprite) {
        cocos2d::Sprite* sprite = createSprite(*value);
        iconSprite = sprite ? sprite : cocos2d::Sprite::create();
        iconSprite->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
        // Shares z order 0 with the background; added after it, the icon draws above the face and
        // below the pie at 1 and the text at 2.
        addChild(iconSprite.get(), 0);
    } else {
        iconSprite->setSpriteFrame(*value);
    }
    invalidateLayout();
}

void TimerWidget::setStartValue(float value)
{
    startValue = value;
    redrawPie();
}

void TimerWidget::setEndValue(float value)
{
    endValue = value;
    redrawPie();
    // setStartValue does without this call, since the finished state compares only the current and
    // the end value.
    updateFinished();
}

void TimerWidget::setCurrentValue(float value)
{
    currentValue = value;
    redrawPie();
    refreshText();
    updateFinished();
}

void TimerWidget::setCountMode(int mode)
{
    countMode = mode;
}

void TimerWidget::setTimeFormat(int format)
{
    if (format == timeFormat) {
        return;
    }
    timeFormat = format;
    refreshText();
}

void TimerWidget::update(float dt)
{
    bool reached = false;
    if (countMode == CountUp) {
        currentValue += dt;
        reached = currentValue >= endValue;
    } else if (countMode == CountDown) {
        currentValue -= dt;
        reached = currentValue <= endValue;
    } else {
        return;
    }
    // Landing exactly on the end value matters, because updateFinished tests for equality: 0.01
    // left less a frame of 0.016 would give -0.006. Setting a new current value later does not
    // restart the count; setCountMode does.
    if (reached) {
        currentValue = endValue;
        countMode = Stopped;
    }
    redrawPie();
    refreshText();
    if (reached) {
        updateFinished();
    }
}

void TimerWidget::redrawPie()
{
    lastPie = pieTriangles(elapsedFraction(startValue, endValue, currentValue), extent);
    if (!pie) {
        return;
    }
    pie->clear();
    const cocos2d::Color4F elapsed = toColor4F(getForegroundColor());
    const cocos2d::Color4F remaining = toColor4F(getBackgroundColor());
    for (const PieTriangle& t : lastPie) {
        const cocos2d::Vec2 points[3] = {cocos2d::Vec2::ZERO, t.a, t.b};
        const cocos2d::Color4F& colour = t.elapsed ? elapsed : remaining;
        pie->drawPolygon(points, 3, colour, 0.0f, colour);
    }
}

void TimerWidget::refreshText()
{
    if (text) {
        text->setText(formatTime(currentValue, timeFormat));
    }
}

void TimerWidget::updateFinished()
{
    if (!text || !finishedImage) {
        return;
    }
    const bool finished = currentValue == endValue;
    const int textVisibility = finished ? glimmerix::ui::Hidden : glimmerix::ui::Visible;
    const int imageVisibility = finished ? glimmerix::ui::Visible : glimmerix::ui::Hidden;
    // Acts only on a change, so a value set every frame does not ask for a new layout each time.
    if (text->getVisibility() != textVisibility) {
        text->setVisibility(textVisibility);
        text->setVisible(!finished);
        invalidateLayout();
    }
    if (finishedImage->getVisibility() != imageVisibility) {
        finishedImage->setVisibility(imageVisibility);
        finishedImage->setVisible(finished);
        invalidateLayout();
    }
}

} // namespace vhui

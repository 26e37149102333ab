/*
 * Draws a progress bar as a stretched background with one or more segments on top. build() makes
 * the background first, since layoutSegments() measures and places the segments by it. Layout
 * works out the full width of the segments, and applyProgress() then shows, hides, narrows or
 * fades them according to the fill mode. A new progress value does not jump: a scheduled update
 * moves the displayed value toward it, and a layout redraws that displayed value, not the target.
 */
#include "ui/toolkit/ProgressBarWidget.h"

#include "engine-ext/sprites/Scale9Sprite.h"
#include "engine/2d/SpriteFrame.h"
#include "engine/2d/SpriteFrameCache.h"
#include "ui/toolkit/ToolkitImages.h"

#include <algorithm>
#include <cmath>

namespace vhui {

namespace {

// A nine-slice sprite of a frame, or an empty one when the frame is missing (the bar then keeps
// its geometry and draws nothing).
cocos2d::Scale9Sprite* makeSprite(const std::string& frameName)
{
    cocos2d::Scale9Sprite* sprite = createNinePatch(frameName);
    return sprite ? sprite : cocos2d::Scale9Sprite::create();
}

} // namespace

ProgressBarWidget::~ProgressBarWidget()
{
    // The segments and the background were retained when they were made, apart from their place in
    // the widget tree, so those references are given back here.
    for (cocos2d::Scale9Sprite* segment : segments) {
        segment->release();
    }
    if (background) {
        background->release();
    }
}

void ProgressBarWidget::build()
{
    background = makeSprite(BackgroundImage);
    if (background) {
        background->retain();
        if (cocos2d::SpriteFrame* frame = background->getSpriteFrame()) {
            naturalWidth = frame->getOriginalSize().width;
        }
        background->setAnchorPoint(cocos2d::Vec2(0.0f, 0.5f));
        // The width of 100 is provisional; onLayout() replaces it with the size the bar is given.
        background->setContentSize(cocos2d::Size(100.0f, height));
        background->setPosition(cocos2d::Vec2(0.0f, height / 2.0f));
        background->setCascadeColorEnabled(true);
        background->setCascadeOpacityEnabled(true);
    }
    setSegments(1, 0.0f, FillContinuous);
    setForegroundColor(cocos2d::Color4B(255, 255, 255, 255));
    if (background) {
        addChild(background, 0);
    }
}

void ProgressBarWidget::clearSegments()
{
    // Taken out of the tree first and released last, so the pointer stays valid during the
    // removal.
    for (cocos2d::Scale9Sprite* segment : segments) {
        segment->removeFromParentAndCleanup(true);
        segment->release();
    }
    segments.clear();
}

void ProgressBarWidget::setSegments(int count, float gap, int mode)
{
    // The sprites are made anew even when the count stays the same, so a width or opacity set by
    // the earlier fill mode does not carry over.
    clearSegments();
    const cocos2d::Color4B& color = getForegroundColor();
    for (int i = 0; i < count; ++i) {
        cocos2d::Scale9Sprite* segment = makeSprite(barImage);
        if (!segment) {
            continue;
        }
        segment->retain();
        segment->setAnchorPoint(cocos2d::Vec2(0.0f, 0.5f));
        segment->setColor(cocos2d::Color3B(color.r, color.g, color.b));
        segment->setCascadeColorEnabled(true);
        segment->setCascadeOpacityEnabled(true);
        addChild(segment, 1);
        segments.push_back(segment);
    }
    segmentCount = count;
    segmentGap = gap;
    fillMode = mode;
    layoutSegments();
}

void ProgressBarWidget::setBarImage(const std::string& image, float hInset, float vInset)
{
    barImage = image;
    horizontalInset = hInset;
    verticalInset = vInset;
    if (!image.empty()) {
        // An unknown frame leaves the present segments with their old picture, but the name is
        // kept for the next setSegments() and the new insets still take effect.
        if (cocos2d::SpriteFrame* frame =
                cocos2d::SpriteFrameCache::getInstance()->getSpriteFrameByName(image)) {
            for (cocos2d::Scale9Sprite* segment : segments) {
                segment->setSpriteFrame(frame, cocos2d::Rect::ZERO);
            }
        }
    }
    layoutSegments();
}

void ProgressBarWidget::setBarHeight(float value)
{
    if (value == height) {
        return;
    }
    height = value;
    if (background) {
        background->setContentSize(cocos2d::Size(background->getContentSize().width, height));
    }
    invalidateLayout();
}

cocos2d::Size ProgressBarWidget::computeSize(float, float)
{
    return cocos2d::Size(naturalWidth, height);
}

void ProgressBarWidget::onLayout(const cocos2d::Rect& rect)
{
    if (background) {
        background->setPosition(cocos2d::Vec2(rect.origin.x, rect.origin.y + rect.size.height / 2.0f));
        background->setContentSize(rect.size);
    }
    layoutSegments();
}

void ProgressBarWidget::setSkewX(float value)
{
    skew = value;
    if (background) {
        background->setSkewX(value);
    }
    layoutSegments();
}

void ProgressBarWidget::layoutSegments()
{
    // The setters can be called before build(); their values are kept and used once there is a
    // background.
    if (!background) {
        return;
    }
    const float W = background->getContentSize().width;
    const float H = background->getContentSize().height;
    const cocos2d::Vec2 origin = background->getPosition();
    const int n = int(segments.size());
    const float g = segmentGap;
    if (n == 0) {
        return;
    }
    // The pitch is a segment plus its gap. With W = 100, an inset of 2, four segments and a gap of
    // 2, it is 96 / 4 = 24, segments are 22 wide, and they start at 3, 27, 51 and 75.
    const float pitch = (W - 2.0f * horizontalInset) / float(n);
    segmentWidth = pitch - g;
    float segmentHeight = H - 2.0f * verticalInset;
    if (n >= 2) {
        segmentHeight -= 2.0f;
    }
    float x = origin.x + horizontalInset;
    if (n >= 2) {
        x += g / 2.0f;
    }
    segmentWidths.assign(size_t(n), 0.0f);
    for (int i = 0; i < n; ++i) {
        cocos2d::Scale9Sprite* segment = segments[size_t(i)];
        segment->setSkewX(skew);
        segment->setPosition(cocos2d::Vec2(std::floor(x), origin.y));
        float width;
        if (i == n - 1) {
            // The last segment takes what is left up to the inner edge, which absorbs the rounding
            // of the ones before it.
            width = origin.x + W - horizontalInset - std::floor(x);
            if (n > 1) {
                width -= g / 2.0f;
            }
        } else {
            // Starts are rounded down to whole units, so widths vary to keep the gap even. With W
            // = 100, no inset, three segments and a gap of 1, the pitch is 33.33: the first starts
            // at 0 and is 32 wide, the second starts at 33 and is 33 wide, and the third starts at
            // 67, which leaves a gap of 1 both times.
            width = std::floor(x + pitch) > std::floor(x + std::floor(pitch)) ? std::ceil(segmentWidth)
                                                                              : std::floor(segmentWidth);
            x += pitch;
        }
        segmentWidths[size_t(i)] = width;
        segment->setContentSize(cocos2d::Size(width, segmentHeight));
    }
    // The loop has just set full widths, so the displayed progress has to be applied again.
    applyProgress(displayed);
}

void ProgressBarWidget::applyProgress(float progress)
{
    const int n = int(segments.size());
    for (int i = 0; i < n; ++i) {
        cocos2d::Scale9Sprite* segment = segments[size_t(i)];
        const float t0 = float(i) / float(n);
        const float t1 = float(i + 1) / float(n);
        // The segment's own share, from 0 to 1. With four segments and a progress of 0.6 the
        // shares are 1, 1, 0.4 and 0: FillHalf shows two segments, FillAny three, and
        // FillContinuous draws the third at 40 percent of its width.
        const float v = (std::clamp(progress, t0, t1) - t0) / (t1 - t0);
        switch (fillMode) {
        case FillHalf:
            segment->setVisible(v >= 0.5f);
            break;
        case FillAny:
            segment->setVisible(v > 0.0f);
            break;
        case FillWhole:
            // The exact comparison holds for a full segment: the clamp returns t1 itself, so a
            // value is divided by its equal.
            segment->setVisible(v == 1.0f);
            break;
        case FillContinuous: {
            segment->setVisible(v > 0.0f);
            cocos2d::Size size = segment->getContentSize();
            // The segment's laid-out width, so that a full bar closes exactly at the inner edge.
            size.width = v * (size_t(i) < segmentWidths.size() ? segmentWidths[size_t(i)] : segmentWidth);
            segment->setContentSize(size);
            break;
        }
        case FillFade:
            segment->setVisible(v > 0.0f);
            segment->setOpacity(uint8_t(v * 255.0f));
            break;
        default:
            break;
        }
    }
}

void ProgressBarWidget::onPropertyChanged(glimmerix::ui::IProgressProperty*, const float* value)
{
    const float target = *value;
    // Before the first layout the bar takes the value at once, without a glide; that layout draws
    // it through layoutSegments().
    if ((getLayoutFlags() & NeverLaidOut) != 0) {
        unschedule(GlideKey);
        displayed = target;
        return;
    }
    // A glide already running reads the target afresh at each step, so it follows the new value
    // without being scheduled again.
    if (target != displayed && !isScheduled(GlideKey)) {
        schedule([this](float dt) { updateDisplayProgress(dt); }, GlideKey);
    }
}

void ProgressBarWidget::updateDisplayProgress(float dt)
{
    const float target = getProgress();
    if (target == displayed) {
        unschedule(GlideKey);
        return;
    }
    if (std::fabs(target - displayed) > GlideEpsilon) {
        // Covers a share of the remaining distance, so the bar slows as it nears the target. From
        // 0 to 1 with dt = 0.016 the steps reach 0.16 and then about 0.294. The cap at 1 keeps a
        // long frame from overshooting.
        displayed += std::min(10.0f * dt, 1.0f) * (target - displayed);
    } else {
        // Shares of a shrinking distance would go on for long, so the last small rest is closed in
        // one step and the update stops.
        displayed = target;
        unschedule(GlideKey);
    }
    applyProgress(displayed);
}

void ProgressBarWidget::onPropertyChanged(glimmerix::ui::IForegroundColorProperty*,
                                          const cocos2d::Color4B* value)
{
    // Colours the present segments, leaving alpha unused; setSegments() reads the property again
    // for segments made later.
    for (cocos2d::Scale9Sprite* segment : segments) {
        segment->setColor(cocos2d::Color3B(value->r, value->g, value->b));
    }
}

} // namespace vhui

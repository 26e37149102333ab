// The horizontal bar of the game's pages and HUD (happiness, production, research, loading): a
// stretchable background with one or more stretchable fill segments over it. The value (0 to 1)
// comes through the progress property; a value set before the first layout shows at once, later
// ones glide toward the target every frame. The bar can be split into equal segments shown by one
// of five fill rules, and slanted.
#pragma once

#include "ui/framework/Properties.h"
#include "ui/framework/Widget.h"

#include <string>
#include <vector>

namespace cocos2d {
class Scale9Sprite;
}

namespace vhui {

class ProgressBarWidget : public glimmerix::ui::Widget,
                          public glimmerix::ui::IProgressProperty,
                          public glimmerix::ui::IForegroundColorProperty {
public:
    // Fill rules of the segments, by the filled part v of each segment.
    enum FillMode : int {
        FillHalf = 0,       // shown from v >= 0.5
        FillAny = 1,        // shown from v > 0
        FillWhole = 2,      // shown only at v == 1
        FillContinuous = 3, // shown from v > 0, its width v times the segment width
        FillFade = 4,       // shown from v > 0, its opacity v times 255
    };

    static constexpr const char* BackgroundImage = "happiness_bar_bg.png";
    static constexpr const char* DefaultBarImage = "happiness_bar.png";
    static constexpr const char* GlideKey = "updateDisplayProgress";
    // Differences below this end the glide.
    static constexpr float GlideEpsilon = 0.001f;

    static ProgressBarWidget* create(float height) { return Widget::create<ProgressBarWidget>(height); }

    void build() override;
    cocos2d::Size computeSize(float maxWidth, float maxHeight) override;
    void onLayout(const cocos2d::Rect& rect) override;
    void setSkewX(float skew) override;

    void setSegments(int count, float gap, int mode);
    void setBarImage(const std::string& image, float horizontalInset, float verticalInset);
    // Shows a fraction on the segments by the fill mode; sliders extend it.
    virtual void applyProgress(float progress);
    // One frame of the glide.
    void updateDisplayProgress(float dt);

    // The bar's height for bars made through the builder (before their first layout).
    void setBarHeight(float value);
    float getDisplayedProgress() const { return displayed; }
    float getBarHeight() const { return height; }
    int getSegmentCount() const { return segmentCount; }
    float getSegmentGap() const { return segmentGap; }
    int getFillMode() const { return fillMode; }
    cocos2d::Scale9Sprite* getBackground() const { return background; }
    const std::vector<cocos2d::Scale9Sprite*>& getSegmentSprites() const { return segments; }
    // The segment width before the fill: what the continuous mode scales.
    float getSegmentWidth() const { return segmentWidth; }

protected:
    friend class glimmerix::ui::Widget;
    ProgressBarWidget() = default;
    explicit ProgressBarWidget(float barHeight) : height(barHeight) {}
    ~ProgressBarWidget() override;

    void onPropertyChanged(glimmerix::ui::IProgressProperty*, const float* value) override;
    void onPropertyChanged(glimmerix::ui::IForegroundColorProperty*, const cocos2d::Color4B* value) override;

    void layoutSegments();
    void clearSegments();

    cocos2d::Scale9Sprite* background = nullptr;
    std::vector<cocos2d::Scale9Sprite*> segments;
    // Each segment's full width from the last segment layout.
    std::vector<float> segmentWidths;
    int segmentCount = 1;
    float segmentGap = 0.0f;
    int fillMode = FillContinuous;
    std::string barImage = DefaultBarImage;
    float height = 0.0f;
    float horizontalInset = 1.0f;
    float verticalInset = 2.0f;
    float skew = 0.0f;
    float displayed = 0.0f;
    float segmentWidth = 0.0f;
    // The background image's own width.
    float naturalWidth = 0.0f;
};

// The same bar at fixed heights.
class ProgressBarBigWidget : public ProgressBarWidget {
protected:
    friend class glimmerix::ui::Widget;
    ProgressBarBigWidget() : ProgressBarWidget(16.0f) {}
};

class ProgressBarSmallWidget : public ProgressBarWidget {
protected:
    friend class glimmerix::ui::Widget;
    ProgressBarSmallWidget() : ProgressBarWidget(12.0f) {}
};

class ProgressBarTinyWidget : public ProgressBarWidget {
protected:
    friend class glimmerix::ui::Widget;
    ProgressBarTinyWidget() : ProgressBarWidget(6.0f) {}
};

} // namespace vhui

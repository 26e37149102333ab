// A countdown badge: an icon over a round face, a pie sector that sweeps clockwise from twelve
// o'clock as the run passes (the elapsed part in the foreground colour, the rest in the background
// colour), and a short time text at the bottom, replaced by the finished image once the current
// value reaches the end value. The badge counts by itself (up or down) or shows a value set from
// outside.
#pragma once

#include "engine/base/Types.h"
#include "ui/framework/Properties.h"
#include "ui/framework/RefPtr.h"
#include "ui/framework/Widget.h"

#include "engine-ext/sprites/Scale9Sprite.h"
#include "engine/2d/ClippingNode.h"
#include "engine/2d/DrawNode.h"
#include "engine/2d/Sprite.h"
#include "ui/framework/ImageWidget.h"
#include "ui/framework/TextWidget.h"
#include "ui/framework/WidgetNode.h"
#include <string>
#include <vector>

namespace vhui {

class TimerWidget : public glimmerix::ui::Widget,
                    public glimmerix::ui::IIconProperty,
                    public glimmerix::ui::IForegroundColorProperty,
                    public glimmerix::ui::IBackgroundColorProperty {
public:
    enum CountMode : int { CountUp = 0, CountDown = 1, Stopped = 2 };
    enum TimeFormat : int { FormatClock = 0, FormatCompact = 1 };

    static constexpr const char* BackgroundImage = "notification_background.png";
    static constexpr const char* FinishedImage = "gamespeed_paused.png";
    static constexpr float StencilInset = 6.0f;

    // One triangle of the pie: the centre, a and b; `elapsed` picks the foreground colour.
    struct PieTriangle {
        cocos2d::Vec2 a;
        cocos2d::Vec2 b;
        bool elapsed = false;
    };

    // The elapsed share of a run: 1 when start equals end, else |current - start| / |end - start|
    // clamped to 0..1.
    static float elapsedFraction(float start, float end, float current);
    // The square of half side h walked clockwise from its top centre in five segments, each split
    // where the sweep of the fraction f lies.
    static std::vector<PieTriangle> pieTriangles(float f, float h);
    // The time text of v seconds: format 0 "hh:mm:ss", format 1 the compact forms ("10h", "599m",
    // "9:59", "59s"); other formats give an empty text.
    static std::string formatTime(float seconds, int format);

    void build() override;
    cocos2d::Size computeSize(float maxWidth, float maxHeight) override;
    void onLayout(const cocos2d::Rect& rect) override;
    void update(float dt) override;

    void setStartValue(float value);
    void setEndValue(float value);
    void setCurrentValue(float value);
    void setCountMode(int mode);
    void setTimeFormat(int format);

    float getStartValue() const { return startValue; }
    float getEndValue() const { return endValue; }
    float getCurrentValue() const { return currentValue; }
    int getCountMode() const { return countMode; }
    int getTimeFormat() const { return timeFormat; }
    glimmerix::ui::TextWidget* getTextWidget() const { return text.get(); }
    glimmerix::ui::ImageWidget* getFinishedImage() const { return finishedImage.get(); }
    cocos2d::Sprite* getIconSprite() const { return iconSprite.get(); }
    cocos2d::DrawNode* getPie() const { return pie.get(); }
    // The triangles of the last pie redraw.
    const std::vector<PieTriangle>& getPieTriangles() const { return lastPie; }

protected:
    friend class glimmerix::ui::Widget;
    TimerWidget() = default;
    ~TimerWidget() override;

    void onPropertyChanged(glimmerix::ui::IIconProperty*, const std::string* value) override;

    void redrawPie();
    void refreshText();
    void updateFinished();

private:
    glimmerix::ui::RefPtr<glimmerix::ui::TextWidget> text;
    glimmerix::ui::RefPtr<glimmerix::ui::ImageWidget> finishedImage;
    glimmerix::ui::RefPtr<glimmerix::ui::WidgetNode> textHost;
    cocos2d::Size textSize;
    glimmerix::ui::RefPtr<cocos2d::Scale9Sprite> background;
    glimmerix::ui::RefPtr<cocos2d::Scale9Sprite> stencil;
    glimmerix::ui::RefPtr<cocos2d::Sprite> iconSprite;
    glimmerix::ui::RefPtr<cocos2d::DrawNode> pie;
    glimmerix::ui::RefPtr<cocos2d::ClippingNode> clipper;
    float extent = 0.0f;
    float startValue = 0.0f;
    float endValue = 0.0f;
    float currentValue = 0.0f;
    int countMode = CountUp;
    int timeFormat = FormatClock;
    std::vector<PieTriangle> lastPie;
};

} // namespace vhui

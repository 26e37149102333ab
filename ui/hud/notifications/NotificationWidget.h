// One entry of the HUD's notification area. At rest a 48 x 48 icon on a background tinted in the
// ticket type's colour, with a count badge while its ticket is posted more than once. When it
// arrives it plays its sound and slides out: the background widens, the title fades in, stays
// three seconds and goes again (4.2 s in all). A count change pulses a dot over the icon and
// blinks the highlight. Pointing at it opens the title; clicking runs its action.
#pragma once

#include "engine-ext/sprites/Scale9Sprite.h"
#include "engine/2d/ClippingNode.h"
#include "engine/2d/DrawNode.h"
#include "engine/actions/Action.h"
#include "engine/events/Touch.h"
#include "ui/framework/AnimatedFrameWidget.h"
#include "ui/framework/ContentWidget.h"
#include "ui/framework/ImageWidget.h"
#include "ui/framework/Properties.h"
#include "ui/framework/RefPtr.h"
#include "ui/framework/TextWidget.h"

#include <functional>
#include <set>
#include <string>

namespace vhui {

class NotificationWidget : public glimmerix::ui::ContentWidget,
                           public glimmerix::ui::IOnActionProperty,
                           public glimmerix::ui::IIconProperty,
                           public glimmerix::ui::ITitleProperty,
                           public glimmerix::ui::IForegroundColorProperty {
public:
    using SoundPlayer = std::function<void(const std::string&)>;

    static constexpr float IconSize = 48.0f;
    static constexpr float HighlightSize = 60.0f;
    static constexpr float MaxSlideWidth = 360.0f;
    static constexpr float FlashSeconds = 0.8f;
    // The count stands centred this far above the icon's lower edge, on the icon's dark face
    // rather than over its rim and below the badge in its upper right, in a type small enough to
    // fit there.
    static constexpr float CountInset = 1.0f;
    static constexpr int CountTextStyle = 8;
    // The title's type; a title too long for one line of the slide takes two lines of the smaller
    // one, moved closer by LongTitleLineSpacing font pixels, instead of ending in an ellipsis.
    static constexpr int TitleTextStyle = 9;
    static constexpr int LongTitleTextStyle = 6;
    static constexpr int LongTitleLineSpacing = -2;

    // Plays the interface sounds of the notifications (the audio controller's interface channel);
    // without one they stay silent.
    static void setSoundPlayer(SoundPlayer player);
    // How far a title panel of that measured width slides out: the width + 10, at most 360.
    static float slideWidthFor(float panelWidth);

    void build() override;
    void update(float dt) override;

    bool hitTest(const cocos2d::Vec2& worldPoint) override;
    Result onPointerEnter(glimmerix::ui::PointerEvent& event) override;
    void onPointerLeave(glimmerix::ui::PointerEvent& event) override;
    // A press held on the notification opens its title until the release.
    Result onHoldBegin(glimmerix::ui::PointerEvent& event) override;
    void onHoldEnd(glimmerix::ui::PointerEvent& event) override;
    // The row remembers the press that went down on it (and leaves it to the widgets below, so
    // that a drag from here still scrolls the map): a click runs the action only for that press,
    // not for one that went down on another row before this one slid under the pointer.
    Result onTouchDown(glimmerix::ui::PointerEvent& event) override;
    Result onClick(glimmerix::ui::PointerEvent& event) override;
    bool wasPressedBy(const glimmerix::ui::PointerEvent& event) const;

    void setCount(int n);
    // Back to the state after build (count 1, slide pending, no action, no running animation), for
    // the next ticket; the slide sequences go, so that the next slide measures its own width.
    void recycle();
    // Counts the recycles: a delayed call made for one use checks it before it runs.
    unsigned getUse() const { return use; }
    void slideOut(const std::string& sound);
    void expand();
    void collapse();
    // While a window or a conversation covers the map, a notification would open over it: a held
    // one keeps its slide-out for later and does not open when pointed at. Releasing it slides out
    // what waited.
    void setHeld(bool held);
    bool isHeld() const { return held; }
    bool isSlideWaiting() const { return slideWaiting; }

    int getCount() const { return count; }
    bool isShowPending() const { return showPending; }
    void clearShowPending() { showPending = false; }
    // The background's slide sequence exists and has not finished.
    bool isSliding() const;
    bool hasSlideFinished() const;
    bool hasSlide() const { return backgroundSequence.get() != nullptr; }
    float getFlashTime() const { return flashTime; }
    bool isFlashRunning() const { return updateScheduled; }
    bool isBlinkRunning() const { return blinkRunning; }
    bool wasCountDecreased() const { return countDecreased; }
    // The flash dot's radius and alpha (0..1) of the last frame.
    float getDotRadius() const { return dotRadius; }
    float getDotAlpha() const { return dotAlpha; }
    cocos2d::Scale9Sprite* getBackground() const { return background.get(); }
    cocos2d::Scale9Sprite* getHighlight() const { return highlight.get(); }
    glimmerix::ui::TextWidget* getCountText() const { return countText.get(); }
    glimmerix::ui::AnimatedFrameWidget* getTitlePanel() const { return titlePanel.get(); }
    glimmerix::ui::ImageWidget* getIconImage() const { return iconImage.get(); }
    glimmerix::ui::TextWidget* getTitleText() const { return titleText.get(); }

protected:
    NotificationWidget() = default;
    ~NotificationWidget() override;

    void onPropertyChanged(glimmerix::ui::IIconProperty*, const std::string* value) override;
    void onPropertyChanged(glimmerix::ui::ITitleProperty*, const std::string* value) override;
    void onPropertyChanged(glimmerix::ui::IForegroundColorProperty*, const cocos2d::Color4B* value) override;

private:
    float currentSlideWidth() const;
    void fitTitle();
    void setOpenedSizes(float c);
    void setRestingSizes();
    void runBlink();

    glimmerix::ui::RefPtr<glimmerix::ui::ImageWidget> iconImage;
    glimmerix::ui::RefPtr<glimmerix::ui::TextWidget> titleText;
    glimmerix::ui::RefPtr<glimmerix::ui::AnimatedFrameWidget> titlePanel;
    glimmerix::ui::RefPtr<glimmerix::ui::TextWidget> countText;
    glimmerix::ui::RefPtr<cocos2d::Scale9Sprite> background;
    glimmerix::ui::RefPtr<cocos2d::Scale9Sprite> firstGlow;
    glimmerix::ui::RefPtr<cocos2d::Scale9Sprite> secondGlow;
    glimmerix::ui::RefPtr<cocos2d::Scale9Sprite> highlight;
    glimmerix::ui::RefPtr<cocos2d::Scale9Sprite> stencil;
    glimmerix::ui::RefPtr<cocos2d::ClippingNode> flashClip;
    glimmerix::ui::RefPtr<cocos2d::DrawNode> flashDot;
    glimmerix::ui::RefPtr<cocos2d::Action> backgroundSequence;
    glimmerix::ui::RefPtr<cocos2d::Action> firstGlowSequence;
    glimmerix::ui::RefPtr<cocos2d::Action> secondGlowSequence;
    glimmerix::ui::RefPtr<cocos2d::Action> highlightSequence;
    glimmerix::ui::RefPtr<cocos2d::Action> stencilSequence;
    glimmerix::ui::RefPtr<cocos2d::Action> titleSequence;
    // The slide width the sequences above open to.
    float sequenceSlideWidth = 0.0f;
    glimmerix::ui::RefPtr<cocos2d::Action> blinkAction;
    bool blinkRunning = false;
    bool updateScheduled = false;
    int count = 0;
    bool countDecreased = false;
    float flashTime = 0.0f;
    bool showPending = true;
    bool held = false;
    bool slideWaiting = false;
    std::string waitingSound;
    // The touches of the last press that went down on this row (a new touch object per press).
    std::set<glimmerix::ui::RefPtr<cocos2d::Touch>> pressTouches;
    // Collapsed, and neither sliding nor opened since.
    bool resting = false;
    unsigned use = 0;
    float dotRadius = 0.0f;
    float dotAlpha = 0.0f;
};

} // namespace vhui

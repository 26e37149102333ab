// Ready-made page bases.
// - PageContentWidget: a plain page: a content body ("content_body", margins 14/14/17/17), the
//   window's corner ornaments, and an inner glow ("glow_inner_page.png", colour entry 32) that
//   pulses while the focus is inside the page and fades out when it leaves.
// - PageContentDividedWidget: a left and a right part with the divider "screen_devide.png"
//   between them; the left part is at least 200 wide.
#pragma once

#include "ui/framework/AnimatedFrameWidget.h"
#include "ui/framework/FrameWidget.h"
#include "ui/framework/ImageWidget.h"
#include "ui/framework/Properties.h"
#include "ui/framework/UiManager.h"
#include "ui/window/PageView.h"

namespace cocos2d {
class Scale9Sprite;
}

namespace vhui::window {

// Size and minimum size set on the page are copied to its root frame, since that frame's
// measurement is the page's own size.
class PageContentWidget : public PageView,
                          public glimmerix::ui::UiListener,
                          public glimmerix::ui::ISizeProperty,
                          public glimmerix::ui::IMinSizeProperty {
public:
    static constexpr const char* GlowImage = "glow_inner_page.png";
    static constexpr const char* ContentBodyId = "content_body";

    void build() override;
    cocos2d::Size computeSize(float maxWidth, float maxHeight) override;
    void onLayout(const cocos2d::Rect& rect) override;
    void onFocusChanged(glimmerix::ui::Widget* previous, glimmerix::ui::Widget* current) override;
    glimmerix::ui::Widget* findEntryFocus(int direction) override;

    // Null until build has run.
    glimmerix::ui::FrameWidget* getContentBody() const { return contentBody.get(); }
    glimmerix::ui::AnimatedFrameWidget* getGlowHolder() const { return glowHolder.get(); }
    // Tells whether the focus is inside, not whether the glow can be seen: it turns false as the
    // fade-out begins.
    bool isGlowing() const { return glowing; }

protected:
    friend class glimmerix::ui::Widget;
    PageContentWidget();
    ~PageContentWidget() override;

    void onPropertyChanged(glimmerix::ui::ISizeProperty*, const cocos2d::Size* value) override;
    void onPropertyChanged(glimmerix::ui::IMinSizeProperty*, const cocos2d::Size* value) override;
    using PageView::onPropertyChanged;

private:
    void startGlow();
    void stopGlow();

    // The one child that build attaches; it holds the glow, the body and the ornaments.
    glimmerix::ui::RefPtr<glimmerix::ui::FrameWidget> rootFrame;
    glimmerix::ui::RefPtr<glimmerix::ui::FrameWidget> contentBody;
    glimmerix::ui::RefPtr<glimmerix::ui::AnimatedFrameWidget> glowHolder;
    glimmerix::ui::RefPtr<glimmerix::ui::ImageNinePatchWidget> glowImage;
    bool glowing = false;
};

// Either part may be missing: an empty side is measured as zero and passed over when the focus
// looks for a place.
class PageContentDividedWidget : public PageView, public glimmerix::ui::IInnerBorderProperty {
public:
    static constexpr const char* DividerImage = "screen_devide.png";
    // Holds for the widget's own width, before the inner borders are added, and also when there is
    // no left widget.
    static constexpr float MinLeftWidth = 200.0f;

    void build() override;
    cocos2d::Size computeSize(float maxWidth, float maxHeight) override;
    void onLayout(const cocos2d::Rect& rect) override;

    glimmerix::ui::Widget* findEntryFocus(int direction) override;
    glimmerix::ui::Widget* findFocusNeighbour(glimmerix::ui::Widget* from, int direction) override;

    // Replaces the widget already there; null empties the side, and passing the same widget again
    // changes nothing.
    void setLeftWidget(glimmerix::ui::Widget* widget);
    void setRightWidget(glimmerix::ui::Widget* widget);
    glimmerix::ui::Widget* getLeftWidget() const { return left.get(); }
    glimmerix::ui::Widget* getRightWidget() const { return right.get(); }
    // Stays owned by the page; null before build or when the image could not be made.
    cocos2d::Scale9Sprite* getDivider() const { return divider; }

protected:
    friend class glimmerix::ui::Widget;
    PageContentDividedWidget() = default;
    ~PageContentDividedWidget() override;

    void onPropertyChanged(glimmerix::ui::IInnerBorderProperty*, const glimmerix::ui::Borders*) override
    {
        // The new value need not be stored here, because measuring and layout read the borders
        // afresh each time.
        invalidateLayout();
    }
    using PageView::onPropertyChanged;

private:
    // Takes the slot by reference so that both sides share the same swap, which ends by asking for
    // a new layout.
    void replace(glimmerix::ui::RefPtr<glimmerix::ui::Widget>& slot, glimmerix::ui::Widget* widget);
    // Zero without a divider; the gap of 2 beside it is added by the callers and stays even then.
    float dividerWidth() const;

    glimmerix::ui::RefPtr<glimmerix::ui::Widget> left;
    glimmerix::ui::RefPtr<glimmerix::ui::Widget> right;
    // A scene node held by a bare pointer, so its reference is counted by hand: build retains it
    // and the destructor releases it.
    cocos2d::Scale9Sprite* divider = nullptr;
};

} // namespace vhui::window

// The credits: the screen darkens and a column (title, thanks, the credits table) scrolls from
// below the screen to above it in 0.8 s per entry plus 6 s; one second before it ends a closing
// panel of acknowledgments fades in and stays. A click anywhere or the back command closes the
// window; it never closes by itself.
#pragma once

#include "engine/2d/LayerColor.h"
#include "ui/framework/AnimatedFrameWidget.h"
#include "ui/framework/RefPtr.h"
#include "ui/framework/StackLayoutWidget.h"
#include "ui/framework/TableLayoutWidget.h"
#include "ui/menus/info/CreditsData.h"
#include "ui/toolkit/UiStates.h"

namespace vhui {

class CreditsWindow : public UiStates::WindowUiState {
public:
    static constexpr const char* Id = "credits_menu";
    static constexpr int ScrollTag = 1;
    static constexpr float SecondsPerEntry = 0.8f;
    static constexpr float BandHeight = 100.0f;
    static constexpr float BandGradientHeight = 60.0f;
    static constexpr float LayerFade = 0.5f;

    void build() override;
    cocos2d::Size computeSize(float maxWidth, float maxHeight) override;
    void onLayout(const cocos2d::Rect& rect) override;
    Result onClick(glimmerix::ui::PointerEvent& event) override;

    // Entries of all categories, spacers included.
    static int countNames(const std::vector<CreditsCategory>& categories);
    static float scrollDuration(int names) { return SecondsPerEntry * float(names) + 6.0f; }
    static float panelDelay(int names) { return SecondsPerEntry * float(names) + 5.0f; }

    glimmerix::ui::AnimatedFrameWidget* getScrollFrame() const { return scrollFrame.get(); }
    glimmerix::ui::AnimatedFrameWidget* getFinalFrame() const { return finalFrame.get(); }
    glimmerix::ui::TableLayoutWidget* getTable() const { return table.get(); }
    glimmerix::ui::StackLayoutWidget* getRootStack() const { return rootStack.get(); }
    cocos2d::LayerColor* getBand() const { return band.get(); }
    cocos2d::LayerGradient* getBandGradient() const { return bandGradient.get(); }
    cocos2d::LayerGradient* getBackgroundGradient() const { return backgroundGradient.get(); }

protected:
    friend class glimmerix::ui::Widget;
    CreditsWindow();
    ~CreditsWindow() override;

private:
    void createTable();
    void addCategory(const CreditsCategory& category);

    glimmerix::ui::RefPtr<glimmerix::ui::StackLayoutWidget> rootStack;
    glimmerix::ui::RefPtr<glimmerix::ui::AnimatedFrameWidget> scrollFrame;
    glimmerix::ui::RefPtr<glimmerix::ui::AnimatedFrameWidget> finalFrame;
    glimmerix::ui::RefPtr<glimmerix::ui::TableLayoutWidget> table;
    glimmerix::ui::RefPtr<cocos2d::LayerColor> band;
    glimmerix::ui::RefPtr<cocos2d::LayerGradient> bandGradient;
    glimmerix::ui::RefPtr<cocos2d::LayerGradient> backgroundGradient;
};

} // namespace vhui

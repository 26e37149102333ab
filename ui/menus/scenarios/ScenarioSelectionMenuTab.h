// The picture button of a tab in the scenario selection's and the load page's tab strips: the
// tab's banner ("images/banner_console/levelselection_" + the tab's background, the tutorial's
// banner without one) under a dark title bar with the tab's icon and title, and a tick when the
// player completed the tab's scenario. Focusing it selects its tab in the owning page.
#pragma once

#include "ui/window/PageContentTabbedWidget.h"

namespace glimmerix::ui {
class AnimatedFrameWidget;
class ImageWidget;
class TextWidget;
} // namespace glimmerix::ui

namespace vhui {

class ScenarioSelectionMenuTab : public window::PageTabMenuButtonWidget {
public:
    static constexpr const char* BannerPrefix = "images/banner_console/levelselection_";
    static constexpr const char* DefaultBanner = "tutorial.png";
    static constexpr const char* CompletedImage = "quest_checkmarker_done.png";
    static constexpr int TitleStyle = 17;
    static constexpr uint8_t BannerRestingOpacity = 127;

    // Bound to the owner and the tab and built. Autoreleased; null when it cannot be built.
    static ScenarioSelectionMenuTab* create(window::PageContentTabbedWidget* owner, const window::Tab& tab);

    // The banner file's path in the resources for a tab background ("" gives the default). A
    // background without an extension gets ".png".
    static std::string bannerPath(const std::string& background);

    void build() override;
    void onStateChanged(int state) override;

    glimmerix::ui::TextWidget* getTitleText() const { return titleText.get(); }
    glimmerix::ui::AnimatedFrameWidget* getBannerFrame() const { return bannerFrame.get(); }
    glimmerix::ui::ImageWidget* getBannerImage() const { return bannerImage; }
    glimmerix::ui::Widget* getCompletedTick() const { return completedTick; }
    int getLastState() const { return lastState; }

protected:
    friend class glimmerix::ui::Widget;
    ScenarioSelectionMenuTab() = default;
    ~ScenarioSelectionMenuTab() override;

private:
    int lastState = 0;
    glimmerix::ui::RefPtr<glimmerix::ui::TextWidget> titleText;
    glimmerix::ui::RefPtr<glimmerix::ui::AnimatedFrameWidget> bannerFrame;
    glimmerix::ui::ImageWidget* bannerImage = nullptr;
    glimmerix::ui::Widget* completedTick = nullptr;
};

} // namespace vhui

namespace vhui::window {

// Adds the tab with a scenario selection button ("<tab id>_tab") to the page's strip.
ScenarioSelectionMenuTab* addScenarioTab(PageContentTabbedWidget* page, const Tab& tab);

} // namespace vhui::window

// The shell of every menu window: a framed panel of fixed size (980 x 520 unless set) with a
// header (title and large divider), the tab bar above it, a content frame showing the page of the
// selected tab, a close button overlapping the top right corner (hidden while the gamepad is in
// use) and a tooltip layer over the whole UI stack. A modal, covering window state: the back
// action closes it, so do its close commands and the close button; "tab.previous" and "tab.next"
// switch tabs, wrapping (handled, doing nothing, with fewer than two tabs); any other command the
// window and its page leave alone is refused.
//
// Made with a page context and its tabs; no tab is selected until the window shows (the first)
// or openTabPath picks one. Switching tabs after the first layout plays "sfx_ui_switch_tabs_1",
// showing the window "sfx_ui_popup". When it hides, onClosed hears the path of the page it showed.
#pragma once

#include "framework/controller/VHControllerManager.h"
#include "ui/framework/ButtonWidget.h"
#include "ui/framework/FrameWidget.h"
#include "ui/framework/TextWidget.h"
#include "ui/toolkit/UiStates.h"
#include "ui/window/PageView.h"
#include "ui/window/Tab.h"

#include <functional>
#include <set>
#include <vector>

namespace glimmerix::ui {
class BorderFrameWidget;
class TooltipContainerWidget;
} // namespace glimmerix::ui

namespace vhui::window {

class TabBarWidget;

class WindowBaseWidget : public vhui::UiStates::WindowUiState, public VHControllerListener {
public:
    static constexpr float DefaultWidth = 980.0f;
    static constexpr float DefaultHeight = 520.0f;
    static constexpr const char* CloseImage = "ui_close_button.png";
    static constexpr const char* SwitchSound = "sfx_ui_switch_tabs_1";
    static constexpr const char* PopupSound = "sfx_ui_popup";
    static constexpr const char* ContentFrameId = "window_content_frame";

    // The window with the creator's context (window set to the new window, level 0) and the tabs
    // in the bar, in order; none selected. Autoreleased; null when init fails.
    static WindowBaseWidget* create(const PageContext& context, const std::vector<Tab>& tabs);

    void build() override;
    cocos2d::Size computeSize(float maxWidth, float maxHeight) override;
    void onLayout(const cocos2d::Rect& rect) override;
    void onShow() override;
    void onHidden() override;
    void onControlModeChanged(int mode) override;
    glimmerix::ui::Command::Result handleCommand(const std::string& command,
                                                 glimmerix::ui::Event& event) override;

    // Selects the tab of the path's first id with the rest of the path; false (and nothing
    // changes) for an empty path or an id no tab has.
    bool openTabPath(PageReference path);
    void selectTab(const Tab& tab, PageReference path);
    void showPage(PageView* page);
    // The path of the shown page, outermost first; empty without one.
    PageReference getPath();

    void setWindowSize(float width, float height);
    void setTabBarVisible(bool visible);
    void setHeaderVisible(bool visible);
    void setTitleWidget(glimmerix::ui::Widget* widget);
    void addCloseCommand(const std::string& command) { closeCommands.insert(command); }
    void setOnClosed(std::function<void(PageReference)> handler) { onClosed = std::move(handler); }

    const PageContext& getPageContext() const { return context; }
    TabBarWidget* getTabBar() const { return tabBar.get(); }
    PageView* getCurrentPage() const { return currentPage.get(); }
    glimmerix::ui::FrameWidget* getContentFrame() const { return contentFrame.get(); }
    glimmerix::ui::FrameWidget* getWindowFrame() const { return windowFrame.get(); }
    glimmerix::ui::FrameWidget* getHeader() const { return header.get(); }
    glimmerix::ui::TextWidget* getTitleText() const { return titleText.get(); }
    glimmerix::ui::Widget* getCloseButton() const { return closeButton.get(); }
    glimmerix::ui::ButtonWidget* getCloseButtonCore() const { return closeButtonCore; }
    glimmerix::ui::TooltipContainerWidget* getTooltipContainer() const { return tooltipContainer.get(); }
    const cocos2d::Size& getWindowSize() const { return windowSize; }
    // The frame drawn round the window's panel, in world coordinates, as four bands (left, right,
    // bottom, top): from the outer edge of its border and shadow to `inside` points within the
    // panel's edge. Nothing before the first layout.
    void getFrameBands(std::vector<cocos2d::Rect>& out, float inside) const;

protected:
    friend class glimmerix::ui::Widget;
    WindowBaseWidget();
    ~WindowBaseWidget() override;

private:
    cocos2d::Size windowSize{DefaultWidth, DefaultHeight};
    bool tabBarVisible = true;
    bool headerVisible = true;
    PageContext context;
    std::function<void(PageReference)> onClosed;
    glimmerix::ui::RefPtr<glimmerix::ui::TooltipContainerWidget> tooltipContainer;
    glimmerix::ui::RefPtr<TabBarWidget> tabBar;
    glimmerix::ui::RefPtr<PageView> currentPage;
    glimmerix::ui::RefPtr<glimmerix::ui::FrameWidget> windowFrame;
    glimmerix::ui::RefPtr<glimmerix::ui::BorderFrameWidget> windowBorder;
    glimmerix::ui::RefPtr<glimmerix::ui::FrameWidget> contentFrame;
    glimmerix::ui::RefPtr<glimmerix::ui::FrameWidget> header;
    glimmerix::ui::RefPtr<glimmerix::ui::FrameWidget> titleFrame;
    glimmerix::ui::RefPtr<glimmerix::ui::TextWidget> titleText;
    glimmerix::ui::RefPtr<glimmerix::ui::FrameWidget> closeButton;
    glimmerix::ui::ButtonWidget* closeButtonCore = nullptr;
    std::set<std::string> closeCommands;
    // Set while openTabPath marks its tab in the bar, whose callback then selects nothing again.
    bool markingTab = false;
};

} // namespace vhui::window

// A divided page whose left part lists sub-tabs (title, optional background, a scrolling list of
// tab buttons with soft separators between them) and whose right part shows the page of the
// selected sub-tab. It listens to its sub-tabs, so that a modifier (the quest marker) on any of
// them also shows on its own tab, at every level. Focus: the action command in the list runs the
// sub-tab's action handler or enters the sub-page, as does "cursor.l.right"; "command.back" or
// "cursor.l.left" in the sub-page gives the focus back to the list. A sub-tab button that takes
// the focus selects its sub-tab. makeTabbedPageFactory builds such a page from a list of tabs.
#pragma once

#include "ui/framework/ButtonWidget.h"
#include "ui/framework/ListViewWidget.h"
#include "ui/window/PageContentWidget.h"

#include <utility>
#include <vector>

namespace glimmerix::ui {
class AnimatedFrameWidget;
}

namespace vhui::window {

class PageContentTabbedWidget;

class PageTabMenuButtonWidget : public glimmerix::ui::ButtonWidget, public TabListener {
public:
    static constexpr uint8_t RestingOpacity = 200;

    void build() override;
    void onStateChanged(int state) override;
    Result onPointerEnter(glimmerix::ui::PointerEvent& event) override;
    void onPointerLeave(glimmerix::ui::PointerEvent& event) override;

    void setTab(PageContentTabbedWidget* owner, const Tab& tab);
    // The button's label; it goes into the inner frame (the button's content).
    void setLabel(glimmerix::ui::Widget* label);
    const Tab& getTab() const { return tab; }
    glimmerix::ui::AnimatedFrameWidget* getInnerFrame() const { return innerFrame.get(); }

protected:
    friend class glimmerix::ui::Widget;
    PageTabMenuButtonWidget() = default;
    ~PageTabMenuButtonWidget() override;

private:
    PageContentTabbedWidget* owner = nullptr;
    Tab tab;
    glimmerix::ui::RefPtr<glimmerix::ui::AnimatedFrameWidget> innerFrame;
};

class PageContentTabbedWidget : public PageContentDividedWidget, public TabListener {
public:
    static constexpr const char* ListPanelId = "submenu_page";
    static constexpr int LabelTextStyle = 20;
    static constexpr int TitleTextStyle = 4;
    static constexpr float ListWidth = 250.0f;

    void build() override;
    void onPageShown() override;
    void onPageHidden() override;
    void openPath(PageReference path) override;
    PageReference getPath() override;
    void onModifierAdded(const std::string& key) override;
    void onModifierRemoved(const std::string& key) override;
    glimmerix::ui::Command::Result handleCommand(const std::string& command,
                                                 glimmerix::ui::Event& event) override;

    void addTab(const Tab& tab);
    void addTab(glimmerix::ui::Widget* label, const Tab& tab);
    void addTabButton(glimmerix::ui::ButtonWidget* button, const Tab& tab);
    void removeTab(const std::string& id);
    void selectTab(int index);
    void selectTabById(const std::string& id);
    void setDefaultTab(const Tab& tab);
    void showSubPage(PageView* page);
    // Runs the sub-tab's action handler with this page's context; not handled without one.
    glimmerix::ui::Command::Result runTabAction(const Tab& tab);

    int getSelectedIndex() const { return selectedIndex; }
    PageView* getCurrentPage() const { return currentPage.get(); }
    glimmerix::ui::ListViewWidget* getTabList() const { return tabList.get(); }
    PageContentWidget* getListPanel() const { return listPanel.get(); }
    const std::vector<std::pair<Tab, glimmerix::ui::RefPtr<glimmerix::ui::ButtonWidget>>>& getEntries() const
    {
        return entries;
    }
    const PageContext& getSubContext() const { return subContext; }

protected:
    friend class glimmerix::ui::Widget;
    PageContentTabbedWidget() = default;
    ~PageContentTabbedWidget() override;

    void onPropertyChanged(glimmerix::ui::ITitleProperty*, const std::string* value) override;
    using PageContentDividedWidget::onPropertyChanged;
    // The sub-tab shown when the page first shows without one chosen: the first; -1 without any.
    virtual int firstShownIndex() const;

private:
    bool focusSubPage();

    Tab defaultTab;
    std::vector<std::pair<Tab, glimmerix::ui::RefPtr<glimmerix::ui::ButtonWidget>>> entries;
    int selectedIndex = -1;
    std::string selectedTabId;
    glimmerix::ui::RefPtr<PageView> currentPage;
    PageContext subContext;
    glimmerix::ui::RefPtr<PageContentWidget> listPanel;
    glimmerix::ui::RefPtr<glimmerix::ui::ListViewWidget> tabList;
    bool shownOnce = false;
};

// A factory of tabbed pages holding the given sub-tabs, titled and named after their tab.
PageFactory makeTabbedPageFactory(std::vector<Tab> subTabs);

} // namespace vhui::window

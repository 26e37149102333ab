// The selector at the bottom centre of the map for picking one of several map objects or browsing
// them. In list mode every entry stands in a scrollable row and the focused entry is the selected
// one; in browse mode one entry shows at a time with its position and the count, and the arrows,
// the shoulder buttons ("tab.previous", "tab.next") step through them. The map's view modes add and
// remove the entries and hear the selection, the action and the close through three handlers.
#pragma once

#include "ui/framework/AnimatedFrameWidget.h"
#include "ui/framework/ButtonWidget.h"
#include "ui/framework/ContentWidget.h"
#include "ui/framework/FrameWidget.h"
#include "ui/framework/LinearLayoutWidget.h"
#include "ui/framework/RefPtr.h"
#include "ui/framework/StackLayoutWidget.h"
#include "ui/framework/TextWidget.h"
#include "ui/framework/UiManager.h"
#include "ui/framework/Widget.h"
#include "ui/toolkit/ControlModeWidgets.h"
#include "ui/toolkit/SelectorWidgets.h"
#include "ui/toolkit/UiScrollLayerWidget.h"

#include <functional>
#include <string>
#include <vector>

namespace vhui {

// One entry of the group selection: focusable, dimmed while not focused in list mode.
class GroupSelectionItemWidget : public glimmerix::ui::ContentWidget {
public:
    static GroupSelectionItemWidget* create(glimmerix::ui::Widget* widget)
    {
        return Widget::create<GroupSelectionItemWidget>(widget);
    }

    void build() override;
    void onStateChanged(int state) override;
    void setDim(bool value);
    bool isDim() const { return dim; }
    glimmerix::ui::AnimatedFrameWidget* getFrame() const { return frame.get(); }
    glimmerix::ui::Widget* getWidget() const { return widget.get(); }

protected:
    friend class glimmerix::ui::Widget;
    explicit GroupSelectionItemWidget(glimmerix::ui::Widget* entryWidget) : widget(entryWidget) {}
    ~GroupSelectionItemWidget() override;

private:
    void applyDim(int state);

    glimmerix::ui::RefPtr<glimmerix::ui::Widget> widget;
    glimmerix::ui::RefPtr<glimmerix::ui::AnimatedFrameWidget> frame;
    bool dim = true;
};

class GroupSelectionWidget : public glimmerix::ui::Widget, public glimmerix::ui::UiListener {
public:
    enum Mode : int { ListMode = 0, BrowseMode = 1 };

    struct Entry {
        std::string label;
        glimmerix::ui::RefPtr<GroupSelectionItemWidget> item;
    };

    static constexpr float WidePanelWidth = 400.0f;
    static constexpr int DimmedOpacity = 100;

    void build() override;
    cocos2d::Size computeSize(float maxWidth, float maxHeight) override;
    void onLayout(const cocos2d::Rect& rect) override;

    void addItem(glimmerix::ui::Widget* widget, const std::string& label);
    void removeItem(const std::string& label);
    void setSelectedIndex(int index);
    void setBrowseMode();
    void updateFocus();
    void previous();
    void next();

    glimmerix::ui::Command::Result dispatchCommand(const std::string& command,
                                                   glimmerix::ui::Event& event) override;
    glimmerix::ui::Command::Result onActionCommand(const std::string& command) override;
    glimmerix::ui::Command::Result onBackCommand(const std::string& command) override;
    void onFocusChanged(glimmerix::ui::Widget* previous, glimmerix::ui::Widget* current) override;

    void setSelectionChangedHandler(std::function<void(int)> handler)
    {
        selectionChanged = std::move(handler);
    }
    void setActionHandler(std::function<void()> handler) { actionHandler = std::move(handler); }
    void setCloseHandler(std::function<void()> handler) { closeHandler = std::move(handler); }
    void setCyclic(bool value);
    void setWide(bool value);

    int getSelectedIndex() const { return selectedIndex; }
    int getMode() const { return mode; }
    bool isCyclic() const { return cyclic; }
    const std::vector<Entry>& getEntries() const { return entries; }
    std::string getCounterText() const;
    glimmerix::ui::AnimatedFrameWidget* getPreviousArrow() const { return previousArrow.get(); }
    glimmerix::ui::AnimatedFrameWidget* getNextArrow() const { return nextArrow.get(); }
    glimmerix::ui::AnimatedFrameWidget* getLbHint() const { return lbHint.get(); }
    glimmerix::ui::AnimatedFrameWidget* getRbHint() const { return rbHint.get(); }
    glimmerix::ui::LinearLayoutWidget* getListLayout() const { return listLayout.get(); }
    // Frames the focused entry in list mode; null in browse mode.
    SubmenuSelectorWidget* getListSelector() const { return listSelector.get(); }
    // The list's scroll layer in list mode; null in browse mode.
    UiScrollLayerWidget* getListScroll() const { return listScroll.get(); }
    glimmerix::ui::StackLayoutWidget* getBrowseLayout() const { return browseLayout.get(); }
    glimmerix::ui::Widget* getCloseFrame() const { return closeFrame.get(); }
    glimmerix::ui::ButtonWidget* getCloseButton() const { return closeButton.get(); }
    glimmerix::ui::Widget* getPanel() const { return panel.get(); }

protected:
    GroupSelectionWidget();
    ~GroupSelectionWidget() override;

private:
    glimmerix::ui::Widget* buildPanel();
    void updateArrows();
    void refreshCounter();
    void showOnlySelected();
    glimmerix::ui::Layout* currentLayout() const;

    std::vector<Entry> entries;
    glimmerix::ui::RefPtr<glimmerix::ui::LinearLayoutWidget> rootRow;
    glimmerix::ui::RefPtr<glimmerix::ui::StackLayoutWidget> panel;
    glimmerix::ui::RefPtr<glimmerix::ui::LinearLayoutWidget> listLayout;
    glimmerix::ui::RefPtr<SubmenuSelectorWidget> listSelector;
    // The list's scroll layer; null in browse mode.
    glimmerix::ui::RefPtr<UiScrollLayerWidget> listScroll;
    glimmerix::ui::RefPtr<glimmerix::ui::StackLayoutWidget> browseLayout;
    glimmerix::ui::RefPtr<glimmerix::ui::FrameWidget> panelFrame;
    glimmerix::ui::RefPtr<glimmerix::ui::AnimatedFrameWidget> lbHint;
    glimmerix::ui::RefPtr<glimmerix::ui::AnimatedFrameWidget> rbHint;
    glimmerix::ui::RefPtr<glimmerix::ui::ButtonWidget> closeButton;
    glimmerix::ui::RefPtr<glimmerix::ui::Widget> closeFrame;
    glimmerix::ui::RefPtr<glimmerix::ui::AnimatedFrameWidget> previousArrow;
    glimmerix::ui::RefPtr<glimmerix::ui::AnimatedFrameWidget> nextArrow;
    glimmerix::ui::RefPtr<glimmerix::ui::TextWidget> counterText;
    std::function<void(int)> selectionChanged;
    std::function<void()> actionHandler;
    std::function<void()> closeHandler;
    int selectedIndex = 0;
    bool cyclic = false;
    bool wide = false;
    int mode = ListMode;
    bool focusing = false;
};

} // namespace vhui

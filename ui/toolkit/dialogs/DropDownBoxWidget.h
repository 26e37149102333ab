// The game's selection popup: a modal list of entries placed in the middle of the screen or above
// or below an anchor widget. A list taller than 65 % of the available height scrolls. Choosing an
// entry closes the box first, then runs the entry's handler; a click beside the list frame closes
// it, a click on the frame (its border included) does not.
#pragma once

#include "ui/framework/ButtonWidget.h"
#include "ui/framework/FrameWidget.h"
#include "ui/framework/RefPtr.h"
#include "ui/framework/TableLayoutWidget.h"
#include "ui/framework/TooltipWidget.h"
#include "ui/toolkit/SelectorWidgets.h"
#include "ui/toolkit/UiScrollLayerWidget.h"
#include "ui/toolkit/UiStates.h"

#include <functional>
#include <string>
#include <vector>

namespace vhui {

// The plain tooltip content that carries the list: its content over its whole rectangle, no
// arrow and no animation of its own.
class SelectionPopupTooltipContentWrapperWidget : public glimmerix::ui::TooltipContentWidget,
                                                  public glimmerix::ui::IContentProperty {
public:
    cocos2d::Size computeSize(float maxWidth, float maxHeight) override;
    void onLayout(const cocos2d::Rect& rect) override;

protected:
    friend class glimmerix::ui::Widget;
    SelectionPopupTooltipContentWrapperWidget() = default;
    void onPropertyChanged(glimmerix::ui::IContentProperty*, glimmerix::ui::Widget* oldContent,
                           glimmerix::ui::Widget* newContent) override;
};

class DropDownBoxWidget : public UiStates::PopupDialogUiState, public glimmerix::ui::ITooltipContainer {
public:
    // The share of the available height the list shows before it scrolls.
    static constexpr float VisibleShare = 0.65f;

    struct Entry {
        std::string id;
        glimmerix::ui::TableLayoutWidget::Row row;
    };

    static DropDownBoxWidget* create() { return Widget::create<DropDownBoxWidget>(); }

    void build() override;
    cocos2d::Size computeSize(float maxWidth, float maxHeight) override;
    void onLayout(const cocos2d::Rect& rect) override;
    void onShown() override;
    glimmerix::ui::Widget* findEntryFocus(int direction) override;
    Result onClick(glimmerix::ui::PointerEvent& event) override;
    Result onSecondaryClick(glimmerix::ui::PointerEvent& event) override;

    // Hiding the list tooltip closes the box.
    void hideTooltip(glimmerix::ui::UiView* view) override;
    void setTooltipVisible(glimmerix::ui::UiView* view, bool visible) override;

    glimmerix::ui::ButtonWidget* addEntry(const std::string& id, glimmerix::ui::Widget* content,
                                          std::function<void()> handler);
    glimmerix::ui::ButtonWidget* addTextEntry(const std::string& id, const std::string& text,
                                              std::function<void()> handler);
    glimmerix::ui::ButtonWidget* addRowEntry(const std::string& id, glimmerix::ui::TableLayoutWidget::Row row,
                                             std::function<void()> handler);
    void addColumn(const glimmerix::ui::TableLayoutWidget::Column& column);
    void setPreselectedEntry(const std::string& id) { preselectedId = id; }
    // Places the list above or below the widget instead of the screen's centre.
    void setAnchorWidget(glimmerix::ui::Widget* widget);

    const std::vector<Entry>& getEntries() const { return entries; }
    glimmerix::ui::TableLayoutWidget* getTable() const { return table.get(); }
    SubmenuSelectorWidget* getSelector() const { return selector.get(); }
    glimmerix::ui::FrameWidget* getScrollFrame() const { return scrollFrame.get(); }
    UiScrollLayerWidget* getScrollLayer() const { return scrollLayer.get(); }
    glimmerix::ui::Widget* getListFrame() const { return listFrame.get(); }
    glimmerix::ui::TooltipWidget* getListTooltip() const { return listTooltip.get(); }

protected:
    friend class glimmerix::ui::Widget;
    DropDownBoxWidget() = default;
    ~DropDownBoxWidget() override;

private:
    bool insideListFrame(const glimmerix::ui::PointerEvent& event) const;

    glimmerix::ui::RefPtr<glimmerix::ui::TooltipWidget> listTooltip;
    glimmerix::ui::RefPtr<glimmerix::ui::Widget> listFrame;
    glimmerix::ui::RefPtr<glimmerix::ui::FrameWidget> scrollFrame;
    glimmerix::ui::RefPtr<UiScrollLayerWidget> scrollLayer;
    glimmerix::ui::RefPtr<glimmerix::ui::TableLayoutWidget> table;
    glimmerix::ui::RefPtr<SubmenuSelectorWidget> selector;
    std::vector<Entry> entries;
    std::string preselectedId;
};

} // namespace vhui

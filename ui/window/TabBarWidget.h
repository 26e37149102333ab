// The row of tab buttons above a window's panel. Each TabButtonWidget shows the tab's icon and/or
// title, small and half transparent while not selected (scale 0.75, opacity 128; 0.85 and 200
// under the pointer), full size when selected, and a pulsing quest marker while the tab carries
// the "quest" modifier. A light slides under the selected button; it is placed without animation
// at the first layout and only animated afterwards. With a gamepad and at least two tabs, the
// shoulder-button glyphs show at both ends (the window switches tabs on "tab.previous" and
// "tab.next"); a bar with one tab shows neither glyphs nor light. Dividers stand between buttons,
// never before the first. A click on the selected tab's button selects nothing; an owner may
// listen for it.
#pragma once

#include "framework/controller/VHControllerManager.h"
#include "ui/framework/ButtonWidget.h"
#include "ui/framework/ImageWidget.h"
#include "ui/framework/LinearLayoutWidget.h"
#include "ui/framework/Properties.h"
#include "ui/framework/TextWidget.h"
#include "ui/window/QuestMarker.h"
#include "ui/window/Tab.h"

#include <functional>
#include <utility>
#include <vector>

namespace cocos2d {
class Scale9Sprite;
class Sprite;
} // namespace cocos2d

namespace vhui {
class ControllerDependendImageWidget;
}

namespace vhui::window {

class TabButtonWidget : public glimmerix::ui::ButtonWidget,
                        public glimmerix::ui::IIconProperty,
                        public glimmerix::ui::ITitleProperty,
                        public TabListener {
public:
    static constexpr int TitleTextStyle = 2;

    void build() override;
    cocos2d::Size computeSize(float maxWidth, float maxHeight) override;
    void onLayout(const cocos2d::Rect& rect) override;
    Result onPointerEnter(glimmerix::ui::PointerEvent& event) override;
    void onPointerLeave(glimmerix::ui::PointerEvent& event) override;
    void onModifierAdded(const std::string& key) override;
    void onModifierRemoved(const std::string& key) override;

    // 0 icon only, 1 title only, 2 both.
    void setDisplayMode(int mode);
    int getDisplayMode() const { return displayMode; }
    void setTab(const Tab& value);
    const Tab& getTab() const { return tab; }
    void setSelected(bool value);
    bool isSelected() const { return selected; }
    // Scale and opacity of the content, animated over 0.2 s once the button was laid out.
    void animateTo(float scale, uint8_t opacity);

    cocos2d::Node* getContentNode() const { return contentNode; }
    cocos2d::Sprite* getQuestMarker() const { return questMarker.sprite(); }
    glimmerix::ui::ImageWidget* getIconImage() const { return iconImage.get(); }
    glimmerix::ui::TextWidget* getTitleText() const { return titleText.get(); }

protected:
    friend class glimmerix::ui::Widget;
    TabButtonWidget() = default;
    ~TabButtonWidget() override;

    void onPropertyChanged(glimmerix::ui::IIconProperty*, const std::string* value) override;
    void onPropertyChanged(glimmerix::ui::ITitleProperty*, const std::string* value) override;

private:
    Tab tab;
    cocos2d::Node* contentNode = nullptr;
    glimmerix::ui::RefPtr<glimmerix::ui::LinearLayoutWidget> column;
    glimmerix::ui::RefPtr<glimmerix::ui::ImageWidget> iconImage;
    glimmerix::ui::RefPtr<glimmerix::ui::TextWidget> titleText;
    int displayMode = 0;
    bool selected = false;
    QuestMarker questMarker;
};

class TabBarWidget : public glimmerix::ui::Widget, public VHControllerListener {
public:
    static constexpr const char* DividerImage = "tab_divider.png";
    static constexpr const char* LightImage = "slider_light_regulator.png";
    static constexpr const char* LeftGlyphImage = "controller_button_lb.png";
    static constexpr const char* RightGlyphImage = "controller_button_rb.png";

    void build() override;
    cocos2d::Size computeSize(float maxWidth, float maxHeight) override;
    void onLayout(const cocos2d::Rect& rect) override;
    void onControlModeChanged(int mode) override;

    void addTab(const Tab& tab);
    void selectIndex(int index);
    void selectById(const std::string& id);
    void selectPrevious();
    void selectNext();
    void showTextOnly();

    void setOnTabSelected(std::function<void(const Tab&)> handler) { onTabSelected = std::move(handler); }
    // Called when the player clicks the button of the tab already selected.
    void setOnSelectedTabClicked(std::function<void(const Tab&)> handler)
    {
        onSelectedTabClicked = std::move(handler);
    }
    int getSelectedIndex() const { return selectedIndex; }
    const std::vector<Tab>& getTabs() const { return tabs; }
    TabButtonWidget* getButton(int index) const;
    glimmerix::ui::LinearLayoutWidget* getRow() const { return row.get(); }
    ControllerDependendImageWidget* getLeftGlyph() const { return leftGlyph.get(); }
    ControllerDependendImageWidget* getRightGlyph() const { return rightGlyph.get(); }
    cocos2d::Scale9Sprite* getSelectionLight() const { return selectionLight; }

protected:
    friend class glimmerix::ui::Widget;
    TabBarWidget();
    ~TabBarWidget() override;

private:
    void placeLight();
    void setGlyphsVisible(bool visible);

    std::vector<Tab> tabs;
    std::vector<std::pair<Tab, glimmerix::ui::RefPtr<TabButtonWidget>>> entries;
    std::function<void(const Tab&)> onTabSelected;
    std::function<void(const Tab&)> onSelectedTabClicked;
    int selectedIndex = -1;
    glimmerix::ui::RefPtr<glimmerix::ui::Widget> root;
    glimmerix::ui::RefPtr<ControllerDependendImageWidget> leftGlyph;
    glimmerix::ui::RefPtr<ControllerDependendImageWidget> rightGlyph;
    glimmerix::ui::RefPtr<glimmerix::ui::LinearLayoutWidget> row;
    cocos2d::Scale9Sprite* selectionLight = nullptr;
    int displayMode = 0;
};

// A text id ("T_...") in the braces the text widgets resolve; any other text as it is.
std::string displayText(const std::string& textOrId);

} // namespace vhui::window

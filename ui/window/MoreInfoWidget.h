// An information element inside a window: it explains a title and a text as a tooltip, as a hover
// tooltip that follows the pointer after it rested half a second on the element, or as a modal
// tooltip that its action ("menu.ingame", shown as "T_MENU_ACTIONS_MOREINFO") and a touch open.
// Outside a window it opens nothing. A caller may add a widget below the text.
#pragma once

#include "ui/framework/ContentWidget.h"
#include "ui/framework/Properties.h"
#include "ui/framework/RefPtr.h"

namespace glimmerix::ui {
class TooltipControllerFixedWidget;
class TooltipWidget;
} // namespace glimmerix::ui

namespace vhui::window {
class WindowBaseWidget;
}

namespace vhui {

class MoreInfoWidget : public glimmerix::ui::ContentWidget,
                       public glimmerix::ui::ITitleProperty,
                       public glimmerix::ui::ITextProperty {
public:
    static constexpr const char* ActionCommand = "menu.ingame";
    static constexpr const char* ActionText = "T_MENU_ACTIONS_MOREINFO";
    static constexpr float HoverDelay = 0.5f;

    void build() override;
    bool hitTest(const cocos2d::Vec2& worldPoint) override;
    Result onPointerEnter(glimmerix::ui::PointerEvent& event) override;
    void onPointerHover(glimmerix::ui::PointerEvent& event) override;
    void onPointerLeave(glimmerix::ui::PointerEvent& event) override;
    Result onClick(glimmerix::ui::PointerEvent& event) override;

    // A widget shown below the text of the tooltips.
    void setExtraWidget(glimmerix::ui::Widget* widget) { extra = widget; }
    // Pushes the modal tooltip on the enclosing window's stack; false outside a window.
    bool openModalTooltip();
    // The hover tooltip at a point in world space, in the window's tooltip container.
    void showHoverTooltip(const cocos2d::Vec2& worldPoint);
    void removeHoverTooltip();
    glimmerix::ui::TooltipWidget* getHoverTooltip() const { return hoverTooltip.get(); }
    window::WindowBaseWidget* findWindow() const;

protected:
    friend class glimmerix::ui::Widget;
    MoreInfoWidget() = default;
    ~MoreInfoWidget() override;

private:
    // The simple tooltip of the title and text, mode 0 hover or 1 modal.
    glimmerix::ui::Widget* createContent(int mode);

    glimmerix::ui::RefPtr<glimmerix::ui::Widget> extra;
    glimmerix::ui::RefPtr<glimmerix::ui::TooltipWidget> hoverTooltip;
    glimmerix::ui::RefPtr<glimmerix::ui::TooltipControllerFixedWidget> hoverController;
};

} // namespace vhui

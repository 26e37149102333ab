/*
 * Turns a list of entries into a framed column of buttons and runs the action belonging to each.
 * create() makes the window and lets buildContent() fill it. The lists of buttons and actions grow
 * together in one loop, so the same index fits both; a click and press() each find their action
 * that way. Measuring, layout and focus are all passed on to root, the outermost frame.
 */
#include "ui/menus/MenuListWindow.h"

#include "ui/framework/ButtonWidget.h"
#include "ui/framework/FrameWidget.h"
#include "ui/framework/LinearLayoutWidget.h"
#include "ui/framework/PropertyKeys.h"
#include "ui/framework/TextWidget.h"
#include "ui/framework/WidgetBuilder.h"
#include "ui/toolkit/BorderFrames.h"
#include "ui/toolkit/TextStyles.h"

namespace vhui::window {

namespace dk = glimmerix::ui::declarative;

namespace {
constexpr int TitleStyle = 23;
constexpr int ButtonStyle = 19;
constexpr float Padding = 28.0f;
constexpr float Gap = 10.0f;
constexpr float ButtonWidth = 380.0f;
constexpr float ButtonHeight = 44.0f;
} // namespace

MenuListWindow* MenuListWindow::create(const std::string& id, const std::string& titleKey,
                                       const std::vector<Entry>& entries)
{
    MenuListWindow* window = glimmerix::ui::Widget::create<MenuListWindow>();
    if (window) {
        window->setId(id);
        window->buildContent(titleKey, entries);
    }
    return window;
}

// Meant to run once for a window: the index each button captures counts from 0 in `entries`, so it
// matches the action list only if that list was empty at the start.
void MenuListWindow::buildContent(const std::string& titleKey, const std::vector<Entry>& entries)
{
    TextStyles* styles = TextStyles::getInstance();
    dk::WidgetBuilder<glimmerix::ui::LinearLayoutWidget> column(
        dk::gap = Gap, dk::childHorizontalAlignment = int(glimmerix::ui::AlignCentre));
    // The braces mark the title as a text key, so T_MENU_START becomes {T_MENU_START}. Without a
    // title no text widget is added, which also avoids an empty pair of braces.
    if (!titleKey.empty()) {
        column.apply(dk::WidgetBuilder<glimmerix::ui::TextWidget>(
            dk::horizontalAlignment = int(glimmerix::ui::AlignCentre),
            dk::fontStyle = styles->getStyle(TitleStyle), dk::text = "{" + titleKey + "}"));
    }
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // Added even when the action is empty, since leaving one out would shift the index of each
        // later button.
        actions.push_back(entries[i].action);
        dk::WidgetBuilder<glimmerix::ui::ButtonWidget> button(
            dk::id = entries[i].id,
            dk::onAction =
                [this, i]() {
                    // The action may close the window or replace the scene; keep it alive meanwhile.
                    glimmerix::ui::RefPtr<glimmerix::ui::Widget> keep(this);
                    // Runs a copy, so the function stays whole even if the list changes during the
                    // call. An empty action makes the click do nothing.
                    std::function<void()> action = actions[i];
                    if (action) {
                        action();
                    }
                },
            dk::WidgetBuilder<glimmerix::ui::FrameWidget>(
                dk::minSize = cocos2d::Size(ButtonWidth, ButtonHeight),
                dk::size = cocos2d::Size(ButtonWidth, ButtonHeight),
                dk::WidgetBuilder<glimmerix::ui::TextWidget>(
                    dk::horizontalAlignment = int(glimmerix::ui::AlignCentre),
                    dk::verticalAlignment = int(glimmerix::ui::AlignCentre),
                    dk::fontStyle = styles->getStyle(ButtonStyle), dk::text = entries[i].text)));
        // The list holds plain pointers for look-up; the widget tree under root is what keeps the
        // buttons alive.
        buttons.push_back(button.widgetPtr());
        column.apply(button);
    }
    dk::WidgetBuilder<FrameWindowBorderWidget> frame(
        dk::content = dk::WidgetBuilder<glimmerix::ui::FrameWidget>(
            dk::margins = glimmerix::ui::Borders{Padding, Padding, Padding, Padding}, dk::content = column));
    root = frame.widgetPtr();
    attachChild(root.get(), this);
}

// Before buildContent() there is no root, and the window measures as zero.
cocos2d::Size MenuListWindow::computeSize(float maxWidth, float maxHeight)
{
    return root ? root->measure(maxWidth, maxHeight) : cocos2d::Size::ZERO;
}

void MenuListWindow::onLayout(const cocos2d::Rect& rect)
{
    if (root) {
        root->layout(rect);
    }
}

glimmerix::ui::Widget* MenuListWindow::findEntryFocus(int direction)
{
    // The focus goes down through the column, which then moves it between the buttons.
    return root && root->canTakeFocus(direction) ? root.get() : nullptr;
}

// Ids are not checked for duplicates: the first match wins, here and in press().
glimmerix::ui::ButtonWidget* MenuListWindow::findButton(const std::string& id) const
{
    for (glimmerix::ui::ButtonWidget* button : buttons) {
        if (button->getId() == id) {
            return button;
        }
    }
    return nullptr;
}

// The result tells whether the button exists, not whether anything ran: an entry with an empty
// action still gives true. Whether the button is enabled plays no part.
bool MenuListWindow::press(const std::string& id)
{
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        if (buttons[i]->getId() == id) {
            glimmerix::ui::RefPtr<glimmerix::ui::Widget> keep(this);
            std::function<void()> action = actions[i];
            if (action) {
                action();
            }
            return true;
        }
    }
    return false;
}

} // namespace vhui::window

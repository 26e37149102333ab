// The page a window shows for a tab whose own page is not built yet: the tab's title, and below it
// the buttons the window's builder gives (the in-game menu keeps its save and exit there).
#pragma once

#include "ui/window/PageContentWidget.h"
#include "ui/window/Tab.h"

#include <functional>
#include <string>
#include <vector>

namespace vhui::window {

class TitlePage : public PageContentWidget {
public:
    static constexpr int TitleStyle = 3;

    struct Button {
        std::string id;
        // A text key in braces or plain text.
        std::string text;
        std::function<void()> action;
    };

    // A factory of such pages with these buttons.
    static PageFactory factory(std::vector<Button> buttons = {});

    void build() override;
    void setButtons(std::vector<Button> value) { buttons = std::move(value); }
    glimmerix::ui::Widget* findButton(const std::string& id);

protected:
    friend class glimmerix::ui::Widget;
    TitlePage() = default;

private:
    void fill();

    std::vector<Button> buttons;
    bool filled = false;
};

} // namespace vhui::window

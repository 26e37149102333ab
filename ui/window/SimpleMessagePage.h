// A page that shows one message, centred both ways and wrapped to the page's width: the page a
// tab opens on when there is nothing to show (no running quest, no saves, no tickets). The
// message is a text key (or a text), fixed before the page is built.
#pragma once

#include "ui/framework/TextWidget.h"
#include "ui/window/PageContentWidget.h"

#include <string>

namespace vhui {

class SimpleMessagePage : public window::PageContentWidget {
public:
    static constexpr int MessageTextStyle = 9;

    // The page for the tab and context, named after the tab. Autoreleased; null when it cannot
    // be built.
    static SimpleMessagePage* create(window::Tab tab, window::PageContext context, std::string message);
    // A factory that makes such a page with its own copy of the message, each time it runs.
    static window::PageFactory createFactory(std::string message);

    void build() override;

    const std::string& getMessage() const { return message; }
    glimmerix::ui::TextAreaWidget* getMessageText() const { return messageText.get(); }

protected:
    friend class glimmerix::ui::Widget;
    SimpleMessagePage() = default;
    ~SimpleMessagePage() override = default;

private:
    std::string message;
    glimmerix::ui::RefPtr<glimmerix::ui::TextAreaWidget> messageText;
};

} // namespace vhui

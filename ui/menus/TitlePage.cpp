/*
 * Makes a simple centred page with a tab's title above a column of buttons. The factory creates
 * the page, hands it the buttons and then calls fill(), which builds the content once.
 */
#include "ui/menus/TitlePage.h"

#include "ui/framework/LinearLayoutWidget.h"
#include "ui/framework/TextWidget.h"
#include "ui/toolkit/ButtonWidgets.h"
#include "ui/toolkit/MakeWidget.h"
#include "ui/toolkit/SelectorWidgets.h"
#include "ui/toolkit/TextStyles.h"

namespace vhui::window {

using namespace glimmerix::ui;

PageFactory TitlePage::factory(std::vector<Button> buttons)
{
    // The lambda owns a copy of the buttons, so one factory can make several pages.
    return [buttons](const Tab& tab, PageContext context) -> PageView* {
        auto* page = PageView::createPage<TitlePage>(tab, context);
        if (page) {
            page->setId(tab.getId() + "_page");
            // The buttons must be set before fill(), since buttons set afterwards would not
            // appear.
            page->setButtons(buttons);
            page->fill();
        }
        return page;
    };
}

void TitlePage::build()
{
    PageContentWidget::build();
}

// Kept apart from build() because the buttons arrive only after the page has been created. The
// flag keeps a second call from replacing the content.
void TitlePage::fill()
{
    if (filled) {
        return;
    }
    filled = true;
    auto* column = vhui::makeWidget<LinearLayoutWidget>();
    column->setOrientation(LinearLayoutWidget::Vertical);
    column->setGap(12.0f);
    column->setHorizontalAlignment(AlignCentre);
    column->setVerticalAlignment(AlignCentre);
    column->setChildHorizontalAlignment(AlignFill);
    auto* title = vhui::makeWidget<TextWidget>();
    title->setFontStyle(vhui::TextStyles::getInstance()->getStyle(TitleStyle));
    title->setHorizontalAlignment(AlignCentre);
    // The braces mark the tab's title as a text key.
    title->setText("{" + getTab().getTitle() + "}");
    column->addChild(title);
    for (const Button& entry : buttons) {
        auto* button = vhui::makeWidget<vhui::UiButtonWidget>();
        button->setId(entry.id);
        button->setText(entry.text);
        const std::function<void()> action = entry.action;
        button->setOnAction([action]() {
            // A button without an action is still shown, and pressing it does nothing.
            if (action) {
                // A copy: the action may close the window that holds this page.
                const std::function<void()> run = action;
                run();
            }
        });
        column->addChild(button);
    }
    getContentBody()->setContent(column);
}

Widget* TitlePage::findButton(const std::string& id)
{
    return findById(id);
}

} // namespace vhui::window

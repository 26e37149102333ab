/*
 * Makes a page that holds one centred text area, either directly or through a factory that a tab
 * can keep and run when its page is first needed. The context and message are stored first, then
 * init runs, and build turns the stored message into the text shown. Changing the message member
 * after that would not reach the text area.
 */
#include "ui/window/SimpleMessagePage.h"

#include "framework/l10n/Localization.h"
#include "ui/toolkit/MakeWidget.h"
#include "ui/toolkit/TextStyles.h"
#include "ui/window/MenuWindowPattern.h"

#include <new>

namespace vhui {

SimpleMessagePage* SimpleMessagePage::create(window::Tab tab, window::PageContext context,
                                             std::string message)
{
    // The message must be in place before init builds the page.
    class Made : public SimpleMessagePage {};
    Made* page = new (std::nothrow) Made();
    if (!page) {
        return nullptr;
    }
    page->setPageContext(tab, context);
    page->message = std::move(message);
    if (!page->init()) {
        // The page is not in the autorelease pool yet, so it has to be deleted by hand here.
        delete page;
        return nullptr;
    }
    page->autorelease();
    window::nameAfterTab(page, tab);
    return page;
}

window::PageFactory SimpleMessagePage::createFactory(std::string message)
{
    return [message = std::move(message)](const window::Tab& tab,
                                          window::PageContext context) -> window::PageView* {
        return create(tab, context, message);
    };
}

void SimpleMessagePage::build()
{
    PageContentWidget::build();
    const cocos2d::FontStyle style = TextStyles::getInstance()->getStyle(MessageTextStyle);
    messageText = makeWidget<glimmerix::ui::TextAreaWidget>();
    messageText->setHorizontalAlignment(glimmerix::ui::AlignCentre);
    messageText->setVerticalAlignment(glimmerix::ui::AlignCentre);
    messageText->setFontStyle(style);
    messageText->setText(qvutil::Localization::getTextRef(message));
    getContentBody()->setContent(messageText.get());
}

} // namespace vhui

/*
 * Builds the placeholder content of the titled management pages: one centred text showing the
 * title of the page's tab. The base build runs first, and a page without a tab shows an empty
 * text.
 */
#include "ui/buildmenu/BuildingManagementPages.h"

#include "ui/framework/TextWidget.h"
#include "ui/toolkit/MakeWidget.h"
#include "ui/toolkit/TextStyles.h"

namespace vhui {

void BuildingTitledPage::build()
{
    BuildingContextMenuBasePage::build();
    auto* message = makeWidget<glimmerix::ui::TextAreaWidget>();
    message->setHorizontalAlignment(glimmerix::ui::AlignCentre);
    message->setFontStyle(TextStyles::getInstance()->getStyle(MessageTextStyle));
    window::Tab tab = getTab();
    message->setText(tab ? tab.getTitle() : std::string());
    getContentList()->addChild(message);
}

} // namespace vhui

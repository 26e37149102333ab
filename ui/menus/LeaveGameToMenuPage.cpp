/*
 * Fills the page body with a single block of localized text, centred both ways inside a frame that
 * stretches over the whole body.
 */
#include "ui/menus/LeaveGameToMenuPage.h"

#include "framework/l10n/Localization.h"
#include "ui/framework/FrameWidget.h"
#include "ui/framework/TextWidget.h"
#include "ui/toolkit/MakeWidget.h"
#include "ui/toolkit/TextStyles.h"

namespace vhui {

using namespace glimmerix::ui;

void LeaveGameToMenuPage::build()
{
    // The base class builds first, because the content body filled at the end is its own and not
    // this page's.
    PageContentWidget::build();
    auto* text = makeWidget<TextAreaWidget>();
    text->setHorizontalAlignment(AlignCentre);
    text->setVerticalAlignment(AlignCentre);
    text->setFontStyle(TextStyles::getInstance()->getStyle(TextStyle));
    text->setText(qvutil::Localization::getTextRef(DescriptionText));
    auto* frame = makeWidget<FrameWidget>();
    frame->setHorizontalAlignment(AlignFill);
    frame->setVerticalAlignment(AlignFill);
    frame->setContent(text);
    getContentBody()->setContent(frame);
}

} // namespace vhui

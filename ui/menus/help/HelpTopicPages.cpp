/*
 * Turns a topic's table entry into widgets by dispatching each block on its kind to one of the add
 * methods, which append it to the column of the base page.
 */
#include "ui/menus/help/HelpTopicPages.h"

#include "ui/framework/FrameWidget.h"
#include "ui/framework/TextWidget.h"
#include "ui/toolkit/ControlModeWidgets.h"
#include "ui/toolkit/MakeWidget.h"
#include "ui/toolkit/TextStyles.h"

namespace vhui {

using namespace glimmerix::ui;

void HelpTopicPage::build()
{
    // Has to come before the loop: without the column made here, appendBlock() would discard the
    // blocks.
    HelpBasePage::build();
    for (const HelpBlock& block : getHelpTopics()[topic].blocks) {
        // There is no default, so a kind without a case here adds nothing to the page.
        switch (block.kind) {
        case HelpBlockKind::Title:
            addTitle(block.first);
            break;
        case HelpBlockKind::Section:
            addSection(block.first, block.second);
            break;
        case HelpBlockKind::Text:
            addText(block.first);
            break;
        case HelpBlockKind::Image:
            addImage(block.first);
            break;
        case HelpBlockKind::ControlModeText:
            addControlModeText(block.first, block.second);
            break;
        }
    }
}

void HelpTopicPage::addControlModeText(std::string controllerText, std::string mouseKeyboardText)
{
    const cocos2d::FontStyle& style = TextStyles::getInstance()->getStyle(TextStyle);
    auto makeArea = [&style](const std::string& text) {
        auto* area = makeWidget<TextAreaWidget>();
        area->setFontStyle(style);
        area->setText(text);
        // Both texts start at the top, so the shorter one leaves its spare room below.
        area->setVerticalAlignment(AlignTop);
        return area;
    };
    auto* modes = makeWidget<ControlModeDependendWidget>();
    modes->setVerticalAlignment(AlignTop);
    modes->setControllerWidget(makeArea(controllerText));
    modes->setMouseKeyboardWidget(makeArea(mouseKeyboardText));
    auto* frame = makeWidget<FrameWidget>();
    frame->setHorizontalAlignment(AlignFill);
    // The same margins as in addText(), so these paragraphs line up with the plain ones.
    frame->setMargins(5.0f, 0.0f, 0.0f, 0.0f);
    frame->setContent(modes);
    appendBlock(frame);
}

} // namespace vhui

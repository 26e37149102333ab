/*
 * Lays out the detail popup of one research and reports a press of its start button to whoever
 * opened it. build() reads the research's state once and passes it to buildDetails(), which makes
 * the bottom area and leaves startBlock set only where a start button belongs. build() then uses
 * that button to place the focus and to decide on the confirm action. The popup does not start the
 * research itself: onStart() runs the callback and closes. The panel and the close button are
 * separate children, measured and laid out side by side.
 */
#include "ui/toolkit/research/ResearchPopupWidget.h"

#include "ui/toolkit/MakeWidget.h"
#include "ui/toolkit/research/ResearchWidgetParts.h"

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInterval.h"
#include "framework/l10n/Localization.h"
#include "game/instance/GameInstance.h"
#include "game/instance/Research.h"
#include "game/instance/ResearchHandler.h"
#include "ui/framework/BorderLayoutWidget.h"
#include "ui/framework/IconWithTextWidget.h"
#include "ui/framework/ImageWidget.h"
#include "ui/framework/LinearLayoutWidget.h"
#include "ui/framework/StackLayoutWidget.h"
#include "ui/framework/TextWidget.h"
#include "ui/framework/WidgetBuilder.h"
#include "ui/toolkit/BackgroundWidgets.h"
#include "ui/toolkit/BorderFrames.h"
#include "ui/toolkit/ButtonWidgets.h"
#include "ui/toolkit/ControlModeWidgets.h"
#include "ui/toolkit/DecorationWidgets.h"
#include "ui/toolkit/DividerWidgets.h"
#include "ui/toolkit/TextStyles.h"

#include <cmath>

namespace vhui {

namespace dk = glimmerix::ui::declarative;
using glimmerix::ui::RefPtr;

using research::frame;
using research::image;
using research::row;
using research::text;

void ResearchPopupWidget::build()
{
    // The base builds first, so that the back action set up further down replaces whatever is
    // registered under that id by then.
    PopupDialogUiState::build();
    setFocusContainer(true);
    // Read once: the bottom area and the pulse below both follow this value, and nothing here
    // rebuilds the popup if the state changes while it is open.
    const int state = research->getState(game);

    auto* title = frame(text(research->getName(), 1), 0, 0, 0, 0);
    title->setMargins(20.0f, 20.0f, 0.0f, 0.0f);
    static_cast<glimmerix::ui::Widget*>(title->getContent())
        ->setHorizontalAlignment(glimmerix::ui::AlignCentre);
    auto* titleColumn = makeWidget<glimmerix::ui::LinearLayoutWidget>();
    titleColumn->addChild(title);
    titleColumn->addChild(makeWidget<DividerHorizontalSoftWidget>());
    auto* titleBlock = frame(titleColumn, 0, 0, 0, 0);
    titleBlock->setHorizontalAlignment(glimmerix::ui::AlignCentre);
    titleBlock->setMargins(0.0f, 0.0f, 0.0f, 5.0f);

    auto* banner = makeWidget<glimmerix::ui::AnimatedFrameWidget>();
    banner->setVerticalAlignment(glimmerix::ui::AlignTop);
    banner->setHorizontalAlignment(glimmerix::ui::AlignCentre);
    banner->setContent(image("research_banner_top.png"));

    auto* stars = row(0.0f);
    stars->setHorizontalAlignment(glimmerix::ui::AlignCentre);
    // The same rule as on the card: with length 3 and level 1, star 0 is filled and 1 and 2 are
    // empty. Each filled star lies over an empty one, so the outline remains when it fades.
    for (int k = 0; k < research->getChainLength(); ++k) {
        if (k < research->getChainLevel()) {
            auto* filled = makeWidget<glimmerix::ui::AnimatedFrameWidget>();
            filled->setCascadeOpacityEnabled(true);
            filled->setContent(image("research_star.png"));
            auto* both = makeWidget<glimmerix::ui::StackLayoutWidget>();
            both->addChild(image("research_star_empty.png"));
            both->addChild(filled);
            stars->addChild(both);
            // Filled stars are collected in every state, so the last entry is the newest level
            // even for a locked research.
            filledStars.emplace_back(filled);
        } else {
            stars->addChild(image("research_star_empty.png"));
        }
    }

    glimmerix::ui::Widget* details = buildDetails(state);

    auto* description = makeWidget<glimmerix::ui::TextAreaWidget>();
    description->setMargins(25.0f, 25.0f, 15.0f, 15.0f);
    description->setFontStyle(TextStyles::getInstance()->getStyle(9));
    description->setText(research->getDescription());

    auto* middleColumn = makeWidget<glimmerix::ui::LinearLayoutWidget>();
    middleColumn->setHorizontalAlignment(glimmerix::ui::AlignCentre);
    middleColumn->addChild(stars);
    middleColumn->addChild(description);
    auto* middle = makeWidget<glimmerix::ui::StackLayoutWidget>();
    middle->setHorizontalAlignment(glimmerix::ui::AlignFill);
    middle->addChild(middleColumn);

    auto* border = makeWidget<glimmerix::ui::BorderLayoutWidget>();
    border->setVerticalAlignment(glimmerix::ui::AlignFill);
    border->setTop(titleBlock);
    border->setCenter(middle);
    border->setBottom(details);
    auto* inner = frame(border, 10, 10, 10, 10);
    inner->setVerticalAlignment(glimmerix::ui::AlignFill);
    auto* stack = makeWidget<glimmerix::ui::StackLayoutWidget>();
    stack->setVerticalAlignment(glimmerix::ui::AlignFill);
    // The order of adding is the order of the layers: decorations at the back, then the banner,
    // then the text and the start block.
    stack->addChild(makeWidget<window::PopupInnerDecorationsWidget>());
    stack->addChild(banner);
    stack->addChild(inner);
    auto* popupBorder = makeWidget<FramePopupBorderWidget>();
    popupBorder->setContent(stack);
    panel = makeWidget<glimmerix::ui::FrameWidget>();
    panel->setSize(600.0f, 300.0f);
    panel->setMinSize(600.0f, 300.0f);
    panel->setContent(popupBorder);

    auto* closeStack = makeWidget<glimmerix::ui::StackLayoutWidget>();
    closeStack->setChildHorizontalAlignment(glimmerix::ui::AlignCentre);
    closeStack->setChildVerticalAlignment(glimmerix::ui::AlignCentre);
    closeStack->addChild(image("ui_close_button.png"));
    auto* closeButton = makeWidget<glimmerix::ui::ButtonWidget>();
    closeButton->setContent(frame(closeStack, 0, 0, 0, 0));
    // A bare this is enough, because the popup owns the button through closeFrame. A counted
    // pointer would make the popup keep itself alive.
    closeButton->setOnAction([this] { close(); });
    auto* modes = makeWidget<ControlModeDependendWidget>();
    // Only the mouse and keyboard slot is filled, so the close button belongs to that control
    // mode; the back action closes the popup as well.
    modes->setMouseKeyboardWidget(closeButton);
    closeFrame = frame(modes, 0, 0, 0, 0);

    attachChild(panel.get(), this);
    // Attached beside the panel, not inside it, so that onLayout() can let it stick out over the
    // panel's corner.
    attachChild(closeFrame.get(), this);

    confirmAction = glimmerix::ui::Action("command.action");
    confirmAction.setText("T_CONTROLS_CONFIRM");
    // Removed before adding, so that a single back action remains and it runs this popup's
    // close().
    removeActionById("command.back");
    backAction = glimmerix::ui::Action("command.back");
    backAction.setText("T_CONTROLS_BACK");
    backAction.setHandler([this] { close(); });
    addAction(backAction);
    // Null for a researched entry, which skips both the focus and the confirm action.
    if (glimmerix::ui::ButtonWidget* startButton = getStartButton()) {
        startButton->focusAncestors();
        startButton->focus(glimmerix::ui::FocusNone);
        // The button takes the focus even when disabled, but the confirm action is offered only
        // when it is enabled: the research is available and no other one is running.
        if (startButton->isEnabled()) {
            addAction(confirmAction);
        }
    }
    // The newest star pulses until the research is done. The 0.8 seconds and the opacity of 111
    // equal the card's PulseSeconds and PulseOpacity but are written out here, so a change to one
    // has to be made in both places.
    if (state != game::Research::Researched && !filledStars.empty()) {
        auto* fade = cocos2d::Sequence::createWithTwoActions(
            cocos2d::EaseSineInOut::create(cocos2d::FadeTo::create(0.8f, 111)),
            cocos2d::EaseSineInOut::create(cocos2d::FadeTo::create(0.8f, 255)));
        filledStars.back()->setRepeatingAnimation(fade);
    }
}

glimmerix::ui::ButtonWidget* ResearchPopupWidget::getStartButton() const
{
    // startBlock is left unset for a researched entry, whose block is a local of buildDetails().
    return startBlock ? startBlock->getButton() : nullptr;
}

LineButtonWidget* ResearchPopupWidget::makeStartBlock(const std::string& textKey,
                                                      glimmerix::ui::Widget* content)
{
    // With a label (the duration, the town level, the progress) the button frames it as a container;
    // without one (researched) it stands on a line.
    LineButtonWidget* block = content ? static_cast<LineButtonWidget*>(makeWidget<ContainerButtonWidget>())
                                      : makeWidget<LineButtonWidget>();
    block->setText(qvutil::Localization::getTextRef(textKey));
    block->setIcon(StartIcon);
    // Every block gets this action, and onStart() does not look at the state. The caller therefore
    // has to disable the button wherever starting is not allowed.
    block->setOnAction([this] { onStart(); });
    block->setMargins(13.0f, 13.0f, 0.0f, 0.0f);
    block->setHorizontalAlignment(glimmerix::ui::AlignFill);
    block->setVerticalAlignment(glimmerix::ui::AlignBottom);
    if (content) {
        auto* labelFrame = frame(content, 0, 0, 0, 0);
        labelFrame->setMargins(0.0f, 5.0f, 0.0f, 0.0f);
        auto* labelStack = makeWidget<glimmerix::ui::StackLayoutWidget>();
        labelStack->setHorizontalAlignment(glimmerix::ui::AlignFill);
        labelStack->addChild(labelFrame);
        auto* outer = frame(labelStack, 0, 0, 0, 0);
        outer->setHorizontalAlignment(glimmerix::ui::AlignFill);
        // Gives the label area a height of at least 30, even around a lower label.
        outer->setMinSize(0.0f, 30.0f);
        outer->setMargins(0.0f, 0.0f, 5.0f, 5.0f);
        block->setContent(outer);
    }
    if (block->getButton()) {
        block->getButton()->setId(StartButtonId);
    }
    return block;
}

// Builds the bottom area for the given state: a warning where one applies, with the start block
// under it. It sets the members warning and startBlock, which build() and the getters read
// afterwards.
glimmerix::ui::Widget* ResearchPopupWidget::buildDetails(int state)
{
    const TextStyles* styles = TextStyles::getInstance();
    game::ResearchHandler* handler = game ? game->getResearchHandler() : nullptr;
    // True while any research is under way, not just this one. Without a game or a handler it is
    // false.
    const bool running = handler && handler->getCurrent();
    auto* list = makeWidget<glimmerix::ui::LinearLayoutWidget>();
    list->setHorizontalAlignment(glimmerix::ui::AlignFill);
    list->setVerticalAlignment(glimmerix::ui::AlignBottom);

    const auto makeWarning = [&](const std::string& message) {
        auto* line = row(8.0f);
        line->addChild(image("icon_exclamation_mark.png"));
        line->addChild(text(message, 15));
        auto* column = makeWidget<glimmerix::ui::LinearLayoutWidget>();
        column->addChild(makeWidget<DividerHorizontalSmallWidget>());
        column->addChild(frame(line, 10, 10, 5, 5));
        auto* box = frame(column, 0, 0, 0, 0);
        box->setHorizontalAlignment(glimmerix::ui::AlignFill);
        box->setMargins(13.0f, 13.0f, 0.0f, 0.0f);
        return box;
    };
    const auto makeLabel = [&](const std::string& value, int style, const std::string& icon, float gap) {
        auto* widget = makeWidget<glimmerix::ui::IconWithTextWidget>();
        widget->setFontStyle(styles->getStyle(style));
        widget->setText(value);
        widget->setIcon(icon);
        widget->setTextFirst();
        auto* background = makeWidget<ShortLabelBackgroundWidget>();
        background->setContent(frame(widget, 15, 0, 0, 0));
        auto* line = row(gap);
        line->setHorizontalAlignment(glimmerix::ui::AlignRight);
        line->setVerticalAlignment(glimmerix::ui::AlignCentre);
        line->addChild(background);
        return line;
    };

    switch (state) {
    case game::Research::Available:
        warning = makeWarning("T_STATISTICS_MENU_RESEARCH_ALREADY_IN_PROGRESS");
        // The warning is made in either case and only collapsed when nothing is running, so
        // getWarning() is not null for an available research.
        warning->setVisibility(running ? glimmerix::ui::Visible : glimmerix::ui::Collapsed);
        list->addChild(warning.get());
        startBlock = makeStartBlock("T_STATISTICS_MENU_RESEARCH_START",
                                    makeLabel(research->getDurationText(), 9, "info_icon_time.png", 0.0f));
        // One research runs at a time: while another is under way, this one stays available but
        // its button is off.
        startBlock->getButton()->setEnabled(!running);
        break;
    case game::Research::Locked:
        // Here the warning is always visible, since a locked research cannot be started whatever
        // else is running.
        warning = makeWarning("T_STATISTICS_MENU_RESEARCH_NOT_YET_UNLOCKED");
        list->addChild(warning.get());
        startBlock = makeStartBlock(
            "T_STATISTICS_MENU_RESEARCH_START",
            makeLabel(std::to_string(research->requiredTownLevel), 15, "info_icon_locked.png", 5.0f));
        startBlock->getButton()->setEnabled(false);
        break;
    case game::Research::InProgress: {
        // Zero stands in when there is no handler to ask.
        const float progress = handler ? handler->getProgress() : 0.0f;
        auto* group = research::progressGroup(*research, game, progress, 400.0f);
        auto* line = row(5.0f);
        line->setHorizontalAlignment(glimmerix::ui::AlignCentre);
        line->setVerticalAlignment(glimmerix::ui::AlignCentre);
        line->addChild(group);
        startBlock = makeStartBlock("T_STATISTICS_MENU_RESEARCH_IN_PROGRESS", line);
        startBlock->getButton()->setEnabled(false);
        break;
    }
    default: {
        // Kept in a local and added to the list right here. With startBlock still null, the common
        // step after the switch adds nothing more, and getStartButton() reports no button.
        LineButtonWidget* done = makeStartBlock("T_STATISTICS_MENU_RESEARCH_DETAIL_UNLOCKED", nullptr);
        done->getButton()->setEnabled(false);
        list->addChild(done);
        done->getButton()->focusAncestors();
        done->getButton()->focus(glimmerix::ui::FocusNone);
        break;
    }
    }
    // Added after the switch so that the block comes below the warning in the column.
    if (startBlock) {
        list->addChild(startBlock.get());
    }
    auto* wrapper = frame(list, 0, 0, 0, 0);
    wrapper->setHorizontalAlignment(glimmerix::ui::AlignFill);
    wrapper->setVerticalAlignment(glimmerix::ui::AlignBottom);
    wrapper->setMargins(0.0f, 0.0f, 0.0f, 5.0f);
    return wrapper;
}

cocos2d::Size ResearchPopupWidget::computeSize(float maxWidth, float maxHeight)
{
    // The result is not part of the popup's size, but the call is needed: onLayout() reads the
    // measured size of the close button, which would otherwise be missing or out of date.
    closeFrame->measure(maxWidth, maxHeight);
    return panel->measure(maxWidth, maxHeight);
}

void ResearchPopupWidget::onLayout(const cocos2d::Rect& rect)
{
    panel->layout(rect);
    const cocos2d::Size close = closeFrame->getMeasuredSize();
    // Centres the button near the top right corner, with 0.6 of it inside the panel and 0.4
    // outside. For a panel at (100, 50) of 600 by 300 and a button of 40 by 40, its origin is
    // (676, 326), so it reaches 16 past both edges. Rounding keeps it on whole units.
    closeFrame->layout(cocos2d::Rect(std::round(rect.origin.x + rect.size.width - 0.6f * close.width),
                                     std::round(rect.origin.y + rect.size.height - 0.6f * close.height),
                                     close.width, close.height));
}

void ResearchPopupWidget::onStart()
{
    // Keeps the popup alive to the end of the method, since close() may release the last other
    // reference to it.
    RefPtr<glimmerix::ui::Widget> hold(this);
    if (startCallback) {
        // The call goes through a copy, so the function and the card reference it holds survive
        // even if the member is replaced meanwhile. It runs before close(), so the card is already
        // up to date when the popup goes.
        const StartCallback callback = startCallback;
        callback(research);
    }
    close();
}

} // namespace vhui

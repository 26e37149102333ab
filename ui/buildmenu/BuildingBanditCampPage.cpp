/*
 * Stacks a camp's description and a soldier table in one list, then asks whether a raid on the
 * building exists and fills just one of two bottom bars. The count soldiersToSend ties the send
 * bar together: the slider's callback writes it, the value label and the button's enabled state
 * follow it, and attack reads it. Attack and retreat both reach the game through MilitaryHelper
 * and end in closeMenu. The list has to exist before the description and table are added, and the
 * action button before its enabled state can be set.
 */
#include "ui/buildmenu/BuildingBanditCampPage.h"

#include "content/townsfolk/MilitaryHelper.h"
#include "content/townsfolk/RaidAction.h"
#include "framework/format/NumberFormatter.h"
#include "framework/l10n/Localization.h"
#include "game/world/BuildingClass.h"
#include "ui/framework/ImageWidget.h"
#include "ui/framework/StackLayoutWidget.h"
#include "ui/framework/TableExtensions.h"
#include "ui/framework/TextWidget.h"
#include "ui/toolkit/ButtonWidgets.h"
#include "ui/toolkit/DividerWidgets.h"
#include "ui/toolkit/MakeWidget.h"
#include "ui/toolkit/SelectorWidgets.h"
#include "ui/toolkit/TextStyles.h"
#include "ui/toolkit/UiSoundPlayer.h"
#include "ui/toolkit/controls/SliderWidget.h"
#include "ui/window/WindowBaseWidget.h"

#include <algorithm>
#include <cmath>

namespace vhui {

using namespace glimmerix::ui;

BuildingBanditCampPage::~BuildingBanditCampPage()
{
    // The references go in reverse order of declaration, the order in which the members would be
    // destroyed anyway.
    soldierTable = nullptr;
    slider = nullptr;
    description = nullptr;
    actionButton = nullptr;
    valueLabel = nullptr;
    sentBar = nullptr;
    sendBar = nullptr;
    list = nullptr;
}

// Five or more available soldiers give 4, fewer give their own number: 3 gives 3, 4 gives 4, 7
// gives 4. A negative count becomes 0, so the clamp and the marker loop in buildSendSoldiersBar
// get a valid range.
int BuildingBanditCampPage::sliderLimit(int available)
{
    return available < MaxSoldiersSent + 1 ? std::max(available, 0) : MaxSoldiersSent;
}

// Formats without decimals. The send bar uses it for the first value it shows; later changes write
// the whole count directly in onSoldierCountChanged.
std::string BuildingBanditCampPage::valueText(float value)
{
    if (!std::isfinite(value)) {
        return "0";
    }
    return glimmerix::NumberFormatter::getInstance()->formatDecimal(double(value), 0);
}

TextWidget* BuildingBanditCampPage::makeText(const std::string& text) const
{
    auto* widget = makeWidget<TextWidget>();
    widget->setFontStyle(TextStyles::getInstance()->getStyle(TextStyle));
    widget->setText(text);
    return widget;
}

void BuildingBanditCampPage::build()
{
    BuildingContextMenuBasePage::build();
    // Starts from nobody chosen. Only buildSendSoldiersBar raises this, so the count stays 0 while
    // the retreat bar is shown.
    soldiersToSend = 0;
    setHorizontalAlignment(AlignFill);

    // Made before addDescription and addSoldierTable, since both append to it; the order of those
    // two calls is the order on the page.
    list = makeWidget<LinearLayoutWidget>();
    list->setHorizontalAlignment(AlignFill);
    list->setGap(10.0f);
    auto* frame = makeWidget<FrameWidget>();
    frame->setHorizontalAlignment(AlignFill);
    frame->setInnerBorder(10.0f, 10.0f, 5.0f, 5.0f);
    frame->setContent(list.get());
    addDescription();
    addSoldierTable();
    getContentList()->addChild(frame);

    // Both bars are made whatever the state of the camp, so both getters return a widget after the
    // build. Only one of them gets content and becomes the bottom frame's content; the other stays
    // empty.
    sendBar = makeWidget<LinearLayoutWidget>();
    sendBar->setHorizontalAlignment(AlignFill);
    sentBar = makeWidget<LinearLayoutWidget>();
    sentBar->setHorizontalAlignment(AlignFill);
    if (varnholt::RaidAction::findRaidAction(getBuilding())) {
        buildSoldiersSentBar();
        getBottomFrame()->setContent(sentBar.get());
    } else {
        buildSendSoldiersBar();
        getBottomFrame()->setContent(sendBar.get());
    }
}

// Runs the base layout first and moves the focus afterwards. Without an action button, or when
// that has no inner button, the focus is left alone.
void BuildingBanditCampPage::onLayout(const cocos2d::Rect& rect)
{
    BuildingContextMenuBasePage::onLayout(rect);
    UiButtonWidget* button = actionButton ? actionButton->getButton() : nullptr;
    if (button) {
        button->focusAncestors();
        button->focus(FocusNone);
    }
}

void BuildingBanditCampPage::addDescription()
{
    const game::map::Building* camp = getBuilding();
    const game::map::BuildingClass* campClass = camp ? camp->getBuildingClass() : nullptr;
    auto* text = makeWidget<TextAreaWidget>();
    text->setFontStyle(TextStyles::getInstance()->getStyle(TextStyle));
    // A missing camp or class gives an empty text, so the block and its two dividers are still
    // built.
    text->setText(campClass ? qvutil::Localization::getTextRef(campClass->getInfoTextId()) : std::string());
    auto* textFrame = makeWidget<FrameWidget>();
    textFrame->setInnerBorder(15.0f, 15.0f, 5.0f, 5.0f);
    textFrame->setVerticalAlignment(AlignTop);
    textFrame->setContent(text);
    auto* fade = makeWidget<ImageNinePatchWidget>();
    fade->setImage(DescriptionBackground);
    auto* stack = makeWidget<StackLayoutWidget>();
    stack->setHorizontalAlignment(AlignFill);
    stack->addChild(fade);
    stack->addChild(textFrame);
    auto* stackFrame = makeWidget<FrameWidget>();
    stackFrame->setHorizontalAlignment(AlignFill);
    stackFrame->setContent(stack);

    // Makes a new divider at each call, because the block needs one above and one below the text.
    auto divider = []() {
        auto* line = makeWidget<DividerHorizontalSoftWidget>();
        line->setMargins(10.0f, 10.0f, 0.0f, 0.0f);
        line->setHorizontalAlignment(AlignFill);
        return line;
    };
    auto* block = makeWidget<LinearLayoutWidget>();
    block->setHorizontalAlignment(AlignFill);
    block->addChild(divider());
    block->addChild(stackFrame);
    block->addChild(divider());
    description = block;
    list->addChild(block);
}

void BuildingBanditCampPage::addSoldierTable()
{
    // The three numbers are read once, so the rows don't follow later changes. With 6 guards of
    // whom 2 are recovering, the rows show 4, 6 and 2. The first uses the same difference as
    // countAvailable, which sets the slider's range; change both together.
    varnholt::MilitaryHelper military(getPageContext().gameInstance);
    const int soldiers = int(military.getGuardUnits().size());
    const int dazed = military.countRecoveringGuards();
    const glimmerix::NumberFormatter* numbers = glimmerix::NumberFormatter::getInstance();

    soldierTable = makeWidget<TableLayoutWidget>();
    // The column names are the keys under which addTableRow stores its cells, so a renamed column
    // must be renamed there too.
    soldierTable->addColumn(TableLayoutWidget::Column("columnFirst", 1, AlignLeft));
    soldierTable->addColumn(TableLayoutWidget::Column("columnSecond", 1, AlignRight));
    soldierTable->setHorizontalAlignment(AlignFill);
    soldierTable->setHGap(10.0f);
    addTableRow(soldierTable.get(), AvailableText, numbers->formatInteger(soldiers - dazed));
    addTableRow(soldierTable.get(), SoldiersText, numbers->formatInteger(soldiers));
    addTableRow(soldierTable.get(), DazedText, numbers->formatInteger(dazed));

    auto* rows = makeWidget<TableRowsBackgroundInterleavedWidget>();
    rows->setTable(soldierTable.get());
    rows->setBackgroundColor(cocos2d::Color4B(255, 255, 255, 16));
    auto* stack = makeWidget<StackLayoutWidget>();
    stack->setHorizontalAlignment(AlignFill);
    stack->setVerticalAlignment(AlignFill);
    stack->addChild(rows);
    stack->addChild(soldierTable.get());
    list->addChild(stack);
}

void BuildingBanditCampPage::addTableRow(TableLayoutWidget* table, const std::string& label,
                                         const std::string& value)
{
    TableLayoutWidget::Row row;
    row.cells["columnFirst"] = makeText(label);
    row.cells["columnSecond"] = makeText(value);
    table->addRow(row);
}

int BuildingBanditCampPage::countAvailable() const
{
    varnholt::MilitaryHelper military(getPageContext().gameInstance);
    // Soldiers on a raid count as available: only the knocked-out ones are not.
    return int(military.getGuardUnits().size()) - military.countRecoveringGuards();
}

// Builds the button for either bar and keeps it in actionButton, where onLayout and
// updateAttackButton find it without knowing which bar is shown. The handler is a pointer to a
// member function, so attack and retreat share the wiring, the id and the reference held during
// the call.
ContainerButtonWidget* BuildingBanditCampPage::makeActionButton(const char* text, Widget* content,
                                                                void (BuildingBanditCampPage::*handler)())
{
    auto* button = makeWidget<ContainerButtonWidget>();
    button->setId(ActionButtonId);
    button->setHorizontalAlignment(AlignFill);
    button->setIcon(ButtonIcon);
    button->setText(text);
    button->setMargins(10.0f, 10.0f, 0.0f, 0.0f);
    button->setContent(content);
    // The page owns the button: the handler must not keep the page.
    BuildingBanditCampPage* page = this;
    button->setOnAction([page, handler]() {
        // The handler closes the window, which may hold the last reference to the page.
        RefPtr<BuildingBanditCampPage> hold(page);
        (page->*handler)();
    });
    actionButton = button;
    return button;
}

void BuildingBanditCampPage::buildSendSoldiersBar()
{
    // One soldier is preselected if there is one. With 7 available the limit is 4 and the slider
    // starts at 1/4 of its range, value 1; with 2 available it starts at 1/2, again value 1. With
    // none, count and limit are both 0, the slider ignores the pointer and the button ends up
    // disabled.
    const int available = countAvailable();
    soldiersToSend = available >= 1 ? 1 : 0;
    const int limit = sliderLimit(available);

    valueLabel = makeText("0");
    valueLabel->setHorizontalAlignment(AlignCentre);
    auto* valueBackground = makeWidget<ImageNinePatchWidget>();
    valueBackground->setImage(ValueBackground);
    auto* valueStack = makeWidget<StackLayoutWidget>();
    valueStack->addChild(valueBackground);
    valueStack->addChild(valueLabel.get());
    auto* valueFrame = makeWidget<FrameWidget>();
    valueFrame->setSize(100.0f, 15.0f);
    valueFrame->setVerticalAlignment(AlignCentre);
    valueFrame->setContent(valueStack);

    slider = SliderWidget::create();
    slider->setId(SliderId);
    slider->setHorizontalAlignment(AlignFill);
    slider->setMinimum(0.0f);
    slider->setMaximum(float(limit));
    const int start = std::clamp(soldiersToSend, 0, limit);
    // An empty range (no soldier available) has no position but its start.
    slider->setProgress(limit > 0 ? float(start) / float(limit) : 0.0f);
    slider->setStep(1.0f);
    slider->setFocusable(false);
    slider->setPointerInputEnabled(limit > 0);
    // Set after the range, start position and step, so none of those calls can reach
    // onSoldierCountChanged while the bar is half built. That is why the label is filled by hand
    // below.
    slider->setChangeCallback(
        [this](SliderWidget* source, float, float value) { onSoldierCountChanged(source, value); });
    // The upper end is included: a limit of 3 gives markers at 0, 1, 2 and 3, and a limit of 0
    // still gives one marker at 0.
    for (int tick = 0; tick <= limit; ++tick) {
        slider->addMarker(float(tick));
    }
    // Moved through the attack button, which has the focus.
    slider->setActive(true);
    valueLabel->setText(valueText(slider->getValue()));

    auto* title = makeText(SendTitle);
    title->setHorizontalAlignment(AlignCentre);
    auto* titleColumn = makeWidget<LinearLayoutWidget>();
    titleColumn->setHorizontalAlignment(AlignFill);
    titleColumn->addChild(title);
    titleColumn->addChild(slider.get());

    auto* icon = makeWidget<ImageWidget>();
    icon->setImage(SoldierIcon);
    icon->setHorizontalAlignment(AlignCentre);
    icon->setVerticalAlignment(AlignCentre);
    auto* iconFrame = makeWidget<FrameWidget>();
    iconFrame->setSize(100.0f, 15.0f);
    iconFrame->setContent(icon);

    auto* border = makeWidget<BorderLayoutWidget>();
    border->setHorizontalAlignment(AlignFill);
    border->setLeft(iconFrame);
    border->setCenter(titleColumn);
    border->setRight(valueFrame);
    auto* content = makeWidget<FrameWidget>();
    content->setHorizontalAlignment(AlignFill);
    content->setMinSize(0.0f, 50.0f);
    content->setMargins(0.0f, 0.0f, 5.0f, 5.0f);
    content->setContent(border);

    ContainerButtonWidget* button = makeActionButton(AttackText, content, &BuildingBanditCampPage::attack);
    if (UiButtonWidget* inner = button->getButton()) {
        // Disabled while nobody is to be sent; its press still reaches the attack, which refuses
        // it aloud.
        BuildingBanditCampPage* page = this;
        inner->setOnRefused([page]() {
            RefPtr<BuildingBanditCampPage> hold(page);
            page->attack();
        });
    }
    // The wrapper encloses the button and targets the slider, which can't take the focus itself.
    auto* forward = makeWidget<ForwardCommandsWidget>();
    forward->setHorizontalAlignment(AlignFill);
    forward->setContent(button);
    forward->setTarget(slider.get());
    sendBar->addChild(forward);
    // Comes last because makeActionButton has to set actionButton first; before that the call
    // would change nothing.
    updateAttackButton();
}

// Truncates after adding the margin: 2.9995 becomes 3.0005 and counts as 3, while 2.0 stays 2. A
// value that is not finite counts as 0, since converting it to int is undefined, and so disables
// the button.
void BuildingBanditCampPage::onSoldierCountChanged(SliderWidget*, float value)
{
    // Whole values by the step; the margin keeps a value a rounding error below one whole.
    soldiersToSend = std::isfinite(value) ? int(value + 0.001f) : 0;
    if (valueLabel) {
        valueLabel->setText(std::to_string(soldiersToSend));
    }
    updateAttackButton();
}

// Meant for the send bar only. With the retreat bar the count is 0, so a call would disable the
// retreat button.
void BuildingBanditCampPage::updateAttackButton()
{
    if (UiButtonWidget* button = actionButton ? actionButton->getButton() : nullptr) {
        button->setEnabled(soldiersToSend > 0);
    }
}

// Repeats the send bar's three-part layout without slider or value. No count is needed, as retreat
// hands over only the camp.
void BuildingBanditCampPage::buildSoldiersSentBar()
{
    auto* icon = makeWidget<ImageWidget>();
    icon->setImage(SoldierIcon);
    icon->setHorizontalAlignment(AlignCentre);
    icon->setVerticalAlignment(AlignCentre);
    auto* iconFrame = makeWidget<FrameWidget>();
    iconFrame->setSize(100.0f, 15.0f);
    iconFrame->setContent(icon);
    auto* title = makeText(SentTitle);
    title->setHorizontalAlignment(AlignCentre);
    auto* titleColumn = makeWidget<LinearLayoutWidget>();
    titleColumn->setHorizontalAlignment(AlignFill);
    titleColumn->addChild(title);
    // Keeps the title in the middle.
    auto* balance = makeWidget<FrameWidget>();
    balance->setSize(100.0f, 15.0f);

    auto* border = makeWidget<BorderLayoutWidget>();
    border->setHorizontalAlignment(AlignFill);
    border->setLeft(iconFrame);
    border->setCenter(titleColumn);
    border->setRight(balance);
    auto* content = makeWidget<FrameWidget>();
    content->setHorizontalAlignment(AlignFill);
    content->setMinSize(0.0f, 50.0f);
    content->setMargins(0.0f, 0.0f, 5.0f, 5.0f);
    content->setContent(border);
    sentBar->addChild(makeActionButton(RetreatText, content, &BuildingBanditCampPage::retreat));
}

void BuildingBanditCampPage::attack()
{
    // Reached through the button's refused press when the count is 0. Returning here skips
    // closeMenu, so the window stays open and the player can still move the slider.
    if (soldiersToSend <= 0) {
        UiSoundPlayer::play(BlockedSound);
        return;
    }
    if (game::map::Building* camp = getBuilding()) {
        varnholt::MilitaryHelper(getPageContext().gameInstance).sendGuardsToCamp(camp, soldiersToSend);
        UiSoundPlayer::play(AttackSound);
    }
    closeMenu();
}

// Unlike attack, it has no count to check; the sound and the recall both depend on the camp still
// being there.
void BuildingBanditCampPage::retreat()
{
    if (game::map::Building* camp = getBuilding()) {
        UiSoundPlayer::play(RetreatSound);
        varnholt::MilitaryHelper(getPageContext().gameInstance).recallGuards(camp);
    }
    closeMenu();
}

void BuildingBanditCampPage::closeMenu()
{
    if (window::WindowBaseWidget* window = getPageContext().window) {
        // Keeps the window alive until close has returned, even if closing drops its other
        // references. Without a window nothing happens.
        RefPtr<window::WindowBaseWidget> hold(window);
        window->close();
    }
}

} // namespace vhui

/*
 * Shows a set of entries in a panel, either as a sideways scrolling list or one at a time with a
 * counter, and keeps one selected index in step with them. The entry vector and the layout of the
 * current mode are changed together and in the same order, so an index means the same in both.
 * Arrows, tab actions and focus changes all end in setSelectedIndex, which clamps the index,
 * updates focus or visibility and reports the selection. In list mode focus can be both the cause
 * and the result of a selection, and the focusing flag keeps the two from calling each other in
 * turn. The widget tree must be built before the mode is switched.
 */
#include "ui/hud/selection/GroupSelectionWidget.h"

#include "ui/framework/ImageWidget.h"
#include "ui/framework/ScrollBarWidget.h"
#include "ui/framework/WidgetBuilder.h"
#include "ui/toolkit/DividerWidgets.h"
#include "ui/toolkit/SelectorWidgets.h"
#include "ui/toolkit/TextStyles.h"
#include "ui/toolkit/UiScrollLayerWidget.h"

#include <algorithm>

namespace vhui {

namespace dk = glimmerix::ui::declarative;
using glimmerix::ui::RefPtr;
using glimmerix::ui::Widget;

namespace {

template <typename T> RefPtr<T> make()
{
    return dk::WidgetBuilder<T>().get();
}

// One image serves both directions and is mirrored for the way back. The back arrow is aligned
// right and the forward arrow left, so each sits against the panel between them. The outer frame
// is returned, not the clickable, because updateArrows dims the frame's inner node.
RefPtr<glimmerix::ui::AnimatedFrameWidget> makeArrow(bool pointsBack, std::function<void()> action)
{
    RefPtr<glimmerix::ui::ImageWidget> image = make<glimmerix::ui::ImageWidget>();
    image->setImage("follow_menu_arrow.png");
    image->setMargins(1.0f, 1.0f, 1.0f, 1.0f);
    if (pointsBack) {
        image->setImageTransform(glimmerix::ui::ImageWidget::MirroredHorizontally);
    }
    RefPtr<glimmerix::ui::ClickableWidget> clickable = make<glimmerix::ui::ClickableWidget>();
    clickable->setVerticalAlignment(glimmerix::ui::AlignCentre);
    clickable->setHorizontalAlignment(pointsBack ? glimmerix::ui::AlignRight : glimmerix::ui::AlignLeft);
    clickable->setOnAction(std::move(action));
    clickable->setContent(image.get());
    RefPtr<glimmerix::ui::AnimatedFrameWidget> frame = make<glimmerix::ui::AnimatedFrameWidget>();
    frame->setContent(clickable.get());
    return frame;
}

// A gamepad glyph shown only while a gamepad is the control mode.
RefPtr<glimmerix::ui::AnimatedFrameWidget> makeHint(const char* image, float left, float right,
                                                    Widget*& holder)
{
    RefPtr<ControllerDependendImageWidget> glyph = make<ControllerDependendImageWidget>();
    glyph->setImage(image);
    glyph->setVerticalAlignment(glimmerix::ui::AlignTop);
    RefPtr<glimmerix::ui::AnimatedFrameWidget> frame = make<glimmerix::ui::AnimatedFrameWidget>();
    frame->setInnerBorder(left, right, 5.0f, 0.0f);
    frame->setContent(glyph.get());
    RefPtr<ControlModeDependendWidget> modal = make<ControlModeDependendWidget>();
    modal->setControllerWidget(frame.get());
    // The caller gets two things: the holder, which goes into the layout and switches with the
    // control mode, and the returned frame, which updateArrows dims.
    holder = modal.get();
    // The local RefPtr lets go at the end of this function. The extra reference, given to the
    // autorelease pool, keeps the raw holder pointer valid until the caller has added it to a
    // layout.
    modal->retain();
    modal->autorelease();
    return frame;
}

} // namespace

// --- GroupSelectionItemWidget ---

GroupSelectionItemWidget::~GroupSelectionItemWidget() = default;

void GroupSelectionItemWidget::build()
{
    setFocusable(true);
    frame = make<glimmerix::ui::AnimatedFrameWidget>();
    // Without a widget the item still gets its frame, only an empty one.
    if (widget) {
        frame->setContent(widget.get());
    }
    setContent(frame.get());
    // A dim flag set before the frame existed had no visible effect, so it is applied now.
    applyDim(getVisualState());
}

void GroupSelectionItemWidget::setDim(bool value)
{
    dim = value;
    applyDim(getVisualState());
}

// Opacity is full unless the item is dim and its state lies below StateFocused; then it is 127,
// about half. The comparison relies on the order of the state values: those above StateFocused
// count as lit too.
void GroupSelectionItemWidget::applyDim(int state)
{
    if (frame) {
        frame->getInnerNode()->setOpacity(!dim || state >= glimmerix::ui::StateFocused ? 255 : 127);
    }
}

void GroupSelectionItemWidget::onStateChanged(int state)
{
    // An item that is not dim already has full opacity in every state, so a state change needs no
    // work.
    if (dim) {
        applyDim(state);
    }
}

// --- GroupSelectionWidget ---

GroupSelectionWidget::GroupSelectionWidget()
{
    // The manager starts reporting to this widget before build has run, so onFocusChanged has to
    // cope with a missing listLayout.
    glimmerix::ui::UiManager::getInstance()->addListener(this);
}

GroupSelectionWidget::~GroupSelectionWidget()
{
    // Must match the registration in the constructor, or the manager would go on calling a
    // destroyed object.
    glimmerix::ui::UiManager::getInstance()->removeListener(this);
}

void GroupSelectionWidget::build()
{
    setHorizontalAlignment(glimmerix::ui::AlignCentre);
    setVerticalAlignment(glimmerix::ui::AlignBottom);

    listLayout = make<glimmerix::ui::LinearLayoutWidget>();
    listLayout->setOrientation(glimmerix::ui::LinearLayoutWidget::Horizontal);
    listLayout->setHorizontalAlignment(glimmerix::ui::AlignCentre);
    listLayout->setVerticalAlignment(glimmerix::ui::AlignBottom);
    listLayout->setChildHorizontalAlignment(glimmerix::ui::AlignCentre);
    listLayout->setChildVerticalAlignment(glimmerix::ui::AlignCentre);

    browseLayout = make<glimmerix::ui::StackLayoutWidget>();
    browseLayout->setHorizontalAlignment(glimmerix::ui::AlignCentre);
    browseLayout->setVerticalAlignment(glimmerix::ui::AlignBottom);
    browseLayout->setChildHorizontalAlignment(glimmerix::ui::AlignCentre);
    browseLayout->setChildVerticalAlignment(glimmerix::ui::AlignCentre);

    // buildPanel puts listLayout or browseLayout into the panel, so both layouts have to exist by
    // now.
    RefPtr<Widget> modePanel = buildPanel();
    nextArrow = makeArrow(false, [this] { next(); });
    Widget* rbHolder = nullptr;
    rbHint = makeHint("controller_button_rb.png", 5.0f, 6.0f, rbHolder);

    panelFrame = make<glimmerix::ui::FrameWidget>();
    panelFrame->setMargins(5.0f, 5.0f, 5.0f, 5.0f);
    panelFrame->setHorizontalAlignment(glimmerix::ui::AlignCentre);
    panelFrame->setSize(WidePanelWidth, 0.0f);
    // Reads the flag because a setWide call made before build found no panelFrame and could only
    // store its value.
    panelFrame->setMinSize(wide ? WidePanelWidth : 0.0f, 0.0f);
    panelFrame->setContent(modePanel.get());

    Widget* lbHolder = nullptr;
    lbHint = makeHint("controller_button_lb.png", 6.0f, 5.0f, lbHolder);

    RefPtr<glimmerix::ui::LinearLayoutWidget> bar = make<glimmerix::ui::LinearLayoutWidget>();
    bar->setOrientation(glimmerix::ui::LinearLayoutWidget::Horizontal);
    // The mode-dependent holders go into the bar, not the hint frames inside them, so that a glyph
    // follows the control mode.
    bar->addChild(lbHolder);
    bar->addChild(panelFrame.get());
    bar->addChild(rbHolder);

    panel = make<glimmerix::ui::StackLayoutWidget>();
    panel->setHorizontalAlignment(glimmerix::ui::AlignCentre);
    RefPtr<glimmerix::ui::ImageNinePatchWidget> background = make<glimmerix::ui::ImageNinePatchWidget>();
    background->setImage("group_selection_bg.png");
    panel->addChild(background.get());
    panel->addChild(bar.get());

    previousArrow = makeArrow(true, [this] { previous(); });

    rootRow = make<glimmerix::ui::LinearLayoutWidget>();
    rootRow->setOrientation(glimmerix::ui::LinearLayoutWidget::Horizontal);
    rootRow->setHorizontalAlignment(glimmerix::ui::AlignCentre);
    rootRow->setVerticalAlignment(glimmerix::ui::AlignBottom);
    rootRow->setChildVerticalAlignment(glimmerix::ui::AlignCentre);
    rootRow->addChild(previousArrow.get());
    rootRow->addChild(panel.get());
    rootRow->addChild(nextArrow.get());

    RefPtr<glimmerix::ui::ImageWidget> closeImage = make<glimmerix::ui::ImageWidget>();
    closeImage->setImage("ui_close_button.png");
    closeImage->setHorizontalAlignment(glimmerix::ui::AlignCentre);
    closeImage->setVerticalAlignment(glimmerix::ui::AlignCentre);
    RefPtr<glimmerix::ui::StackLayoutWidget> closeStack = make<glimmerix::ui::StackLayoutWidget>();
    closeStack->addChild(closeImage.get());
    RefPtr<glimmerix::ui::FrameWidget> closeContent = make<glimmerix::ui::FrameWidget>();
    closeContent->setContent(closeStack.get());
    closeButton = make<glimmerix::ui::ButtonWidget>();
    closeButton->setContent(closeContent.get());
    closeButton->setOnAction([this] {
        if (closeHandler) {
            // The handler may drop the last outside reference to this widget or replace
            // closeHandler. The reference and the local copy keep both the widget and the running
            // function alive until the call returns.
            RefPtr<GroupSelectionWidget> keep(this);
            const std::function<void()> handler = closeHandler;
            handler();
        }
    });
    RefPtr<ControlModeDependendWidget> closeModal = make<ControlModeDependendWidget>();
    closeModal->setMouseKeyboardWidget(closeButton.get());
    RefPtr<glimmerix::ui::FrameWidget> closeOuter = make<glimmerix::ui::FrameWidget>();
    closeOuter->setContent(closeModal.get());
    // The close button stays out of the row: it takes no width there, and onLayout can place it
    // over the panel's corner.
    closeFrame = closeOuter.get();

    for (const char* id : {"tab.previous", "tab.next"}) {
        glimmerix::ui::Action action(id);
        // Compared as a string because id is a plain character pointer. The handler captures the
        // resulting flag by value, since id changes with the next pass of the loop.
        const bool back = std::string(id) == "tab.previous";
        action.setHandler([this, back] { back ? previous() : next(); });
        action.setText("T_MENU_ACTIONS_CHANGE");
        action.setRepeatable(true);
        addAction(action);
    }

    attachChild(rootRow.get(), this);
    attachChild(closeFrame.get(), this);
    // The arrows and hints exist from here on and get their first opacity, including the effect of
    // an earlier setCyclic.
    updateArrows();
}

// Builds the panel content for the current mode, so a caller that switches modes must set mode
// first. The list is nested as scroll layer, selector, listLayout; browse mode stacks a divider,
// browseLayout, another divider and the counter in a column.
Widget* GroupSelectionWidget::buildPanel()
{
    RefPtr<glimmerix::ui::FrameWidget> frame = make<glimmerix::ui::FrameWidget>();
    if (mode == ListMode) {
        // The list scrolls sideways inside the panel; the selector frames the focused entry.
        listSelector = make<SubmenuSelectorWidget>();
        listSelector->setHorizontalAlignment(glimmerix::ui::AlignCentre);
        listSelector->setVerticalAlignment(glimmerix::ui::AlignCentre);
        listSelector->setContent(listLayout.get());
        RefPtr<UiScrollLayerWidget> scroll = make<UiScrollLayerWidget>();
        scroll->setHorizontalAlignment(glimmerix::ui::AlignFill);
        scroll->setVerticalAlignment(glimmerix::ui::AlignFill);
        scroll->setOrientation(glimmerix::ui::ScrollLayerWidget::Horizontal);
        scroll->setContent(listSelector.get());
        // Kept for computeSize, which compares the widths of the list and the scroll layer to
        // decide on the scroll bar.
        listScroll = scroll;
        frame->setInnerBorder(0.0f, 0.0f, 7.0f, 7.0f);
        frame->setHorizontalAlignment(glimmerix::ui::AlignFill);
        frame->setVerticalAlignment(glimmerix::ui::AlignFill);
        frame->setContent(scroll.get());
    } else {
        // Clearing this also switches off the scroll bar check in computeSize, which has no
        // meaning in browse mode.
        listScroll = nullptr;
        RefPtr<glimmerix::ui::LinearLayoutWidget> column = make<glimmerix::ui::LinearLayoutWidget>();
        column->setOrientation(glimmerix::ui::LinearLayoutWidget::Vertical);
        column->setChildHorizontalAlignment(glimmerix::ui::AlignCentre);
        column->setHorizontalAlignment(glimmerix::ui::AlignFill);
        column->setVerticalAlignment(glimmerix::ui::AlignFill);
        RefPtr<DividerHorizontalSmallWidget> top = make<DividerHorizontalSmallWidget>();
        top->setHorizontalAlignment(glimmerix::ui::AlignFill);
        top->setMargins(0.0f, 0.0f, 5.0f, 0.0f);
        RefPtr<DividerHorizontalSmallWidget> bottom = make<DividerHorizontalSmallWidget>();
        bottom->setHorizontalAlignment(glimmerix::ui::AlignFill);
        bottom->setMargins(0.0f, 0.0f, 0.0f, 5.0f);
        counterText = make<glimmerix::ui::TextWidget>();
        counterText->setFontStyle(TextStyles::getInstance()->getStyle(8));
        column->addChild(top.get());
        column->addChild(browseLayout.get());
        column->addChild(bottom.get());
        column->addChild(counterText.get());
        frame->setContent(column.get());
        refreshCounter();
    }
    // The local RefPtr releases the frame on return; the autorelease pool holds it long enough for
    // the caller to take the raw pointer into a RefPtr or a parent.
    frame->retain();
    frame->autorelease();
    return frame.get();
}

// The casts are needed because the two layout classes are unrelated branches and the conditional
// operator requires one common type.
glimmerix::ui::Layout* GroupSelectionWidget::currentLayout() const
{
    return mode == ListMode ? static_cast<glimmerix::ui::Layout*>(listLayout.get())
                            : static_cast<glimmerix::ui::Layout*>(browseLayout.get());
}

void GroupSelectionWidget::setCyclic(bool value)
{
    cyclic = value;
    updateArrows();
}

void GroupSelectionWidget::setWide(bool value)
{
    wide = value;
    if (panelFrame) {
        panelFrame->setMinSize(wide ? WidePanelWidth : 0.0f, 0.0f);
    }
}

std::string GroupSelectionWidget::getCounterText() const
{
    // The index counts from 0 and the text from 1: index 2 of 7 entries reads "3 / 7".
    return std::to_string(selectedIndex + 1) + " / " + std::to_string(entries.size());
}

void GroupSelectionWidget::refreshCounter()
{
    // There is no counter text until the browse panel is built, so in list mode this does nothing.
    if (counterText) {
        counterText->setText(getCounterText());
    }
}

// browseLayout holds all the entries at once, so browsing means hiding each one but the selected.
void GroupSelectionWidget::showOnlySelected()
{
    for (std::size_t i = 0; i < entries.size(); ++i) {
        entries[i].item->setVisibility(int(i) == selectedIndex ? glimmerix::ui::Visible
                                                               : glimmerix::ui::Hidden);
    }
}

// Labels are not checked for duplicates. Entries are appended to the vector and to the layout
// alike, which keeps their indices equal; onFocusChanged depends on that when it turns a child's
// position into the selection.
void GroupSelectionWidget::addItem(Widget* widget, const std::string& label)
{
    RefPtr<GroupSelectionItemWidget> item = GroupSelectionItemWidget::create(widget);
    if (!item) {
        return;
    }
    entries.push_back(Entry{label, item});
    if (mode == ListMode) {
        item->setDim(true);
        listLayout->addChild(item.get());
    } else {
        item->setDim(false);
        browseLayout->addChild(item.get());
        // The new entry is already in the vector, so its index is the size minus 1. With index 2
        // selected before any entry was added, the first two entries stay hidden and the third
        // appears.
        item->setVisibility(int(entries.size()) - 1 == selectedIndex ? glimmerix::ui::Visible
                                                                     : glimmerix::ui::Hidden);
        refreshCounter();
    }
    updateArrows();
}

// Removes the first entry with this label; an unknown label changes nothing and calls no handler.
void GroupSelectionWidget::removeItem(const std::string& label)
{
    const auto found =
        std::find_if(entries.begin(), entries.end(), [&label](const Entry& e) { return e.label == label; });
    if (found == entries.end()) {
        return;
    }
    // The close handler may remove the mode that holds this widget: it stays alive until the
    // removal is complete.
    RefPtr<GroupSelectionWidget> keep(this);
    // Holds the item beyond the erase below, which drops the vector's reference to it.
    RefPtr<GroupSelectionItemWidget> item = found->item;
    currentLayout()->removeChild(item.get());
    entries.erase(found);
    if (entries.empty() && closeHandler) {
        // A copy is called because the handler may replace closeHandler while it runs.
        const std::function<void()> handler = closeHandler;
        handler();
    }
    if (mode == BrowseMode) {
        refreshCounter();
    }
    // Brings the index back into range: with the last of 5 entries selected and removed, index 4
    // becomes 3. When no entry is left this merely stores the index again.
    setSelectedIndex(selectedIndex);
    updateArrows();
}

// Any index is accepted and clamped to the entries. The selection callback runs even if the index
// ends up unchanged, so a listener must tolerate repeated calls.
void GroupSelectionWidget::setSelectedIndex(int index)
{
    // Stored before the empty check so that a selection made ahead of the entries is remembered.
    // It stays unclamped and unreported until a later call finds entries.
    selectedIndex = index;
    if (entries.empty()) {
        return;
    }
    selectedIndex = std::clamp(index, 0, int(entries.size()) - 1);
    if (mode == ListMode) {
        GroupSelectionItemWidget* item = entries[std::size_t(selectedIndex)].item.get();
        // Focus is requested only if the call did not come from a focus change and the item is not
        // focused yet. The flag is raised around the request so that a selection made during it
        // does not ask for focus again.
        if (!focusing && item->getVisualState() < glimmerix::ui::StateFocused) {
            focusing = true;
            item->focusAncestors();
            item->focus(glimmerix::ui::FocusNone);
            focusing = false;
        }
    } else {
        showOnlySelected();
        refreshCounter();
    }
    if (selectionChanged) {
        selectionChanged(selectedIndex);
    }
    updateArrows();
}

void GroupSelectionWidget::previous()
{
    const int count = int(entries.size());
    if (count == 0) {
        return;
    }
    if (cyclic || selectedIndex > 0) {
        // Adding count keeps the left operand of % from going negative: from index 0 of 4 this
        // gives 3 % 4 = 3. Without cyclic the condition above stops at index 0.
        setSelectedIndex((selectedIndex + count - 1) % count);
    }
}

void GroupSelectionWidget::next()
{
    const int count = int(entries.size());
    if (count == 0) {
        return;
    }
    if (cyclic || selectedIndex < count - 1) {
        // The wrap takes effect only when cyclic: index 3 of 4 gives 4 % 4 = 0.
        setSelectedIndex((selectedIndex + 1) % count);
    }
}

// Uses the same conditions as previous and next, so a dimmed arrow is one whose click would do
// nothing. With no entries and no cyclic both sides are dim, as 0 < -1 is false. The frames are
// null until build has made them, hence the checks.
void GroupSelectionWidget::updateArrows()
{
    const int count = int(entries.size());
    const GLubyte back = cyclic || selectedIndex > 0 ? 255 : DimmedOpacity;
    const GLubyte forward = cyclic || selectedIndex < count - 1 ? 255 : DimmedOpacity;
    for (glimmerix::ui::AnimatedFrameWidget* frame : {previousArrow.get(), lbHint.get()}) {
        if (frame) {
            frame->getInnerNode()->setOpacity(back);
        }
    }
    for (glimmerix::ui::AnimatedFrameWidget* frame : {nextArrow.get(), rbHint.get()}) {
        if (frame) {
            frame->getInnerNode()->setOpacity(forward);
        }
    }
}

// Switches from list to browse; a second call returns at once. listLayout and panelFrame are used
// unchecked, so build must have run.
void GroupSelectionWidget::setBrowseMode()
{
    if (mode == BrowseMode) {
        return;
    }
    // Each item leaves the list before it joins browseLayout further down; the references in
    // entries keep the items alive in between.
    for (const Entry& entry : entries) {
        listLayout->removeChild(entry.item.get());
    }
    // Has to be set before buildPanel, which chooses the content by mode.
    mode = BrowseMode;
    panelFrame->setContent(buildPanel());
    for (const Entry& entry : entries) {
        // Dimming marks the unfocused entries of a list; with a single entry in view it is
        // switched off.
        entry.item->setDim(false);
        browseLayout->addChild(entry.item.get());
    }
    if (!entries.empty()) {
        // An index stored while there were no entries may be out of range, and then
        // showOnlySelected would hide them all.
        selectedIndex = std::clamp(selectedIndex, 0, int(entries.size()) - 1);
    }
    showOnlySelected();
    refreshCounter();
}

void GroupSelectionWidget::updateFocus()
{
    // If an entry or something inside it already has the focus, it is left there. setBrowseMode
    // empties this layout, so the early return concerns list mode.
    for (const RefPtr<Widget>& child : listLayout->getChildrenWidgets()) {
        if (child->getFocusedChild() || child->getVisualState() >= glimmerix::ui::StateFocused) {
            return;
        }
    }
    if (mode == ListMode) {
        if (Widget* first = listLayout->findFirstFocusableChild()) {
            first->focusAncestors();
            first->focus(glimmerix::ui::FocusNone);
        }
        return;
    }
    for (const RefPtr<Widget>& child : browseLayout->getChildrenWidgets()) {
        if (child->isFocusable() || child->getFocusedChild() ||
            child->getFocusCandidate(glimmerix::ui::FocusNone)) {
            child->focusAncestors();
            child->focus(glimmerix::ui::FocusNone);
        }
    }
}

void GroupSelectionWidget::onFocusChanged(Widget*, Widget* current)
{
    // Focus that moves outside the list, or to nothing, leaves the selection as it was.
    if (mode != ListMode || !current || !listLayout || !current->isDescendantOf(listLayout.get())) {
        return;
    }
    // Tells setSelectedIndex that the focus is already where it belongs, so it updates the index,
    // callback and arrows without requesting focus.
    focusing = true;
    setSelectedIndex(listLayout->indexOf(current));
    focusing = false;
}

glimmerix::ui::Command::Result GroupSelectionWidget::dispatchCommand(const std::string& command,
                                                                     glimmerix::ui::Event& event)
{
    // These four commands are answered here and do not reach the base class; any other takes the
    // usual path.
    if (command == "cursor.l.up" || command == "cursor.l.down" || command == "cursor.l.left" ||
        command == "cursor.l.right") {
        return glimmerix::ui::Command::Refused;
    }
    return Widget::dispatchCommand(command, event);
}

glimmerix::ui::Command::Result GroupSelectionWidget::onActionCommand(const std::string&)
{
    // Without a handler the command is reported as not handled rather than swallowed.
    if (!actionHandler) {
        return glimmerix::ui::Command::NotHandled;
    }
    // The handler may release this widget or replace actionHandler, so both are held until it
    // returns.
    RefPtr<GroupSelectionWidget> keep(this);
    const std::function<void()> handler = actionHandler;
    handler();
    return glimmerix::ui::Command::Handled;
}

glimmerix::ui::Command::Result GroupSelectionWidget::onBackCommand(const std::string&)
{
    if (!closeHandler) {
        return glimmerix::ui::Command::NotHandled;
    }
    // Runs the same handler as the close button and the removal of the last entry, with the same
    // protection against being released during the call.
    RefPtr<GroupSelectionWidget> keep(this);
    const std::function<void()> handler = closeHandler;
    handler();
    return glimmerix::ui::Command::Handled;
}

// Returns the size of the row alone. The close button is measured too, though it adds nothing to
// the result, because onLayout reads its measured size.
cocos2d::Size GroupSelectionWidget::computeSize(float maxWidth, float maxHeight)
{
    if (closeFrame) {
        closeFrame->measure(maxWidth, maxHeight);
    }
    if (!rootRow) {
        return cocos2d::Size::ZERO;
    }
    cocos2d::Size size = rootRow->measure(maxWidth, maxHeight);
    // A row that fits (the two streets) has no scroll bar and keeps no room for one: its empty
    // track under the pictures would read as a label without words. The bar comes (and stays
    // while it is needed) once the row is wider than the panel. The mode changes only when the
    // answer does, so that measuring does not ask for a new layout each time.
    glimmerix::ui::DefaultScrollBarWidget* bar = listScroll ? listScroll->getDefaultScrollBar() : nullptr;
    if (bar && listSelector) {
        // The sizes compared come from the measuring just done. Half a unit of tolerance absorbs
        // rounding: in a panel 500 wide a list of 500.4 fits, one of 500.6 gets the bar.
        const bool fits = listSelector->getMeasuredSize().width <= listScroll->getMeasuredSize().width + 0.5f;
        const int wanted =
            fits ? glimmerix::ui::ScrollBarWidget::NeverShown : glimmerix::ui::ScrollBarWidget::AlwaysShown;
        if (bar->getVisibilityMode() != wanted) {
            bar->setVisibilityMode(wanted);
            // The changed bar mode can alter the row's size, so the first result is out of date
            // and the row is measured again.
            size = rootRow->measure(maxWidth, maxHeight);
        }
    }
    return size;
}

void GroupSelectionWidget::onLayout(const cocos2d::Rect& rect)
{
    if (!rootRow || !closeFrame || !panel) {
        return;
    }
    // The row comes first because the positions read below are set by its layout.
    rootRow->layout(rect);
    // The button covers the panel's top-right corner and reaches a quarter of its size beyond.
    const cocos2d::Vec2 panelOrigin = rootRow->getPosition() + panel->getPosition();
    const cocos2d::Size panelSize = panel->getMeasuredSize();
    const cocos2d::Size button = closeFrame->getMeasuredSize();
    // With the panel starting at 100, 600 wide, and a button 40 wide, x is 100 + 600 - 30 = 670:
    // the button ends at 710, 10 beyond the panel's edge. The row's position is added because the
    // panel's own is relative to the row.
    const float x = glimmerix::ui::roundHalfAway(panelOrigin.x + panelSize.width - 0.75f * button.width);
    const float y = glimmerix::ui::roundHalfAway(panelOrigin.y + panelSize.height - 0.75f * button.height);
    closeFrame->layout(cocos2d::Rect(x, y, button.width, button.height));
}

} // namespace vhui

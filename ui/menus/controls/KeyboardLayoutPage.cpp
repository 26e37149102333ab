/*
 * Builds a page that lists actions with their keys and lets the player bind a new key to each.
 * build() turns the row definitions into groups of a header and a table, with one capture button
 * per row. A button in capture listens for a key release, writes the key into the shared
 * KeyBindingTable and calls back to the page, which refreshes all buttons because the key may have
 * been taken from another row. The table is the source of truth: rows only cache what they read
 * from it. Hiding the page ends running captures and saves the profile.
 */
#include "ui/menus/controls/KeyboardLayoutPage.h"

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInterval.h"
#include "engine/core/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventKeyboard.h"
#include "engine/events/EventListenerKeyboard.h"
#include "platform/profile/UserProfile.h"
#include "ui/framework/AnimatedFrameWidget.h"
#include "ui/framework/BorderLayoutWidget.h"
#include "ui/framework/StackLayoutWidget.h"
#include "ui/framework/TableExtensions.h"
#include "ui/framework/TableLayoutWidget.h"
#include "ui/framework/TextWidget.h"
#include "ui/framework/UiStack.h"
#include "ui/toolkit/ButtonWidgets.h"
#include "ui/toolkit/DividerWidgets.h"
#include "ui/toolkit/KeyBindingTable.h"
#include "ui/toolkit/MakeWidget.h"
#include "ui/toolkit/SelectorWidgets.h"
#include "ui/toolkit/TextStyles.h"
#include "ui/toolkit/UiScrollLayerWidget.h"
#include "ui/toolkit/dialogs/QuestionPopupWidget.h"
#include "ui/window/WindowBaseWidget.h"

namespace vhui {

using namespace glimmerix::ui;
using Key = cocos2d::EventKeyboard::KeyCode;

namespace {

constexpr int HeaderStyle = 9;
constexpr int RowStyle = 2;
// Kept as an int because the button handles key codes as ints; in a capture this key cancels
// instead of being bound.
constexpr int EscapeKey = static_cast<int>(Key::KEY_ESCAPE);

} // namespace

const std::vector<KeyboardLayoutPage::RowDefinition>& KeyboardLayoutPage::rowDefinitions()
{
    // A row with a group text starts a new group and the rows with nullptr after it belong to it,
    // so the first row must name a group. The order here is the order on screen; the third field
    // is the action id used to look up the binding.
    static const std::vector<RowDefinition> rows = {
        {"T_OPTIONS_KEYBOARD_BINDING_HEADER_GENERAL", "T_OPTIONS_KEYBOARD_BINDING_CAMERA_UP",
         "keyboard_camera_up"},
        {nullptr, "T_OPTIONS_KEYBOARD_BINDING_CAMERA_DOWN", "keyboard_camera_down"},
        {nullptr, "T_OPTIONS_KEYBOARD_BINDING_CAMERA_LEFT", "keyboard_camera_left"},
        {nullptr, "T_OPTIONS_KEYBOARD_BINDING_CAMERA_RIGHT", "keyboard_camera_right"},
        {nullptr, "T_OPTIONS_KEYBOARD_BINDING_FFW_TOGGLE", "keyboard_ffwd_toggle"},
        {nullptr, "T_OPTIONS_KEYBOARD_BINDING_ZOOM_PLUS", "keyboard_ingame_zoom_in"},
        {nullptr, "T_OPTIONS_KEYBOARD_BINDING_ZOOM_MINUS", "keyboard_ingame_zoom_out"},
        {nullptr, "T_OPTIONS_KEYBOARD_BINDING_CHANGE_TABS_NEXT", "keyboard_tab_next"},
        {nullptr, "T_OPTIONS_KEYBOARD_BINDING_CHANGE_TABS_BACK", "keyboard_tab_previous"},
        {nullptr, "T_OPTIONS_SCREENSHOT_MODE", "keyboard_ui_disable"},
        {"T_OPTIONS_KEYBOARD_BINDING_HEADER_MENUS", "T_OPTIONS_KEYBOARD_BINDING_BUILD_MENU",
         "keyboard_build_menu"},
        {nullptr, "T_OPTIONS_KEYBOARD_BINDING_EVENTS_MENU", "keyboard_events_menu"},
        {nullptr, "T_OPTIONS_KEYBOARD_BINDING_QUEST_MENU", "keyboard_ingame_menu_quests"},
        {nullptr, "T_OPTIONS_KEYBOARD_BINDING_TRADE_MENU", "keyboard_ingame_menu_trade"},
        {nullptr, "T_OPTIONS_KEYBOARD_BINDING_HAPPINESS_MENU", "keyboard_ingame_menu_happiness"},
        {nullptr, "T_OPTIONS_KEYBOARD_BINDING_RESEARCH_MENU", "keyboard_ingame_menu_research"},
        {nullptr, "T_OPTIONS_KEYBOARD_BINDING_TOWNINFO_MENU", "keyboard_ingame_menu_towninfo"},
        {nullptr, "T_OPTIONS_KEYBOARD_BINDING_MILITARY_MENU", "keyboard_ingame_menu_military"},
        {"T_OPTIONS_KEYBOARD_BINDING_HEADER_MODES", "T_OPTIONS_KEYBOARD_BINDING_ERASE",
         "keyboard_erase_mode"},
        {nullptr, "T_OPTIONS_KEYBOARD_BINDING_COVERAGE", "keyboard_coverage_view"},
        {nullptr, "T_OPTIONS_KEYBOARD_BINDING_STREETBUILDING", "keyboard_street_build"},
    };
    return rows;
}

// ---------------------------------------------------------------------------------------------
// Rows and buttons

void KeyboardLayoutPage::KeyRow::refresh()
{
    // Looks up the action's binding and then that binding's key code. A negative code means no key
    // and leaves the name empty; zero and above count as a key.
    KeyBindingTable* table = KeyBindingTable::getInstance();
    keyCode = table->getKeyCode(table->getBinding(actionId));
    keyName = keyCode >= 0 ? KeyBindingTable::getKeyDisplayName(keyCode) : std::string();
}

KeyboardLayoutPage::KeyboardLayoutButtonWidget::~KeyboardLayoutButtonWidget()
{
    // The listener's release handler holds a plain pointer to this button, so it must leave the
    // dispatcher before the button is gone.
    removeListener();
}

void KeyboardLayoutPage::KeyboardLayoutButtonWidget::build()
{
    ContentWidget::build();
    setFocusable(true);
    label = makeWidget<TextWidget>();
    label->setFontStyle(TextStyles::getInstance()->getStyle(RowStyle));
    label->setHorizontalAlignment(AlignCentre);
    frame = makeWidget<AnimatedFrameWidget>();
    frame->setHorizontalAlignment(AlignFill);
    frame->setContent(label.get());
    if (frame->getInnerNode()) {
        // The capture animation fades the inner node; the label inside fades along only because
        // the opacity is passed down.
        frame->getInnerNode()->setCascadeOpacityEnabled(true);
    }
    setContent(frame.get());
    captureAction = Action(Command::Action);
    // The same action starts a capture and, when pressed again, cancels it.
    captureAction.setHandler([this]() {
        if (state == Capturing) {
            // The capture ends and the action keeps its key.
            refresh();
            if (changed) {
                // The callback is copied before the call, so it stays intact even if the call
                // replaces the member or releases the button.
                const std::function<void()> call = changed;
                call();
            }
        } else {
            setState(Capturing);
        }
    });
    addAction(captureAction);
    refresh();
}

void KeyboardLayoutPage::KeyboardLayoutButtonWidget::refresh()
{
    // Reads the table again and leaves the capturing state, so calling this on a capturing button
    // cancels its capture. That is how the action, the loss of focus and the page's
    // refreshButtons() end one.
    row.refresh();
    setState(row.keyCode >= 0 ? KeyShown : NoKey);
}

void KeyboardLayoutPage::KeyboardLayoutButtonWidget::setLabel(const std::string& text)
{
    // The text is stored apart from the widget, so it is kept even when there is no label yet.
    labelText = text;
    if (label) {
        label->setText(text);
    }
}

void KeyboardLayoutPage::KeyboardLayoutButtonWidget::setState(int value)
{
    state = value;
    if (value == Capturing) {
        setLabel(CapturingText);
        if (frame && frame->getInnerNode()) {
            // One cycle lasts a second: half a second down to opacity 100 and half a second back
            // to 255. The closing nullptr ends the argument list of Sequence::create and must stay
            // last.
            frame->setRepeatingAnimation(cocos2d::Sequence::create(
                cocos2d::EaseSineInOut::create(cocos2d::FadeTo::create(0.5f, 100)),
                cocos2d::EaseSineInOut::create(cocos2d::FadeTo::create(0.5f, 255)), nullptr));
        }
        // Only this state has a listener. The early return matters, since the code below would
        // remove it again.
        startCapture();
        return;
    }
    // A key name is shown as it is, while the text for no key is a text id and goes in braces.
    setLabel(value == KeyShown ? row.keyName : "{" + std::string(NoKeyText) + "}");
    if (frame) {
        frame->stopAnimation();
        if (frame->getInnerNode()) {
            // The animation can be stopped in mid-fade, so the opacity is put back to full;
            // otherwise the label could stay dimmed.
            frame->getInnerNode()->setOpacity(255);
        }
    }
    removeListener();
}

void KeyboardLayoutPage::KeyboardLayoutButtonWidget::startCapture()
{
    // At most one listener: a capture started again replaces the earlier one.
    removeListener();
    listener = cocos2d::EventListenerKeyboard::create();
    // create() hands out an autoreleased object. The extra reference keeps the member pointer
    // valid until removeListener() gives it back.
    listener->retain();
    listener->onKeyPressed = [](Key, cocos2d::Event* event) {
        // The key is being bound: nothing behind the button may act on it.
        if (event) {
            event->stopPropagation();
        }
    };
    // The key is taken on release, not on press; the press is only kept from going further.
    listener->onKeyReleased = [this](Key key, cocos2d::Event*) { onKeyReleased(static_cast<int>(key)); };
    // The listener is tied to this button's place in the scene, so it gets keys ahead of nodes
    // drawn below it.
    cocos2d::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener,
                                                                                                   this);
}

void KeyboardLayoutPage::KeyboardLayoutButtonWidget::removeListener()
{
    // Having no listener is normal here, as setState(), stopCapture() and the destructor all call
    // this without checking first.
    if (!listener) {
        return;
    }
    cocos2d::Director::getInstance()->getEventDispatcher()->removeEventListener(listener);
    listener->release();
    // Cleared so that a second call does nothing and the reference is not released twice.
    listener = nullptr;
}

void KeyboardLayoutPage::KeyboardLayoutButtonWidget::stopCapture()
{
    // Used when the page is hidden. Only a capturing button has to go back to showing its key; the
    // others keep their label.
    if (state == Capturing) {
        refresh();
    }
    removeListener();
}

void KeyboardLayoutPage::KeyboardLayoutButtonWidget::onKeyReleased(int keyCode)
{
    if (state != Capturing) {
        return;
    }
    // The callback at the end runs code outside the button, so a reference is held until the
    // method returns.
    RefPtr<Widget> hold(this);
    // Escape skips the binding and falls through to the refresh below, which ends the capture with
    // the old key.
    if (keyCode != EscapeKey) {
        // A key that may not be bound is ignored and the capture goes on, so the player can simply
        // press another one.
        if (!KeyBindingTable::isRebindableKey(keyCode) || keyCode < 0 ||
            keyCode > KeyBindingTable::MaxKeyCode) {
            return;
        }
        KeyBindingTable* table = KeyBindingTable::getInstance();
        // Taken as a copy before the table changes, because unbinding the key below may touch the
        // same action's entry.
        const glimmerix::ui::KeyBinding binding = table->getBinding(row.actionId);
        if (binding.isEmpty()) {
            return;
        }
        // A key serves one action at a time. If the pressed key belongs to "keyboard_erase_mode"
        // and this row is "keyboard_coverage_view", it is first taken from the erase action and
        // then given to this one.
        if (!table->getActionOfKey(keyCode).empty()) {
            table->unbindKey(keyCode);
        }
        row.keyCode = keyCode;
        row.keyName = KeyBindingTable::getKeyDisplayName(keyCode);
        table->rebind(keyCode, binding);
    }
    // Reads the result back from the table and ends the capture. The callback after it makes the
    // page refresh the other rows, one of which may have lost its key.
    refresh();
    if (changed) {
        const std::function<void()> call = changed;
        call();
    }
}

void KeyboardLayoutPage::KeyboardLayoutButtonWidget::onStateChanged(int visualState)
{
    ContentWidget::onStateChanged(visualState);
    if (visualState == StateNormal) {
        // The focus went elsewhere: a running capture ends without a change.
        refresh();
    }
}

PointerEventHandler::Result KeyboardLayoutPage::KeyboardLayoutButtonWidget::onClick(PointerEvent&)
{
    RefPtr<Widget> hold(this);
    // The focus moves before the capture starts. A focus change can reach onStateChanged(), and a
    // return to the normal state there would cancel a capture already running.
    focusAncestors();
    focus(FocusNone);
    // A click during a capture starts it again, unlike the action, which would cancel it.
    setState(Capturing);
    return Taken;
}

// ---------------------------------------------------------------------------------------------
// Page

KeyboardLayoutPage::~KeyboardLayoutPage()
{
    // Callbacks hold copies of this shared slot, not the page itself. Emptying it tells those that
    // outlive the page that there is nothing left to refresh. The slot is unset if build() never
    // ran.
    if (self) {
        *self = nullptr;
    }
}

void KeyboardLayoutPage::build()
{
    PageContentWidget::build();
    setId(PageId);
    // Must be set before addGroupTable() and askReset() copy it, because their callbacks look
    // through the slot without checking that it exists.
    self = std::make_shared<KeyboardLayoutPage*>(this);

    // Created first, since the group methods called at the end of build() add their widgets to it.
    list = makeWidget<LinearLayoutWidget>();
    list->setOrientation(LinearLayoutWidget::Vertical);
    list->setGap(5.0f);

    auto* reset = makeWidget<UiButtonWidget>();
    reset->setId("keyboard_layout_reset");
    reset->setText("{" + std::string(ResetText) + "}");
    reset->setMargins(0.0f, 10.0f, 10.0f, 0.0f);
    reset->setHorizontalAlignment(AlignRight);
    reset->setOnAction([this]() { askReset(); });

    auto* selector = makeWidget<SubmenuSelectorWidget>();
    selector->setContent(list.get());
    auto* scroller = makeWidget<UiScrollLayerWidget>();
    scroller->setContent(selector);

    auto* bottom = makeWidget<LinearLayoutWidget>();
    bottom->setOrientation(LinearLayoutWidget::Vertical);
    bottom->setHorizontalAlignment(AlignFill);
    bottom->setVerticalAlignment(AlignFill);
    bottom->addChild(makeWidget<DividerHorizontalSmallWidget>());
    bottom->addChild(reset);

    auto* border = makeWidget<BorderLayoutWidget>();
    border->setHorizontalAlignment(AlignFill);
    border->setVerticalAlignment(AlignFill);
    border->setCenter(scroller);
    border->setBottom(bottom);
    getContentBody()->setContent(border);

    std::vector<KeyRow> group;
    std::string header;
    // Rows are collected until the next header appears, and then the finished group is added. The
    // first header finds no rows and is only remembered; the second one adds the ten general rows
    // under the first header.
    for (const RowDefinition& definition : rowDefinitions()) {
        if (definition.group) {
            if (!group.empty()) {
                addGroupHeader(header);
                addGroupTable(group);
                group.clear();
            }
            header = definition.group;
        }
        KeyRow row;
        row.textId = definition.textId;
        row.actionId = definition.actionId;
        row.refresh();
        group.push_back(row);
    }
    // No header follows the last group, so its three rows have to be added here.
    if (!group.empty()) {
        addGroupHeader(header);
        addGroupTable(group);
    }
}

void KeyboardLayoutPage::addGroupHeader(const std::string& textId)
{
    auto* text = makeWidget<TextWidget>();
    text->setFontStyle(TextStyles::getInstance()->getStyle(HeaderStyle));
    text->setText("{" + textId + "}");
    auto* header = makeWidget<LinearLayoutWidget>();
    header->setOrientation(LinearLayoutWidget::Vertical);
    header->setHorizontalAlignment(AlignFill);
    header->addChild(text);
    header->addChild(makeWidget<DividerHorizontalSoftWidget>());
    list->addChild(header);
}

void KeyboardLayoutPage::addGroupTable(const std::vector<KeyRow>& rows)
{
    auto* table = makeWidget<TableLayoutWidget>();
    table->setHorizontalAlignment(AlignFill);
    table->setTableSelectionHighlight(2);
    // The column names are the keys under which each row stores its cells below, so both places
    // must change together.
    table->addColumn(TableLayoutWidget::Column("name", 1, AlignLeft, AlignCentre));
    table->addColumn(TableLayoutWidget::Column("setting", 1, AlignCentre, AlignCentre));
    const std::shared_ptr<KeyboardLayoutPage*> page = self;
    for (const KeyRow& row : rows) {
        auto* name = makeWidget<TextWidget>();
        name->setFontStyle(TextStyles::getInstance()->getStyle(RowStyle));
        name->setText("{" + row.textId + "}");
        auto* button = makeWidget<KeyboardLayoutButtonWidget>();
        button->setId(row.actionId);
        button->setRow(row);
        // The row has to be set first, because refresh() looks up the key by the row's action id.
        button->refresh();
        // One rebinding can change two rows, so the whole page is refreshed and not just this
        // button.
        button->changed = [page]() {
            if (*page) {
                (*page)->refreshButtons();
            }
        };
        TableLayoutWidget::Row tableRow;
        tableRow.cells["name"] = name;
        tableRow.cells["setting"] = button;
        table->addRow(tableRow);
        // These are plain pointers without a reference. Code that takes a row out of the list must
        // also take its button out of here, as refreshButtons() and onPageHidden() use each one.
        buttons.push_back(button);
    }
    auto* background = makeWidget<TableRowsBackgroundInterleavedWidget>();
    background->setBackgroundColor(cocos2d::Color4B(255, 255, 255, 16));
    background->setTable(table);
    auto* stack = makeWidget<StackLayoutWidget>();
    stack->setHorizontalAlignment(AlignFill);
    // Added before the table so that the stripes, white at an alpha of 16 out of 255, lie behind
    // the text.
    stack->addChild(background);
    stack->addChild(table);
    list->addChild(stack);
}

void KeyboardLayoutPage::refreshButtons()
{
    // This also ends a capture running on any of the buttons.
    for (KeyboardLayoutButtonWidget* button : buttons) {
        button->refresh();
    }
}

KeyboardLayoutPage::KeyboardLayoutButtonWidget*
KeyboardLayoutPage::findButton(const std::string& actionId) const
{
    // Compares the action ids in turn and gives nullptr for an id without a row. The caller gets
    // no ownership of the button.
    for (KeyboardLayoutButtonWidget* button : buttons) {
        if (button->getRow().actionId == actionId) {
            return button;
        }
    }
    return nullptr;
}

QuestionPopupWidget* KeyboardLayoutPage::askReset()
{
    window::WindowBaseWidget* window = getPageContext().window;
    UiStack* stack = window ? window->getStack() : nullptr;
    // The question needs a window with a stack to appear on; without one nothing is reset and the
    // caller gets nullptr.
    if (!stack) {
        return nullptr;
    }
    const std::shared_ptr<KeyboardLayoutPage*> page = self;
    QuestionPopupWidget* question = QuestionPopupWidget::create(
        ResetText,
        [page]() {
            // The table is reset whether or not the page still exists when the answer comes; only
            // the refresh of the buttons depends on the page.
            KeyBindingTable::getInstance()->resetToDefaults();
            if (*page) {
                (*page)->refreshButtons();
            }
        },
        nullptr);
    if (question) {
        stack->push(question);
    }
    return question;
}

void KeyboardLayoutPage::onPageHidden()
{
    PageContentWidget::onPageHidden();
    // Captures end before the profile is saved. A listener left behind would go on swallowing key
    // presses meant for other parts of the interface.
    for (KeyboardLayoutButtonWidget* button : buttons) {
        button->stopCapture();
    }
    // Every binding changed here reaches the disk, even when nothing changed.
    game::UserProfile::getInstance()->save();
}

} // namespace vhui

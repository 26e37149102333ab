/*
 * Shows a bar of controller button glyphs, each with the text of the action its button triggers.
 * setActions() looks up every button's action through the control scheme, merges paired buttons
 * whose actions look the same into one glyph, and fills or hides the entries. It then decides
 * whether the bar itself shows, from the gamepad flag, the presence of actions and the user's
 * profile. build() creates all entries once, and later calls only change them.
 */
#include "ui/toolkit/ActionInfoBarControllerWidget.h"

#include "engine-ext/sprites/Scale9Sprite.h"
#include "framework/controller/ControlScheme.h"
#include "framework/controller/VHControllerManager.h"
#include "platform/profile/UserProfile.h"
#include "ui/toolkit/ControlModeWidgets.h"
#include "ui/toolkit/MakeWidget.h"
#include "ui/toolkit/TextStyles.h"
#include "ui/toolkit/ToolkitImages.h"

namespace vhui {

using namespace glimmerix::ui;
using Bar = ActionInfoBarControllerWidget;

// Indexed by Entry, so the rows must keep the enum's order. The rows with an empty button id are
// the combined glyphs: findAction() finds nothing for them, and setActions() fills them from their
// two halves.
const std::array<Bar::EntryInfo, Bar::EntryCount> Bar::entryTable = {{
    {"controller_button_dpad_left", "controller_button_dpad_left.png"},
    {"controller_button_dpad_right", "controller_button_dpad_right.png"},
    {"controller_button_dpad_up", "controller_button_dpad_up.png"},
    {"controller_button_dpad_down", "controller_button_dpad_down.png"},
    {"", "controller_button_dpad_up_down.png"},
    {"", "controller_button_dpad_left_right.png"},
    {"controller_button_cursor_l_press", "controller_button_cursor_l_press.png"},
    {"controller_button_cursor_r_press", "controller_button_cursor_r_press.png"},
    {"controller_button_command_1", "controller_button_command_1.png"},
    {"controller_button_command_2", "controller_button_command_2.png"},
    {"controller_button_command_action", "controller_button_command_action.png"},
    {"controller_button_command_back", "controller_button_command_back.png"},
    {"controller_button_start", "controller_button_start.png"},
    {"controller_button_select", "controller_button_select.png"},
    {"controller_button_lb", "controller_button_lb.png"},
    {"controller_button_rb", "controller_button_rb.png"},
    {"", "controller_button_lb_rb.png"},
    {"controller_button_lt", "controller_button_lt.png"},
    {"controller_button_rt", "controller_button_rt.png"},
    {"", "controller_button_lt_rt.png"},
}};

// The order in which build() adds the entries to the row, independent of the enum's. Every entry
// must appear once, or its widget is never added to the row.
const std::array<Bar::Entry, Bar::EntryCount> Bar::rowOrder = {
    LeftBumper, RightBumper,    Bumpers,         LeftTrigger, RightTrigger, Triggers,   Start,
    Select,     LeftStickPress, RightStickPress, DpadLeft,    DpadRight,    DpadUp,     DpadDown,
    DpadUpDown, DpadLeftRight,  Command1,        Command2,    ActionButton, BackButton,
};

namespace {

const cocos2d::Color3B EnabledColour(255, 255, 255);
const cocos2d::Color3B DisabledColour(166, 166, 166);

} // namespace

// --- ActionDisplayWidget ---

void Bar::ActionDisplayWidget::build()
{
    Widget::build();
    setVisibility(Collapsed);
    setVisible(false);
    // setEntry() colours this widget as a whole. The colour reaches the glyph and text only
    // because cascading is on both here and on the row between them.
    setCascadeColorEnabled(true);
    text = vhui::makeWidget<TextWidget>();
    text->setFontStyle(TextStyles::getInstance()->getStyle(9));
    glyph = vhui::makeWidget<ControllerDependendImageWidget>();
    row = vhui::makeWidget<LinearLayoutWidget>();
    row->setOrientation(1);
    row->setChildVerticalAlignment(AlignCentre);
    row->setGap(1.0f);
    row->setCascadeColorEnabled(true);
    row->addChild(glyph.get());
    row->addChild(text.get());
    attachChild(row.get(), this);
}

cocos2d::Size Bar::ActionDisplayWidget::computeSize(float maxWidth, float maxHeight)
{
    return row->measure(maxWidth, maxHeight);
}

void Bar::ActionDisplayWidget::onLayout(const cocos2d::Rect& rect)
{
    row->layout(rect);
}

bool Bar::ActionDisplayWidget::hitTest(const cocos2d::Vec2& worldPoint)
{
    // Entries hidden by hideEntry() keep their old handler, so the visibility test is what stops
    // them from taking clicks.
    return isVisible() && getWorldBounds().containsPoint(worldPoint);
}

PointerEventHandler::Result Bar::ActionDisplayWidget::onClick(PointerEvent& event)
{
    if (getOnAction()) {
        // The handler may lead to this widget's release or to a setActions() call that replaces
        // the stored handler. Holding a reference and running a copy keeps both alive until the
        // call returns.
        RefPtr<Widget> hold(this);
        ActionHandler handler = getOnAction();
        handler();
        return Taken;
    }
    return Widget::onClick(event);
}

void Bar::ActionDisplayWidget::onPropertyChanged(IIconProperty*, const std::string* value)
{
    // The property can change before build() has made the glyph.
    if (glyph) {
        glyph->setImage(*value);
    }
}

void Bar::ActionDisplayWidget::onPropertyChanged(ITextProperty*, const std::string* value)
{
    if (text) {
        text->setText(*value);
    }
}

// --- The bar ---

Bar::~ActionInfoBarControllerWidget()
{
    // Balances the retain() in build(), as background is a raw pointer.
    if (background) {
        background->release();
    }
}

void Bar::build()
{
    Widget::build();
    setId(WidgetId);
    // Hidden is neither of the two states applyVisibility() sets, so its first call takes effect
    // whichever one is wanted.
    setVisibility(Hidden);
    setVisible(false);
    showWhenEmpty = true;
    gamepadActive = false;
    background = createNinePatch(BackgroundImage);
    if (background) {
        background->retain();
        // onLayout() places the background at the rectangle's origin, so its anchor has to be the
        // lower left corner.
        background->setAnchorPoint(cocos2d::Vec2::ZERO);
        addChild(background, -1);
    }
    for (int i = 0; i < EntryCount; ++i) {
        entries[size_t(i)] = vhui::makeWidget<ActionDisplayWidget>();
        entries[size_t(i)]->setIcon(entryTable[size_t(i)].glyph);
    }
    auto* row = vhui::makeWidget<LinearLayoutWidget>();
    row->setHorizontalAlignment(AlignRight);
    row->setVerticalAlignment(AlignCentre);
    row->setOrientation(1);
    row->setChildVerticalAlignment(AlignCentre);
    row->setGap(25.0f);
    row->setMargins(10.0f, 10.0f, 10.0f, 10.0f);
    for (Entry entry : rowOrder) {
        row->addChild(entries[size_t(entry)].get());
    }
    content = vhui::makeWidget<FrameWidget>();
    content->setMinSize(0.0f, 58.0f);
    content->setHorizontalAlignment(AlignFill);
    content->setVerticalAlignment(AlignFill);
    content->setContent(row);
    attachChild(content.get(), this);
}

cocos2d::Size Bar::computeSize(float maxWidth, float maxHeight)
{
    return content->measure(maxWidth, maxHeight);
}

void Bar::onLayout(const cocos2d::Rect& rect)
{
    if (background) {
        background->setPosition(rect.origin);
        background->setContentSize(rect.size);
    }
    // The rectangle granted can differ from the limits computeSize() was given, so the content is
    // measured again before it is laid out.
    content->measure(rect.size.width, rect.size.height);
    content->layout(rect);
}

// Goes from button id to key binding to commands, and returns the action of the first command that
// has one in the map. If a button is bound to two commands and only the second has an action, the
// second is used. An empty Action means the button does nothing at present; whether a found action
// is visible is left to setEntry().
Action Bar::findAction(const std::string& buttonId, const std::map<std::string, Action>& actions)
{
    const std::shared_ptr<ControlScheme>& scheme = VHControllerManager::getInstance()->getControlScheme();
    if (!scheme || buttonId.empty()) {
        return Action();
    }
    const KeyBinding binding = scheme->getKeyBindingById(buttonId);
    if (binding.isEmpty()) {
        return Action();
    }
    for (const KeyBinding::CommandEntry& entry : binding.getCommands()) {
        auto it = actions.find(entry.command);
        if (it != actions.end() && it->second) {
            return it->second;
        }
    }
    return Action();
}

void Bar::hideEntry(int entry)
{
    ActionDisplayWidget* widget = entries[size_t(entry)].get();
    widget->setVisibility(Collapsed);
    widget->setVisible(false);
}

// An empty or invisible action hides the entry. A disabled one is still shown, in grey, and counts
// as shown for wantsVisible().
void Bar::setEntry(int entry, const Action& action, bool clickable)
{
    if (!action || !action.isVisible()) {
        hideEntry(entry);
        return;
    }
    actionsShown = true;
    ActionDisplayWidget* widget = entries[size_t(entry)].get();
    widget->setColor(action.isEnabled() ? EnabledColour : DisabledColour);
    widget->setText(action.getText());
    if (clickable) {
        // The action passed in lives in an array local to setActions(), so the handler needs its
        // own copy to use after that call has ended.
        const Action copy = action;
        widget->setOnAction([copy]() {
            if (copy.getHandler() && copy.isEnabled()) {
                Event event;
                copy.getHandler()(event);
            }
        });
    } else {
        // Without a handler, onClick() passes the event on to Widget::onClick().
        widget->setOnAction(ActionHandler());
    }
    widget->setVisibility(Visible);
    widget->setVisible(true);
}

void Bar::setActions(const std::map<std::string, Action>& actions)
{
    // setEntry() only ever sets this flag to true, so it has to be cleared before the entries are
    // filled.
    actionsShown = false;
    std::array<Action, EntryCount> found;
    for (int i = 0; i < EntryCount; ++i) {
        found[size_t(i)] = findAction(entryTable[size_t(i)].buttonId, actions);
    }
    const struct {
        Entry first;
        Entry second;
        Entry combined;
    } pairs[] = {{DpadLeft, DpadRight, DpadLeftRight},
                 {DpadUp, DpadDown, DpadUpDown},
                 {LeftBumper, RightBumper, Bumpers},
                 {LeftTrigger, RightTrigger, Triggers}};
    // Each pair ends in one of three ways: all three glyphs hidden, the combined one alone, or the
    // single ones without it. If both bumpers have actions of the same appearance, one Bumpers
    // glyph shows the left one's text and takes no click.
    for (const auto& pair : pairs) {
        const Action& a = found[size_t(pair.first)];
        const Action& b = found[size_t(pair.second)];
        if (!a && !b) {
            hideEntry(pair.combined);
            hideEntry(pair.first);
            hideEntry(pair.second);
        } else if (a && b && a.hasSameAppearance(b)) {
            setEntry(pair.combined, a, false);
            hideEntry(pair.first);
            hideEntry(pair.second);
        } else {
            // If only one button of the pair has an action, the other is empty and setEntry()
            // hides it.
            setEntry(pair.first, a, true);
            setEntry(pair.second, b, true);
            hideEntry(pair.combined);
        }
    }
    // These eight and the twelve entries in the pairs cover all twenty, so nothing from the
    // previous call stays on screen. A new entry must join one of the two lists.
    for (Entry single :
         {LeftStickPress, RightStickPress, ActionButton, BackButton, Command1, Command2, Start, Select}) {
        setEntry(single, found[size_t(single)], true);
    }
    // Comes last because wantsVisible() reads actionsShown, which the calls above have just
    // settled.
    applyVisibility(wantsVisible());
}

bool Bar::wantsVisible() const
{
    return gamepadActive && (showWhenEmpty || actionsShown) &&
           game::UserProfile::getInstance()->isActionBarEnabled();
}

void Bar::applyVisibility(bool visible)
{
    const int wanted = visible ? Visible : Collapsed;
    // Returning early when nothing changes avoids a needless layout pass.
    if (getVisibility() == wanted) {
        return;
    }
    setVisibility(wanted);
    setVisible(visible);
    invalidateLayout();
}

void Bar::showIfEnabled()
{
    // Can only show the bar; it does not hide one that should no longer be visible.
    if (getVisibility() == Visible || !wantsVisible()) {
        return;
    }
    applyVisibility(true);
}

void Bar::hide()
{
    // Leaves the flags read by wantsVisible() alone, so a later setActions() or showIfEnabled()
    // can bring the bar back.
    if (getVisibility() == Collapsed) {
        return;
    }
    setVisibility(Collapsed);
    setVisible(false);
}

} // namespace vhui

/*
 * Builds option rows in a shared table and keeps slider rows in step with the settings behind
 * them. The page's build creates the table, so it has to run before any row is added. Each row
 * gets its first value from a getter and reports input through a setter or action supplied by the
 * caller. A slider change comes back by id, finds its row, rereads the getter and may start a
 * preview, which a real-time cooldown then holds back.
 */
#include "ui/menus/settings/SettingsBasePage.h"

#include "engine/2d/Sprite.h"
#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"
#include "framework/format/NumberFormatter.h"
#include "platform/profile/UserProfile.h"
#include "ui/framework/FrameWidget.h"
#include "ui/toolkit/ControlModeWidgets.h"
#include "ui/toolkit/DividerWidgets.h"
#include "ui/toolkit/MakeWidget.h"
#include "ui/toolkit/SelectorWidgets.h"
#include "ui/toolkit/TextStyles.h"
#include "ui/toolkit/UiScrollLayerWidget.h"
#include "ui/toolkit/controls/SliderWidget.h"
#include "ui/toolkit/controls/ToggleWidget.h"

#include <algorithm>
#include <cmath>

namespace vhui {

using namespace glimmerix::ui;

namespace {

// Appended to the row's id, so "music" has the slider "music_slider". onSliderChanged strips the
// same suffix to get back to the row.
constexpr const char* SliderSuffix = "_slider";
constexpr const char* ValueTextSuffix = "_value_text";
// Unlike the other two suffixes this has no underscore: "music" gives "musictoggle".
constexpr const char* ToggleSuffix = "toggle";
// The two greys of the text-style table's colour block: operable and inoperable toggles.
const cocos2d::Color3B OperableTint(230, 230, 230);
const cocos2d::Color3B InoperableTint(150, 150, 150);

TextWidget* makeText(const std::string& text, int style)
{
    auto* widget = makeWidget<TextWidget>();
    widget->setFontStyle(TextStyles::getInstance()->getStyle(style));
    widget->setText(text);
    return widget;
}

// A text id shows its text in the loaded language.
std::string textOfId(const std::string& id)
{
    return "{" + id + "}";
}

FrameWidget* emptyFrame()
{
    return makeWidget<FrameWidget>();
}

// Either part of the toggle may be missing, so each is checked by itself.
void tintToggle(ToggleWidget* toggle, const cocos2d::Color3B& tint)
{
    if (toggle->getTrack()) {
        toggle->getTrack()->setColor(tint);
    }
    if (toggle->getKnob()) {
        toggle->getKnob()->setColor(tint);
    }
}

} // namespace

// Undoes the scheduler's time scale: at double speed a dt of 0.032 becomes 0.016. At scale 0 there
// is nothing to divide by, so the director's own frame time is used; without a scheduler dt counts
// as unscaled.
float realSeconds(float dt)
{
    cocos2d::Director* director = cocos2d::Director::getInstance();
    const float scale = director->getScheduler() ? director->getScheduler()->getTimeScale() : 1.0f;
    return scale > 0.0f ? dt / scale : director->getDeltaTime();
}

// 0.5 gives "50%", and infinity or NaN gives "0%". The value is not clamped, so 1.5 would read
// "150%".
std::string SettingsBasePage::percentText(float value)
{
    const double percent = std::isfinite(value) ? double(value) * 100.0 : 0.0;
    return glimmerix::NumberFormatter::getInstance()->formatDecimal(percent, 0) + "%";
}

SettingsBasePage::SliderSettingWidget::~SliderSettingWidget() = default;

// The caller sets the cooldown field first, as the timer only counts that field down. A timer that
// is already running is kept and simply continues with the new value.
void SettingsBasePage::SliderSettingWidget::startCooldown()
{
    if (isScheduled(CooldownKey)) {
        return;
    }
    // Every frame, in real time: the interval of a scaled scheduler would stretch with the speed.
    schedule(
        [this](float dt) {
            cooldown -= realSeconds(dt);
            if (cooldown <= 0.0f) {
                // Levelled to exactly 0 so that no negative rest remains, and unscheduled so that
                // the next preview can start a new timer.
                cooldown = 0.0f;
                unschedule(CooldownKey);
            }
        },
        0.0f, CC_REPEAT_FOREVER, 0.01f, CooldownKey);
}

// Takes back the registration made in build, if there was one.
SettingsBasePage::ActionSettingWidget::~ActionSettingWidget()
{
    if (registeredAction) {
        removeAction(registeredAction);
    }
}

// The handler looks up the action when it fires and does not capture it here, so the action can be
// set or replaced after the build. An empty action does nothing.
void SettingsBasePage::ActionSettingWidget::build()
{
    BaseSettingWidget::build();
    setFocusable(true);
    registeredAction = Action(Command::Action);
    registeredAction.setHandler([this]() {
        if (action) {
            // A copy: the action may close the page's window.
            const std::function<void()> run = action;
            run();
        }
    });
    addAction(registeredAction);
}

// Call this after build, which replaces registeredAction with a new object; a label set earlier
// would be lost with the old one.
void SettingsBasePage::ActionSettingWidget::setAction(std::function<void()> handler, const std::string& label)
{
    action = std::move(handler);
    actionLabel = label;
    registeredAction.setText(label);
}

SettingsBasePage::~SettingsBasePage() = default;

// Nests the table in the selector, the selector in the scroll layer and that in the page's body. A
// derived page has to call this before its first add call, since addRow uses the table unchecked.
// The column order matters too, because addRow fills cells by position.
void SettingsBasePage::build()
{
    PageContentWidget::build();
    changed = false;
    settingsTable = makeWidget<TableLayoutWidget>();
    settingsTable->setId(TableId);
    settingsTable->setTableSelectionHighlight(2);
    settingsTable->setHorizontalAlignment(AlignFill);
    settingsTable->setVerticalAlignment(AlignFill);
    settingsTable->addColumn(TableLayoutWidget::Column("text", 1, AlignLeft, AlignCentre));
    settingsTable->addColumn(TableLayoutWidget::Column("setting", 1, AlignFill, AlignCentre));
    settingsTable->addColumn(TableLayoutWidget::Column("extra", 0, AlignCentre, AlignCentre));

    auto* selector = makeWidget<SubmenuSelectorWidget>();
    selector->setId(SelectorId);
    selector->setContent(settingsTable.get());
    auto* scroller = makeWidget<UiScrollLayerWidget>();
    scroller->setId(ScrollLayerId);
    scroller->setHorizontalAlignment(AlignFill);
    scroller->setVerticalAlignment(AlignFill);
    scroller->setContent(selector);
    getContentBody()->setContent(scroller);
}

// Saving happens here and not in the setters, so dragging a slider through many values costs one
// write when the page is left.
void SettingsBasePage::onPageHidden()
{
    PageContentWidget::onPageHidden();
    if (changed) {
        changed = false;
        // A failed write leaves the files on disk as they were and the values in memory; the
        // next leaving of a page (or the game's own saves) tries again.
        game::UserProfile::getInstance()->save();
    }
}

// Pairs the widgets with the columns by position: text, setting, extra. The loop stops at
// whichever is shorter, the columns or the three cells, so neither is read past its end.
void SettingsBasePage::addRow(Widget* text, Widget* setting, Widget* extra, Widget* rowWidget)
{
    const auto& columns = settingsTable->getColumns();
    Widget* cells[] = {text, setting, extra};
    TableLayoutWidget::Row row;
    for (std::size_t i = 0; i < columns.size() && i < 3; ++i) {
        row.cells[columns[i].id] = cells[i];
    }
    row.rowWidget = rowWidget;
    settingsTable->addRow(row);
}

void SettingsBasePage::addToggleSetting(const std::string& id, const std::string& title,
                                        std::function<bool()> getter, ToggleSetter setter)
{
    ToggleWidget* toggle = ToggleWidget::create();
    toggle->setId(id + ToggleSuffix);
    toggle->setHorizontalAlignment(AlignCentre);
    // The stored value is set before the callback is attached, so filling the row cannot call the
    // setter and pass for a change by the player.
    toggle->setValue(getter());
    toggle->setChangeCallback(std::move(setter));
    addRow(makeText(textOfId(title), TitleStyle), toggle, emptyFrame());
}

void SettingsBasePage::addInputModeToggleSetting(const std::string& id, const std::string& title,
                                                 std::function<bool()> getter, ToggleSetter setter,
                                                 int activeMode)
{
    // Any activeMode other than the controller's is treated as mouse and keyboard.
    const bool controllerActive = activeMode == VHControllerManager::ModeController;
    auto* titles = makeWidget<ControlModeDependendWidget>();
    Widget* activeTitle = makeText(textOfId(title), TitleStyle);
    Widget* inactiveTitle = makeText(textOfId(title), InactiveStyle);
    titles->setControllerWidget(controllerActive ? activeTitle : inactiveTitle);
    titles->setMouseKeyboardWidget(controllerActive ? inactiveTitle : activeTitle);

    ToggleWidget* operable = ToggleWidget::create();
    operable->setId(id + ToggleSuffix);
    operable->setHorizontalAlignment(AlignCentre);
    operable->setFocusable(true);
    tintToggle(operable, OperableTint);
    operable->setValue(getter());
    operable->setChangeCallback(std::move(setter));

    ToggleWidget* inoperable = ToggleWidget::create();
    inoperable->setHorizontalAlignment(AlignCentre);
    // Keeps focus navigation from stopping at a toggle that has no effect in the current mode.
    inoperable->setFocusable(false);
    tintToggle(inoperable, InoperableTint);

    auto* controls = makeWidget<ControlModeDependendWidget>();
    controls->setControllerWidget(controllerActive ? operable : inoperable);
    controls->setMouseKeyboardWidget(controllerActive ? inoperable : operable);
    addRow(titles, controls, emptyFrame());
}

void SettingsBasePage::addSliderSetting(const std::string& id, const std::string& title,
                                        std::function<float()> getter, SliderSetter setter,
                                        std::function<float()> preview, float minimum, float maximum)
{
    SliderThinWidget* slider = SliderThinWidget::create();
    slider->setId(id + SliderSuffix);
    const float span = maximum - minimum;
    const float value = getter();
    // The slider's progress is a fraction of its range: with 0.5 to 1.5, a value of 1.0 gives 0.5.
    // Values outside the range end at 0 or 1, and an empty range or a value that is not finite
    // gives 0 instead of a bad division.
    slider->setProgress(span > 0.0f && std::isfinite(value) ? std::clamp((value - minimum) / span, 0.0f, 1.0f)
                                                            : 0.0f);
    slider->setForegroundColor(cocos2d::Color4B(255, 255, 255, 255));
    slider->setHorizontalAlignment(AlignFill);
    slider->setMinimum(minimum);
    slider->setMaximum(maximum);
    slider->setStep(0.01f);
    slider->setPointerInputEnabled(true);
    slider->setChangeCallback(std::move(setter));
    slider->addMarkerAtFraction(0.0f);
    slider->addMarkerAtFraction(1.0f);
    // Subscribes the page to this slider's changes, which arrive in onSliderChanged apart from the
    // setter above.
    listenTo(slider->getId());

    TextWidget* valueText = makeText(percentText(value), TitleStyle);
    valueText->setId(id + ValueTextSuffix);
    valueText->setHorizontalAlignment(AlignRight);
    auto* extra = emptyFrame();
    extra->setContent(valueText);

    auto* row = makeWidget<SliderSettingWidget>();
    // The row carries the plain id, which is what findSliderSetting compares; the slider and the
    // value text carry suffixed ones.
    row->setId(id);
    row->slider = slider;
    row->getValue = std::move(getter);
    row->valueText = valueText;
    row->preview = std::move(preview);
    // The list's reference keeps the row alive for lookups by id.
    sliderSettings.emplace_back(row);
    addRow(makeText(textOfId(title), TitleStyle), slider, extra, row);
}

// The value text is read once, when the row is added. It is also the row's control, so code that
// changes the setting can reach it through findActionSetting and getControl to show the new value.
void SettingsBasePage::addActionSetting(const std::string& id, const std::string& title,
                                        std::function<std::string()> valueText, std::function<void()> action,
                                        const std::string& actionLabel)
{
    TextWidget* value = makeText(valueText(), TitleStyle);
    value->setHorizontalAlignment(AlignCentre);
    value->setTextOverflow(2);
    auto* frame = emptyFrame();
    frame->setSize(ActionValueWidth, 0.0f);
    frame->setContent(value);

    auto* row = makeWidget<ActionSettingWidget>();
    row->setAction(std::move(action), actionLabel);
    row->setId(id);
    row->setControl(value);
    actionSettings.emplace_back(row);
    addRow(makeText(textOfId(title), TitleStyle), frame, emptyFrame(), row);
}

void SettingsBasePage::addSeparator()
{
    // Makes a new divider on each call, because one widget cannot stand in three cells at once.
    auto divider = []() {
        auto* widget = makeWidget<DividerHorizontalSmallWidget>();
        widget->setMargins(0.0f, 0.0f, 10.0f, 10.0f);
        return widget;
    };
    addRow(divider(), divider(), divider());
}

// Returns null for an unknown id and the first row added when ids repeat. The page keeps its
// reference, so the caller must not release the result.
SettingsBasePage::ActionSettingWidget* SettingsBasePage::findActionSetting(const std::string& id) const
{
    for (const auto& row : actionSettings) {
        if (row->getId() == id) {
            return row.get();
        }
    }
    return nullptr;
}

SettingsBasePage::SliderSettingWidget* SettingsBasePage::findSliderSetting(const std::string& id) const
{
    for (const auto& row : sliderSettings) {
        if (row->getId() == id) {
            return row.get();
        }
    }
    return nullptr;
}

// "music_slider" has 12 characters and the suffix 7, which leaves "music". Ids without the suffix
// are ignored. The reported fraction and value are not used, as the refresh reads the setting
// itself.
void SettingsBasePage::onSliderChanged(const std::string& id, SliderWidget*, float, float)
{
    const std::size_t suffix = std::char_traits<char>::length(SliderSuffix);
    if (id.size() >= suffix && id.compare(id.size() - suffix, suffix, SliderSuffix) == 0) {
        refreshSliderSetting(id.substr(0, id.size() - suffix));
    }
}

// Also usable after a setting was changed by something other than its slider: the text and the
// slider's position both follow the getter. An unknown id does nothing.
void SettingsBasePage::refreshSliderSetting(const std::string& id)
{
    SliderSettingWidget* row = findSliderSetting(id);
    if (!row) {
        return;
    }
    const float value = row->getValue();
    if (row->valueText) {
        row->valueText->setText(percentText(value));
    }
    if (row->slider) {
        const float minimum = row->slider->getMinimum();
        const float maximum = row->slider->getMaximum();
        if (maximum > minimum && std::isfinite(value)) {
            // With a range of 0 to 1, a stored 1.2 puts the slider at 1, while the text above
            // still shows 120%.
            const float progress = (std::clamp(value, minimum, maximum) - minimum) / (maximum - minimum);
            // Written only when it differs, so a slider already in step is left alone.
            if (progress != row->slider->getProgress()) {
                row->slider->setProgress(progress);
            }
        }
    }
    // If the preview answers 0.5, changes in the next half second of real time update text and
    // slider without playing it again. The answer is stored before the timer starts, as
    // startCooldown takes no duration.
    if (row->preview && row->cooldown <= 0.0f) {
        row->cooldown = row->preview();
        row->startCooldown();
    }
}

} // namespace vhui

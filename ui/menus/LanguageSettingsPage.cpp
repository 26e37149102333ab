/*
 * Builds a scrollable column of setting rows and applies changes to the profile, the audio and the
 * hint bar as they are made. The callbacks of the controls lead to openLanguageSelection,
 * setActionBarEnabled and setMusicVolume; the last two raise the changed flag, and onPageHidden
 * saves the profile only when it is raised. A chosen language is not stored here but goes to the
 * handler from setOnLanguageChosen, which has to be set before the user picks an entry. The
 * controls are plain pointers that stay null until build has run.
 */
#include "ui/menus/LanguageSettingsPage.h"

#include "framework/audio/BackgroundAudioController.h"
#include "framework/core/StringUtils.h"
#include "framework/l10n/choice/LanguageList.h"
#include "platform/audio/AudioEngine.h"
#include "platform/profile/UserProfile.h"
#include "ui/framework/FrameWidget.h"
#include "ui/framework/LinearLayoutWidget.h"
#include "ui/framework/TextWidget.h"
#include "ui/framework/UiStack.h"
#include "ui/hud/ActionInfoBarControllerWidget.h"
#include "ui/toolkit/ButtonWidgets.h"
#include "ui/toolkit/MakeWidget.h"
#include "ui/toolkit/SelectorWidgets.h"
#include "ui/toolkit/TextStyles.h"
#include "ui/toolkit/UiScrollLayerWidget.h"
#include "ui/toolkit/controls/SliderWidget.h"
#include "ui/toolkit/controls/ToggleWidget.h"
#include "ui/toolkit/dialogs/DropDownBoxWidget.h"

#include <algorithm>

namespace vhui::window {

using namespace glimmerix::ui;

namespace {

constexpr float ButtonGap = 12.0f;
constexpr float LanguageButtonWidth = 320.0f;
// Fixed minimum widths let the controls of the rows line up below each other. With the gap, a row
// takes at least 360 + 12 + 340 = 712 units.
constexpr float SettingTitleWidth = 360.0f;
constexpr float SettingControlWidth = 340.0f;
constexpr int SettingTitleStyle = 9;
constexpr int MusicChannel = 0;

// A row of the settings column: the title on the left, the control on the right.
Widget* makeSettingRow(const std::string& id, const std::string& title, Widget* control)
{
    auto* text = vhui::makeWidget<TextWidget>();
    text->setFontStyle(vhui::TextStyles::getInstance()->getStyle(SettingTitleStyle));
    // The braces are added here, so callers pass the bare text key.
    text->setText("{" + title + "}");
    text->setVerticalAlignment(AlignCentre);
    auto* titleFrame = vhui::makeWidget<FrameWidget>();
    titleFrame->setMinSize(SettingTitleWidth, 0.0f);
    titleFrame->setContent(text);
    titleFrame->setVerticalAlignment(AlignCentre);

    auto* controlFrame = vhui::makeWidget<FrameWidget>();
    controlFrame->setMinSize(SettingControlWidth, 0.0f);
    controlFrame->setSize(SettingControlWidth, 0.0f);
    controlFrame->setVerticalAlignment(AlignCentre);
    controlFrame->setContent(control);

    auto* row = vhui::makeWidget<LinearLayoutWidget>();
    row->setId(id);
    row->setOrientation(LinearLayoutWidget::Horizontal);
    row->setGap(ButtonGap);
    row->setChildVerticalAlignment(AlignCentre);
    row->addChild(titleFrame);
    row->addChild(controlFrame);
    return row;
}

// The hint bar of the stack's overlay (the main menu's), else of its base state (the map's HUD).
vhui::ActionInfoBarControllerWidget* findHintBar(UiStack* stack)
{
    if (!stack) {
        return nullptr;
    }
    for (UiState* state : {stack->getOverlayState(), stack->getBaseState()}) {
        if (!state) {
            continue;
        }
        // The cast also gives null when the id belongs to another kind of widget, and the loop
        // then tries the next state.
        if (auto* bar = dynamic_cast<vhui::ActionInfoBarControllerWidget*>(
                state->findById(vhui::ActionInfoBarControllerWidget::WidgetId))) {
            return bar;
        }
    }
    return nullptr;
}

} // namespace

void LanguageSettingsPage::onPageHidden()
{
    PageContentWidget::onPageHidden();
    // The flag is cleared along with the save, so hiding the page again without a new change
    // writes nothing.
    if (changed) {
        changed = false;
        game::UserProfile::getInstance()->save();
    }
}

void LanguageSettingsPage::build()
{
    PageContentWidget::build();
    auto* column = vhui::makeWidget<LinearLayoutWidget>();
    column->setOrientation(LinearLayoutWidget::Vertical);
    column->setGap(ButtonGap);
    column->setHorizontalAlignment(AlignCentre);
    column->setChildHorizontalAlignment(AlignFill);
    column->setMargins(8.0f, 8.0f, 8.0f, 8.0f);
    // When the row is left out, languageButton keeps its null, which focusFirstSetting and
    // openLanguageSelection both test for.
    if (!getPageContext().gameInstance) {
        addLanguageRow(column);
    }
    addActionBarRow(column);
    addMusicRow(column);
    // The nesting runs from the inside out: the column goes into the selector, the selector into
    // the scroller, and the scroller fills the page body.
    selector = vhui::makeWidget<vhui::SubmenuSelectorWidget>();
    selector->setHorizontalAlignment(AlignCentre);
    selector->setContent(column);
    auto* scroller = vhui::makeWidget<vhui::UiScrollLayerWidget>();
    scroller->setHorizontalAlignment(AlignFill);
    scroller->setVerticalAlignment(AlignFill);
    scroller->setContent(selector);
    getContentBody()->setContent(scroller);
}

void LanguageSettingsPage::addLanguageRow(LinearLayoutWidget* column)
{
    languageButton = vhui::makeWidget<vhui::UiButtonWidget>();
    languageButton->setId("language_button");
    // For the language code "de" the text becomes "{T_LANGUAGE_DE}".
    languageButton->setText("{T_LANGUAGE_" + qvutil::toUpper(game::getSelectedLocale().language) + "}");
    languageButton->getLabel()->setTextWidth(LanguageButtonWidth);
    languageButton->setHorizontalAlignment(AlignFill);
    languageButton->setOnAction([this]() { openLanguageSelection(); });
    column->addChild(makeSettingRow(LanguageRowId, "T_OPTIONS_LANGUAGE", languageButton));
}

void LanguageSettingsPage::addActionBarRow(LinearLayoutWidget* column)
{
    actionBarToggle = vhui::ToggleWidget::create();
    actionBarToggle->setId("action_bar_toggle");
    actionBarToggle->setHorizontalAlignment(AlignLeft);
    // Set before the callback is attached, so that filling in the stored value cannot run
    // setActionBarEnabled and mark the page as changed.
    actionBarToggle->setValue(game::UserProfile::getInstance()->isActionBarEnabled());
    actionBarToggle->setChangeCallback(
        [this](vhui::ToggleWidget*, bool value) { setActionBarEnabled(value); });
    column->addChild(makeSettingRow(ActionBarRowId, "T_OPTIONS_ACTIONBAR_TOGGLE", actionBarToggle));
}

void LanguageSettingsPage::addMusicRow(LinearLayoutWidget* column)
{
    musicSlider = vhui::SliderWidget::create();
    musicSlider->setId("music_slider");
    musicSlider->setHorizontalAlignment(AlignFill);
    musicSlider->setMinimum(0.0f);
    musicSlider->setMaximum(1.0f);
    // Steps of 0.1 from 0 to 1 give eleven positions, the lowest of which is silent.
    musicSlider->setStep(0.1f);
    musicSlider->setPointerInputEnabled(true);
    // A stored volume outside the slider's range is clamped for display only: 1.4 shows as 1.0,
    // and the profile keeps 1.4 until the slider is moved.
    musicSlider->setProgress(std::clamp(game::UserProfile::getInstance()->getVolumeMusic(), 0.0f, 1.0f));
    musicSlider->setChangeCallback(
        [this](vhui::SliderWidget*, float, float value) { setMusicVolume(value); });
    column->addChild(makeSettingRow(MusicRowId, "T_OPTIONS_MUSIC_ENABLE", musicSlider));
}

void LanguageSettingsPage::focusFirstSetting()
{
    // The toggle takes over when there is no language button. The cast is needed because the two
    // branches have different pointer types.
    Widget* first = languageButton ? static_cast<Widget*>(languageButton) : actionBarToggle;
    if (first && first->canTakeFocus(FocusNone)) {
        // The surrounding widgets get the focus before the control itself, and only then is the
        // control brought into view.
        first->focusAncestors();
        first->focus(FocusNone);
        first->ensureVisible();
    }
}

DropDownBoxWidget* LanguageSettingsPage::openLanguageSelection()
{

    WindowBaseWidget* window = getPageContext().window;
    UiStack* stack = window ? window->getStack() : nullptr;
    // Without the button, as in a game, the list would have nothing to be anchored to.
    if (!stack || !languageButton) {
        return nullptr;
    }
    DropDownBoxWidget* list = DropDownBoxWidget::create();
    if (!list) {
        return nullptr;
    }
    list->setId("language_selection");
    for (const qvutil::Locale& locale : game::getAvailableLocales()) {
        // The entry captures its own copy of the locale, because it runs long after this loop has
        // ended. Without a handler, choosing an entry does nothing here.
        list->addTextEntry("language_" + locale.language,
                           "{T_LANGUAGE_" + qvutil::toUpper(locale.language) + "}", [this, locale]() {
                               if (onChosen) {
                                   // A copy: the handler may close the window that holds this page.
                                   const LanguageHandler handler = onChosen;
                                   handler(locale);
                               }
                           });
    }
    // Has to be put together exactly like the entry ids above, for example "language_de", or no
    // entry matches.
    list->setPreselectedEntry("language_" + game::getSelectedLocale().language);
    list->setAnchorWidget(languageButton);
    stack->push(list);
    return list;
}

void LanguageSettingsPage::setActionBarEnabled(bool enabled)
{
    game::UserProfile::getInstance()->setActionBarEnabled(enabled);
    WindowBaseWidget* window = getPageContext().window;
    // A missing window, stack or hint bar skips only the visible part; the profile already has the
    // new value.
    if (vhui::ActionInfoBarControllerWidget* bar = findHintBar(window ? window->getStack() : nullptr)) {
        if (enabled) {
            bar->showIfEnabled();
        } else {
            bar->hide();
        }
    }
    changed = true;
}

void LanguageSettingsPage::setMusicVolume(float volume)
{
    game::UserProfile* profile = game::UserProfile::getInstance();
    // Volume 0 counts as off, and so does audio switched off in the profile. At 0.5 with audio
    // off, the channel is muted and the music stopped, yet 0.5 is still stored below.
    const bool audible = volume > 0.0f && profile->isAudioEnabled();
    qvutil::AudioEngine* audio = qvutil::AudioEngine::getInstance();
    audio->setCategoryVolume(MusicChannel, volume);
    audio->setCategoryMuted(MusicChannel, !audible);
    const std::shared_ptr<glimmerix::BackgroundAudioController> music =
        glimmerix::BackgroundAudioController::getInstance();
    if (music) {
        // Music that is already playing is left alone, so going from 0.3 to 0.4 does not refresh
        // it. Coming up from 0, where it was stopped, finds nothing playing and starts it through
        // refresh.
        if (!audible) {
            music->stop();
        } else if (music->getPlaying().empty()) {
            music->refresh();
        }
    }
    profile->setVolumeMusic(volume);
    changed = true;
}

void focusLanguageInUse(WindowBaseWidget* window)
{
    // A null window, or one that shows another page, gives null here and the focus stays where it
    // is.
    if (auto* page = window ? dynamic_cast<LanguageSettingsPage*>(window->getCurrentPage()) : nullptr) {
        page->focusFirstSetting();
    }
}

} // namespace vhui::window

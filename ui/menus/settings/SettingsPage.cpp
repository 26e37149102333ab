/*
 * Builds the rows of the general settings page and carries out their changes. Row setters write
 * the user profile, push the value into the running engine and set `changed`. Volumes pass through
 * applyChannel, which also mutes the channel and starts or ends the music. Video changes pass
 * through applyVideoSettings, which switches the view first and leaves the profile alone until the
 * change is settled, either at once or by the answer to a question. build() has to run before a
 * list is opened, because it creates both the rows used as anchors and the shared `self` cell
 * through which popups reach the page.
 */
#include "ui/menus/settings/SettingsPage.h"

#include "audio/AudioController.h"
#include "engine/core/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerCustom.h"
#include "engine/platform/Application.h"
#include "framework/audio/BackgroundAudioController.h"
#include "framework/controller/VHControllerManager.h"
#include "framework/l10n/Localization.h"
#include "framework/l10n/choice/LanguageList.h"
#include "platform/audio/AudioEngine.h"
#include "platform/profile/UserProfile.h"
#include "platform/util/Random.h"
#include "platform/view/GLFWView.h"
#include "platform/view/ViewEvents.h"
#include "ui/framework/TextWidget.h"
#include "ui/framework/ToString.h"
#include "ui/framework/UiStack.h"
#include "ui/menus/settings/SettingsPopups.h"
#include "ui/toolkit/ActionInfoBarControllerWidget.h"
#include "ui/toolkit/TextStyles.h"
#include "ui/toolkit/controls/ToggleWidget.h"
#include "ui/window/MapSceneView.h"
#include "ui/window/WindowBaseWidget.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace vhui {

using namespace glimmerix::ui;

namespace {

// The one channel that needs more than a volume and a mute: applyChannel also starts or ends the
// music for it.
constexpr int MusicChannel = 0;
constexpr int ObjectsChannel = 5;
// Has no slider of its own. The objects slider shows ObjectsChannel and setObjectsVolume writes
// both, so the two stay at the same volume.
constexpr int SecondObjectsChannel = 6;

SettingsPage::WindowModeAccess& modeAccess()
{
    // Created on first use with both functions empty, and an empty function means that the real
    // view is used.
    static SettingsPage::WindowModeAccess access;
    return access;
}

SettingsPage::PreviewPlayer& previewPlayer()
{
    static SettingsPage::PreviewPlayer player;
    return player;
}

cocos2d::GLFWView* desktopView()
{
    // The cast gives null when there is no view or when it is not a desktop one, so callers have
    // to check the result.
    return dynamic_cast<cocos2d::GLFWView*>(cocos2d::Director::getInstance()->getOpenGLView());
}

// A stored volume as the channels take it: 0 to 1, anything unreadable as full volume.
float storedVolume(float value)
{
    // The finite test has to come first, since std::clamp would hand a NaN straight back. So 1.4
    // becomes 1, -0.2 becomes 0 and NaN becomes 1.
    return std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 1.0f;
}

float channelVolume(int channel)
{
    return storedVolume(qvutil::AudioEngine::getInstance()->getCategoryVolume(channel));
}

qvutil::Random& previewRandom()
{
    // Seeded once, on the first preview, and then shared by the sliders, so that quick repeats go
    // on in one sequence instead of starting again from the same second.
    static qvutil::Random random(static_cast<uint32_t>(std::time(nullptr)));
    return random;
}

// The hint bar of the stack's overlay (the main menu's), else of its base state (the map's HUD).
ActionInfoBarControllerWidget* findHintBar(UiStack* stack)
{
    if (!stack) {
        return nullptr;
    }
    // The order decides: a bar in the overlay wins over one in the base state. A missing state, or
    // a widget with this id but of another type, is passed over.
    for (UiState* state : {stack->getOverlayState(), stack->getBaseState()}) {
        if (state) {
            if (auto* bar = dynamic_cast<ActionInfoBarControllerWidget*>(
                    state->findById(ActionInfoBarControllerWidget::WidgetId))) {
                return bar;
            }
        }
    }
    return nullptr;
}

// One volume slider that feeds exactly one channel. `id` names the row and also selects the
// preview sound, so it must match the strings in previewSound and makePreview.
struct SliderRow {
    const char* id;
    const char* title;
    int channel;
};

// The channel numbers must agree with the switch in setChannelVolume, which picks the profile
// field by them. The objects slider is left out because it feeds two channels.
constexpr SliderRow ChannelRows[] = {
    {"music_volume", "T_OPTIONS_MUSIC_ENABLE", 0},
    {"ui_volume", "T_OPTIONS_UI_VOLUME", 1},
    {"vocals_volume", "T_OPTIONS_VOCAL_VOLUME", 2},
    {"environment_volume", "T_OPTIONS_ENVIRONMENT_VOLUME", 3},
    {"weather_volume", "T_OPTIONS_WEATHER_VOLUME", 4},
};

} // namespace

void SettingsPage::setWindowModeAccess(WindowModeAccess access)
{
    modeAccess() = std::move(access);
}

void SettingsPage::setPreviewPlayer(PreviewPlayer player)
{
    previewPlayer() = std::move(player);
}

// Asks the injected reader first, then the desktop view, and falls back to the stored mode only
// when neither exists. While a keep-changes question is open this can therefore differ from the
// profile.
int SettingsPage::currentWindowMode()
{
    if (modeAccess().getMode) {
        return modeAccess().getMode();
    }
    cocos2d::GLFWView* view = desktopView();
    return view ? view->getWindowMode() : game::UserProfile::getInstance()->getWindowMode();
}

std::string SettingsPage::windowModeText(int mode)
{
    // The numbers are the values stored in the profile and handed to the view. An unknown one
    // gives an empty text, which updateVideoSettingTexts shows as a blank row.
    switch (mode) {
    case 0:
        return "T_OPTIONS_WINDOW";
    case 1:
        return "T_OPTIONS_FULLSCREEN_EXCLUSIVE";
    case 2:
        return "T_OPTIONS_BORDERLESS_WINDOW";
    case 3:
        return "T_OPTIONS_WINDOW_RESIZABLE";
    default:
        return std::string();
    }
}

std::string SettingsPage::frameSizeText()
{
    cocos2d::Director* director = cocos2d::Director::getInstance();
    const cocos2d::Size size = director->getWinSize();
    const float scale = director->getContentScaleFactor();
    // The window size is in design units, and the scale factor turns it into pixels: 1280 by 720
    // at a scale of 1.5 gives 1920 and 1080.
    return glimmerix::toString(size.width * scale) + " \u00d7 " + glimmerix::toString(size.height * scale);
}

std::string SettingsPage::previewSound(const std::string& sliderId, int number)
{
    if (sliderId == "ui_volume") {
        static const char* const sounds[] = {"sfx_ui_button_click", "sfx_ui_button_press",
                                             "sfx_ui_switch_tabs_1"};
        // Clamped before it becomes an index, so a number out of range still hits the array: 0
        // becomes 1 and takes index 0, 5 becomes 3 and takes index 2.
        return sounds[std::clamp(number, 1, 3) - 1];
    }
    if (sliderId == "vocals_volume") {
        char digits[8];
        // These names end in two digits, so 3 gives "03" and 20 is first cut to 14.
        std::snprintf(digits, sizeof digits, "%02d", std::clamp(number, 1, 14));
        return std::string("voc_quest_dialogue_merchant_happy_") + digits;
    }
    if (sliderId == "environment_volume") {
        return "sfx_amb_forest_bird_autumn_" + std::to_string(std::clamp(number, 1, 10));
    }
    if (sliderId == "weather_volume") {
        // There is a single sound here, so the number has no effect.
        return "sfx_rain_short";
    }
    if (sliderId == "objects_volume") {
        return "sfx_building_pigfarm_" + std::to_string(std::clamp(number, 1, 6));
    }
    // Reached by "music_volume" and unknown ids. makePreview takes the empty name as nothing to
    // play.
    return std::string();
}

float SettingsPage::previewCooldown(const std::string& sliderId)
{
    return sliderId == "weather_volume" ? 1.3f : 1.0f;
}

SettingsPage::~SettingsPage()
{
    // Empties the shared cell rather than just dropping this pointer, so the copies held by popup
    // callbacks see null and do not call into a dead page. `self` itself is null if build() never
    // ran.
    if (self) {
        *self = nullptr;
    }
    // The listener's callback captures `this`, so it must leave the dispatcher before the page is
    // gone. The release gives back the reference that build() retained and comes last, because the
    // removal still needs the object.
    if (windowResizedListener) {
        cocos2d::Director::getInstance()->getEventDispatcher()->removeEventListener(windowResizedListener);
        windowResizedListener->release();
        windowResizedListener = nullptr;
    }
}

bool SettingsPage::isInGame() const
{
    return getPageContext().gameInstance != nullptr;
}

UiStack* SettingsPage::windowStack() const
{
    window::WindowBaseWidget* window = getPageContext().window;
    // Null while the page has no window. The open methods then return null, and applyVideoSettings
    // stores without asking.
    return window ? window->getStack() : nullptr;
}

std::function<float()> SettingsPage::makePreview(const std::string& sliderId)
{
    // The callback captures the id by value and nothing of the page, so it does not depend on how
    // long the page lives.
    return [sliderId]() {
        // Each bound must equal the upper clamp limit in previewSound. A smaller one would leave
        // sounds unheard, and a larger one would favour the last sound.
        static const std::pair<const char*, int> bounds[] = {
            {"ui_volume", 3}, {"vocals_volume", 14}, {"environment_volume", 10}, {"objects_volume", 6}};
        // Stays 1 for ids without an entry, such as the weather slider with its one sound.
        int bound = 1;
        for (const auto& [id, value] : bounds) {
            if (sliderId == id) {
                bound = value;
            }
        }
        const std::string sound = previewSound(sliderId, previewRandom().nextInt(1, bound));
        // The same numbering as in ChannelRows. It stays 0 only for ids that have no preview
        // sound, and those play nothing below.
        int channel = 0;
        if (sliderId == "ui_volume") {
            channel = 1;
        } else if (sliderId == "vocals_volume") {
            channel = 2;
        } else if (sliderId == "environment_volume") {
            channel = 3;
        } else if (sliderId == "weather_volume") {
            channel = 4;
        } else if (sliderId == "objects_volume") {
            channel = ObjectsChannel;
        }
        if (!sound.empty()) {
            // An injected player replaces the audio controller completely, so a preview goes to
            // one or the other.
            if (previewPlayer()) {
                previewPlayer()(channel, sound);
            } else {
                audio::AudioController& audio = audio::AudioController::getInstance();
                switch (channel) {
                case 1:
                    audio.playSound(sound);
                    break;
                case 2:
                    audio.playVoice(sound);
                    break;
                case 3:
                    audio.playEnvironmentPreview(sound);
                    break;
                case 4:
                    audio.playWeatherSound(sound);
                    break;
                // Only the objects channel arrives here, because channel 0 comes with an empty
                // sound name.
                default:
                    audio.playObjectPreview(sound);
                    break;
                }
            }
        }
        // Returned even when nothing was played, so the caller gets a cooldown in either case.
        return previewCooldown(sliderId);
    };
}

void SettingsPage::build()
{
    SettingsBasePage::build();
    // Made before the rows, because their actions open popups that copy this pointer.
    self = std::make_shared<SettingsPage*>(this);
    game::UserProfile* profile = game::UserProfile::getInstance();

    // The language row exists only outside a game. openLanguageSelection relies on this: it finds
    // no row during a game and returns null.
    if (!isInGame()) {
        addActionSetting(
            "language", "T_OPTIONS_LANGUAGE",
            []() { return LanguageSelectionPopupWidget::getDisplayName(game::getSelectedLocale()); },
            [this]() { openLanguageSelection(); },
            qvutil::Localization::getTextRef("T_MENU_ACTIONS_CHANGE_LANGUAGE"));
        addSeparator();
    }
    addInputModeToggleSetting(
        "enable_action_info_bar", "T_OPTIONS_ACTIONBAR_TOGGLE",
        [profile]() { return profile->isActionBarEnabled(); },
        [this](ToggleWidget*, bool value) { setActionBarEnabled(value); },
        VHControllerManager::ModeController);
    addInputModeToggleSetting(
        "enable_border_scrolling", "T_OPTIONS_BORDERSCROLLING",
        [profile]() { return profile->isBorderScrollingEnabled(); },
        [this](ToggleWidget*, bool value) { setBorderScrollingEnabled(value); },
        VHControllerManager::ModeDesktop);
    addSeparator();
    // The getter is empty on purpose: updateVideoSettingTexts below fills in the text, as it does
    // again after each switch of the mode.
    addActionSetting(
        "window_mode", "T_OPTIONS_WINDOWMODE", []() { return std::string(); },
        [this]() { openWindowModeSelection(); }, "T_OPTIONS_WINDOWMODE_CHANGE");
    addActionSetting(
        "video_resolution", "T_OPTIONS_RESOLUTION", []() { return frameSizeText(); },
        [this]() { openResolutionSelection(); }, "T_OPTIONS_RESOLUTION_CHANGE");
    addToggleSetting(
        "enable_vsync", "T_OPTIONS_VSYNCH", [profile]() { return profile->isVSyncEnabled(); },
        [this](ToggleWidget*, bool value) { setVSyncEnabled(value); });
    addSeparator();

    // The resolution row shows the real window size, which can also change without this page, for
    // example when the user drags the window's edge. The row is looked up anew on each event.
    windowResizedListener = cocos2d::EventListenerCustom::create(
        cocos2d::EVENT_GLVIEW_WINDOW_RESIZED, [this](cocos2d::EventCustom*) {
            if (auto* row = findActionSetting("video_resolution")) {
                if (auto* text = dynamic_cast<TextWidget*>(row->getControl())) {
                    text->setText(frameSizeText());
                }
            }
        });
    // create() returns an autoreleased object. The page takes a reference of its own because the
    // destructor still uses the pointer after the dispatcher has let go of it.
    windowResizedListener->retain();
    // A fixed-priority listener is not tied to a node, so nothing removes it automatically and the
    // destructor has to. The priority must not be 0, which the dispatcher reserves for listeners
    // ordered by the scene graph.
    cocos2d::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(
        windowResizedListener, 1);
    // Must follow the two video rows, since it finds them by id and skips those that are not
    // there.
    updateVideoSettingTexts();

    addToggleSetting(
        "enable_audio", "T_OPTIONS_SOUNDS_ENABLE", [profile]() { return profile->isAudioEnabled(); },
        [this](ToggleWidget*, bool value) { setAudioEnabled(value); });
    for (const SliderRow& row : ChannelRows) {
        const int channel = row.channel;
        // Music gets a callback that plays nothing and returns a cooldown of 1, as the music
        // itself can be heard while the slider moves. The closures copy `channel`, so they do not
        // refer to the loop's row.
        addSliderSetting(
            row.id, row.title, [channel]() { return channelVolume(channel); },
            [this, channel](SliderWidget*, float, float value) { setChannelVolume(channel, value); },
            channel == MusicChannel ? std::function<float()>([]() { return 1.0f; }) : makePreview(row.id),
            0.0f, 1.0f);
    }
    addSliderSetting(
        "objects_volume", "T_OPTIONS_OBJECTS_VOLUME", []() { return channelVolume(ObjectsChannel); },
        [this](SliderWidget*, float, float value) { setObjectsVolume(value); }, makePreview("objects_volume"),
        0.0f, 1.0f);
}

void SettingsPage::updateVideoSettingTexts()
{
    // Read from the view rather than the profile, so the row shows the mode on screen even while a
    // change still waits for its answer.
    const int mode = currentWindowMode();
    if (auto* row = findActionSetting("window_mode")) {
        if (auto* text = dynamic_cast<TextWidget*>(row->getControl())) {
            const std::string name = windowModeText(mode);
            // The braces mark the name as a text key, as in "{T_OPTIONS_WINDOW}". An unknown mode
            // must stay fully empty, or a bare "{}" would be set.
            text->setText(name.empty() ? std::string() : "{" + name + "}");
        }
    }
    if (auto* row = findActionSetting("video_resolution")) {
        if (auto* text = dynamic_cast<TextWidget*>(row->getControl())) {
            // The row looks active only in modes 0 and 1, the same two for which
            // openResolutionSelection opens its list. Change both together.
            text->setFontStyle(
                TextStyles::getInstance()->getStyle(mode == 0 || mode == 1 ? TitleStyle : InactiveStyle));
        }
    }
}

void SettingsPage::setActionBarEnabled(bool enabled)
{
    game::UserProfile::getInstance()->setActionBarEnabled(enabled);
    // The bar is optional: without a stack or a bar the setting is still stored. A bar that is
    // already collapsed is not hidden a second time.
    if (ActionInfoBarControllerWidget* bar = findHintBar(windowStack())) {
        if (enabled) {
            bar->showIfEnabled();
        } else if (bar->getVisibility() != Collapsed) {
            bar->hide();
        }
    }
    changed = true;
}

void SettingsPage::setBorderScrollingEnabled(bool enabled)
{
    game::UserProfile::getInstance()->setBorderScrollingEnabled(enabled);
    changed = true;
}

void SettingsPage::setVSyncEnabled(bool enabled)
{
    game::UserProfile::getInstance()->setVSyncEnabled(enabled);
    if (cocos2d::Application* application = cocos2d::Application::getInstance()) {
        application->setVerticalSync(enabled);
    }
    // Stored on leaving like every other setting: a change of this row alone must reach the file.
    changed = true;
}

// Inside a game the scene is asked first and may hand its own controller back through `music`. If
// it declines, or there is no scene, the shared background controller is used.
void SettingsPage::applyMusic(bool audible)
{
    std::shared_ptr<glimmerix::BackgroundAudioController> music;
    const bool gameMusic =
        isInGame() && getPageContext().scene && getPageContext().scene->setGameMusicEnabled(audible, music);
    if (!gameMusic) {
        music = glimmerix::BackgroundAudioController::getInstance();
    }
    // The scene may accept the change without supplying a controller, and then nothing is left to
    // do here.
    if (!music) {
        return;
    }
    if (audible) {
        // Refreshed only when nothing plays. This runs for each slider step, so moving from 0.4 to
        // 0.5 must not disturb a running track.
        if (music->getPlaying().empty()) {
            music->refresh();
        }
    } else if (music->fadeTime > 0.0f) {
        music->fadeOut(0.0f, music->fadeTime);
    } else {
        music->stop();
    }
}

// Volume and mute are set separately, so switching the sound off does not lose the level. A volume
// of 0.6 with `enabled` false sets the level to 0.6 and mutes the channel; a volume of 0 mutes it
// even when sound is on.
void SettingsPage::applyChannel(int channel, float volume, bool enabled)
{
    qvutil::AudioEngine* audio = qvutil::AudioEngine::getInstance();
    const float value = storedVolume(volume);
    const bool audible = value > 0.0f && enabled;
    audio->setCategoryVolume(channel, value);
    audio->setCategoryMuted(channel, !audible);
    if (channel == MusicChannel) {
        applyMusic(audible);
    }
}

// Takes effect in the engine first, muted if sound is switched off in the profile, and is then
// stored in the field that belongs to the channel. Channels above 4 have no field here and return
// before `changed` is set; the objects channels go through setObjectsVolume.
void SettingsPage::setChannelVolume(int channel, float volume)
{
    game::UserProfile* profile = game::UserProfile::getInstance();
    applyChannel(channel, volume, profile->isAudioEnabled());
    switch (channel) {
    case 0:
        profile->setVolumeMusic(volume);
        break;
    case 1:
        profile->setVolumeUi(volume);
        break;
    case 2:
        profile->setVolumeVocals(volume);
        break;
    case 3:
        profile->setVolumeEnvironment(volume);
        break;
    case 4:
        profile->setVolumeWeather(volume);
        break;
    default:
        return;
    }
    changed = true;
}

void SettingsPage::setObjectsVolume(float volume)
{
    game::UserProfile* profile = game::UserProfile::getInstance();
    applyChannel(ObjectsChannel, volume, profile->isAudioEnabled());
    applyChannel(SecondObjectsChannel, volume, profile->isAudioEnabled());
    profile->setVolumeObjects(volume);
    changed = true;
}

void SettingsPage::setAudioEnabled(bool enabled)
{
    game::UserProfile* profile = game::UserProfile::getInstance();
    // A repeated value ends here, so the channels and the music are not touched again.
    if (enabled == profile->isAudioEnabled()) {
        return;
    }
    // The levels come from the profile, so switching sound back on restores each one. The new flag
    // is passed along because the profile still holds the old one until the end of this method.
    applyChannel(0, profile->getVolumeMusic(), enabled);
    applyChannel(1, profile->getVolumeUi(), enabled);
    applyChannel(2, profile->getVolumeVocals(), enabled);
    applyChannel(3, profile->getVolumeEnvironment(), enabled);
    applyChannel(4, profile->getVolumeWeather(), enabled);
    applyChannel(ObjectsChannel, profile->getVolumeObjects(), enabled);
    applyChannel(SecondObjectsChannel, profile->getVolumeObjects(), enabled);
    profile->setAudioEnabled(enabled);
    changed = true;
}

LanguageSelectionPopupWidget* SettingsPage::openLanguageSelection()
{
    UiStack* stack = windowStack();
    ActionSettingWidget* row = findActionSetting("language");
    // Both are needed: the stack to show the list and the row's control to place it. The row is
    // missing during a game.
    if (!stack || !row) {
        return nullptr;
    }
    LanguageSelectionPopupWidget* list = LanguageSelectionPopupWidget::create();
    if (!list) {
        return nullptr;
    }
    list->setId("language_selection");
    list->setAnchorWidget(row->getControl());
    stack->push(list);
    return list;
}

DropDownBoxWidget* SettingsPage::openWindowModeSelection()
{
    UiStack* stack = windowStack();
    ActionSettingWidget* row = findActionSetting("window_mode");
    if (!stack || !row) {
        return nullptr;
    }
    DropDownBoxWidget* list = DropDownBoxWidget::create();
    if (!list) {
        return nullptr;
    }
    list->setId("window_mode_selection");
    const std::shared_ptr<SettingsPage*> page = self;
    // Makes one callback per mode. It reads the stored resolution when the entry is chosen, not
    // when the list opens, and does nothing if the page is gone by then.
    auto choose = [page](int mode) {
        return [page, mode]() {
            if (*page) {
                game::UserProfile* profile = game::UserProfile::getInstance();
                (*page)->applyVideoSettings(mode, profile->getResolutionWidth(),
                                            profile->getResolutionHeight());
            }
        };
    };
    list->addTextEntry("window_resizable", "{T_OPTIONS_WINDOW_RESIZABLE}", choose(3));
    list->addTextEntry("fullscreen", "{T_OPTIONS_FULLSCREEN_EXCLUSIVE}", choose(1));
    list->addTextEntry("fullscreen_window", "{T_OPTIONS_BORDERLESS_WINDOW}", choose(2));
    // Preselects the mode now in use. Mode 0 has no entry in this list, so nothing is preselected
    // for it.
    switch (currentWindowMode()) {
    case 1:
        list->setPreselectedEntry("fullscreen");
        break;
    case 2:
        list->setPreselectedEntry("fullscreen_window");
        break;
    case 3:
        list->setPreselectedEntry("window_resizable");
        break;
    default:
        break;
    }
    list->setAnchorWidget(row->getControl());
    stack->push(list);
    return list;
}

ResolutionSelectionPopupWidget* SettingsPage::openResolutionSelection()
{
    const int mode = currentWindowMode();
    UiStack* stack = windowStack();
    ActionSettingWidget* row = findActionSetting("video_resolution");
    // Only modes 0 and 1 take a size of their own; applyVideoModeToView ignores one for modes 2
    // and 3.
    if ((mode != 0 && mode != 1) || !stack || !row) {
        return nullptr;
    }
    ResolutionSelectionPopupWidget* list = ResolutionSelectionPopupWidget::create();
    if (!list) {
        return nullptr;
    }
    list->setId("resolution_selection");
    const std::shared_ptr<SettingsPage*> page = self;
    list->onResolutionSelected = [page](const ResolutionSelectionPopupWidget::ResolutionInfo& info) {
        if (*page) {
            (*page)->applyVideoSettings(currentWindowMode(), info.width, info.height);
        }
    };
    list->setAnchorWidget(row->getControl());
    stack->push(list);
    return list;
}

// Switches the view at once, then either asks or stores. Going from mode 3 to mode 1 asks and
// returns the question, while going from 3 to 0 stores directly and returns null. Null therefore
// means that no question is open, not that nothing changed.
ResolutionConfirmationDialogWidget* SettingsPage::applyVideoSettings(int mode, int width, int height)
{
    game::UserProfile* profile = game::UserProfile::getInstance();
    // Taken before the switch, since the no answer needs them to go back.
    const int oldMode = profile->getWindowMode();
    const int oldWidth = profile->getResolutionWidth();
    const int oldHeight = profile->getResolutionHeight();
    if (mode == oldMode && width == oldWidth && height == oldHeight) {
        return nullptr;
    }
    applyVideoModeToView(mode, width, height);
    // Entering and leaving a full-screen mode both count, as does a new size within one.
    const auto fullScreen = [](int m) { return m == 1 || m == 2; };
    UiStack* stack = windowStack();
    if ((fullScreen(mode) || fullScreen(oldMode)) && stack) {
        ResolutionConfirmationDialogWidget* question = ResolutionConfirmationDialogWidget::create();
        if (question) {
            // The answers hold the values; the page may be gone when one of them runs.
            const std::shared_ptr<SettingsPage*> page = self;
            question->setOnYes([page, mode, width, height]() {
                if (*page) {
                    (*page)->storeVideoSettings(mode, width, height);
                } else {
                    // With the page gone nobody acts on `changed` any more, so this branch saves
                    // the profile itself.
                    game::UserProfile* stored = game::UserProfile::getInstance();
                    stored->setWindowMode(mode);
                    stored->setResolutionWidth(width);
                    stored->setResolutionHeight(height);
                    stored->save();
                }
            });
            // Only the view has to go back, because the profile was not written while the question
            // was open.
            question->setOnNo([page, oldMode, oldWidth, oldHeight]() {
                if (*page) {
                    (*page)->applyVideoModeToView(oldMode, oldWidth, oldHeight);
                } else {
                    // Repeats the mode check of applyVideoModeToView, which cannot be called
                    // without a page. A stored mode of 7 becomes 1, and modes 2 and 3 get -1 for
                    // both sizes.
                    const int m = oldMode >= 0 && oldMode <= 3 ? oldMode : 1;
                    if (modeAccess().setMode) {
                        modeAccess().setMode(m, m <= 1 ? oldWidth : -1, m <= 1 ? oldHeight : -1);
                    } else if (cocos2d::GLFWView* view = desktopView()) {
                        view->setWindowMode(m, m <= 1 ? oldWidth : -1, m <= 1 ? oldHeight : -1);
                    }
                }
            });
            stack->push(question);
            return question;
        }
    }
    // Reached when no full-screen mode is involved, and also when the question could not be shown.
    storeVideoSettings(mode, width, height);
    return nullptr;
}

void SettingsPage::applyVideoModeToView(int mode, int width, int height)
{
    // A damaged profile may hold any mode: the view gets one of its four.
    const int m = mode >= 0 && mode <= 3 ? mode : 1;
    // Width and height are passed on together or not at all: mode 2 with 1920 by 1080 sends -1
    // twice, and so does mode 0 with 1280 by 0.
    const bool sized = m == 0 || m == 1;
    const int w = sized && width > 0 && height > 0 ? width : -1;
    const int h = sized && width > 0 && height > 0 ? height : -1;
    if (modeAccess().setMode) {
        modeAccess().setMode(m, w, h);
    } else if (cocos2d::GLFWView* view = desktopView()) {
        view->setWindowMode(m, w, h);
    }
    // Comes after the switch, because the texts are taken from the view's mode.
    updateVideoSettingTexts();
}

// Touches the profile only and leaves the view alone. `changed` makes the base page write the file
// on leaving.
void SettingsPage::storeVideoSettings(int mode, int width, int height)
{
    game::UserProfile* profile = game::UserProfile::getInstance();
    profile->setWindowMode(mode);
    profile->setResolutionWidth(width);
    profile->setResolutionHeight(height);
    changed = true;
}

} // namespace vhui

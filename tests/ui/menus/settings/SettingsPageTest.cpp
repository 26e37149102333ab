// The settings page of the options window: its rows in and out of a game, the values they show
// (also from a damaged profile), what each row changes in the channels, the music, the view and
// the profile, the previews and their cooldown in real time, and the writing of the profile when
// the page is left.
#include "tests/ui/menus/settings/SettingsTestSupport.h"

#include "engine/core/Director.h"
#include "engine/events/EventDispatcher.h"
#include "framework/audio/BackgroundAudioController.h"
#include "framework/controller/VHControllerManager.h"
#include "platform/audio/AudioCategories.h"
#include "platform/audio/AudioEngine.h"
#include "platform/audio/ProfileAudioSettings.h"
#include "platform/view/ViewEvents.h"
#include "ui/framework/TextWidget.h"
#include "ui/menus/info/LegalInformationPage.h"
#include "ui/toolkit/ActionInfoBarControllerWidget.h"
#include "ui/toolkit/controls/SliderWidget.h"
#include "ui/toolkit/controls/ToggleWidget.h"

#include <gtest/gtest.h>

namespace {

using namespace settingstest;
using vhui::SettingsPage;

std::string valueText(vhui::SettingsBasePage* page, const std::string& id)
{
    auto* text = dynamic_cast<glimmerix::ui::TextWidget*>(page->findById(id + "_value_text"));
    return text ? text->getText() : "<none>";
}

std::string actionText(vhui::SettingsBasePage* page, const std::string& id)
{
    auto* row = page->findActionSetting(id);
    auto* text = row ? dynamic_cast<glimmerix::ui::TextWidget*>(row->getControl()) : nullptr;
    return text ? text->getText() : "<none>";
}

// The id and "toggle" are joined without an underscore, so "enable_audio" finds
// "enable_audiotoggle", unlike the suffixes of valueText and slider. The result is null for an
// unknown id, and the tests use it unchecked, so a renamed row ends in a null access.
vhui::ToggleWidget* toggle(vhui::SettingsBasePage* page, const std::string& id)
{
    return dynamic_cast<vhui::ToggleWidget*>(page->findById(id + "toggle"));
}

// Null when the page has no slider of that id; the tests use the result without a check.
vhui::SliderWidget* slider(vhui::SettingsBasePage* page, const std::string& id)
{
    return dynamic_cast<vhui::SliderWidget*>(page->findById(id + "_slider"));
}

TEST(SettingsTexts, PercentTextsAndWindowModeNames)
{
    // The text is rounded to the nearest whole percent, not cut off: 0.006 gives 1%, and 0.754
    // gives 75%. Values above 1 are not clamped here, so 1.5 reads 150%.
    const std::pair<float, const char*> percents[] = {
        {0.754f, "75%"}, {0.0f, "0%"}, {1.0f, "100%"}, {1.5f, "150%"}, {0.006f, "1%"}};
    for (const auto& [value, text] : percents) {
        EXPECT_EQ(vhui::SettingsBasePage::percentText(value), text) << value;
    }
    // Four modes, 0 to 3, have a name; 9 and -1 stand for a number outside that range on either
    // side, which must not be used to index a table.
    const std::pair<int, const char*> modes[] = {{0, "T_OPTIONS_WINDOW"},
                                                 {1, "T_OPTIONS_FULLSCREEN_EXCLUSIVE"},
                                                 {2, "T_OPTIONS_BORDERLESS_WINDOW"},
                                                 {3, "T_OPTIONS_WINDOW_RESIZABLE"},
                                                 {9, ""},
                                                 {-1, ""}};
    for (const auto& [mode, text] : modes) {
        EXPECT_EQ(SettingsPage::windowModeText(mode), text) << mode;
    }
    // The number is padded to two digits for the vocals (7 becomes 07) but not for the objects (3
    // stays 3), so the names cannot all be built with one format.
    EXPECT_EQ(SettingsPage::previewSound("vocals_volume", 7), "voc_quest_dialogue_merchant_happy_07");
    EXPECT_EQ(SettingsPage::previewSound("vocals_volume", 14), "voc_quest_dialogue_merchant_happy_14");
    EXPECT_EQ(SettingsPage::previewSound("environment_volume", 10), "sfx_amb_forest_bird_autumn_10");
    EXPECT_EQ(SettingsPage::previewSound("objects_volume", 3), "sfx_building_pigfarm_3");
    EXPECT_EQ(SettingsPage::previewSound("music_volume", 1), "");
}

class SettingsPageTest : public OptionsWindowTest {};

TEST_F(SettingsPageTest, TheLanguageRowComesFirstInTheMainMenuAndNotInAGame)
{
    // openSettings casts the page shown to a SettingsPage and gives null for any other page, hence
    // the check before the pointer is used.
    SettingsPage* menu = openSettings();
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(menu->findActionSetting("language"), nullptr);
    EXPECT_EQ(menu->getSettingsTable()->getRows().front().rowWidget.get(),
              menu->findActionSetting("language"));
    EXPECT_EQ(actionText(menu, "language"), "T_LANGUAGE_EN");
    EXPECT_EQ(menu->getSettingsTable()->getRows().size(), 16u);
    // openSettings pushes a new window and does not take the old one away, so the main menu's
    // window is removed before the one in a game is opened.
    stack->removeAll();

    SettingsPage* game = openSettings(true);
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->findActionSetting("language"), nullptr);
    EXPECT_EQ(game->getSettingsTable()->getRows().size(), 14u) << "no language row and no separator under it";
    // The search is limited to the first row's "setting" cell, so it also proves that the hint
    // bar's switch has moved up to the place of the language row.
    EXPECT_NE(game->getSettingsTable()->getRows().front().cells.at("setting")->findById(
                  "enable_action_info_bartoggle"),
              nullptr);
}

TEST_F(SettingsPageTest, TheInputModeRowsTakeTheFocusOnlyInTheirMode)
{
    vhui::VHControllerManager* manager = vhui::VHControllerManager::getInstance();
    // Set before the page is built, so the first half of the test starts from the desktop mode
    // whatever an earlier test left in the shared manager.
    manager->setControlMode(vhui::VHControllerManager::ModeDesktop);
    SettingsPage* page = openSettings();
    ASSERT_NE(page, nullptr);
    glimmerix::ui::TableLayoutWidget* table = page->getSettingsTable();
    glimmerix::ui::Widget* language = page->findActionSetting("language");
    // With mouse and keyboard the hint bar's switch is greyed and skipped.
    glimmerix::ui::Widget* next = table->getFocusCandidateFrom(language, glimmerix::ui::FocusDown);
    ASSERT_NE(next, nullptr);
    // A row is recognised by the toggle inside it. Reaching the border scrolling switch from the
    // language row means that the hint bar's switch between them was passed over.
    EXPECT_NE(next->findById("enable_border_scrollingtoggle"), nullptr) << next->getDebugName();
    // The mode changes while the same page stays open, so the rows have to follow the manager's
    // current mode and not the one they were built in.
    manager->setControlMode(vhui::VHControllerManager::ModeController);
    next = table->getFocusCandidateFrom(language, glimmerix::ui::FocusDown);
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next->findById("enable_action_info_bartoggle"), nullptr) << next->getDebugName();
    manager->setControlMode(vhui::VHControllerManager::ModeNone);
}

TEST_F(SettingsPageTest, ADamagedProfileShowsClampedOrDefaultValues)
{
    // The values go in as raw properties instead of through the profile's setters, as they could
    // stand in a file. 1.7 must end as 100% and -3 as 0%, while "loud" and "nan" give no usable
    // number and must end at the default of 100%.
    auto& properties = game::UserProfile::getInstance()->getProperties();
    properties.set("volumeMusic", std::string("1.7"));
    properties.set("volumeUi", std::string("-3"));
    properties.set("volumeVocals", std::string("loud"));
    properties.set("volumeWeather", std::string("nan"));
    properties.set("windowMode", 9);
    properties.set("resolutionWidth", -5);
    properties.set("resolutionHeight", 0);
    // The channels as the game's start sets them from the profile.
    qvutil::AudioEngine* audio = qvutil::AudioEngine::getInstance();
    audio->setCategoryVolume(0, game::UserProfile::getInstance()->getVolumeMusic());
    audio->setCategoryVolume(1, game::UserProfile::getInstance()->getVolumeUi());
    audio->setCategoryVolume(2, game::UserProfile::getInstance()->getVolumeVocals());
    audio->setCategoryVolume(4, game::UserProfile::getInstance()->getVolumeWeather());
    // The page asks for the current mode through the access set in SetUp, which returns this
    // field; the profile's windowMode alone would leave the view in mode 3.
    viewMode = 9;

    SettingsPage* page = openSettings();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(valueText(page, "music_volume"), "100%");
    EXPECT_EQ(valueText(page, "ui_volume"), "0%");
    EXPECT_EQ(valueText(page, "vocals_volume"), "100%");
    EXPECT_EQ(valueText(page, "weather_volume"), "100%");
    EXPECT_FLOAT_EQ(slider(page, "music_volume")->getProgress(), 1.0f);
    EXPECT_EQ(actionText(page, "window_mode"), "") << "no name for a mode the view does not have";
    EXPECT_EQ(page->openResolutionSelection(), nullptr) << "the sizes open in modes 0 and 1 only";

    // A mode the view does not have is put right when applied; a size of -5 x 0 lets it choose.
    page->applyVideoModeToView(9, -5, 0);
    // Mode 9 reaches the view as 1, and the width of -5 and the height of 0 both arrive as -1, the
    // value that leaves the size to the view.
    EXPECT_EQ(switches.back(), (Switch{1, -1, -1}));
    vhui::DropDownBoxWidget* modes = page->openWindowModeSelection();
    ASSERT_NE(modes, nullptr);
    // The recording switch has just put viewMode to 1, so the list opens from a valid mode. It
    // offers three entries although four modes have names.
    EXPECT_EQ(modes->getEntries().size(), 3u);
}

TEST_F(SettingsPageTest, SoundOffMutesEveryChannelAndKeepsTheVolumesOnRestoresThem)
{
    qvutil::AudioEngine* audio = qvutil::AudioEngine::getInstance();
    // The audio engine is shared by all tests, so each channel gets a known volume and is unmuted
    // before the page is built.
    for (int channel = 0; channel < SettingsPage::ChannelCount; ++channel) {
        audio->setCategoryVolume(channel, 0.5f);
        audio->setCategoryMuted(channel, false);
    }
    game::UserProfile* profile = game::UserProfile::getInstance();
    profile->setVolumeMusic(0.5f);
    profile->setVolumeUi(0.5f);
    profile->setVolumeVocals(0.5f);
    profile->setVolumeEnvironment(0.5f);
    profile->setVolumeWeather(0.5f);
    // Differs on purpose from the 0.5 in the channels: when channels 5 and 6 read 0.25 after the
    // sound is switched on again, the value can only have come from the profile.
    profile->setVolumeObjects(0.25f);
    SettingsPage* page = openSettings();
    ASSERT_NE(page, nullptr);

    toggle(page, "enable_audio")->setValue(false);
    EXPECT_FALSE(profile->isAudioEnabled());
    for (int channel = 0; channel < SettingsPage::ChannelCount; ++channel) {
        EXPECT_TRUE(audio->isCategoryMuted(channel)) << channel;
    }
    // Switching the sound off does more than mute the channels: the background audio controller
    // must have nothing left playing either.
    EXPECT_TRUE(glimmerix::BackgroundAudioController::getInstance()->getPlaying().empty());
    // The mute is kept apart from the volume. If switching off stored 0 here, there would be
    // nothing to restore when the sound comes back.
    EXPECT_FLOAT_EQ(profile->getVolumeMusic(), 0.5f);

    toggle(page, "enable_audio")->setValue(true);
    for (int channel = 0; channel < SettingsPage::ChannelCount; ++channel) {
        EXPECT_FALSE(audio->isCategoryMuted(channel)) << channel;
    }
    EXPECT_FLOAT_EQ(audio->getCategoryVolume(5), 0.25f);
    EXPECT_FLOAT_EQ(audio->getCategoryVolume(6), 0.25f);

    // The music slider at 0 mutes its channel; the objects slider moves both object channels.
    page->setChannelVolume(0, 0.0f);
    EXPECT_TRUE(audio->isCategoryMuted(0));
    EXPECT_FLOAT_EQ(profile->getVolumeMusic(), 0.0f);
    // The slider was built while the channel stood at 0.5 and has not followed the 0.25 from the
    // profile, so one step of 0.01 leads to 0.51 and not to 0.26.
    slider(page, "objects_volume")->increase(1);
    EXPECT_NEAR(audio->getCategoryVolume(5), 0.51f, 1e-4f);
    EXPECT_NEAR(audio->getCategoryVolume(6), 0.51f, 1e-4f);
    EXPECT_NEAR(profile->getVolumeObjects(), 0.51f, 1e-4f);
    EXPECT_EQ(valueText(page, "objects_volume"), "51%");
}

TEST_F(SettingsPageTest, ASliderDraggedPlaysItsPreviewAtMostOncePerCooldownInRealTime)
{
    game::UserProfile::getInstance()->setVolumeUi(0.5f);
    qvutil::AudioEngine::getInstance()->setCategoryVolume(1, 0.5f);
    qvutil::AudioEngine::getInstance()->setCategoryVolume(4, 0.5f);
    SettingsPage* page = openSettings();
    ASSERT_NE(page, nullptr);
    // A game at a quarter speed under the menu: the cooldown counts real seconds all the same.
    director->getScheduler()->setTimeScale(0.25f);
    // Moves the slider down on even frames and up on odd ones, so the value changes in every frame
    // but stays next to its start and never runs into an end. Adding 0.5 before the cast rounds
    // the frame count: 2.0 s are 120 frames, even if the product falls slightly below.
    const auto drag = [&](const std::string& id, float seconds) {
        vhui::SliderWidget* s = slider(page, id);
        for (int frame = 0; frame < int(seconds * 60.0f + 0.5f); ++frame) {
            frame % 2 ? s->increase(1) : s->decrease(1);
            // One frame of real time; the scheduler hands out a quarter of it.
            step(1.0f / 60.0f);
        }
    };
    drag("ui_volume", 2.0f);
    ASSERT_FALSE(previews.empty());
    // A range and not an exact count, because the click is one of several sounds. 120 changes of
    // the value may give at most three previews, but the cooldown must also run out at least once
    // within the two seconds.
    EXPECT_LE(previews.size(), 3u);
    EXPECT_GE(previews.size(), 2u);
    for (const auto& [channel, sound] : previews) {
        EXPECT_EQ(channel, 1);
        EXPECT_TRUE(sound == "sfx_ui_button_click" || sound == "sfx_ui_button_press" ||
                    sound == "sfx_ui_switch_tabs_1")
            << sound;
    }
    previews.clear();
    drag("weather_volume", 2.5f);
    // The third preview would be due at 2.6 s, just after the drag ends. Counted in the
    // scheduler's time, the 2.5 s would be only 0.625 s and the second preview would be missing.
    EXPECT_EQ(previews.size(), 2u) << "the rain every 1.3 s: at once and at 1.3 s";
    director->getScheduler()->setTimeScale(1.0f);
}

TEST_F(SettingsPageTest, LeavingThePageWritesTheProfileOnceAfterAChangeAlsoForVSyncAlone)
{
    SettingsPage* page = openSettings();
    ASSERT_NE(page, nullptr);
    // Kept as a value of its own, because reloadProfile destroys the profile instance that hands
    // it out.
    const qvutil::FilePath file = game::UserProfile::getInstance()->getProfileFile();
    // The switch must start off; setting it to true would otherwise change nothing, and the page
    // would have nothing to write.
    ASSERT_FALSE(game::UserProfile::getInstance()->isVSyncEnabled());
    toggle(page, "enable_vsync")->setValue(true);
    EXPECT_TRUE(page->hasChanges());
    // Another tab leaves the page.
    window->openTabPath({LegalInformationTabId});
    EXPECT_FALSE(page->hasChanges());
    // reloadProfile drops the instance in memory and reads the file anew, so the value seen here
    // has really been written. A profile pointer fetched before this call must not be used after
    // it.
    EXPECT_TRUE(reloadProfile()->isVSyncEnabled()) << "a VSync change alone reaches the file";

    // Left again without a change: nothing is written.
    file.remove();
    window->openTabPath({SettingsTabId});
    window->openTabPath({LegalInformationTabId});
    EXPECT_FALSE(file.exists());
}

TEST_F(SettingsPageTest, ThePageBuiltFromTheWrittenProfileShowsTheSameValuesWithTheChannelsMuted)
{
    SettingsPage* page = openSettings();
    ASSERT_NE(page, nullptr);
    toggle(page, "enable_audio")->setValue(false);
    for (int i = 0; i < 5; ++i) {
        // Five steps of 0.01 from the default of 100% lead to 95%. The sound is already off here,
        // so the slider must store its value while its channel is muted.
        slider(page, "music_volume")->decrease(1);
    }
    stack->removeAll();
    // Gives the closing window time to finish, so that the page has been left and the profile
    // written before reloadProfile reads the file.
    run(1.0f);

    // A new start: the channels from the file, then a new page.
    qvutil::applyAudioVolumes(qvutil::audioVolumeSettingsFromProfile(*reloadProfile()));
    SettingsPage* again = openSettings();
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(toggle(again, "enable_audio")->getValue());
    // The row shows the stored volume, not what can be heard: the channel is muted, yet the text
    // must read 95% and not 0%.
    EXPECT_EQ(valueText(again, "music_volume"), "95%");
    EXPECT_NEAR(slider(again, "music_volume")->getProgress(), 0.95f, 1e-4f);
    for (int channel = 0; channel < SettingsPage::ChannelCount; ++channel) {
        EXPECT_TRUE(qvutil::AudioEngine::getInstance()->isCategoryMuted(channel)) << channel;
    }
}

TEST_F(SettingsPageTest, TheHintBarSwitchCollapsesAndShowsTheMenusBar)
{
    // A bare overlay that holds nothing but the hint bar. The bar is null until build has run, and
    // the test uses it right after setOverlayState, so the overlay has to be built by then.
    class HintOverlay : public glimmerix::ui::UiState {
    public:
        void build() override
        {
            UiState::build();
            bar = vhui::makeWidget<vhui::ActionInfoBarControllerWidget>();
            attachChild(bar, this);
        }
        vhui::ActionInfoBarControllerWidget* bar = nullptr;
    };
    auto* overlay = vhui::makeWidget<HintOverlay>();
    stack->setOverlayState(overlay);
    // The bar has no hints to show in this test. With a gamepad active and empty bars allowed, the
    // profile's switch is what decides whether it is seen.
    overlay->bar->setGamepadActive(true);
    overlay->bar->setShowWhenEmpty(true);
    overlay->bar->showIfEnabled();
    SettingsPage* page = openSettings();
    ASSERT_NE(page, nullptr);
    toggle(page, "enable_action_info_bar")->setValue(false);
    EXPECT_FALSE(game::UserProfile::getInstance()->isActionBarEnabled());
    EXPECT_EQ(overlay->bar->getVisibility(), glimmerix::ui::Collapsed);
    toggle(page, "enable_action_info_bar")->setValue(true);
    // Rules out only the collapsed state, so the test does not depend on which visible state the
    // bar is in at this moment.
    EXPECT_NE(overlay->bar->getVisibility(), glimmerix::ui::Collapsed);
}

TEST_F(SettingsPageTest, AFullScreenChangeIsKeptOnlyOnYesAndTheCountdownRevertsIt)
{
    auto* profile = game::UserProfile::getInstance();
    // Profile and view start in the same mode, so the old mode that a revert has to bring back is
    // known to be 3.
    profile->setWindowMode(3);
    viewMode = 3;
    SettingsPage* page = openSettings();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(actionText(page, "window_mode"), "{T_OPTIONS_WINDOW_RESIZABLE}");

    // The stored mode and size again: nothing happens.
    EXPECT_EQ(page->applyVideoSettings(3, -1, -1), nullptr);
    EXPECT_TRUE(switches.empty());

    vhui::DropDownBoxWidget* modes = page->openWindowModeSelection();
    ASSERT_NE(modes, nullptr);
    ASSERT_EQ(modes->getEntries()[1].id, "fullscreen");
    // Sends the command a player's choice would send. The new mode is applied at once, before any
    // answer, and the question then asks whether to keep it.
    modes->getEntries()[1].row.rowWidget->processCommand(glimmerix::ui::Command::Action,
                                                         glimmerix::ui::Event::shared());
    ASSERT_EQ(switches.size(), 1u);
    EXPECT_EQ(switches.back(), (Switch{1, -1, -1}));
    auto* question = top<vhui::ResolutionConfirmationDialogWidget>();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(actionText(page, "window_mode"), "{T_OPTIONS_FULLSCREEN_EXCLUSIVE}");

    // The menus stand over a slowed game: the count runs in real time (frames of 1/60 s, of
    // which the scheduler hands out half).
    director->getScheduler()->setTimeScale(0.5f);
    // Waits until the dialog starts to count, but for 120 frames at most, so a dialog that never
    // starts fails at the check below instead of hanging the test.
    for (int frame = 0; frame < 120 && !question->isCounting(); ++frame) {
        run(1.0f / 60.0f);
    }
    ASSERT_TRUE(question->isCounting());
    EXPECT_EQ(question->getTextUpdates(), 1) << "15 from its build until the first frame";
    // 15 s less 13.9 s leave 1.1 s. If the count followed the slowed scheduler, only about 7 s
    // would have passed by now.
    run(13.9f);
    EXPECT_FALSE(question->isAnswered());
    EXPECT_NEAR(question->getSecondsLeft(), 1.1f, 0.05f);
    // This leaves about 0.9 s. The question is answered as soon as the shown whole number reaches
    // 0, so it ends when less than one second is left and not after the full 15.
    run(0.2f);
    director->getScheduler()->setTimeScale(1.0f);
    EXPECT_TRUE(question->isAnswered());
    EXPECT_EQ(question->getTextUpdates(), 16)
        << "15 at build, then once a second from 14 to 0, not once a frame";
    EXPECT_EQ(switches.back(), (Switch{3, -1, -1})) << "the countdown takes the old mode back";
    EXPECT_EQ(viewMode, 3);
    EXPECT_EQ(profile->getWindowMode(), 3);

    // Yes keeps it.
    vhui::ResolutionConfirmationDialogWidget* again = page->applyVideoSettings(1, 1280, 720);
    ASSERT_NE(again, nullptr);
    // Only this answer writes the mode and the size to the profile. The view already has them, so
    // the last recorded switch is still the one made before the question.
    again->answerYes();
    EXPECT_EQ(profile->getWindowMode(), 1);
    EXPECT_EQ(profile->getResolutionWidth(), 1280);
    EXPECT_EQ(switches.back(), (Switch{1, 1280, 720}));
}

TEST_F(SettingsPageTest, AQuestionClosedAnyOtherWayRevertsOnceEvenWhenThePageIsGone)
{
    auto* profile = game::UserProfile::getInstance();
    profile->setWindowMode(3);
    viewMode = 3;
    SettingsPage* page = openSettings();
    ASSERT_NE(page, nullptr);
    // The result is only checked for null and not kept, since the question is about to go together
    // with the window.
    ASSERT_NE(page->applyVideoSettings(2, -1, -1), nullptr);
    ASSERT_EQ(switches.size(), 1u);
    // The window and the question over it go at once (the game left the menu).
    stack->removeAll();
    run(0.2f);
    // One switch for the change and one for taking it back; a third would mean that the closing
    // question reverted twice.
    ASSERT_EQ(switches.size(), 2u);
    EXPECT_EQ(switches.back(), (Switch{3, -1, -1}));
    EXPECT_EQ(profile->getWindowMode(), 3);

    // The window under the question goes first, and its page with it; the question, closed by
    // back, still takes the change back, once, without the page.
    SettingsPage* second = openSettings();
    // Holds the dialog beyond its time on the stack, so that it can still be sent commands after
    // the window, and later the dialog itself, has been removed.
    glimmerix::ui::RefPtr<vhui::ResolutionConfirmationDialogWidget> question(
        second->applyVideoSettings(1, 800, 600));
    ASSERT_TRUE(question);
    const std::size_t applied = switches.size();
    EXPECT_EQ(switches.back(), (Switch{1, 800, 600}));
    stack->remove(window);
    window = nullptr;
    run(0.5f);
    // Frees what the autorelease pool still holds, so that the page is really destroyed before the
    // question is answered; the revert must not reach back into it.
    drainPool();
    question->processCommand(glimmerix::ui::Command::Back, glimmerix::ui::Event::shared());
    run(0.5f);
    // A second answer after the back command must be ignored: the count below allows one switch
    // more than before, not two.
    question->answerNo();
    EXPECT_EQ(switches.size(), applied + 1);
    EXPECT_EQ(switches.back(), (Switch{3, -1, -1}));
    EXPECT_EQ(profile->getWindowMode(), 3);
}

TEST_F(SettingsPageTest, InAWindowANewSizeIsAppliedAndStoredWithoutAQuestion)
{
    auto* profile = game::UserProfile::getInstance();
    profile->setWindowMode(0);
    viewMode = 0;
    // Replaces the display's own list, so the result does not depend on the machine. The provider
    // is static and is cleared again in TearDown.
    vhui::ResolutionSelectionPopupWidget::setVideoModeProvider([]() {
        return vhui::ResolutionSelectionPopupWidget::VideoModes{{1280, 720}, {1920, 1080}};
    });
    SettingsPage* page = openSettings();
    ASSERT_NE(page, nullptr);
    vhui::ResolutionSelectionPopupWidget* sizes = page->openResolutionSelection();
    ASSERT_NE(sizes, nullptr);
    EXPECT_EQ(sizes->getPreselectedId(), "1280x720") << "without a stored size the smallest";
    // The entries run from the largest size down, so index 0 is 1920 x 1080 although the smallest
    // one was preselected.
    sizes->getEntries()[0].row.rowWidget->processCommand(glimmerix::ui::Command::Action,
                                                         glimmerix::ui::Event::shared());
    EXPECT_EQ(switches.back(), (Switch{0, 1920, 1080}));
    EXPECT_EQ(top<vhui::ResolutionConfirmationDialogWidget>(), nullptr);
    EXPECT_EQ(profile->getResolutionWidth(), 1920);
    // The profile in memory has the new size already, but the page still counts it as a change,
    // because the file is written only when the page is left.
    EXPECT_TRUE(page->hasChanges());
}

TEST_F(SettingsPageTest, ResizingTheWindowUpdatesTheResolutionText)
{
    SettingsPage* page = openSettings();
    ASSERT_NE(page, nullptr);
    // The event below carries no size, so the director must have the new one first; the page's
    // listener can only read it from there.
    director->updateWinSize(cocos2d::Size(1024, 600));
    director->getEventDispatcher()->dispatchCustomEvent(cocos2d::EVENT_GLVIEW_WINDOW_RESIZED);
    EXPECT_EQ(actionText(page, "video_resolution"), "1024 \u00d7 600");
    stack->removeAll();
    run(0.1f);
    // Without this the autorelease pool could keep the page alive, and the last dispatch would say
    // nothing about a listener that outlives its page.
    drainPool();
    // The page is gone and its listener with it.
    director->getEventDispatcher()->dispatchCustomEvent(cocos2d::EVENT_GLVIEW_WINDOW_RESIZED);
}

TEST_F(SettingsPageTest, ResolutionListsAreFilteredDeduplicatedAndSortedLargestFirst)
{
    using Modes = vhui::ResolutionSelectionPopupWidget::VideoModes;
    // Covers a repeated size, two sizes of equal width ordered by their height, and 640 x 480,
    // which is dropped as too small while 800 x 600 stays. A list may end up empty, either because
    // nothing passes the filter or because nothing came in.
    const std::pair<Modes, Modes> cases[] = {
        {{{1920, 1080}, {1920, 1080}}, {{1920, 1080}}},
        {{{1280, 720}, {1920, 1080}, {1280, 1024}}, {{1920, 1080}, {1280, 1024}, {1280, 720}}},
        {{{640, 480}, {800, 600}}, {{800, 600}}},
        {{{640, 480}}, {}},
        {{}, {}},
    };
    for (const auto& [modes, expected] : cases) {
        EXPECT_EQ(vhui::ResolutionSelectionPopupWidget::collectResolutions(modes), expected);
    }
}

} // namespace

// The language list of the settings page: the names it shows, the language it opens on, and what
// choosing does: nothing for the language in use, a message and no change for a language without
// texts or when the way back to the menu cannot be made.
#include "tests/ui/menus/settings/SettingsTestSupport.h"

#include "framework/l10n/LanguageParser.h"
#include "framework/l10n/Localization.h"
#include "framework/l10n/choice/LanguageList.h"
#include "platform/files/FileRoots.h"
#include "scenes/LoadingSceneMenu.h"
#include "scenes/SceneSwitcher.h"
#include "ui/framework/UiManager.h"
#include "ui/toolkit/controls/SliderChangeRegistry.h"
#include "ui/toolkit/dialogs/QuestionPopupWidget.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using namespace settingstest;
using vhui::LanguageSelectionPopupWidget;

class LanguagePopupTest : public OptionsWindowTest {
protected:
    void SetUp() override
    {
        OptionsWindowTest::SetUp();
        game::scenes::installSceneSwitcher();
        // A resource tree of three language files: English, German and an empty French one.
        const std::filesystem::path folder = std::filesystem::path(resources.path()) / "l10n";
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "en.strings")
            << "\"T_LANGUAGE_DE\" = \"German\";\n\"T_LANGUAGE_EN\" = \"English\";\n";
        std::ofstream(folder / "de.strings")
            << "\"T_LANGUAGE_DE\" = \"Deutsch\";\n\"T_LANGUAGE_EN\" = \"Englisch\";\n";
        std::ofstream(folder / "fr.strings");
        qvutil::setLocationRoot(qvutil::Resources, resources.path());
        qvutil::LanguageParserOSXStrings parser;
        qvutil::Localization::load(parser, game::LanguageFolder, qvutil::Locale("en", ""));
    }
    void TearDown() override
    {
        OptionsWindowTest::TearDown();
        qvutil::Localization::clear();
        qvutil::initPlatformDirectories();
    }
    LanguageSelectionPopupWidget* openList()
    {
        vhui::SettingsPage* page = openSettings();
        return page ? page->openLanguageSelection() : nullptr;
    }
    void choose(LanguageSelectionPopupWidget* list, const std::string& id)
    {
        for (const auto& entry : list->getEntries()) {
            if (entry.id == id) {
                entry.row.rowWidget->processCommand(glimmerix::ui::Command::Action,
                                                    glimmerix::ui::Event::shared());
                return;
            }
        }
        ADD_FAILURE() << "no entry " << id;
    }
    static bool storedLanguage(std::string* value)
    {
        return game::UserProfile::getInstance()->getProperties().contains(game::SelectedLanguageKey) &&
               (*value =
                    game::UserProfile::getInstance()->getProperties().getString(game::SelectedLanguageKey),
                true);
    }

    vhtest::TempDir resources;
};

TEST_F(LanguagePopupTest, DisplayNamesPreferTheCountrysNameThenTheLanguagesThenTheKey)
{
    qvutil::Localization::addText("T_LANGUAGE_ZH_TW", "Traditional Chinese");
    qvutil::Localization::addText("T_LANGUAGE_ZH", "Chinese");
    qvutil::Localization::addText("T_LANGUAGE_PT_BR", "T_LANGUAGE_PT_BR");
    const std::pair<qvutil::Locale, const char*> cases[] = {
        {{"de", ""}, "German"},          {{"zh", "TW"}, "Traditional Chinese"}, {{"zh", "CN"}, "Chinese"},
        {{"pt", "BR"}, "T_LANGUAGE_PT"}, {{"xx", ""}, "T_LANGUAGE_XX"},
    };
    for (const auto& [locale, name] : cases) {
        EXPECT_EQ(LanguageSelectionPopupWidget::getDisplayName(locale), name) << locale.toString();
    }
}

TEST_F(LanguagePopupTest, TheListNamesEveryLanguageAndChoosingTheOneInUseChangesNothing)
{
    game::storeSelectedLocale(qvutil::Locale("en", ""));
    LanguageSelectionPopupWidget* list = openList();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->getEntries().size(), game::getAvailableLocales().size());
    EXPECT_EQ(list->getEntries()[1].id, "en");
    EXPECT_EQ(list->getCurrentLocale(), qvutil::Locale("en", ""));
    cocos2d::Scene* running = director->getRunningScene();
    choose(list, "en");
    EXPECT_EQ(director->getRunningScene(), running);
    EXPECT_EQ(top<vhui::QuestionPopupWidget>(), nullptr);

    // A stored choice with a country falls back on its language; a damaged one on the device's.
    game::writeStoredLanguage("de_AT");
    EXPECT_EQ(list->getCurrentLocale(), qvutil::Locale("de", ""));
    game::writeStoredLanguage("deutsch");
    EXPECT_EQ(list->getCurrentLocale().language, qvutil::Locale::getDeviceLocale().language);
}

TEST_F(LanguagePopupTest, TheMenuTornDownWithTheListOpenOrClosingTakesTheSettingsPageWithIt)
{
    // The main menu goes (as it does for a new language) while the list is open or still fading
    // out; a settings page left behind would go on hearing the volume sliders of the next one.
    game::storeSelectedLocale(qvutil::Locale("en", ""));
    for (const bool chosen : {false, true}) {
        LanguageSelectionPopupWidget* list = openList();
        ASSERT_NE(list, nullptr);
        ASSERT_TRUE(vhui::SliderChangeRegistry::getInstance()->hasListeners("music_volume_slider"));
        if (chosen) {
            choose(list, "en");
        }
        // The menu goes as the tear-down takes it.
        window = nullptr;
        qvutil::processMainThreadQueue();
        cocos2d::Director::destroyInstance();
        drainPool();
        glimmerix::ui::UiManager::getInstance()->setFocusedWidget(nullptr);
        drainPool();
        EXPECT_FALSE(vhui::SliderChangeRegistry::getInstance()->hasListeners("music_volume_slider"))
            << (chosen ? "closing" : "open");
        // A new menu for the next case (and the tear-down).
        director = cocos2d::Director::getInstance();
        director->updateWinSize(cocos2d::Size(1280, 720));
        scene = startScene();
        stack = glimmerix::ui::UiStack::create();
        scene->addChild(stack);
        layoutStack();
    }
}

TEST_F(LanguagePopupTest, ALanguageWithoutTextsIsRefusedWithAMessage)
{
    for (const char* language : {"fr", "es"}) {
        LanguageSelectionPopupWidget* list = openList();
        ASSERT_NE(list, nullptr);
        choose(list, language);
        auto* message = top<vhui::QuestionPopupWidget>();
        ASSERT_NE(message, nullptr) << language;
        EXPECT_EQ(message->getTextKey(), LanguageSelectionPopupWidget::UnavailableText);
        std::string stored;
        EXPECT_FALSE(storedLanguage(&stored)) << stored;
        EXPECT_EQ(qvutil::Localization::getTextRef("T_LANGUAGE_EN"), "English") << "the texts stay";
        stack->removeAll();
        run(0.1f);
    }
}

TEST_F(LanguagePopupTest, WithoutTheMenusLoadingSceneTheOldLanguageStays)
{
    LoadingSceneMenu::failNextCreation();
    LanguageSelectionPopupWidget* list = openList();
    ASSERT_NE(list, nullptr);
    cocos2d::Scene* running = director->getRunningScene();
    choose(list, "de");
    EXPECT_EQ(director->getRunningScene(), running);
    auto* message = top<vhui::QuestionPopupWidget>();
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->getTextKey(), LanguageSelectionPopupWidget::ChangeFailedText);
    EXPECT_EQ(qvutil::Localization::getTextRef("T_LANGUAGE_EN"), "English");
    EXPECT_FALSE(reloadProfile()->getProperties().contains(game::SelectedLanguageKey));
}

} // namespace

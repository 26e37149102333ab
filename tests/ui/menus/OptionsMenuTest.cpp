// The options window's settings page: its three rows, the language list anchored at the language
// button and opening on the language in use, and the hint bar switch and the music slider, which
// store their values in the profile, collapse or show the stack's hint bar and write the profile
// when the page goes.
#include "ui/menus/OptionsMenu.h"
#include "platform/files/FileRoots.h"
#include "platform/profile/UserProfile.h"
#include "tests/support/TempSaveRoot.h"
#include "tests/ui/window/WindowTestSupport.h"
#include "ui/hud/ActionInfoBarControllerWidget.h"
#include "ui/toolkit/ButtonWidgets.h"
#include "ui/toolkit/controls/SliderWidget.h"
#include "ui/toolkit/controls/ToggleWidget.h"
#include "ui/toolkit/dialogs/DropDownBoxWidget.h"

namespace {

using namespace windowtest;

// An overlay state holding a hint bar, as the main menu's does.
class HintOverlay : public glimmerix::ui::UiState {
public:
    void build() override
    {
        UiState::build();
        bar = vhui::makeWidget<vhui::ActionInfoBarControllerWidget>();
        attachChild(bar, this);
    }
    vhui::ActionInfoBarControllerWidget* bar = nullptr;

protected:
    friend class glimmerix::ui::Widget;
    HintOverlay() = default;
};

class OptionsMenuTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // The profile below the test's save root.
        qvutil::initPlatformDirectories();
        game::UserProfile::destroyInstance();
    }
    void TearDown() override
    {
        WindowTest::TearDown();
        game::UserProfile::destroyInstance();
    }
    LanguageSettingsPage* open(std::vector<std::string>* chosen = nullptr)
    {
        window = createMainOptionsMenu([chosen](const qvutil::Locale& locale) {
            if (chosen) {
                chosen->push_back(locale.language);
            }
        });
        stack->push(window);
        layoutStack();
        return dynamic_cast<LanguageSettingsPage*>(window->getCurrentPage());
    }

    void settle()
    {
        for (int i = 0; i < 6; ++i) {
            step(0.1f);
        }
    }

    vhtest::TempSaveRoot saveRoot;
    WindowBaseWidget* window = nullptr;
};

TEST_F(OptionsMenuTest, TheLanguageButtonOpensTheListOnTheLanguageInUse)
{
    std::vector<std::string> chosen;
    LanguageSettingsPage* page = open(&chosen);
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->getLanguageButton(), nullptr);
    ASSERT_NE(page->getActionBarToggle(), nullptr);
    ASSERT_NE(page->getMusicSlider(), nullptr);
    focusLanguageInUse(window);
    EXPECT_GE(page->getLanguageButton()->getVisualState(), glimmerix::ui::StateFocused);

    page->getLanguageButton()->processCommand(glimmerix::ui::Command::Action, glimmerix::ui::Event::shared());
    auto* list = dynamic_cast<vhui::DropDownBoxWidget*>(stack->getStates().back().get());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->getEntries().size(), 5u);
    layoutStack();
    settle();
    glimmerix::ui::Widget* english = list->getEntries()[1].row.rowWidget.get();
    EXPECT_EQ(list->getEntries()[1].id, "language_en");
    EXPECT_GE(english->getVisualState(), glimmerix::ui::StateFocused)
        << "the list opens on the language in use";
    list->getEntries()[2].row.rowWidget->processCommand(glimmerix::ui::Command::Action,
                                                        glimmerix::ui::Event::shared());
    EXPECT_EQ(chosen, std::vector<std::string>{"es"});
}

TEST_F(OptionsMenuTest, TheSwitchAndTheSliderStoreTheirValuesAndThePageWritesTheProfile)
{
    auto* overlay = vhui::makeWidget<HintOverlay>();
    vhui::ActionInfoBarControllerWidget* bar = overlay->bar;
    stack->setOverlayState(overlay);
    bar->setGamepadActive(true);
    bar->setShowWhenEmpty(true);
    bar->showIfEnabled();
    ASSERT_NE(bar->getVisibility(), glimmerix::ui::Collapsed);

    LanguageSettingsPage* page = open();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->getActionBarToggle()->getValue());
    page->getActionBarToggle()->setValue(false);
    EXPECT_FALSE(game::UserProfile::getInstance()->isActionBarEnabled());
    EXPECT_EQ(bar->getVisibility(), glimmerix::ui::Collapsed);
    page->getActionBarToggle()->setValue(true);
    EXPECT_NE(bar->getVisibility(), glimmerix::ui::Collapsed) << "switched on, the bar shows again";

    page->getMusicSlider()->decrease(1);
    EXPECT_NEAR(game::UserProfile::getInstance()->getVolumeMusic(), 0.9f, 1e-4f);
    EXPECT_TRUE(page->hasChanges());

    // Closing the window leaves the page, which writes the profile.
    window->close();
    settle();
    EXPECT_FALSE(page->hasChanges());
    game::UserProfile::destroyInstance();
    EXPECT_NEAR(game::UserProfile::getInstance()->getVolumeMusic(), 0.9f, 1e-4f);
}

} // namespace

// The options window over a UI stack with the player's profile below the test's save root, a
// window-mode switch that records instead of touching a window, and previews that are counted
// instead of played.
#pragma once

#include "engine/core/Scheduler.h"
#include "platform/audio/ProfileAudioSettings.h"
#include "platform/files/FileRoots.h"
#include "platform/profile/UserProfile.h"
#include "tests/support/TempSaveRoot.h"
#include "tests/ui/window/WindowTestSupport.h"
#include "ui/menus/OptionsMenu.h"
#include "ui/menus/settings/SettingsPage.h"
#include "ui/menus/settings/SettingsPopups.h"
#include "ui/menus/window/OptionsTabs.h"
#include "ui/window/PageContentTabbedWidget.h"

#include <string>
#include <utility>
#include <vector>

namespace settingstest {

using namespace windowtest;

class OptionsWindowTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        qvutil::initPlatformDirectories();
        game::UserProfile::destroyInstance();
        // The channels follow the fresh profile, as the game sets them at start: the audio engine
        // outlives the test and keeps the volumes and mutes an earlier test left.
        qvutil::applyAudioVolumes(qvutil::audioVolumeSettingsFromProfile(*game::UserProfile::getInstance()));
        vhui::SettingsPage::setWindowModeAccess({[this]() { return viewMode; },
                                                 [this](int mode, int width, int height) {
                                                     viewMode = mode;
                                                     switches.push_back({mode, width, height});
                                                 }});
        vhui::SettingsPage::setPreviewPlayer(
            [this](int channel, const std::string& sound) { previews.emplace_back(channel, sound); });
    }
    void TearDown() override
    {
        window = nullptr;
        WindowTest::TearDown();
        vhui::SettingsPage::setWindowModeAccess({});
        vhui::SettingsPage::setPreviewPlayer({});
        vhui::ResolutionSelectionPopupWidget::setVideoModeProvider({});
        game::UserProfile::destroyInstance();
    }

    // The main menu's options window at `tab`, or in a game the options window over the map at
    // that sub-tab of its options category (the pages only ask whether a game runs).
    WindowBaseWidget* open(const std::string& tab = SettingsTabId, bool inGame = false)
    {
        if (inGame) {
            PageContext context;
            context.gameInstance = reinterpret_cast<game::GameInstance*>(&gameToken);
            window = createOptionsMenuFor(
                context, {OptionsCategoryId, tab == SettingsTabId ? IngameSettingsTabId : tab});
        } else {
            window = createMainOptionsMenu();
            window->openTabPath({tab});
        }
        stack->push(window);
        layoutStack();
        return window;
    }
    // The page shown, inside the category page in a game.
    PageView* currentPage() const
    {
        PageView* page = window ? window->getCurrentPage() : nullptr;
        if (auto* tabbed = dynamic_cast<PageContentTabbedWidget*>(page)) {
            return tabbed->getCurrentPage();
        }
        return page;
    }
    vhui::SettingsPage* openSettings(bool inGame = false)
    {
        open(SettingsTabId, inGame);
        return dynamic_cast<vhui::SettingsPage*>(currentPage());
    }
    // Frames of `dt` game seconds, laid out as the game lays them out.
    void run(float seconds, float dt = 1.0f / 60.0f)
    {
        for (float t = 0.0f; t < seconds - 1e-4f; t += dt) {
            step(dt);
            layoutStack();
        }
    }
    // The profile as the next start reads it from its file.
    static game::UserProfile* reloadProfile()
    {
        game::UserProfile::destroyInstance();
        return game::UserProfile::getInstance();
    }
    template <typename T> T* top() const { return dynamic_cast<T*>(stack->getStates().back().get()); }

    struct Switch {
        int mode, width, height;
        bool operator==(const Switch& o) const
        {
            return mode == o.mode && width == o.width && height == o.height;
        }
    };

    vhtest::TempSaveRoot saveRoot;
    WindowBaseWidget* window = nullptr;
    int viewMode = 3;
    std::vector<Switch> switches;
    std::vector<std::pair<int, std::string>> previews;
    int gameToken = 0;
};

} // namespace settingstest

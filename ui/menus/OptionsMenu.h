// The options window ("options_menu"). Today it holds "cat_settings", whose page lists the
// selectable languages as buttons in a selector (choosing one hands its locale to the caller), the
// encyclopedia "cat_helppage" with its ten topics and the legal information
// "options_legal_information"; over a running map a further tab, "leave_game", saves and leaves
// or leaves without saving. The main menu's Options button and the game's options key open the
// same window.
#pragma once

#include "framework/l10n/Locale.h"
#include "ui/window/PageContentWidget.h"
#include "ui/window/WindowBaseWidget.h"

#include <functional>

namespace vhui {
class SubmenuSelectorWidget;
}

namespace vhui::window {

constexpr const char* OptionsMenuId = "options_menu";
constexpr const char* SettingsTabId = "cat_settings";
constexpr const char* SettingsTabTitle = "T_MENU_OPTIONS_SETTINGS";
// The tab shows its title only.
constexpr const char* SettingsTabIcon = "";

using LanguageHandler = std::function<void(const qvutil::Locale&)>;

// The settings page: one button per language ("language_" + its code), text "T_LANGUAGE_" + the
// code in upper case.
class LanguageSettingsPage : public PageContentWidget {
public:
    void build() override;

    void setOnLanguageChosen(LanguageHandler handler) { onChosen = std::move(handler); }
    SubmenuSelectorWidget* getSelector() const { return selector; }
    const std::vector<glimmerix::ui::Widget*>& getButtons() const { return buttons; }
    // Moves the focus to the button of `language` and scrolls it into view; the opener calls it
    // once the window is on the stack, so that the list opens on the language in use.
    void focusLanguage(const std::string& language);

protected:
    friend class glimmerix::ui::Widget;
    LanguageSettingsPage() = default;

private:
    LanguageHandler onChosen;
    SubmenuSelectorWidget* selector = nullptr;
    std::vector<glimmerix::ui::Widget*> buttons;
};

// Moves the focus of a pushed options window to the language in use, when its language page shows.
void focusLanguageInUse(WindowBaseWidget* window);

// The window, opened at `path` when it names a tab; closes with "menu.options" too.
WindowBaseWidget* createOptionsMenu(const PageContext& context, const PageReference& path,
                                    LanguageHandler onLanguageChosen);

} // namespace vhui::window

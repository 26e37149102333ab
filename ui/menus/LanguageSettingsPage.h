// The settings page of the options windows until the full settings exist: three settings in a
// selector: the language (outside a game: a button showing the language in use, which opens the
// list of languages at itself; choosing one hands its locale to the caller), the controller hint
// bar switch ("enableActionBar") and the music volume ("volumeMusic").
#pragma once

#include "framework/l10n/Locale.h"
#include "ui/window/PageContentWidget.h"
#include "ui/window/WindowBaseWidget.h"

#include <functional>

namespace glimmerix::ui {
class LinearLayoutWidget;
}

namespace vhui {
class DropDownBoxWidget;
class SliderWidget;
class SubmenuSelectorWidget;
class ToggleWidget;
class UiButtonWidget;
} // namespace vhui

namespace vhui::window {

using LanguageHandler = std::function<void(const qvutil::Locale&)>;

// The settings page. The language button ("language") shows "T_LANGUAGE_" + the code of the
// language in use in upper case; its list holds one entry per language ("language_" + its code)
// and opens on the language in use. The switch and the slider store their profile value at once;
// the profile is written when the page is left after a change.
class LanguageSettingsPage : public PageContentWidget {
public:
    static constexpr const char* LanguageRowId = "language";
    static constexpr const char* ActionBarRowId = "enable_action_info_bar";
    static constexpr const char* MusicRowId = "music_volume";

    void build() override;
    // Writes the profile after a change.
    void onPageHidden() override;

    void setOnLanguageChosen(LanguageHandler handler) { onChosen = std::move(handler); }
    SubmenuSelectorWidget* getSelector() const { return selector; }
    // Null in a game, where the language is not changed.
    UiButtonWidget* getLanguageButton() const { return languageButton; }
    ToggleWidget* getActionBarToggle() const { return actionBarToggle; }
    SliderWidget* getMusicSlider() const { return musicSlider; }
    // Moves the focus to the first setting; the opener calls it once the window is on the stack.
    void focusFirstSetting();
    // Pushes the language list, anchored at the language button, on the window's stack; null
    // without a stack.
    DropDownBoxWidget* openLanguageSelection();
    // The switch's handler: stores the value and shows or collapses the hint bar of the window's
    // stack (its overlay's, else its base state's).
    void setActionBarEnabled(bool enabled);
    // The slider's handler: the music channel's volume, the music itself and the stored value.
    void setMusicVolume(float volume);
    bool hasChanges() const { return changed; }

protected:
    friend class glimmerix::ui::Widget;
    LanguageSettingsPage() = default;

private:
    void addLanguageRow(glimmerix::ui::LinearLayoutWidget* column);
    void addActionBarRow(glimmerix::ui::LinearLayoutWidget* column);
    void addMusicRow(glimmerix::ui::LinearLayoutWidget* column);

    LanguageHandler onChosen;
    SubmenuSelectorWidget* selector = nullptr;
    UiButtonWidget* languageButton = nullptr;
    ToggleWidget* actionBarToggle = nullptr;
    SliderWidget* musicSlider = nullptr;
    bool changed = false;
};

// Moves the focus of a pushed options window to its first setting (the language outside a game),
// when its settings page shows.
void focusLanguageInUse(WindowBaseWidget* window);

} // namespace vhui::window

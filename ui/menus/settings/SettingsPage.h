// The general settings page of both options windows: the language (outside a game only), the
// controller hint bar, border scrolling, window mode, resolution, vertical sync, sound on or off
// and the six volumes. Every row applies its change at once and stores it in the profile; the base
// page writes the profile when the page is left after a change. A window-mode or resolution change
// that involves a full-screen mode is shown at once and kept only when the keep-changes question
// is answered yes; otherwise the stored mode comes back.
#pragma once

#include "ui/menus/settings/SettingsBasePage.h"

#include <functional>
#include <memory>
#include <string>

namespace cocos2d {
class EventListenerCustom;
}

namespace glimmerix::ui {
class UiStack;
}

namespace vhui {

class DropDownBoxWidget;
class LanguageSelectionPopupWidget;
class ResolutionConfirmationDialogWidget;
class ResolutionSelectionPopupWidget;

class SettingsPage : public SettingsBasePage {
public:
    static constexpr int ChannelCount = 7;

    // How the page reads and switches the window's mode: the director's desktop view unless set
    // (tests, which have no window).
    struct WindowModeAccess {
        std::function<int()> getMode;
        std::function<void(int mode, int width, int height)> setMode;
    };
    static void setWindowModeAccess(WindowModeAccess access);
    static int currentWindowMode();
    // Where previews go: the game's audio controller on the slider's channel unless set (tests).
    using PreviewPlayer = std::function<void(int channel, const std::string& sound)>;
    static void setPreviewPlayer(PreviewPlayer player);

    void build() override;

    bool isInGame() const;
    void setActionBarEnabled(bool enabled);
    void setAudioEnabled(bool enabled);
    void setChannelVolume(int channel, float volume);
    void setObjectsVolume(float volume);
    void setVSyncEnabled(bool enabled);
    void setBorderScrollingEnabled(bool enabled);
    LanguageSelectionPopupWidget* openLanguageSelection();
    DropDownBoxWidget* openWindowModeSelection();
    ResolutionSelectionPopupWidget* openResolutionSelection();

    // The one entry for window-mode and resolution changes; returns the keep-changes question when
    // one was asked.
    ResolutionConfirmationDialogWidget* applyVideoSettings(int mode, int width, int height);
    void applyVideoModeToView(int mode, int width, int height);
    void storeVideoSettings(int mode, int width, int height);
    void updateVideoSettingTexts();

    // The name of a window mode ("" for none of the four).
    static std::string windowModeText(int mode);
    // The window's size in pixels: "1920 × 1080".
    static std::string frameSizeText();
    // The preview sound of a volume slider for a drawn number (1 to the slider's bound), and the
    // slider's cooldown.
    static std::string previewSound(const std::string& sliderId, int number);
    static float previewCooldown(const std::string& sliderId);

protected:
    friend class glimmerix::ui::Widget;
    SettingsPage() = default;
    ~SettingsPage() override;

private:
    // Stores the setting, applies it to one channel (and the music for channel 0).
    void applyChannel(int channel, float volume, bool enabled);
    void applyMusic(bool audible);
    std::function<float()> makePreview(const std::string& sliderId);
    glimmerix::ui::UiStack* windowStack() const;

    cocos2d::EventListenerCustom* windowResizedListener = nullptr;
    // Handed to popups that outlive the page: null once the page is gone.
    std::shared_ptr<SettingsPage*> self;
};

} // namespace vhui

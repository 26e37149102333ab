// The three popups of the settings page:
// - LanguageSelectionPopupWidget: the available languages; choosing another one stores it, loads
//   its texts and returns to the main menu through the menu loading scene. A language whose text
//   file is missing or empty is refused with a message, and so is a change whose loading scene
//   cannot be made (the old language then stays, in the texts and in the profile).
// - ResolutionSelectionPopupWidget: the primary monitor's screen sizes (800 wide or more, each once,
//   largest first); choosing one hands it to the callback.
// - ResolutionConfirmationDialogWidget: the keep-changes question after a change that involves a
//   full-screen mode. It counts down 15 seconds of real time and answers no when less than one is
//   left. However it goes (a button, the countdown, back, its stack emptied under it, or destroyed
//   unanswered) exactly one of its two handlers runs.
#pragma once

#include "framework/l10n/Locale.h"
#include "ui/framework/RefPtr.h"
#include "ui/framework/UiStack.h"
#include "ui/toolkit/dialogs/DropDownBoxWidget.h"
#include "ui/toolkit/dialogs/QuestionPopupWidget.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace vhui {

class LanguageSelectionPopupWidget : public DropDownBoxWidget {
public:
    static constexpr const char* UnavailableText = "T_OPTIONS_LANGUAGE_UNAVAILABLE";
    static constexpr const char* ChangeFailedText = "T_OPTIONS_LANGUAGE_CHANGE_FAILED";

    static LanguageSelectionPopupWidget* create() { return Widget::create<LanguageSelectionPopupWidget>(); }

    void build() override;
    void onHide() override;
    void onHidden() override;

    // The stored choice matched against the list (language and country, then the language alone);
    // without a usable stored choice, the device's locale.
    qvutil::Locale getCurrentLocale() const;
    // "T_LANGUAGE_" + the locale text in upper case when the table has it, else the same for the
    // language alone (its key when the table lacks that too).
    static std::string getDisplayName(const qvutil::Locale& locale);
    void selectLanguage(const qvutil::Locale& locale);

    const std::vector<qvutil::Locale>& getLanguages() const { return languages; }
    // Whether the language's own text file (not the fall-back's) holds texts.
    static bool hasTexts(const qvutil::Locale& locale);

protected:
    friend class glimmerix::ui::Widget;
    LanguageSelectionPopupWidget() = default;
    ~LanguageSelectionPopupWidget() override;

private:
    void showMessage(glimmerix::ui::UiStack* target, const std::string& textKey);

    std::vector<qvutil::Locale> languages;
    // The stack the list leaves when it closes, held from then until the chosen entry has run, so
    // that its messages go there. Never held while the list is on it: the stack holds the list,
    // and the two would keep each other (and the settings page under them) alive.
    glimmerix::ui::RefPtr<glimmerix::ui::UiStack> closedOn;
};

class ResolutionSelectionPopupWidget : public DropDownBoxWidget {
public:
    struct ResolutionInfo {
        int width = 0;
        int height = 0;
    };
    using VideoModes = std::vector<std::pair<int, int>>;
    using VideoModeProvider = std::function<VideoModes()>;
    static constexpr int MinimumWidth = 800;

    static ResolutionSelectionPopupWidget* create()
    {
        return Widget::create<ResolutionSelectionPopupWidget>();
    }

    void build() override;
    void collectResolutions();

    // The list from the monitor's modes, in GLFW's order.
    static VideoModes collectResolutions(const VideoModes& modes);
    // Where the modes come from: the primary monitor's through GLFW unless set (tests).
    static void setVideoModeProvider(VideoModeProvider provider);
    static VideoModes getVideoModes();

    const VideoModes& getResolutions() const { return resolutions; }
    // The entry preselected by build ("" for an empty list).
    const std::string& getPreselectedId() const { return preselected; }

    std::function<void(const ResolutionInfo&)> onResolutionSelected;

protected:
    friend class glimmerix::ui::Widget;
    ResolutionSelectionPopupWidget() = default;
    ~ResolutionSelectionPopupWidget() override;

private:
    VideoModes resolutions;
    std::string preselected;
};

class ResolutionConfirmationDialogWidget : public QuestionPopupWidget {
public:
    static constexpr const char* TextKey = "T_OPTIONS_QUESTION_KEEP_CHANGES";
    static constexpr float CountdownSeconds = 15.0f;

    static ResolutionConfirmationDialogWidget* create()
    {
        return Widget::create<ResolutionConfirmationDialogWidget>();
    }

    void build() override;
    void update(float dt) override;
    void onShown() override;
    void onHide() override;
    void onAccept() override;
    void onDecline() override;

    void updateText();
    void setOnYes(std::function<void()> handler) { yesHandler = std::move(handler); }
    void setOnNo(std::function<void()> handler) { noHandler = std::move(handler); }

    bool isAnswered() const { return answered; }
    float getSecondsLeft() const { return secondsLeft; }
    bool isCounting() const { return counting; }
    // How often the text was set (once a whole second of the countdown).
    int getTextUpdates() const { return textUpdates; }

protected:
    friend class glimmerix::ui::Widget;
    ResolutionConfirmationDialogWidget() = default;
    ~ResolutionConfirmationDialogWidget() override;

private:
    // Marks the question answered and runs the handler, once.
    void answer(bool yes);
    void stopCounting();

    std::function<void()> yesHandler;
    std::function<void()> noHandler;
    bool answered = false;
    bool counting = false;
    float secondsLeft = CountdownSeconds;
    int textUpdates = 0;
};

} // namespace vhui

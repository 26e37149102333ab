/*
 * Implements the three popups behind the settings page: the language list, the resolution list and
 * the timed keep-changes question. Choosing a language stores it, loads its texts and rebuilds the
 * menu, and all of this is undone if the menu cannot be shown. The resolution list filters and
 * sorts the monitor's modes and passes the chosen size to a callback. The question gives exactly
 * one answer to its handlers, whether by button, by timeout, by closing or by destruction, and
 * everything but an explicit yes counts as no.
 */
#include "ui/menus/settings/SettingsPopups.h"

#include "engine/core/Director.h"
#include "framework/core/StringUtils.h"
#include "framework/format/NumberFormatter.h"
#include "framework/l10n/LanguageParser.h"
#include "framework/l10n/Localization.h"
#include "framework/l10n/choice/LanguageList.h"
#include "platform/profile/UserProfile.h"
#include "ui/framework/TextWidget.h"
#include "ui/menus/GameStart.h"
#include "ui/menus/settings/SettingsBasePage.h"
#include "ui/toolkit/MakeWidget.h"
#include "ui/toolkit/TextStyles.h"

#include <GLFW/glfw3.h>

#include <algorithm>
#include <cctype>
#include <cmath>

namespace vhui {

using namespace glimmerix::ui;

namespace {

// Empty until one is set, in which case getVideoModes asks the primary monitor.
ResolutionSelectionPopupWidget::VideoModeProvider& videoModeProvider()
{
    static ResolutionSelectionPopupWidget::VideoModeProvider provider;
    return provider;
}

ResolutionSelectionPopupWidget::VideoModes primaryMonitorModes()
{
    ResolutionSelectionPopupWidget::VideoModes modes;
    GLFWmonitor* monitor = glfwGetPrimaryMonitor();
    int count = 0;
    // GLFW owns this array, so it is copied and not freed. It can list one size several times, for
    // instance once per refresh rate; collectResolutions drops the repeats.
    const GLFWvidmode* list = monitor ? glfwGetVideoModes(monitor, &count) : nullptr;
    for (int i = 0; list && i < count; ++i) {
        modes.emplace_back(list[i].width, list[i].height);
    }
    return modes;
}

std::string upper(std::string text)
{
    for (char& c : text) {
        // The cast to unsigned char is required, as std::toupper is undefined for negative values,
        // which a plain char can hold in UTF-8 text.
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return text;
}

TextWidget* cellText(const std::string& text)
{
    auto* widget = makeWidget<TextWidget>();
    widget->setFontStyle(TextStyles::getInstance()->getStyle(SettingsBasePage::TitleStyle));
    widget->setText(text);
    return widget;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Languages

LanguageSelectionPopupWidget::~LanguageSelectionPopupWidget() = default;

void LanguageSelectionPopupWidget::build()
{
    DropDownBoxWidget::build();
    // Has to be filled before getCurrentLocale(), which searches this list.
    languages = game::getAvailableLocales();
    const qvutil::Locale current = getCurrentLocale();
    for (const qvutil::Locale& locale : languages) {
        const std::string id = locale.toString();
        addTextEntry(id, getDisplayName(locale), [this, locale]() { selectLanguage(locale); });
        if (locale == current) {
            setPreselectedEntry(id);
        }
    }
}

void LanguageSelectionPopupWidget::onHide()
{
    DropDownBoxWidget::onHide();
    // Keeps the stack for a choice that is handled while the list is closing. onHidden clears it
    // again.
    closedOn = getStack();
}

void LanguageSelectionPopupWidget::onHidden()
{
    // Closed without a choice: nothing more goes to the stack.
    closedOn = nullptr;
    DropDownBoxWidget::onHidden();
}

// Looks for an exact match, then for the same language without a country, and otherwise returns
// the wanted locale although it is not in the list. With German for Austria wanted and only plain
// German listed, the result is plain German.
qvutil::Locale LanguageSelectionPopupWidget::getCurrentLocale() const
{
    std::string stored;
    game::readStoredLanguage(stored);
    // Any stored text of the wrong length stands for the device's locale.
    const qvutil::Locale wanted = qvutil::Locale::fromString(stored, qvutil::Locale::getDeviceLocale());
    for (const qvutil::Locale& locale : languages) {
        if (locale == wanted) {
            return locale;
        }
    }
    for (const qvutil::Locale& locale : languages) {
        if (locale.language == wanted.language && locale.country.empty()) {
            return locale;
        }
    }
    return wanted;
}

// Tries the name for the full locale first and then the one for the language alone, for example
// "T_LANGUAGE_PT_BR" before "T_LANGUAGE_PT". A text equal to its own key counts as missing.
std::string LanguageSelectionPopupWidget::getDisplayName(const qvutil::Locale& locale)
{
    const std::string key = "T_LANGUAGE_" + upper(locale.toString());
    if (qvutil::Localization::hasText(key)) {
        const std::string& text = qvutil::Localization::getTextRef(key);
        if (text != key) {
            return text;
        }
    }
    return qvutil::Localization::getTextRef("T_LANGUAGE_" + upper(locale.language));
}

// Parses the locale's texts into a local table just to see whether there are any, so the choice
// can be refused before something is stored.
bool LanguageSelectionPopupWidget::hasTexts(const qvutil::Locale& locale)
{
    qvutil::TextTable table;
    qvutil::LanguageParserOSXStrings parser;
    // The locale as its own fall-back: a missing file must not read as the default language's.
    parser.parse(game::LanguageFolder, locale, locale, table, &qvutil::Localization::storeText);
    return !table.empty();
}

// The stack is held by a reference for the whole method, because replacing the menu may release it
// before the failure message is pushed.
void LanguageSelectionPopupWidget::selectLanguage(const qvutil::Locale& locale)
{
    // Taken over for this choice only (see `closedOn`).
    const RefPtr<UiStack> target(closedOn ? closedOn.get() : getStack());
    closedOn = nullptr;
    const qvutil::Locale current = getCurrentLocale();
    if (locale == current) {
        return;
    }
    if (!hasTexts(locale)) {
        showMessage(target.get(), UnavailableText);
        return;
    }
    std::string previousChoice;
    // Remembers whether a choice existed at all, as undoing "none" means removing the key and not
    // writing an empty one.
    const bool hadChoice = game::readStoredLanguage(previousChoice);
    // Stored before loading, since the load asks getSelectedLocale() and not `locale`. The undo
    // below keeps the same order.
    game::storeSelectedLocale(locale);
    game::UserProfile::getInstance()->save();
    qvutil::LanguageParserOSXStrings parser;
    qvutil::Localization::load(parser, game::LanguageFolder, game::getSelectedLocale());
    glimmerix::NumberFormatter::getInstance()->loadSeparators();
    // On success the old menu is replaced, and this popup may go with it, so nothing is touched
    // after this point.
    if (window::showMenuInNewLanguage()) {
        return;
    }
    // No way back to the menu in the new language: the old one stays, on screen and stored.
    if (hadChoice) {
        game::writeStoredLanguage(previousChoice);
    } else {
        game::UserProfile::getInstance()->getProperties().remove(game::SelectedLanguageKey);
    }
    game::UserProfile::getInstance()->save();
    qvutil::Localization::load(parser, game::LanguageFolder, game::getSelectedLocale());
    glimmerix::NumberFormatter::getInstance()->loadSeparators();
    showMessage(target.get(), ChangeFailedText);
}

void LanguageSelectionPopupWidget::showMessage(UiStack* target, const std::string& textKey)
{
    if (!target) {
        return;
    }
    if (QuestionPopupWidget* message = QuestionPopupWidget::create(textKey, nullptr, nullptr)) {
        target->push(message);
    }
}

// ---------------------------------------------------------------------------------------------
// Resolutions

ResolutionSelectionPopupWidget::~ResolutionSelectionPopupWidget() = default;

void ResolutionSelectionPopupWidget::setVideoModeProvider(VideoModeProvider provider)
{
    videoModeProvider() = std::move(provider);
}

ResolutionSelectionPopupWidget::VideoModes ResolutionSelectionPopupWidget::getVideoModes()
{
    return videoModeProvider() ? videoModeProvider()() : primaryMonitorModes();
}

ResolutionSelectionPopupWidget::VideoModes
ResolutionSelectionPopupWidget::collectResolutions(const VideoModes& modes)
{
    VideoModes list;
    for (const auto& mode : modes) {
        // Drops sizes that are too narrow and those without a height.
        if (mode.first < MinimumWidth || mode.second <= 0) {
            continue;
        }
        if (std::find(list.begin(), list.end(), mode) == list.end()) {
            list.push_back(mode);
        }
    }
    // Widest first, and the taller one first at equal width: 1920 by 1080, 2560 by 1440 and 1920
    // by 1200 come out as 2560 by 1440, 1920 by 1200, 1920 by 1080.
    std::sort(list.begin(), list.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first > b.first : a.second > b.second;
    });
    return list;
}

void ResolutionSelectionPopupWidget::collectResolutions()
{
    resolutions = collectResolutions(getVideoModes());
}

void ResolutionSelectionPopupWidget::build()
{
    DropDownBoxWidget::build();
    // Width, sign and height get a column each so that the signs line up. The names must match the
    // cell keys used below.
    addColumn(TableLayoutWidget::Column("w", 1, AlignRight, AlignCentre));
    addColumn(TableLayoutWidget::Column("x", 1, AlignCentre, AlignCentre));
    addColumn(TableLayoutWidget::Column("h", 1, AlignLeft, AlignCentre));
    collectResolutions();
    game::UserProfile* profile = game::UserProfile::getInstance();
    const int storedWidth = profile->getResolutionWidth();
    const int storedHeight = profile->getResolutionHeight();
    bool matched = false;
    for (const auto& [w, h] : resolutions) {
        const std::string id = std::to_string(w) + "x" + std::to_string(h);
        TableLayoutWidget::Row row;
        row.cells["w"] = cellText(std::to_string(w));
        row.cells["x"] = cellText("\u00d7");
        row.cells["h"] = cellText(std::to_string(h));
        const ResolutionInfo info{w, h};
        addRowEntry(id, row, [this, info]() {
            if (onResolutionSelected) {
                // Works on a copy, so the function stays alive even if the call resets the member
                // or destroys this list.
                const auto handler = onResolutionSelected;
                handler(info);
            }
        });
        if (!matched && storedWidth == w && storedHeight == h) {
            preselected = id;
            matched = true;
        }
    }
    // A stored size that is not offered falls back to the last entry, which is the smallest after
    // sorting. With no modes at all the id is empty.
    if (!matched) {
        preselected = resolutions.empty() ? std::string()
                                          : std::to_string(resolutions.back().first) + "x" +
                                                std::to_string(resolutions.back().second);
    }
    setPreselectedEntry(preselected);
}

// ---------------------------------------------------------------------------------------------
// Keep-changes question

ResolutionConfirmationDialogWidget::~ResolutionConfirmationDialogWidget()
{
    // Destroyed without an answer (its scene went): the change is taken back all the same.
    if (!answered) {
        answer(false);
    }
}

void ResolutionConfirmationDialogWidget::build()
{
    QuestionPopupWidget::build();
    updateText();
}

void ResolutionConfirmationDialogWidget::updateText()
{
    // Cuts off the fraction, so 9.7 seconds left reads as 9.
    const int whole = static_cast<int>(std::trunc(secondsLeft));
    const std::string seconds = std::to_string(whole);
    setText(qvutil::Localization::getText(TextKey, "SECONDS", seconds.c_str(), nullptr));
    ++textUpdates;
}

void ResolutionConfirmationDialogWidget::onShown()
{
    QuestionPopupWidget::onShown();
    // The time starts when the dialog is on screen. Being shown again neither restarts it nor
    // schedules a second update.
    if (!answered && !counting) {
        counting = true;
        scheduleUpdate();
    }
}

void ResolutionConfirmationDialogWidget::update(float dt)
{
    if (!counting || answered) {
        return;
    }
    const int before = static_cast<int>(std::trunc(secondsLeft));
    // Real time: the menus may stand over a paused or fast game.
    secondsLeft -= realSeconds(dt);
    // The text is rebuilt only when the whole number changes, as from 9.2 to 8.9, and not on each
    // frame.
    if (static_cast<int>(std::trunc(secondsLeft)) != before) {
        updateText();
    }
    // Ends below 1 and not at 0, so the last number that stays up for its full second is 1.
    if (secondsLeft < 1.0f) {
        // The handler or close() may drop the last reference to the dialog, and this one keeps it
        // alive to the end of the block.
        RefPtr<Widget> hold(this);
        answer(false);
        close();
    }
}

void ResolutionConfirmationDialogWidget::stopCounting()
{
    if (counting) {
        counting = false;
        unscheduleUpdate();
    }
}

void ResolutionConfirmationDialogWidget::answer(bool yes)
{
    if (answered) {
        return;
    }
    // Set before the handler runs, so that a call coming back in through onHide or the destructor
    // cannot answer twice.
    answered = true;
    stopCounting();
    // A copy, because the handler may lead to the dialog's destruction. No member is used after
    // the call.
    const std::function<void()> handler = yes ? yesHandler : noHandler;
    if (handler) {
        handler();
    }
}

void ResolutionConfirmationDialogWidget::onAccept()
{
    RefPtr<Widget> hold(this);
    // Must come before close(): hiding answers no, which would otherwise win over the yes.
    answer(true);
    close();
}

void ResolutionConfirmationDialogWidget::onDecline()
{
    RefPtr<Widget> hold(this);
    answer(false);
    close();
}

void ResolutionConfirmationDialogWidget::onHide()
{
    QuestionPopupWidget::onHide();
    stopCounting();
    // Covers closing without a button. After a real answer this call has no effect.
    answer(false);
}

} // namespace vhui

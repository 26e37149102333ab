// The languages the player can choose, and which one to load at start-up: the player's stored
// choice (profile key "language.selected") when there is one, else the desktop's locale, matched
// against the selectable list by language and country, then by language alone, then English.
#pragma once

#include "framework/l10n/Locale.h"
#include "platform/files/FilePath.h"

#include <string>
#include <vector>

namespace game {

// The selectable languages of this build, comma-separated.
extern const char* const ConfiguredLanguageList;
// The profile key that holds the player's choice as Locale::toString.
extern const char* const SelectedLanguageKey;
// The folder of the language files in the resources.
extern const char* const LanguageFolder;

// The selectable locales, built anew on each call: with this build's list de, en, es, fr, ja.
std::vector<qvutil::Locale> getAvailableLocales();
// The locale to load now.
qvutil::Locale getSelectedLocale();
// Writes the choice to the profile; the caller saves the profile.
void storeSelectedLocale(const qvutil::Locale& locale);

// The list from a configured text ("de,en"): the codes of 2 or 5 characters, in order. Without a
// configured list, the ".strings" files of the folder, sorted; when both give nothing, the
// built-in twelve.
std::vector<qvutil::Locale> buildAvailableLocales(const std::string& configuredList,
                                                  const qvutil::Directory& languageFolder);
// The first available locale equal to the wish, else the first with its language and no country,
// else the default locale. The wish is the stored choice when there is one (a stored text of the
// wrong length wishes for the default), else the device locale.
qvutil::Locale chooseLocale(const std::vector<qvutil::Locale>& available, const qvutil::Locale& deviceLocale,
                            const std::string* storedChoice);

// The profile access of the language choice, kept apart so the rest does not depend on how the
// profile is reached. Reading gives false when nothing is stored.
bool readStoredLanguage(std::string& value);
void writeStoredLanguage(const std::string& value);

} // namespace game

/*
 * Works out which locales can be selected and which one to load. The candidates come from the
 * configured list, else from the language folder, else from a fixed list, and are not cached
 * between calls. getSelectedLocale hands them to chooseLocale together with the device locale and
 * the code read from the profile. Both ways of parsing codes give InvalidLocale to
 * Locale::fromString as its fallback, so a bad code is dropped without ending the scan.
 */
#include "framework/l10n/choice/LanguageList.h"

#include "framework/core/StringUtils.h"
#include "framework/l10n/Localization.h"

#include <algorithm>

namespace game {

const char* const ConfiguredLanguageList = "de,en,es,fr,ja";
const char* const SelectedLanguageKey = "language.selected";
const char* const LanguageFolder = "l10n";

namespace {

// Marks a code of the wrong length so that it can be skipped.
const qvutil::Locale InvalidLocale("INVALID", "INVALID");

std::vector<qvutil::Locale> builtInLocales()
{
    return {{"de", ""}, {"en", ""}, {"es", ""}, {"fr", ""}, {"id", ""}, {"it", ""},
            {"ja", ""}, {"ko", ""}, {"pt", ""}, {"ru", ""}, {"zh", ""}, {"zh", "TW"}};
}

// An invalid or missing folder gives an empty list, which sends buildAvailableLocales on to the
// built-in locales.
std::vector<qvutil::Locale> localesOfFolder(const qvutil::Directory& folder)
{
    std::vector<qvutil::Locale> locales;
    if (!folder.isValid() || !folder.exists())
        return locales;
    for (const qvutil::FilePath& file : folder.listFiles()) {
        if (file.getExtension() != "strings")
            continue;
        std::string name = file.getFileName();
        name.erase(name.find(".strings"));
        const qvutil::Locale locale = qvutil::Locale::fromString(name, InvalidLocale);
        if (locale != InvalidLocale)
            locales.push_back(locale);
    }
    // Sorting makes the order independent of how the folder lists its files.
    std::sort(locales.begin(), locales.end(),
              [](const qvutil::Locale& a, const qvutil::Locale& b) { return a.toString() < b.toString(); });
    return locales;
}

} // namespace

std::vector<qvutil::Locale> buildAvailableLocales(const std::string& configuredList,
                                                  const qvutil::Directory& languageFolder)
{
    std::vector<qvutil::Locale> locales;
    if (!configuredList.empty()) {
        // Pieces are not trimmed: a code with a blank around it has the wrong length.
        std::vector<std::string> codes;
        qvutil::split(configuredList, ",", codes, false);
        for (const std::string& code : codes) {
            const qvutil::Locale locale = qvutil::Locale::fromString(code, InvalidLocale);
            if (locale != InvalidLocale)
                locales.push_back(locale);
        }
    } else {
        locales = localesOfFolder(languageFolder);
    }
    // A configured list whose codes are all skipped also ends here: the folder is read only when
    // the list is empty.
    if (locales.empty())
        locales = builtInLocales();
    return locales;
}

qvutil::Locale chooseLocale(const std::vector<qvutil::Locale>& available, const qvutil::Locale& deviceLocale,
                            const std::string* storedChoice)
{
    const qvutil::Locale wish =
        storedChoice ? qvutil::Locale::fromString(*storedChoice, qvutil::Localization::defaultLocale)
                     : deviceLocale;
    for (const qvutil::Locale& locale : available) {
        if (locale == wish)
            return locale;
    }
    // The wish's country is ignored here: with de, en, es, fr, ja, a wish for fr with country CA
    // gives fr, while one for ko falls through to the default.
    for (const qvutil::Locale& locale : available) {
        if (locale.language == wish.language && locale.country.empty())
            return locale;
    }
    return qvutil::Localization::defaultLocale;
}

std::vector<qvutil::Locale> getAvailableLocales()
{
    return buildAvailableLocales(ConfiguredLanguageList,
                                 qvutil::Directory(LanguageFolder, qvutil::Resources));
}

qvutil::Locale getSelectedLocale()
{
    std::string stored;
    const bool hasStored = readStoredLanguage(stored);
    // A null pointer stands for no stored choice; an empty text would instead wish for the default
    // locale and hide the device's.
    return chooseLocale(getAvailableLocales(), qvutil::Locale::getDeviceLocale(),
                        hasStored ? &stored : nullptr);
}

void storeSelectedLocale(const qvutil::Locale& locale)
{
    writeStoredLanguage(locale.toString());
}

} // namespace game

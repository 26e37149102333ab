// A language and an optional country, the unit in which the game's texts are chosen and loaded.
// "de" names the German file, "zh_TW" the Traditional Chinese one.
#pragma once

#include <string>

namespace qvutil {

class Locale {
public:
    std::string language;
    std::string country;

    Locale() = default;
    Locale(std::string language, std::string country);

    // The language, then "_" and the country when there is one.
    std::string toString() const;

    // Two characters give (text, ""), five give (characters 1-2, characters 4-5); any other length
    // gives the default, so callers can pass a marker value to recognise a text they must skip.
    static Locale fromString(const std::string& text, const Locale& defaultLocale);
    // From a platform locale name such as "de-DE" or "en_US": shorter than 2 characters gives
    // ("en", "US"), 2 to 4 characters give (the first two, "US").
    static Locale fromSystemName(const std::string& name);
    // The locale of the user running the game (from LC_ALL, LC_MESSAGES or LANG).
    static Locale getDeviceLocale();

    bool operator==(const Locale& other) const;
    bool operator!=(const Locale& other) const { return !(*this == other); }
};

} // namespace qvutil

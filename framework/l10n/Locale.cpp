/*
 * Cuts language and country out of locale names by position alone, without checking them against
 * known languages or changing their case. fromString leaves unusable lengths to the caller's
 * default, while fromSystemName yields a usable pair for every length.
 */
#include "framework/l10n/Locale.h"

#include "platform/device/LocaleName.h"

namespace qvutil {

Locale::Locale(std::string language, std::string country)
    : language(std::move(language)), country(std::move(country))
{
}

std::string Locale::toString() const
{
    if (country.empty())
        return language;
    return language + "_" + country;
}

Locale Locale::fromString(const std::string& text, const Locale& defaultLocale)
{
    if (text.size() == 2)
        return Locale(text, "");
    // The separator (third character) is not checked: "zh-TW" reads like "zh_TW".
    if (text.size() == 5)
        return Locale(text.substr(0, 2), text.substr(3, 2));
    return defaultLocale;
}

Locale Locale::fromSystemName(const std::string& name)
{
    // The POSIX locale name "C" ends up here.
    if (name.size() < 2)
        return Locale("en", "US");
    if (name.size() < 5)
        return Locale(name.substr(0, 2), "US");
    return Locale(name.substr(0, 2), name.substr(3, 2));
}

Locale Locale::getDeviceLocale()
{
    return fromSystemName(qvplatform::getUserLocaleName());
}

bool Locale::operator==(const Locale& other) const
{
    // The comparison is case-sensitive, and ("de", "") differs from ("de", "DE").
    return language == other.language && country == other.country;
}

} // namespace qvutil

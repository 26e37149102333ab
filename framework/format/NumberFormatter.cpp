/*
 * Turns signed integers and doubles into display text. Callers reach the one formatter through
 * getInstance, which compares the revision noted by loadSeparators with that of the text table and
 * reloads when they differ. The formatting methods handle the sign themselves and let
 * formatInteger group the whole digits, so grouping lives in one place. formatAbbreviated picks a
 * suffix and hands scaled values below 100 to formatDecimal.
 */
#include "framework/format/NumberFormatter.h"

#include "framework/l10n/Localization.h"

#include <cmath>
#include <limits>

namespace glimmerix {

namespace {

std::unique_ptr<NumberFormatter>& instanceSlot()
{
    static std::unique_ptr<NumberFormatter> instance;
    return instance;
}

// The magnitude of a signed value without the overflow of negating the most negative one.
std::uint64_t magnitudeOf(std::int64_t value)
{
    return value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
}

} // namespace

NumberFormatter* NumberFormatter::getInstance()
{
    std::unique_ptr<NumberFormatter>& slot = instanceSlot();
    if (!slot) {
        slot.reset(new NumberFormatter());
        slot->loadSeparators();
    } else if (slot->loadedRevision != qvutil::Localization::getRevision()) {
        // A reload also overwrites a separator given to setThousandsSeparator.
        slot->loadSeparators();
    }
    return slot.get();
}

void NumberFormatter::loadSeparators()
{
    // The key is spelled "SEPERATOR" in every language file.
    static const char* const thousandsKey = "T_GAME_TEXT_NRSEPERATOR";
    static const char* const decimalKey = "T_GAME_TEXT_DECIMALSEPARATOR";
    // Both separators come from the language or neither does, so a half-translated table cannot
    // mix a language's separator with a default one.
    if (hasLocalisedText(thousandsKey) && hasLocalisedText(decimalKey)) {
        thousandsSeparator = getLocalisedText(thousandsKey);
        decimalSeparator = getLocalisedText(decimalKey);
    } else {
        thousandsSeparator = " ";
        decimalSeparator = ",";
    }
    suffixes = {"K", "M", "G"};
    loadedRevision = qvutil::Localization::getRevision();
}

void NumberFormatter::setThousandsSeparator(std::string separator)
{
    thousandsSeparator = std::move(separator);
}

std::string NumberFormatter::formatInteger(std::int64_t value) const
{
    std::uint64_t rest = magnitudeOf(value);
    std::string result;
    // The body runs at least once, so zero prints as "0".
    do {
        const unsigned group = static_cast<unsigned>(rest % 1000);
        rest /= 1000;
        std::string piece = std::to_string(group);
        // A group with more digits in front of it is padded to three: 1005 gives "005" first, then
        // "1" goes before the separator.
        if (rest > 0) {
            piece.insert(0, 3 - piece.size(), '0');
            piece.insert(0, thousandsSeparator);
        }
        result.insert(0, piece);
    } while (rest > 0);
    if (value < 0)
        result.insert(0, "-");
    return result;
}

std::string NumberFormatter::formatDecimal(double value, int decimals) const
{
    if (std::isnan(value))
        return "nan";
    std::string result;
    if (value < 0) {
        result = "-";
        value = -value;
    }
    if (std::isinf(value))
        return result + "inf";
    // Rounding comes before the split so that a carry reaches the integer part: 1.999 with 2
    // decimals becomes 2.0 and prints as "2,00".
    const double rounded = roundToDecimals(decimals, value);
    // Integer parts beyond the 64-bit range are clamped; no count in the game comes near them.
    const double limit = 9.2e18;
    const std::int64_t whole =
        rounded < limit ? static_cast<std::int64_t>(rounded) : std::numeric_limits<std::int64_t>::max();
    // The small addend keeps a value such as 0.29 from printing as 0.28.
    double fraction = 0.1 / powerOfTen(decimals) + (rounded - static_cast<double>(whole));
    result += formatInteger(whole);
    if (decimals > 0) {
        result += decimalSeparator;
        for (int i = 0; i < decimals; ++i) {
            fraction *= 10.0;
            // The earlier digits stay in the fraction, so the remainder picks the newest one:
            // 0.291 gives 2.91 and digit 2, then 29.1 and digit 9.
            const std::int64_t digit = static_cast<std::int64_t>(fraction) % 10;
            result += static_cast<char>('0' + digit);
        }
    }
    return result;
}

std::string NumberFormatter::formatAbbreviated(std::int64_t value) const
{
    std::string result;
    if (value < 0)
        result = "-";
    const std::uint64_t magnitude = magnitudeOf(value);
    if (magnitude < 10000)
        return result + formatInteger(static_cast<std::int64_t>(magnitude));
    double count = static_cast<double>(magnitude);
    for (std::size_t k = 0; k < suffixes.size(); ++k) {
        const double thousands = count / 1000.0;
        // The rounded value decides the form, so 99960 becomes "100K" and not "100,0K".
        const double oneDecimal = roundToDecimals(1, thousands);
        if (oneDecimal < 100.0)
            return result + formatDecimal(oneDecimal, 1) + suffixes[k];
        const std::int64_t whole = std::llround(thousands);
        // Four digits are the most a suffix takes unless it is the last: 12345678 is 12346
        // thousands, too many for "K", and becomes "12,3M".
        if (whole < 10000 || k + 1 == suffixes.size())
            return result + formatInteger(whole) + suffixes[k];
        count = thousands;
    }
    // Only reached before loadSeparators has filled the suffixes.
    return result + formatInteger(static_cast<std::int64_t>(magnitude));
}

double powerOfTen(int n)
{
    double result = 1.0;
    for (int i = 0; i < n; ++i)
        result *= 10.0;
    return result;
}

double roundToDecimals(int decimals, double value)
{
    if (decimals == 0)
        return std::round(value);
    const double scale = powerOfTen(decimals);
    return std::round(value * scale) / scale;
}

std::string getLocalisedText(const char* key)
{
    return qvutil::Localization::getTextRef(key ? key : "");
}

bool hasLocalisedText(const char* key)
{
    const std::string name(key ? key : "");
    // This works because getTextRef answers an unknown key with the key itself. Asking also enters
    // that key in the list of missing keys.
    return qvutil::Localization::getTextRef(name) != name;
}

} // namespace glimmerix

// Writes numbers the way the current language shows them: integers in groups of three with the
// language's thousands separator, decimals with its decimal separator, and large counts shortened
// with "K", "M" or "G". One process-wide instance; the separators come from the text table and are
// loaded again after a language change.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace glimmerix {

class NumberFormatter {
public:
    // Created on first use. The separators follow the text table: they are loaded again whenever
    // the table changed since they were last loaded (a language loaded or cleared).
    static NumberFormatter* getInstance();

    // Thousands separator from "T_GAME_TEXT_NRSEPERATOR" and decimal separator from
    // "T_GAME_TEXT_DECIMALSEPARATOR" when both have texts, else " " and ",".
    void loadSeparators();
    // Holds until the text table changes.
    void setThousandsSeparator(std::string separator);

    // 1234567 -> "1 234 567", -5000 -> "-5 000".
    std::string formatInteger(std::int64_t value) const;
    // The value rounded (halves away from zero) with exactly `decimals` decimals: (3.14159, 2) ->
    // "3,14". Positive infinity gives "inf", negative infinity "-inf", NaN "nan".
    std::string formatDecimal(double value, int decimals) const;
    // Below 10000 as formatInteger; above, thousands with one decimal below 100 ("12,3K") and whole
    // from 100 to 9999 ("1 235K") before the next suffix takes over.
    std::string formatAbbreviated(std::int64_t value) const;

    const std::string& getDecimalSeparator() const { return decimalSeparator; }
    const std::string& getThousandsSeparator() const { return thousandsSeparator; }

private:
    NumberFormatter() = default;
    friend std::default_delete<NumberFormatter>;

    std::string decimalSeparator;
    std::string thousandsSeparator;
    std::vector<std::string> suffixes;
    unsigned loadedRevision = 0;
};

// 10 to the n by repeated multiplication; 1.0 for n <= 0.
double powerOfTen(int n);
// round(v) for 0 decimals, else round(v * 10^d) / 10^d; halves round away from zero.
double roundToDecimals(int decimals, double value);

// The text of a key, or the key itself.
std::string getLocalisedText(const char* key);
// True when the text table gives the key a text that differs from the key.
bool hasLocalisedText(const char* key);

} // namespace glimmerix

// Readers of language files. A reader picks the file for a locale (with fall-backs) and hands
// every (key, raw value) pair it finds to the store operation, in file order.
#pragma once

#include "framework/l10n/Localization.h"

#include <cstddef>
#include <string>

namespace qvutil {

class LanguageParser {
public:
    virtual ~LanguageParser() = default;
    virtual void parse(std::string directory, const Locale& locale, const Locale& fallback, TextTable& table,
                       StoreTextFunction store) = 0;
};

// The ".strings" format: entries of the form "KEY" = "value"; separated by semicolons, UTF-8,
// with backslash escapes in the values (decoded by the table, not here). The file is
// directory/<locale>.strings, else directory/<language>.strings, else the fall-back language's.
class LanguageParserOSXStrings : public LanguageParser {
public:
    void parse(std::string directory, const Locale& locale, const Locale& fallback, TextTable& table,
               StoreTextFunction store) override;

    // Reads the entries of one file's bytes. An entry ends only at a ";" directly behind a
    // double quote; anything between entries that holds no double quote is skipped.
    static void scan(const char* bytes, std::size_t size, TextTable& table, StoreTextFunction store);
    // Splits one entry: the key lies between the first two double quotes, the value between the
    // third and the last. An entry with fewer than four double quotes stores nothing.
    static void parseEntry(const char* bytes, std::size_t size, TextTable& table, StoreTextFunction store);

private:
    // The whole content of directory/name.strings in the resources; empty when it cannot be read.
    static std::string readLanguageFile(const std::string& directory, const std::string& name);
};

} // namespace qvutil

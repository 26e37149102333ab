// The process-wide text table: every text the player sees is looked up here by its "T_" key when
// it is shown. A key without a text shows as the key itself, so a missing translation or a missing
// language file is visible on screen but never fatal. The table is filled from a language file by
// `load` (at start-up and after a language change) and read on the main thread only.
#pragma once

#include "framework/l10n/Locale.h"
#include "platform/text/Utf8.h"

#include <cstddef>
#include <initializer_list>
#include <map>
#include <string>

namespace qvutil {

class LanguageParser;

using TextTable = std::map<std::string, std::string>;
// How a parser hands each (key, raw value) pair it reads to the table it fills.
using StoreTextFunction = void (*)(TextTable& table, std::string key, std::string rawValue);

class Localization {
public:
    // ("en", ""): the last fall-back file and the default language choice.
    static const Locale defaultLocale;

    // The stored text, or the key itself when the table has none. The reference stays valid
    // until the next load or clear for a stored text; a missing key is kept in a separate list
    // that lives as long as the process, so the reference never points at the caller's argument.
    static const std::string& getTextRef(const std::string& key);

    // The stored text with each (name, value) pair applied in order, closed by a null name:
    //     getText("T_MOD_BUILDING_PRODUCTION", "RESOURCE", name.c_str(), nullptr)
    // The closing null may be left out. A missing key comes back as the key, unreplaced.
    template <typename... Pairs> static std::string getText(const char* key, Pairs... pairs)
    {
        const std::initializer_list<const char*> list = {static_cast<const char*>(pairs)...};
        return getTextWithPairs(key, list.begin(), list.size());
    }
    // The same with the pairs given as an array of `count` C strings.
    static std::string getTextWithPairs(const char* key, const char* const* pairs, std::size_t count);
    // As getText, with the pairs applied in ascending order of their names.
    static std::string getTextWithParameters(std::map<std::string, std::string> values,
                                             const std::string& key);
    // Replaces every "{name}" in the text by the value; the search goes on behind the inserted
    // value, so a value holding its own placeholder does not loop.
    static void replacePlaceholder(const char* name, const char* value, std::string& text);

    // Empties the table and fills it through the parser from `directory` (in the resources).
    static void load(LanguageParser& parser, std::string directory, Locale locale);
    // Decodes the escapes of the raw value and stores it unless the key is already there: the
    // first definition of a key wins.
    static void addText(std::string key, std::string rawValue);
    // The store operation handed to parsers: addText into the given table.
    static void storeText(TextTable& table, std::string key, std::string rawValue);
    // Empties the table; every look-up shows its key until the next load.
    static void clear();
    // Whether the table holds a text under the key.
    static bool hasText(const std::string& key);
    // Counts the changes of the table (each load, clear and stored text): what was read from the
    // table under another revision may be stale.
    static unsigned getRevision();

    // Backslash escapes of the language files: \\ \n \t and \uXXXX; a backslash before any other
    // byte drops both bytes.
    static std::string decodeEscapes(const std::string& raw);

private:
    static TextTable& table();
    static unsigned& revision();
};

} // namespace qvutil

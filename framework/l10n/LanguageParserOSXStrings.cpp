/*
 * Loads one language file and cuts it into key and value pairs. parse tries the candidate names in
 * turn, readLanguageFile fetches the bytes, scan finds where each entry ends, and parseEntry
 * passes the pair to the store function. Values go on with their escapes still in them.
 */
#include "framework/l10n/LanguageParser.h"

#include "platform/files/FilePath.h"

namespace qvutil {

void LanguageParserOSXStrings::parse(std::string directory, const Locale& locale, const Locale& fallback,
                                     TextTable& table, StoreTextFunction store)
{
    if (!store)
        return;
    // With an empty country the first two names are the same file, read twice at worst.
    const std::string names[] = {locale.toString(), locale.language, fallback.language};
    for (const std::string& name : names) {
        const std::string content = readLanguageFile(directory, name);
        // The first file with content is the only one used, so keys it lacks are not filled in
        // from the later names. An empty file counts like an unreadable one.
        if (!content.empty()) {
            scan(content.data(), content.size(), table, store);
            return;
        }
    }
}

std::string LanguageParserOSXStrings::readLanguageFile(const std::string& directory, const std::string& name)
{
    const FilePath path(directory + "/" + name + ".strings", Resources);
    if (!path.isValid())
        return std::string();
    InputStreamHandle stream = path.openInputStream();
    if (!stream.isOpen())
        return std::string();
    DataBuffer buffer = stream.readAll();
    std::string content;
    if (buffer.data && buffer.size > 0)
        content.assign(reinterpret_cast<const char*>(buffer.data), static_cast<std::size_t>(buffer.size));
    // The bytes are copied by now; the buffer is released on this one path because the earlier
    // returns come before it exists.
    freeBuffer(buffer);
    return content;
}

void LanguageParserOSXStrings::scan(const char* bytes, std::size_t size, TextTable& table,
                                    StoreTextFunction store)
{
    std::size_t entryStart = 0;
    for (std::size_t i = 0; i < size; ++i) {
        if (bytes[i] != ';' || i == 0 || bytes[i - 1] != '"')
            continue;
        parseEntry(bytes + entryStart, i - entryStart, table, store);
        // Whatever follows the last end mark is never parsed, so a final entry without its
        // semicolon is not stored.
        entryStart = i + 1;
    }
}

void LanguageParserOSXStrings::parseEntry(const char* bytes, std::size_t size, TextTable& table,
                                          StoreTextFunction store)
{
    std::size_t quotes[3];
    std::size_t found = 0;
    for (std::size_t i = 0; i < size && found < 3; ++i) {
        if (bytes[i] == '"')
            quotes[found++] = i;
    }
    if (found < 3)
        return;
    std::size_t last = size;
    // Searching from the back keeps escaped quotes inside the value.
    while (last > 0 && bytes[last - 1] != '"')
        --last;
    if (last == 0)
        return;
    const std::size_t q4 = last - 1;
    // With only three quotes the search from the back meets the third one again.
    if (q4 <= quotes[2])
        return;
    // For "K" = "v" the quotes lie at 0, 2, 6 and 8, so the key is one byte from 1 and the value
    // one byte from 7.
    std::string key(bytes + quotes[0] + 1, quotes[1] - quotes[0] - 1);
    std::string value(bytes + quotes[2] + 1, q4 - quotes[2] - 1);
    store(table, std::move(key), std::move(value));
}

} // namespace qvutil

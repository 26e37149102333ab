/*
 * Keeps the texts, their revision counter and the list of missing keys in function-local statics,
 * which exist from their first use on. load empties the table and gives storeText to the parser,
 * which calls it for each entry; escapes are decoded at that point, so look-ups return finished
 * text. Changes made through load, addText and clear raise the revision, by which holders of
 * derived values notice that they must read again.
 */
#include "framework/l10n/Localization.h"

#include "framework/l10n/LanguageParser.h"

#include <set>

namespace qvutil {

const Locale Localization::defaultLocale("en", "");

namespace {

// Keys asked for without a text. Held apart from the table so that the references getTextRef
// hands out for them outlive both the call and any reload.
std::set<std::string>& missingKeys()
{
    static std::set<std::string> keys;
    return keys;
}

int hexDigit(unsigned char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    // A negative result tells a bad character from the digit 0.
    return -1;
}

} // namespace

TextTable& Localization::table()
{
    static TextTable texts;
    return texts;
}

unsigned& Localization::revision()
{
    static unsigned count = 0;
    return count;
}

unsigned Localization::getRevision()
{
    return revision();
}

const std::string& Localization::getTextRef(const std::string& key)
{
    const TextTable& texts = table();
    const auto found = texts.find(key);
    if (found != texts.end())
        return found->second;
    // The insertion returns the element already there for a repeated key, so the list grows once
    // per distinct key.
    return *missingKeys().insert(key).first;
}

std::string Localization::getTextWithPairs(const char* key, const char* const* pairs, std::size_t count)
{
    const std::string keyText(key ? key : "");
    const TextTable& texts = table();
    const auto found = texts.find(keyText);
    if (found == texts.end())
        return keyText;
    std::string text = found->second;
    for (std::size_t i = 0; i < count; i += 2) {
        const char* name = pairs[i];
        // With RESOURCE, a value and the closing null the count is 3, and the loop ends at index
        // 2.
        if (!name)
            break;
        const char* value = i + 1 < count ? pairs[i + 1] : nullptr;
        // Later pairs also see what earlier ones inserted: with A = "{B}" and then B = "x", "{A}"
        // ends as "x".
        replacePlaceholder(name, value ? value : "", text);
    }
    return text;
}

std::string Localization::getTextWithParameters(std::map<std::string, std::string> values,
                                                const std::string& key)
{
    const TextTable& texts = table();
    const auto found = texts.find(key);
    if (found == texts.end())
        return key;
    std::string text = found->second;
    for (const auto& pair : values)
        replacePlaceholder(pair.first.c_str(), pair.second.c_str(), text);
    return text;
}

void Localization::replacePlaceholder(const char* name, const char* value, std::string& text)
{
    // The braces keep the pattern from being empty even for a null or empty name.
    const std::string pattern = std::string("{") + (name ? name : "") + "}";
    const std::string replacement(value ? value : "");
    std::string::size_type at = text.find(pattern);
    while (at != std::string::npos) {
        text.replace(at, pattern.size(), replacement);
        at = text.find(pattern, at + replacement.size());
    }
}

void Localization::load(LanguageParser& parser, std::string directory, Locale locale)
{
    // Emptying comes first because storeText keeps an existing key; otherwise the previous
    // language's texts would win. If the parser finds no file, the table stays empty.
    clear();
    parser.parse(std::move(directory), locale, defaultLocale, table(), &Localization::storeText);
    // storeText does not count, so this second step after the one in clear marks the filled table
    // as different from the empty one.
    ++revision();
}

void Localization::addText(std::string key, std::string rawValue)
{
    storeText(table(), std::move(key), std::move(rawValue));
    ++revision();
}

void Localization::storeText(TextTable& texts, std::string key, std::string rawValue)
{
    // One search of the table: the place found serves the insertion.
    const auto at = texts.lower_bound(key);
    if (at != texts.end() && at->first == key)
        return;
    texts.emplace_hint(at, std::move(key), decodeEscapes(rawValue));
}

void Localization::clear()
{
    table().clear();
    ++revision();
}

bool Localization::hasText(const std::string& key)
{
    return table().count(key) != 0;
}

std::string Localization::decodeEscapes(const std::string& raw)
{
    std::string out;
    out.reserve(raw.size());
    const std::size_t n = raw.size();
    std::size_t i = 0;
    while (i < n) {
        const char c = raw[i];
        // A backslash at the very end has no partner and is kept as it is.
        if (c != '\\' || i + 1 == n) {
            out += c;
            ++i;
            continue;
        }
        const char next = raw[i + 1];
        if (next == '\\') {
            out += '\\';
            // Both bytes are consumed together, so a doubled backslash followed by n gives a
            // backslash and an n, not a line break.
            i += 2;
        } else if (next == 'n') {
            out += '\n';
            i += 2;
        } else if (next == 't') {
            out += '\t';
            i += 2;
        } else if (next == 'u') {
            // Four hex digits must follow inside the value; otherwise the escape counts as an
            // unknown one (both bytes dropped) and the decoder never reads past the value.
            unsigned int codePoint = 0;
            bool good = i + 6 <= n;
            for (std::size_t k = 0; good && k < 4; ++k) {
                const int digit = hexDigit(static_cast<unsigned char>(raw[i + 2 + k]));
                if (digit < 0)
                    good = false;
                else
                    codePoint = codePoint * 16 + static_cast<unsigned int>(digit);
            }
            if (good) {
                appendUtf8(codePoint, out);
                i += 6;
            } else {
                i += 2;
            }
        } else {
            i += 2;
        }
    }
    return out;
}

} // namespace qvutil

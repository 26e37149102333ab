/*
 * Keeps values as text in one sorted map and converts them on each typed read. parse fills the map
 * line by line, and write prints it in the same form. The bool and string forms of get differ from
 * the general one in which texts they accept.
 */
#include "framework/core/Properties.h"

#include "framework/core/Placeholders.h"
#include "framework/core/StringUtils.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace glimmerix {

std::string Properties::getString(const std::string& key) const
{
    const auto it = m_values.find(key);
    return it == m_values.end() ? std::string() : it->second;
}

bool Properties::contains(const std::string& key) const
{
    return m_values.find(key) != m_values.end();
}

std::set<std::string> Properties::getKeys() const
{
    std::set<std::string> keys;
    for (const auto& entry : m_values) {
        keys.insert(entry.first);
    }
    return keys;
}

bool Properties::remove(const std::string& key)
{
    return m_values.erase(key) > 0;
}

template <> bool Properties::get<bool>(const std::string& key, const bool& defaultValue) const
{
    const auto it = m_values.find(key);
    if (it == m_values.end()) {
        return defaultValue;
    }
    // "2.5" and "-1" are true and "0.0" is false; the word "true" is no number, so it gives the
    // default.
    std::istringstream in(it->second);
    double number = 0.0;
    in >> number;
    return in.fail() ? defaultValue : number != 0.0;
}

template <>
std::string Properties::get<std::string>(const std::string& key, const std::string& defaultValue) const
{
    const auto it = m_values.find(key);
    if (it == m_values.end()) {
        return defaultValue;
    }
    // "Old Oak" gives "Old". A blank text leaves word empty and does not fall back to the default;
    // getString returns the whole text.
    std::istringstream in(it->second);
    std::string word;
    in >> word;
    return word;
}

std::string Properties::expandVariables(const std::string& text, bool* truncated) const
{
    return expandPlaceholders(text, m_values, truncated);
}

bool Properties::parse(const char* text, size_t length)
{
    if (!text) {
        return true;
    }
    size_t start = 0;
    // The pass at start == length reads no byte and yields an empty line. CR and LF each end a
    // line, so CRLF only adds an empty one, skipped below.
    while (start <= length) {
        size_t end = start;
        while (end < length && text[end] != '\r' && text[end] != '\n') {
            ++end;
        }
        const std::string line = qvutil::trim(std::string(text + start, end - start));
        start = end + 1;
        if (line.empty() || line[0] == '#' || (line.size() >= 3 && line.compare(0, 2, "//") == 0)) {
            continue;
        }
        const auto equals = line.find('=');
        if (equals == std::string::npos) {
            continue;
        }
        // Only the first "=" splits: "a = b = c" stores "b = c" under "a". A later line with the
        // same key overwrites the earlier value.
        m_values[qvutil::trim(line.substr(0, equals))] = qvutil::trim(line.substr(equals + 1));
    }
    return true;
}

bool Properties::load(std::istream& in)
{
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return parse(text);
}

bool Properties::write(std::ostream& out) const
{
    for (const auto& entry : m_values) {
        out << entry.first << " = " << entry.second << std::endl;
    }
    return true;
}

} // namespace glimmerix

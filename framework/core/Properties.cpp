#include "framework/core/Properties.h"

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
    std::istringstream in(it->second);
    std::string word;
    in >> word;
    return word;
}

std::string Properties::expandVariables(const std::string& text, bool* truncated) const
{
    if (truncated) {
        *truncated = false;
    }
    int expansions = 0;
    // The text between a placeholder's start and the end of the value put there, with the name
    // it came from. Regions nest; a placeholder inside a region naming an enclosing name is a
    // cycle.
    struct Region {
        std::string::size_type end;
        std::string name;
    };
    std::vector<Region> active;
    std::string result = text;
    auto open = result.find('{');
    while (open != std::string::npos) {
        const auto close = result.find('}', open);
        if (close == std::string::npos) {
            break;
        }
        while (!active.empty() && active.back().end <= open) {
            active.pop_back();
        }
        const std::string name = result.substr(open + 1, close - open - 1);
        const bool cycle =
            std::any_of(active.begin(), active.end(), [&](const Region& r) { return r.name == name; });
        const auto found = m_values.find(name);
        const std::string value = (!cycle && found != m_values.end()) ? found->second : std::string();
        const auto placeholderLength = close - open + 1;
        if (++expansions > kMaxExpansions ||
            result.size() - placeholderLength + value.size() > std::max(kMaxExpandedLength, text.size())) {
            if (truncated) {
                *truncated = true;
            }
            break;
        }
        result.replace(open, placeholderLength, value);
        for (auto& region : active) {
            region.end =
                region.end < open + placeholderLength ? open : region.end - placeholderLength + value.size();
        }
        if (!value.empty()) {
            active.push_back({open + value.size(), name});
        }
        open = result.find('{', open);
    }
    return result;
}

bool Properties::parse(const char* text, size_t length)
{
    if (!text) {
        return true;
    }
    size_t start = 0;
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

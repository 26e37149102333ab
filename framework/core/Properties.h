// A string key/value store with typed reading and writing through the standard stream
// conversions, and a reader and writer of "key = value" text, one entry per line. It holds the
// user profile, the game's properties, save-game headers and data-file properties.
#pragma once

#include <istream>
#include <map>
#include <ostream>
#include <set>
#include <sstream>
#include <string>

namespace glimmerix {

class Properties {
public:
    Properties() = default;
    Properties(const Properties&) = default;
    Properties(Properties&&) = default;
    Properties& operator=(const Properties&) = default;
    Properties& operator=(Properties&&) = default;
    virtual ~Properties() = default;

    // The stored text, empty for a missing key.
    std::string getString(const std::string& key) const;
    bool contains(const std::string& key) const;
    std::set<std::string> getKeys() const;
    bool remove(const std::string& key);
    void clear() { m_values.clear(); }
    bool empty() const { return m_values.empty(); }
    size_t size() const { return m_values.size(); }

    // Replaces every "{name}" by the value stored under name (removed when missing), expanding
    // placeholders inside values in turn. A value that refers back to a name being expanded is
    // dropped instead of expanding without end. Chained values can grow exponentially, so the
    // work is bounded: once the result would exceed kMaxExpandedLength bytes or kMaxExpansions
    // placeholders have been replaced, the rest of the text is left as it stands and `truncated`
    // (when given) is set; otherwise it is cleared.
    std::string expandVariables(const std::string& text, bool* truncated = nullptr) const;

    static constexpr size_t kMaxExpandedLength = 64 * 1024;
    static constexpr int kMaxExpansions = 4096;

    // Stores the value as its stream text (floats as %g gives them, bools as 1 or 0).
    template <typename T> void set(const std::string& key, const T& value)
    {
        std::ostringstream out;
        out << value;
        m_values[key] = out.str();
    }

    // Stores the text "1" under the key (flag keys, whose presence is what counts).
    void setFlag(const std::string& key) { m_values[key] = "1"; }

    // Reads one value of the type from the stored text (trailing text is ignored); the default
    // when the key is missing or the text does not start with a value of the type. A string
    // comes back as its first word.
    template <typename T> T get(const std::string& key, const T& defaultValue) const
    {
        const auto it = m_values.find(key);
        if (it == m_values.end()) {
            return defaultValue;
        }
        std::istringstream in(it->second);
        T value{};
        in >> value;
        return in.fail() ? defaultValue : value;
    }

    // Reads "key = value" lines into the store; entries not named by a line stay. Always true.
    bool parse(const char* text, size_t length);
    bool parse(const std::string& text) { return parse(text.data(), text.size()); }
    bool load(std::istream& in);
    // Every entry in key order as "key = value" and a line feed. Always true; a failing stream
    // keeps its state for the caller.
    bool write(std::ostream& out) const;

    const std::map<std::string, std::string>& values() const { return m_values; }

private:
    std::map<std::string, std::string> m_values;
};

// bool is read as a number: 0 is false, any other number true.
template <> bool Properties::get<bool>(const std::string& key, const bool& defaultValue) const;
// A string is read as its first word; a stored empty text gives an empty text.
template <>
std::string Properties::get<std::string>(const std::string& key, const std::string& defaultValue) const;

} // namespace glimmerix

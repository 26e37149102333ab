/*
 * Trimming, ASCII case changes, splitting and replacing for byte strings. The trims and case
 * functions return new strings, while split appends to the caller's vector and replaceAll edits
 * its argument in place.
 */
#include "framework/core/StringUtils.h"

#include <cctype>

namespace qvutil {

namespace {

bool isSpace(char c)
{
    // The cast is needed because isspace is undefined for negative values, which a plain char
    // holding a non-ASCII byte can be.
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// tolower/toupper of the "C" locale, independent of whatever locale the process set.
char asciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

char asciiUpper(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

} // namespace

std::string trimLeft(const std::string& text)
{
    std::string::size_type start = 0;
    while (start < text.size() && isSpace(text[start])) {
        ++start;
    }
    return text.substr(start);
}

std::string trimRight(const std::string& text)
{
    std::string::size_type end = text.size();
    while (end > 0 && isSpace(text[end - 1])) {
        --end;
    }
    return text.substr(0, end);
}

std::string trim(const std::string& text)
{
    return trimLeft(trimRight(text));
}

std::string toLower(const std::string& text)
{
    std::string result = text;
    for (char& c : result) {
        c = asciiLower(c);
    }
    return result;
}

std::string toUpper(const std::string& text)
{
    std::string result = text;
    for (char& c : result) {
        c = asciiUpper(c);
    }
    return result;
}

int split(const std::string& text, const std::string& separator, std::vector<std::string>& out,
          bool keepEmpty)
{
    // A text without the separator appends nothing, not even itself, so a caller getting 0 has to
    // handle the single-piece case.
    if (text.empty() || separator.empty() || text.find(separator) == std::string::npos) {
        return 0;
    }
    int appended = 0;
    std::string::size_type start = 0;
    while (true) {
        const auto hit = text.find(separator, start);
        const std::string piece =
            text.substr(start, hit == std::string::npos ? std::string::npos : hit - start);
        // "a,,b" split at "," appends three pieces with keepEmpty and two without. Earlier
        // contents of out stay.
        if (keepEmpty || !piece.empty()) {
            out.push_back(piece);
            ++appended;
        }
        if (hit == std::string::npos) {
            break;
        }
        start = hit + separator.size();
    }
    return appended;
}

void replaceAll(std::string& text, const std::string& pattern, const std::string& replacement)
{
    // An empty pattern matches at every position, so the loop would never end.
    if (pattern.empty()) {
        return;
    }
    std::string::size_type pos = 0;
    while ((pos = text.find(pattern, pos)) != std::string::npos) {
        text.replace(pos, pattern.size(), replacement);
        // Skipping the inserted text keeps a replacement that contains the pattern, such as "a" by
        // "aa", from being matched again.
        pos += replacement.size();
    }
}

} // namespace qvutil

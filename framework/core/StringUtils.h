// Byte-string helpers shared by the loaders and formatters: trimming, ASCII case mapping,
// splitting at a separator and replacing every occurrence of a pattern. Multi-byte UTF-8
// characters pass through unchanged.
#pragma once

#include <string>
#include <vector>

namespace qvutil {

std::string trimLeft(const std::string& text);
std::string trimRight(const std::string& text);
std::string trim(const std::string& text);
std::string toLower(const std::string& text);
std::string toUpper(const std::string& text);

// Appends the pieces of text between separators to out and returns how many it appended. A text
// without the separator (or an empty text or separator) appends nothing. Empty pieces are
// appended only when keepEmpty is true.
int split(const std::string& text, const std::string& separator, std::vector<std::string>& out,
          bool keepEmpty);

// Replaces every occurrence of pattern in text; the search resumes behind each replacement.
void replaceAll(std::string& text, const std::string& pattern, const std::string& replacement);

} // namespace qvutil

/*
 * Cuts a text into rows of trimmed fields in one forward pass: the outer loop finds each line's
 * end, the inner loop splits that line, and short rows are padded before they are stored.
 */
#include "audio/SoundListRows.h"

#include "framework/core/StringUtils.h"

#include <algorithm>

namespace audio {

std::vector<std::vector<std::string>> soundListRows(const std::string& text, std::size_t fieldCount)
{
    std::vector<std::vector<std::string>> rows;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string::npos) {
            end = text.size();
        }
        const std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        if (end < text.size() && text[end] == '\r' && pos < text.size() && text[pos] == '\n') {
            ++pos;
        }
        // Tested on the untrimmed line, so a line of spaces still gives a row and a '#' after a
        // space is data.
        if (line.empty() || line[0] == '#') {
            continue;
        }
        std::vector<std::string> fields;
        std::size_t start = 0;
        while (true) {
            const std::size_t semicolon = line.find(';', start);
            fields.push_back(qvutil::trim(
                line.substr(start, semicolon == std::string::npos ? std::string::npos : semicolon - start)));
            if (semicolon == std::string::npos) {
                break;
            }
            start = semicolon + 1;
        }
        // Only ever lengthens: with fieldCount 5, "a;;b" gives a, empty, b, empty, empty, while a
        // row of seven fields keeps all seven.
        fields.resize(std::max(fields.size(), fieldCount));
        rows.push_back(std::move(fields));
    }
    return rows;
}

} // namespace audio

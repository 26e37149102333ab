/*
 * Cuts the text of a data table into trimmed fields, line by line, and reads single fields as
 * numbers. Neither function reports an error: unusable lines are left out and unusable numbers
 * become 0, so callers check the field count themselves.
 */
#include "game/eco/EconomyTable.h"

#include "framework/core/StringUtils.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace game::eco {

std::vector<std::vector<std::string>> splitEconomyTable(const std::string& text)
{
    std::vector<std::vector<std::string>> rows;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos) {
            end = text.size();
        }
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        // The bound comes first so that neither index runs past the text when the last line has no
        // line end.
        if (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n') {
            ++start;
        }
        if (line.empty() || line[0] == '#') {
            continue;
        }
        std::vector<std::string> fields;
        qvutil::split(line, ";", fields, true);
        for (std::string& field : fields) {
            field = qvutil::trim(field);
        }
        if (fields.empty() || fields[0].empty()) {
            continue;
        }
        rows.push_back(std::move(fields));
    }
    return rows;
}

// Text after a leading number is ignored, so "3.5%" reads as 3.5. The limit of 3.0e38 lies just
// below the largest float, which keeps the final cast finite.
float readEconomyNumber(const std::string& field)
{
    if (field.empty()) {
        return 0.0f;
    }
    errno = 0;
    const char* begin = field.c_str();
    char* end = nullptr;
    const double value = std::strtod(begin, &end);
    if (end == begin || !std::isfinite(value) || std::fabs(value) > 3.0e38) {
        return 0.0f;
    }
    return static_cast<float>(value);
}

} // namespace game::eco

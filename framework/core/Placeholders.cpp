#include "framework/core/Placeholders.h"

#include "framework/core/Properties.h"

#include <algorithm>
#include <vector>

namespace glimmerix {

std::string expandPlaceholders(const std::string& text, const std::map<std::string, std::string>& values,
                               bool* truncated)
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
        const auto found = values.find(name);
        const std::string value = (!cycle && found != values.end()) ? found->second : std::string();
        const auto placeholderLength = close - open + 1;
        if (++expansions > Properties::kMaxExpansions ||
            result.size() - placeholderLength + value.size() >
                std::max(Properties::kMaxExpandedLength, text.size())) {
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

} // namespace glimmerix

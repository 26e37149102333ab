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
    // it came from (the key in `values`, whose storage outlives the call: comparing keys is
    // comparing addresses). Regions nest; a placeholder inside a region naming an enclosing name
    // is a cycle. Nothing is copied per placeholder but its name, into one reused buffer: under
    // the fuzzers' sanitizers a long chain of values spent most of its time allocating and
    // comparing texts.
    struct Region {
        std::string::size_type end;
        const std::string* name;
    };
    static const std::string none;
    std::vector<Region> active;
    std::string name;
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
        name.assign(result, open + 1, close - open - 1);
        const auto found = values.find(name);
        const bool cycle =
            found != values.end() && std::any_of(active.begin(), active.end(),
                                                 [&](const Region& r) { return r.name == &found->first; });
        const std::string& value = (!cycle && found != values.end()) ? found->second : none;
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
            active.push_back({open + value.size(), &found->first});
        }
        open = result.find('{', open);
    }
    return result;
}

} // namespace glimmerix

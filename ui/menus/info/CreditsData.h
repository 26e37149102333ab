// The credits list: categories in their order, each a text id and its entries. An entry is a
// credit line, or a spacer (one blank) that takes a line like a name does.
#pragma once

#include <string>
#include <vector>

namespace vhui {

struct CreditsCategory {
    std::string title;
    std::vector<std::string> entries;
};

extern const std::vector<CreditsCategory> creditsCategories;

} // namespace vhui
